/*
 * Saves, packs, restores and imports documents by pairing the packet engine with a short-lived
 * writer or reader. Each of these subscribes to RegisterPacketsMsg when it is made, and its
 * handler supplies the packet types and module interfaces the file needs. A write then goes
 * through WriterImpl::onWritePackets, while a read announces its objects to ReaderImpl, which
 * keeps the last document. Ownership of what was read stays with the reader until it is released,
 * so a failed read is cleaned up by the reader's destructor. Without a broadcaster in the service
 * table these calls return false; readHeader needs none.
 */
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFProjectIO.h"
#include "Framework/PacketFile/akPFReader.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/PacketFile/akPFWriteFile.h"
#include "Framework/PacketFile/akPFWriter.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"

#include <memory>
#include <vector>

namespace akDMD {

namespace {

/// Writes one document: registers what its packets need and writes the
/// document's packet, which writes everything else nested.
class WriterImpl : public akPF::Writer {
public:
    // The writer is a local of save or pack, while the broadcaster comes from the service table,
    // so the callback is added under the writer's own signalClient().
    WriterImpl(Document* document, akSupport::Broadcaster& broadcaster) : mDocument(document)
    {
        broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, WriterImpl>(this, &WriterImpl::onRegister),
            signalClient());
    }

    // Finds the interface that onRegister added, so registration must have taken place before the
    // packets are written.
    void onWritePackets(akPF::WriteInterface& wi) override
    {
        if (WriteInterface* dmd = WriteInterface::find(wi))
            dmd->writeDocument(mDocument);
    }

private:
    // The geometry and image types get a null read interface, since nothing is read through them
    // here.
    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        ioPacketRegistry* types = &msg.registry()->registry();
        vxGeom::packetFile::registerTypes(types, nullptr);
        vxImage::packetFile::registerTypes(types, nullptr);
        msg.wi()->addModuleInterface(new WriteInterface(*msg.wi()));
    }

    Document* mDocument;
};

/// Reads one project on a manager, its own (recording off) when given
/// none, and keeps the last document the file announced. What it still
/// holds when it goes, it destroys.
class ReaderImpl : public akPF::Reader {
public:
    // A null manager means the reader makes its own and switches it off before anything is read on
    // it. A manager passed in keeps its recording state and is not deleted here.
    ReaderImpl(akTXN::Manager* manager, akSupport::Broadcaster& broadcaster) : mManager(manager), mOwnsManager(!manager)
    {
        if (mOwnsManager) {
            mManager = new akTXN::Manager;
            mManager->enable(false);
        }
        // Within a priority the newest handler runs first: this one before
        // the modules', which may need the document model's interface.
        broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, ReaderImpl>(this, &ReaderImpl::onRegister),
            signalClient());
    }

    ~ReaderImpl() override
    {
        // The document goes before the manager, because it was read on that manager. Both steps
        // are skipped for what has been released: releaseDocument leaves null behind and
        // releaseManager clears the ownership flag.
        if (mDocument)
            mDocument->destroy();
        if (mOwnsManager)
            delete mManager;
    }

    ReaderImpl(const ReaderImpl&) = delete;
    ReaderImpl& operator=(const ReaderImpl&) = delete;

    akTXN::Manager& manager() const { return *mManager; }
    /// The manager, the caller's from now on.
    akTXN::Manager* releaseManager()
    {
        // Only the ownership flag changes; the pointer stays, so manager() still works after the
        // release.
        mOwnsManager = false;
        return mManager;
    }
    /// The document read, or null; the caller's from now on.
    Document* releaseDocument()
    {
        Document* document = mDocument;
        mDocument = nullptr;
        return document;
    }

