// Shared pieces of the project-file tests: a call information with the
// broadcaster and the image service, small persistent classes, a module that
// registers them, a document writer and reader, and byte helpers.
#pragma once

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/PacketFile/akPFBaseReadInterface.h"
#include "Framework/PacketFile/akPFBaseWriteInterface.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFProjectIO.h"
#include "Framework/PacketFile/akPFReader.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/PacketFile/akPFWriter.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Transaction/akTXNManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace akPFTest {

/// Every test runs with a call information that holds a broadcaster and the
/// image service.
class ProjectTest : public ::testing::Test {
protected:
    ProjectTest()
    {
        callInfo.add(&broadcaster);
        callInfo.add<akRES::ImageIO>(&imageIO);
        akSupport::setCallInfoFunc([this]() -> akSupport::CallInfo& { return callInfo; });
    }
    ~ProjectTest() override { akSupport::setCallInfoFunc({}); }

    akSupport::Broadcaster broadcaster;
    akImageIO imageIO;
    akSupport::CallInfo callInfo;
};

/// What the persistent classes and the reader saw, in order.
inline std::vector<std::string>& events()
{
    static std::vector<std::string> log;
    return log;
}

/// A persistent class: a number, a text and a reference to another note.
class Note {
public:
    Note(int value, std::string text, Note* link = nullptr) : value(value), text(std::move(text)), link(link) {}
    explicit Note(akPF::ReadInterface& ri) : manager(ri.txnMgr()) {}
    virtual ~Note() = default;

    void readPF(akPF::ReadInterface& ri)
    {
        ioReadContext& context = ri.getContext();
        value = context.readInt();
        text = context.readCString();
        context.readReferenceUsage(&link, 0);
        events().push_back("read " + text);
    }
    void writePF(akPF::WriteInterface& wi) const
    {
        ioWriteContext& context = wi.getContext();
        context.writeInt(value);
        context.writeCString(text.c_str());
        context.writeReference(link, false);
    }

    int value = 0;
    std::string text;
    Note* link = nullptr;
    akTXN::Manager* manager = nullptr;
};

/// A note with a last step once the whole file has been read.
class PreparedNote : public Note {
public:
    using Note::Note;
    void preparePF() { events().push_back("prepare " + text); }
};

/// A class that no module registers.
class StrayNote : public Note {
public:
    using Note::Note;
};

/// The notes module's own write interface: writes each note once.
class NotesWriteInterface : public akPF::BaseWriteInterface {
public:
    using BaseWriteInterface::BaseWriteInterface;
    bool write(const Note& note)
    {
        if (getContext().isReferenceDefined(&note))
            return true;
        if (note.link)
            write(*note.link);
        return wi().registry()->writeObject(note, wi());
    }
};

class NotesReadInterface : public akPF::BaseReadInterface {
public:
    using BaseReadInterface::BaseReadInterface;
};

/// A module that answers RegisterPacketsMsg with `onRegister`.
class Module {
public:
    explicit Module(std::function<void(akPF::RegisterPacketsMsg&)> onRegister) : mOnRegister(std::move(onRegister)) {}

    void subscribe(akSupport::Broadcaster& broadcaster, int priority)
    {
        broadcaster.getSignal<akPF::RegisterPacketsMsg>(priority).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, Module>(this, &Module::handle), mClient);
    }

private:
    void handle(akPF::RegisterPacketsMsg& message) { mOnRegister(message); }

    std::function<void(akPF::RegisterPacketsMsg&)> mOnRegister;
    vxRTB::SignalClient mClient;
};

/// The notes module: registers Note and PreparedNote and brings its own
/// module interface.
inline void registerNotes(akPF::RegisterPacketsMsg& message)
{
    message.registry()->add<Note>("test.note");
    message.registry()->add<PreparedNote>("test.preparedNote");
    if (message.isWriting())
        message.wi()->addModuleInterface(new NotesWriteInterface(*message.wi()));
    else
        message.ri()->addModuleInterface(new NotesReadInterface(*message.ri()));
}

