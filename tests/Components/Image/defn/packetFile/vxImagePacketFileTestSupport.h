// Test helpers for the image packets: a packet file written to memory with
// the image types registered, and read back through an image reader.
#pragma once

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"

#include <functional>
#include <memory>

namespace vxImageTest {

using vxImage::packetFile::ReadInterface;

/// The test's own packets: "test.body" runs a test function, standing for
/// whoever takes the images; "test.other" defines its id as an object that
/// is no image.
constexpr const char* kBodyType = "test.body";
constexpr const char* kOtherType = "test.other";

using BodyFn = std::function<void(ReadInterface&)>;

class Registry : public ioPacketRegistry {
public:
    /// Reading, `reader` points at the reader that the types bind to once
    /// the read starts; writing, it is null.
    Registry(ReadInterface** reader, BodyFn body, void* other)
        : ioPacketRegistry(reader != nullptr), mReader(reader), mBody(std::move(body)), mOther(other)
    {
    }
    void registerAllTypes() override
    {
        vxImage::packetFile::registerTypes(this, mReader ? *mReader : nullptr);
        supportedType(mReader ? new Body(mReader, mBody) : new ioPacketType(kBodyType));
        supportedType(mReader ? new Other(mOther) : new ioPacketType(kOtherType));
    }

private:
    class Body : public ioPacketType {
    public:
        Body(ReadInterface** reader, BodyFn fn) : ioPacketType(kBodyType), mReader(reader), mFn(std::move(fn)) {}
        void read(ioClientReadContext&) override
        {
            if (mFn)
                mFn(**mReader);
        }

    private:
        ReadInterface** mReader;
        BodyFn mFn;
    };
    class Other : public ioPacketType {
    public:
        explicit Other(void* object) : ioPacketType(kOtherType), mObject(object) {}
        void read(ioClientReadContext& client) override { client.getContext().definePacketReference(mObject); }

    private:
        void* mObject;
    };

    ReadInterface** mReader;
    BodyFn mBody;
    void* mOther;
};

/// A packet file in memory.
class MemoryFile {
public:
    MemoryFile() : mStream(4096, nullptr) {}

    /// Writes the whole file; returns the write status.
    ioContextStatus write(const std::function<void(ioWriteContext&)>& body, ioWriteMethod method = ioWriteBinary)
    {
        Registry registry(nullptr, {}, nullptr);
        mStream.openForWrite();
        ioBufferedStreamOutput out;
        out.openIOStream(&mStream);
        std::unique_ptr<ioWriteContext> ctx(ioWriteContextAlloc(out, method, &registry));
        ctx->startFile();
        body(*ctx);
        ctx->endFile();
        const ioContextStatus status = ctx->getStatus();
        ctx.reset();
        out.close();
        mStream.close();
        return status;
    }

    /// Reads the whole file; `body` runs for each "test.body" packet and
    /// `after` once the read is done, while the reader still lives.
    /// "test.other" packets define their ids as `other`.
    ioContextStatus read(const BodyFn& body = {}, const BodyFn& after = {}, void* other = nullptr)
    {
        ReadInterface* reader = nullptr;
        Registry registry(&reader, body, other);
        mStream.openForRead();
        ioBufferedStreamInput in;
        in.openIOStream(&mStream);
        ioPacketFileSetMessageHook(quiet);
        std::unique_ptr<ioReadContext> ctx(ioReadContextAlloc(in, &registry));
        if (!ctx)
            return ioContextError;
        ioContextStatus status;
        {
            ReadInterface readInterface(*ctx);
            reader = &readInterface;
            ctx->readFile(readInterface);
            if (after)
                after(readInterface);
            status = ctx->getStatus();
        }
        ioPacketFileSetMessageHook(nullptr);
        return status;
    }

    /// Reads the whole file with another registry.
    ioContextStatus readWith(ioPacketRegistry& registry)
    {
        mStream.openForRead();
        ioBufferedStreamInput in;
        in.openIOStream(&mStream);
        std::unique_ptr<ioReadContext> ctx(ioReadContextAlloc(in, &registry));
        if (!ctx)
            return ioContextError;
        ioClientReadContext client(*ctx);
        ctx->readFile(client);
        return ctx->getStatus();
    }

private:
    static void quiet(const char*) {}

    vxOS::MemoryIOStream mStream;
};

}  // namespace vxImageTest
