// The document model tests' fixture, and probe attributes that record what
// they are told.
#pragma once

#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/DataModel/akDMDForge.h"
#include "Framework/DataModel/akDMDTestSession.h"
#include "Framework/DataModel/alg/akDMADefaultMaterial.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDModification.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace akDMDTest {

using Log = std::vector<std::string>;

/// Collects the packet-file diagnostics while it lives.
class Diagnostics {
public:
    Diagnostics()
    {
        text().clear();
        ioPacketFileSetMessageHook([](const char* message) { text() += message; });
    }
    ~Diagnostics() { ioPacketFileSetMessageHook(nullptr); }
    Diagnostics(const Diagnostics&) = delete;
    Diagnostics& operator=(const Diagnostics&) = delete;

    static std::string& text()
    {
        static std::string collected;
        return collected;
    }
};

/// Logs "<name>.<hook>" for each hook it is told through; queues a response
/// on the modifications of its earlier siblings when asked to. Its value is
/// transacted.
class Probe : public akDMD::Attribute {
public:
    Probe(akDMD::Creator& creator, akDMD::Object* owner, std::string name, Log* log, bool queues)
        : Attribute(creator, owner), mName(std::move(name)), mLog(log), mQueues(queues)
    {
    }

    int value() const { return mValue; }
    void setValue(int value)
    {
        EXPECT_TRUE(assertModCount());
        transact();
        mValue = value;
    }

    void onModified(const akDMD::Modification&) override { mLog->push_back(mName + ".modified"); }
    void onSiblingModified(const akDMD::Modification& m) override
    {
        mLog->push_back(mName + ".sibling");
        if (mQueues)
            m.addResponse(new akDMD::Modification::Response<Probe>(this, &Probe::respond));
    }
    void onSiblingTxnModified(const akDMD::Attribute* restored) override
    {
        mLog->push_back(mName + ".siblingTxn(" + static_cast<const Probe*>(restored)->mName + ")");
    }
    void respond(const akDMD::Modification&) { mLog->push_back(mName + ".response"); }

    void onTransact(akTXN::Serializer& s) override
    {
        s.doStart(this, nullptr);
        Attribute::onTransact(s);
        s.member(mValue);
        s.doEnd(this);
    }

private:
    std::string mName;
    Log* mLog;
    bool mQueues;
    int mValue = 0;
};

/// Objects of three probes "a", "b" and "c"; the later two queue responses.
class ProbeClass : public akDMD::Class {
public:
    explicit ProbeClass(Log* log) : Class("qolm.test.probeClass"), mLog(log) {}

protected:
    akDMD::Object* onCreate(akDMD::Creator& creator) const override
    {
        akDMD::Object* object = akDMD::Object::create(creator, this);
        for (const char* name : {"a", "b", "c"})
            object->addAttribute(creator, new Probe(creator, object, name, mLog, name[0] != 'a'));
        return object;
    }

private:
    Log* mLog;
};

/// Clones the given attribute into a new object of its own.
class CloneClass : public akDMD::Class {
public:
    explicit CloneClass(const akDMD::Attribute* source) : Class("qolm.test.cloneClass"), mSource(source) {}

protected:
    akDMD::Object* onCreate(akDMD::Creator& creator) const override
    {
        akDMD::Object* object = akDMD::Object::create(creator, this);
        akDMD::CloneInfo info(object, mSource);
        object->addAttribute(creator, mSource->onClone(creator, info));
        return object;
    }

private:
    const akDMD::Attribute* mSource;
};

inline Probe* probe(const akDMD::Object* object, int i)
{
    return static_cast<Probe*>(object->getAttributes()[i]);
}

/// A current service table and an open transaction for the test body.
/// Documents and loose objects made with the helpers are destroyed at the
/// end, so that the manager deletes everything.
class DataModelTest : public ::testing::Test {
protected:
    DataModelTest() { services.txn.startTransaction(); }
    ~DataModelTest() override
    {
        for (akDMD::Object* object : looseObjects)
            if (!object->getDocument())
                object->destroy();
        for (akDMD::Document* document : documents)
            document->destroy();
        services.txn.commitTransaction();
    }

