// What the document model's tests and its fuzz target share: the service
// table a document needs, with the standard classes and a resource cache,
// and packet files of documents written and read in any encoding, with the
// packet types a project file registers for them.
#pragma once

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Image/akRESImageIO.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDHistory.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshBBox.h"
#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"
#include "Framework/DataModel/defn/Classes/akDMDCameraClass.h"
#include "Framework/DataModel/defn/Classes/akDMDHistoryClass.h"
#include "Framework/DataModel/defn/Classes/akDMDMeshClass.h"
#include "Framework/DataModel/defn/Classes/akDMDStandardClasses.h"
#include "Framework/DataModel/defn/PacketFile/akDMDPacketFile.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/History/PacketFile/akHSTPacketFile.h"
#include "Framework/History/akHSTTxnManager.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace akDMDTest {

/// The service table of a document: a resource cache (also the keys'), one
/// transaction manager (as the document model's and the history's), a
/// broadcaster, a class registry filled with the standard classes, the
/// image service when a test sets one, and the published document with its
/// camera, if any. The table is current while it lives; the document
/// model's and the history's packet types register with every file.
class Services {
public:
    Services() : dmdHandle(txn), hstHandle(txn)
    {
        sCache = &cache;
        vxKRCache::setCacheManagerFunc([] { return sCache; });
        publish(nullptr);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return table; });
        akDMD::initializeClasses();
        akDMD::initializePacketFile();
        akHST::initializePacketFile();
        akDMD::RegisterClassesMsg registration(classes);
        broadcaster.broadcast(registration);
    }
    ~Services()
    {
        akSupport::setCallInfoFunc({});
        vxKRCache::setCacheManagerFunc(nullptr);
        sCache = nullptr;
    }

    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    /// Makes `document` (and its camera) the service table's, or none.
    void publish(akDMD::Document* document)
    {
        table = akSupport::CallInfo();
        table.add(&cache);
        table.add(&dmdHandle);
        table.add(&hstHandle);
        table.add(&broadcaster);
        table.add(&classes);
        if (imageIO)
            table.add(imageIO);
        if (document) {
            table.add(document);
            table.add(document->camera());
        }
    }

    /// A new mesh object's Mesh attribute.
    akDMD::Mesh* createMesh() const { return akDMD::createMesh(); }

    // The cache goes last: the manager's objects hold keys of it.
    vxKRCache::Manager cache{vxOS::getTempDirectory().fullname()};
    akTXN::Manager txn;
    akDMD::TxnManager dmdHandle;
    akHST::TxnManager hstHandle;
    akSupport::Broadcaster broadcaster;
    akDMD::ClassRegistry classes;
    akSupport::CallInfo table;
    /// The image service, for project headers, when a test sets one.
    akRES::ImageIO* imageIO = nullptr;

private:
    static inline vxKRCache::Manager* sCache = nullptr;
};

/// Registers, for every packet file written or read while it lives, what a
/// project file registers for a document of these types, and reads as a
/// project reader does: it keeps the last document a read announced, and
/// destroys one it still holds when it goes.
class PacketFiles {
public:
    using Body = std::function<void(akPF::WriteInterface&)>;