private:
    // Makes a new pair of geometry and image interfaces for the file. They are held by unique_ptr
    // because the registered types and the document model's ReadInterface keep their addresses,
    // which must not change when the vectors grow.
    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        akPF::ReadInterface& ri = *msg.ri();
        ioPacketRegistry* types = &msg.registry()->registry();
        mGeometry.push_back(std::make_unique<vxGeom::packetFile::ReadInterface>(ri.getContext()));
        mImages.push_back(std::make_unique<vxImage::packetFile::ReadInterface>(ri.getContext()));
        vxGeom::packetFile::registerTypes(types, mGeometry.back().get());
        vxImage::packetFile::registerTypes(types, mImages.back().get());
        ri.addModuleInterface(new ReadInterface(ri, *mGeometry.back(), *mImages.back(), *mManager));
        msg.registry()->objectReadSignal().addCallback(
            new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, ReaderImpl>(this, &ReaderImpl::onObjectRead),
            signalClient());
    }

    // Keeps the pointer without looking into the document. ReadInterface's destructor leaves the
    // last document alone and destroys the earlier ones, so replacing the pointer here loses
    // nothing.
    void onObjectRead(vx::TypeInfo type, void* object)
    {
        // The last document of a file is the file's.
        if (type == vx::TypeInfo(typeid(Document)))
            mDocument = static_cast<Document*>(object);
    }

    // The interfaces of the files read; their meshes and images live until
    // the reader goes, by when the attributes read hold theirs.
    std::vector<std::unique_ptr<vxGeom::packetFile::ReadInterface>> mGeometry;
    std::vector<std::unique_ptr<vxImage::packetFile::ReadInterface>> mImages;
    akTXN::Manager* mManager;
    bool mOwnsManager;
    Document* mDocument = nullptr;
};

// Null when the service table holds no broadcaster; the callers test for that.
akSupport::Broadcaster* broadcaster()
{
    return akSupport::ci().get<akSupport::Broadcaster>();
}

}  // namespace

bool save(Document* document, const akPF::Header& header, const vxString::IString& path)
{
    akSupport::Broadcaster* messages = broadcaster();
    if (!header.isInitialized() || !messages)
        return false;
    // Must exist before writeFile is called, since its constructor subscribes the handler that
    // registers the types.
    WriterImpl writer(document, *messages);
    return akPF::writeFile(vxOS::Filename(path), header, writer, true).code() == 0;
}

// Runs the same writer as save but into memory and without a header, so no header has to be
// initialised for it.
bool pack(Document* document, vxOS::MemoryIOStream& packets)
{
    akSupport::Broadcaster* messages = broadcaster();
    if (!messages)
        return false;
    WriterImpl writer(document, *messages);
    packets.openForWrite();
    ioBufferedStreamOutput out;
    out.openIOStream(&packets);
    const bool written = akPF::writePackets(out, writer, true);
    // The buffered output is closed before the memory stream beneath it, so that what it still
    // holds can be passed on. Its status is read only after that, so that an error on closing also
    // makes the result false.
    out.close();
    packets.close();
    return written && out.getStatus() == ioBufferedStream::streamOk;
}

// Both results are set to null first, so that each early or failed return leaves them that way.
bool restore(akTXN::Manager*& manager, Document*& document, akPF::Header& header, const vxString::IString& path)
{
    manager = nullptr;
    document = nullptr;
    akSupport::Broadcaster* messages = broadcaster();
    if (!messages)
        return false;
    ioBufferedStreamInput in;
    in.openFile(path);
    bool read = false;
    if (in.getStatus() == ioBufferedStream::streamOk) {
        // The reader's scope ends before the file is closed. If the read failed, nothing was
        // released, and its destructor frees the document and the manager here.
        ReaderImpl reader(nullptr, *messages);
        read = akPF::read(in, header, reader.manager(), reader);
        if (read) {
            manager = reader.releaseManager();
            document = reader.releaseDocument();
        }
    }
    in.close();
    return read;
}

// Reads on the caller's manager, so the reader neither makes nor deletes one. A file that reads
// well but announces no document still gives false.
bool import(akTXN::Manager& manager, Document* into, akPF::Header& header, const vxString::IString& path)
{
    akSupport::Broadcaster* messages = broadcaster();
    if (!into || !messages)
        return false;
    ioBufferedStreamInput in;
    in.openFile(path);
    bool imported = false;
    if (in.getStatus() == ioBufferedStream::streamOk) {
        ReaderImpl reader(&manager, *messages);
        if (akPF::read(in, header, manager, reader)) {
            // Releasing the document makes this function responsible for it, hence the destroy()
            // after the merge. If the read fails, it stays with the reader, which destroys it.
            if (Document* read = reader.releaseDocument()) {
                into->merge(*read);
                read->destroy();
                imported = true;
            }
        }
    }
    in.close();
    return imported;
}

// Needs neither a broadcaster nor registered types, because no packet is read. The header is not
// touched when the file did not open.
bool readHeader(akPF::Header& header, const vxString::IString& path)
{
    ioBufferedStreamInput in;
    in.openFile(path);
    const bool read = in.getStatus() == ioBufferedStream::streamOk && header.initialize(in);
    in.close();
    return read;
}

}  // namespace akDMD