    akDMD::Document* newDocument() { return keep(akDMD::Document::create(services.txn)); }
    /// A new document with its default materials, published in the service
    /// table as the application's current one.
    akDMD::Document* newProject()
    {
        akDMD::Document* document = newDocument();
        services.publish(document);
        akDMA::createDefaultMaterial();
        return document;
    }
    /// Destroyed at the end; null is let through.
    akDMD::Document* keep(akDMD::Document* document)
    {
        if (document)
            documents.push_back(document);
        return document;
    }
    /// An object destroyed at the end unless a document holds it then.
    akDMD::Object* loose(akDMD::Object* object)
    {
        looseObjects.push_back(object);
        return object;
    }
    akDMD::Mesh* newMesh()
    {
        akDMD::Mesh* mesh = services.createMesh();
        loose(mesh->owner());
        return mesh;
    }

    /// Ends the open transaction and opens the next; the state it made.
    vx::Reference<akTXN::State> commit()
    {
        vx::Reference<akTXN::State> state = services.txn.commitTransaction();
        services.txn.startTransaction();
        return state;
    }
    /// Rolls to `state` with no transaction open, then opens one again.
    void rollTo(const vx::Reference<akTXN::State>& state)
    {
        services.txn.abortTransaction();
        services.txn.rollToState(state.get());
        services.txn.startTransaction();
    }

    Services services;
    std::vector<akDMD::Document*> documents;
    std::vector<akDMD::Object*> looseObjects;
};

/// Calls a function for every sending of a signal, while it lives.
template <class A>
class Listen {
public:
    Listen(const vxRTB::SignalArg<A>& signal, std::function<void(A)> function) : mFunction(std::move(function))
    {
        signal.addCallback(new vxRTB::FunctionArgMember<A, Listen>(this, &Listen::call), mClient);
    }

private:
    void call(A argument) { mFunction(argument); }

    std::function<void(A)> mFunction;
    vxRTB::SignalClient mClient;
};

/// A DataModelTest that writes and reads packet files: documents read back
/// are destroyed at the end like the others.
class FileTest : public DataModelTest {
protected:
    FileTest() : files(std::make_unique<PacketFiles>(services)) {}
    ~FileTest() override { files.reset(); }

    /// A tagged binary packet file whose packets `body` forges.
    std::string forge(const std::function<void(Forge&)>& body)
    {
        return files->write(ioWriteTaggedBinary, [&body](akPF::WriteInterface& wi) {
            Forge forge(wi);
            body(forge);
        });
    }
    std::string write(const akDMD::Document& document) { return files->write(document, ioWriteTaggedBinary); }
    /// The document read back from `bytes`, kept for the teardown; null
    /// when the read failed.
    akDMD::Document* readBack(const std::string& bytes)
    {
        EXPECT_EQ(files->read(bytes), ioContextOk) << Diagnostics::text();
        akDMD::Document* document = files->takeDocument();
        return document ? keep(document) : nullptr;
    }

    Diagnostics diagnostics;
    std::unique_ptr<PacketFiles> files;
};

/// A width × height RGBA picture whose pixel i is (i, 2i, 3i, 255).
inline vx::Reference<vxImage::ImageRGBA> picture(int width, int height)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(width, height);
    for (int i = 0; i < width * height; ++i)
        image->pixels()[i] = {static_cast<unsigned char>(i), static_cast<unsigned char>(2 * i),
                              static_cast<unsigned char>(3 * i), 255};
    return image;
}

/// An identity of four given words.
inline vxOS::Uuid uuid(unsigned int a, unsigned int b = 0, unsigned int c = 0, unsigned int d = 0)
{
    const unsigned int words[] = {a, b, c, d};
    return vxOS::Uuid(words);
}

/// The first attribute of type T among the document's objects, or null.
template <class T>
T* findIn(const akDMD::Document& document)
{
    for (akDMD::Object* object : document.getObjects())
        if (T* found = object->findAttribute<T>())
            return found;
    return nullptr;
}

using Objects = std::vector<akDMD::Object*>;

/// The document's objects, in its order.
inline Objects objectsOf(const akDMD::Document& document)
{
    return {document.getObjects().begin(), document.getObjects().end()};
}

}  // namespace akDMDTest