    explicit PacketFiles(Services& services) : mServices(services)
    {
        services.broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, PacketFiles>(this, &PacketFiles::onRegister),
            mClient);
    }
    ~PacketFiles()
    {
        if (mDocument)
            mDocument->destroy();
    }

    PacketFiles(const PacketFiles&) = delete;
    PacketFiles& operator=(const PacketFiles&) = delete;

    /// A packet file in `method` whose packets `body` writes; the status of
    /// the write in `status`.
    std::string write(ioWriteMethod method, const Body& body, int* status = nullptr)
    {
        vxOS::MemoryIOStream sink(4096, nullptr);
        sink.openForWrite();
        ioBufferedStreamOutput out;
        out.openIOStream(&sink);
        ioSimplePacketRegistry registry(false);
        std::unique_ptr<ioWriteContext> context(ioWriteContextAlloc(out, method, &registry));
        akPF::WriteInterface wi(*context);
        registry.registrationSignal().addCallback(
            new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, akPF::WriteInterface>(
                &wi, &akPF::WriteInterface::registerAllTypes),
            wi.signalClient());
        context->startFile();
        body(wi);
        context->endFile();
        out.close();
        sink.close();
        if (status)
            *status = context->getStatus();
        std::string bytes;
        for (const auto& block : sink.getBlocks())
            bytes.append(block->getData(), block->getSize());
        return bytes;
    }

    std::string write(const akDMD::Document& document, ioWriteMethod method, int* status = nullptr)
    {
        return write(
            method,
            [&document](akPF::WriteInterface& wi) { akDMD::WriteInterface::find(wi)->writeDocument(&document); },
            status);
    }

    /// Reads a packet file, from its text header on; the status of the read,
    /// -1 for a header no encoding reads. The document read, if any, is
    /// then held (see takeDocument).
    int read(const void* data, size_t size)
    {
        vxOS::MemoryIOStream source(4096, nullptr);
        source.setBlocks(data, size);
        source.openForRead();
        ioBufferedStreamInput in;
        in.openIOStream(&source);
        ioSimplePacketRegistry registry(true);
        std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
        int status = -1;
        if (context) {
            // The file's interfaces go before the document is handed out:
            // theirs is the freeing of what the document did not take.
            akPF::ReadInterface ri(*context);
            ri.setTxnMgr(mServices.txn);
            registry.registrationSignal().addCallback(
                new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, akPF::ReadInterface>(
                    &ri, &akPF::ReadInterface::registerAllTypes),
                ri.signalClient());
            context->readFile(ri);
            if (akPF::PacketRegistry* types = ri.registry())
                types->prepare();
            status = context->getStatus();
        }
        in.close();
        return status;
    }
    int read(const std::string& bytes) { return read(bytes.data(), bytes.size()); }

    /// The document of the last read, now the caller's; null when it had none.
    akDMD::Document* takeDocument()
    {
        akDMD::Document* document = mDocument;
        mDocument = nullptr;
        return document;
    }

private:
    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        akPF::PacketRegistry& types = *msg.registry();
        if (msg.isWriting()) {
            vxGeom::packetFile::registerTypes(&types.registry(), nullptr);
            vxImage::packetFile::registerTypes(&types.registry(), nullptr);
            msg.wi()->addModuleInterface(new akDMD::WriteInterface(*msg.wi()));
        } else {
            ioReadContext& context = msg.ri()->getContext();
            mGeometry.push_back(std::make_unique<vxGeom::packetFile::ReadInterface>(context));
            mImages.push_back(std::make_unique<vxImage::packetFile::ReadInterface>(context));
            vxGeom::packetFile::registerTypes(&types.registry(), mGeometry.back().get());
            vxImage::packetFile::registerTypes(&types.registry(), mImages.back().get());
            msg.ri()->addModuleInterface(
                new akDMD::ReadInterface(*msg.ri(), *mGeometry.back(), *mImages.back(), mServices.txn));
            types.objectReadSignal().addCallback(
                new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, PacketFiles>(this, &PacketFiles::onObjectRead),
                mClient);
        }
    }

    void onObjectRead(vx::TypeInfo type, void* object)
    {
        if (type == vx::TypeInfo(typeid(akDMD::Document)))
            mDocument = static_cast<akDMD::Document*>(object);
    }

    Services& mServices;
    vxRTB::SignalClient mClient;
    akDMD::Document* mDocument = nullptr;
    std::vector<std::unique_ptr<vxGeom::packetFile::ReadInterface>> mGeometry;
    std::vector<std::unique_ptr<vxImage::packetFile::ReadInterface>> mImages;
};

}  // namespace akDMDTest
