// Test helpers for packet files: registries whose types run a test's code,
// whole-file write and read in one call, hand-built binary bytes in either
// byte order, and captured diagnostics.

#pragma once

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "ioTestStringStream.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ioTest {

using ReadFn = std::function<void(ioReadContext&)>;

/// A packet type whose read runs a test's function; it counts the end-of-read
/// reports it receives.
class FnType : public ioPacketType {
public:
    FnType(const char* name, ReadFn fn) : ioPacketType(name), mFn(std::move(fn)) {}
    void read(ioClientReadContext& client) override { mFn(client.getContext()); }
    void memoryNotReferenced(ioClientReadContext&, void* object) override { unreferenced.push_back(object); }
    void hasUnresolvedPointer(ioClientReadContext&, void*, int tag) override { unresolvedTags.push_back(tag); }

    std::vector<void*> unreferenced;
    std::vector<int> unresolvedTags;

private:
    ReadFn mFn;
};

/// A reading registry whose clients' types are named up front.
class ReadRegistry : public ioPacketRegistry {
public:
    ReadRegistry() : ioPacketRegistry(true) {}
    void add(
        const char* name, ReadFn fn = [](ioReadContext&) {})
    {
        mPending.emplace_back(name, std::move(fn));
    }
    void registerAllTypes() override
    {
        for (auto& [name, fn] : mPending)
            supportedType(new FnType(name.c_str(), fn));
    }
    FnType* get(const char* name) { return dynamic_cast<FnType*>(lookup(name)); }

private:
    std::vector<std::pair<std::string, ReadFn>> mPending;
};

/// Adds the given type names when a file starts, as a writer's client does.
class NameRegistration : public vxRTB::FunctionArg<ioSimplePacketRegistry&> {
public:
    explicit NameRegistration(std::vector<std::string> names) : mNames(std::move(names)) {}
    void call(ioSimplePacketRegistry& registry) override
    {
        for (const std::string& name : mNames)
            registry.add(name.c_str());
    }

private:
    std::vector<std::string> mNames;
};

struct Written {
    std::string bytes;
    ioContextStatus status;
};

/// A whole file written with `method`, its clients registering `names`.
inline Written writeFile(const std::vector<std::string>& names, const std::function<void(ioWriteContext&)>& body,
                         ioWriteMethod method = ioWriteBinary)
{
    ioSimplePacketRegistry registry(false);
    registry.registrationSignal().addCallback(new NameRegistration(names));
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    std::unique_ptr<ioWriteContext> context(ioWriteContextAlloc(out, method, &registry));
    context->startFile();
    body(*context);
    context->endFile();
    Written result{{}, context->getStatus()};
    context.reset();
    out.close();
    result.bytes = sink.bytes;
    return result;
}

struct Read {
    bool haveContext = false;
    ioContextStatus status = ioContextOk;
};

/// Reads `bytes` as a whole file with the registry's types.
inline Read readFile(const std::string& bytes, ioPacketRegistry& registry)
{
    StringStream source(bytes);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
    Read result;
    if (!context)
        return result;
    result.haveContext = true;
    ioClientReadContext client(*context);
    context->readFile(client);
    result.status = context->getStatus();
    return result;
}

/// Numbers as raw bytes in either byte order, for hand-built files.
class Bytes {
public:
    explicit Bytes(bool bigEndian = false) : mBig(bigEndian) {}

    template <class T>
    Bytes& num(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        if (mBig)
            std::reverse(raw, raw + sizeof(T));
        text.append(raw, sizeof(T));
        return *this;
    }
    Bytes& i32(std::int32_t value) { return num(value); }
    Bytes& raw(const std::string& bytes)
    {
        text += bytes;
        return *this;
    }
    Bytes& byte(char value)
    {
        text.push_back(value);
        return *this;
    }

    std::string text;

private:
    bool mBig;
};

/// The text header of a binary file in either byte order.
inline std::string binaryHeader(bool littleEndian = true)
{
    return std::string("^@\n1\n") + (littleEndian ? "1" : "0") + " 1 1\n1 2 4 8 4 8 4\n@\n";
}

/// The registry text for the built-in types and then `names`.
inline std::string registryText(const std::vector<std::string>& names)
{
    std::string text = "   0 packetFile_string\n   1 packetFile_EOF\n";
    char line[128];
    for (size_t i = 0; i < names.size(); ++i) {
        std::snprintf(line, sizeof line, "%4d %s\n", int(i + 2), names[i].c_str());
        text += line;
    }
    return text + "@\n";
}

/// A binary packet: type id, flags and payload, length filled in.
inline std::string packet(std::int32_t id, std::int32_t flags, const std::string& payload, bool bigEndian = false)
{
    return Bytes(bigEndian).i32(id).i32(flags).i32(std::int32_t(payload.size())).raw(payload).text;
}

inline std::string endPacket(bool bigEndian = false)
{
    return packet(1, 0, "", bigEndian);
}

/// Collects the engine's diagnostics while it lives.
class CapturedDiagnostics {
public:
    CapturedDiagnostics()
    {
        mPrevious = ioPacketFileSetMessageHook(&collect);
        text().clear();
    }
    ~CapturedDiagnostics() { ioPacketFileSetMessageHook(mPrevious); }
    static std::string& text()
    {
        static std::string collected;
        return collected;
    }

private:
    static void collect(const char* line) { text() += line; }
    ioPacketFileMessageHook mPrevious;
};

/// The worked example's registry, in which "ex" gets id 5, and its packet.
inline const std::vector<std::string> kNames = {"a", "b", "c", "ex"};

inline void writeExample(ioWriteContext& w)
{
    w.startPacket("ex", nullptr);
    w.startChunk();
    w.writeInt(7);
    w.startSubPacket();
    w.writeDouble(1.0);
    w.writeBool(true);
    w.endSubPacket();
    w.endPacket();
}

}  // namespace ioTest
