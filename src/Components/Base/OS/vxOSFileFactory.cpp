/*
 * Picks the transport for a path by asking the registered factories in turn and then the local
 * one, and wraps it in a File on request. One static object holds the list for the whole process,
 * and an initializer touches it so that it exists early.
 */
#include "Components/Base/OS/vxOSFileFactory.h"

#include "Components/Base/OS/vxOSFile.h"
#include "Components/Base/OS/vxOSLocalFileTransport.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilInitializer.h"

namespace vxOS {

namespace {

class FileFactoryImpl : public FileFactory {
public:
    File* getFile(const vxString::IString& path) override
    {
        FileTransport* transport = getFileTransport(path);
        return transport ? new File(transport) : nullptr;
    }

    FileTransport* getFileTransport(const vxString::IString& path) override
    {
        // The first non-null answer wins, so a factory that claims too many paths hides those
        // registered after it.
        for (FileTransportFactory* factory : mFactories) {
            if (FileTransport* transport = factory->create(path))
                return transport;
        }
        return mLocal.create(path);
    }

    void registerTransport(FileTransportFactory* factory) override
    {
        // Null is dropped here because the lookup calls through every entry unchecked.
        if (factory)
            mFactories.push_back(factory);
    }

private:
    vx::vector<FileTransportFactory*> mFactories;  // not owned
    LocalFileTransportFactory mLocal;
};

// Sets the factory up at start-up, before any thread could race to make it.
class FileLayerInitializer : public vxUtil::Initializer {
public:
    FileLayerInitializer() : Initializer("vxOS file layer") {}
    vxUtil::Error initialize() override
    {
        FileFactory::getFileFactory();
        return vxUtil::Error();
    }
};

FileLayerInitializer gFileLayerInitializer;

}  // namespace

FileFactory* FileFactory::getFileFactory()
{
    static FileFactoryImpl factory;
    return &factory;
}

}  // namespace vxOS
