// Test helpers for the geometry packets: a whole packet file written to
// memory with the mesh types registered, and read back through a reader.
#pragma once

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Geometry/defn/entity/vxGeomEntity.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VXGEOM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VXGEOM_TEST_ASAN 1
#endif
#endif
#ifdef VXGEOM_TEST_ASAN
// Declared here: not every compiler ships the sanitizer interface headers.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vxGeomTest {

/// The test's own packet type "test.body": its packets run a test function.
constexpr const char* kBodyType = "test.body";

using BodyFn = std::function<void(vxGeom::packetFile::ReadInterface&)>;

class BodyPacket : public ioPacketType {
public:
    BodyPacket(vxGeom::packetFile::ReadInterface** reader, BodyFn fn)
        : ioPacketType(kBodyType), mReader(reader), mFn(std::move(fn))
    {
    }
    void read(ioClientReadContext&) override { mFn(**mReader); }

private:
    vxGeom::packetFile::ReadInterface** mReader;
    BodyFn mFn;
};

class Registry : public ioPacketRegistry {
public:
    Registry(bool forReading, vxGeom::packetFile::ReadInterface** reader, BodyFn body)
        : ioPacketRegistry(forReading), mReader(reader), mBody(std::move(body))
    {
    }
    void registerAllTypes() override
    {
        vxGeom::packetFile::registerTypes(this, mReader ? *mReader : nullptr);
        supportedType(mReader ? new BodyPacket(mReader, mBody) : new ioPacketType(kBodyType));
    }

private:
    vxGeom::packetFile::ReadInterface** mReader;
    BodyFn mBody;
};

/// A reading registry of one type whose packets run a function.
class OneTypeRegistry : public ioPacketRegistry {
public:
    using ReadFn = std::function<void(ioReadContext&)>;

    OneTypeRegistry(const char* name, ReadFn fn) : ioPacketRegistry(true), mName(name), mFn(std::move(fn)) {}
    void registerAllTypes() override { supportedType(new Type(mName, mFn)); }

private:
    class Type : public ioPacketType {
    public:
        Type(const char* name, ReadFn fn) : ioPacketType(name), mFn(std::move(fn)) {}
        void read(ioClientReadContext& client) override { mFn(client.getContext()); }

    private:
        ReadFn mFn;
    };

    const char* mName;
    ReadFn mFn;
};

/// A packet file in memory.
class MemoryFile {
public:
    MemoryFile() : mStream(4096, nullptr) {}

    /// Writes the whole file; returns the write status.
    ioContextStatus write(const std::function<void(ioWriteContext&)>& body, ioWriteMethod method = ioWriteBinary)
    {
        Registry registry(false, nullptr, {});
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
    ioContextStatus read(const BodyFn& body, const BodyFn& after = {})
    {
        mStream.openForRead();
        ioBufferedStreamInput in;
        in.openIOStream(&mStream);
        return readFrom(in, body, after);
    }

    /// The same from a copy on disk, whose stream can tell the bytes left.
    ioContextStatus readFromDisk(const BodyFn& body, const BodyFn& after = {})
    {
        const vxTest::ScratchFolder folder;
        folder.writeText("file", vxTest::bytesOf(mStream));
        ioBufferedStreamInput in;
        in.openFile(folder.path("file"));
        return readFrom(in, body, after);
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

    unsigned long size() const { return mStream.getSize(); }

private:
    ioContextStatus readFrom(ioBufferedStreamInput& in, const BodyFn& body, const BodyFn& after)
    {
        vxGeom::packetFile::ReadInterface* reader = nullptr;
        Registry registry(true, &reader, body);
        std::unique_ptr<ioReadContext> ctx(ioReadContextAlloc(in, &registry));
        if (!ctx)
            return ioContextError;
        vxGeom::packetFile::ReadInterface readInterface(*ctx);
        reader = &readInterface;
        ctx->readFile(readInterface);
        if (after)
            after(readInterface);
        return ctx->getStatus();
    }

    vxOS::MemoryIOStream mStream;
};

/// Bytes the process holds on the heap now.
inline std::size_t heapBytesInUse()
{
#ifdef VXGEOM_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

/// Records the entities it watches as they are destroyed.
class DestroyedWatch {
public:
    void watch(const vxGeom::Entity& entity)
    {
        entity.destroyedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::Entity*, DestroyedWatch>(this, &DestroyedWatch::onDestroyed), mClient);
    }

    std::vector<vxGeom::Entity*> destroyed;

private:
    void onDestroyed(vxGeom::Entity* entity) { destroyed.push_back(entity); }

    vxRTB::SignalClient mClient;
};

}  // namespace vxGeomTest