/// Writes its notes through the notes module's interface.
class NotesWriter : public akPF::Writer {
public:
    explicit NotesWriter(std::vector<const Note*> notes) : mNotes(std::move(notes)) {}

    void onWritePackets(akPF::WriteInterface& wi) override
    {
        for (const Note* note : mNotes) {
            NotesWriteInterface* module = wi.findModuleInterface<NotesWriteInterface>();
            ASSERT_NE(module, nullptr);
            module->write(*note);
        }
        if (onWritten)
            onWritten(wi);
    }

    std::function<void(akPF::WriteInterface&)> onWritten;

private:
    std::vector<const Note*> mNotes;
};

/// Subscribes for its lifetime and keeps (and owns) every note announced.
class NotesReader : public akPF::Reader {
public:
    explicit NotesReader(akSupport::Broadcaster& broadcaster)
    {
        broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, NotesReader>(this, &NotesReader::onRegister),
            signalClient());
    }
    ~NotesReader() override
    {
        for (Note* note : notes)
            delete note;
    }

    std::vector<Note*> notes;
    std::vector<std::string> types;

private:
    void onRegister(akPF::RegisterPacketsMsg& message)
    {
        if (message.isWriting())
            return;
        mContext = &message.ri()->getContext();
        message.registry()->objectReadSignal().addCallback(
            new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, NotesReader>(this, &NotesReader::onObjectRead),
            signalClient());
    }

    void onObjectRead(vx::TypeInfo type, void* object)
    {
        Note* note = type == typeid(PreparedNote) ? static_cast<Note*>(static_cast<PreparedNote*>(object))
                                                  : static_cast<Note*>(object);
        notes.push_back(note);
        types.push_back(type == typeid(PreparedNote) ? "prepared" : "note");
        // Announced only once its packet has been read whole and defined.
        const bool defined = mContext->getReferenceDefinition(mContext->getPacketReference()) == object;
        events().push_back(std::string("announce ") + note->text + (defined ? "" : " (undefined)"));
    }

    ioReadContext* mContext = nullptr;
};

/// A width x height RGBA image whose pixel (x, y) is (x, y, x + y, 255).
inline vx::Reference<vxImage::Image> testImage(int width, int height)
{
    vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA(new vxImage::Byte4[width * height], width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->at(x, y) = vxImage::Byte4{(unsigned char)x, (unsigned char)y, (unsigned char)(x + y), 255};
    return image;
}

/// Runs `write` on an output stream over memory, closes it and answers the
/// bytes written.
inline std::string writeToMemory(const std::function<void(ioBufferedStreamOutput&)>& write)
{
    vxOS::MemoryIOStream memory(4096, nullptr);
    memory.openForWrite();
    ioBufferedStreamOutput out;
    out.openIOStream(&memory);
    write(out);
    out.close();
    memory.close();
    return vxTest::bytesOf(memory);
}

/// Runs `read` on an input stream over the bytes.
template <class Read>
auto readFromMemory(const std::string& bytes, Read&& read)
{
    vxTest::MemoryInput memory(bytes);
    ioBufferedStreamInput in;
    in.openIOStream(&memory);
    return read(in);
}

inline std::string bigEndian32(std::int32_t value)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char(std::uint32_t(value) >> shift);
    return bytes;
}

inline std::int32_t bigEndian32At(const std::string& bytes, size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | std::uint8_t(bytes.at(offset + i));
    return std::int32_t(value);
}

/// The size of the raw header at the start of a project file.
inline size_t headerSize(const std::string& file)
{
    const size_t p = size_t(bigEndian32At(file, 24));
    const size_t n = size_t(bigEndian32At(file, 28 + p));
    const std::int32_t m = bigEndian32At(file, 46 + p + n);
    return 50 + p + n + (m > 0 ? size_t(m) : 0);
}

}  // namespace akPFTest
