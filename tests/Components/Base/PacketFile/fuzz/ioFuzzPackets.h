// The harness of the packet-reader fuzz targets. The input's first byte
// picks the encoding: bits 0 and 1 the write method, bit 2 the other byte
// order. The rest is the body of a packet file whose text header and type
// list the harness writes itself, so that every mutation lands in the
// packets; the engine's own target covers headers and type lists.
//
// A seed is therefore that byte followed by a file that the target's
// registry wrote (with ioWriteContext, in the host's byte order), less the
// header and type list.
#pragma once

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioHeader.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace ioFuzz {

/// Adds a target's packet types bound to `client`; with no client (the
/// registry that writes the type list) only their names count.
template <class Client>
using RegisterTypes = void (*)(ioPacketRegistry& registry, Client* client);

template <class Client>
class Registry : public ioPacketRegistry {
public:
    /// Reading, `client` points at the client that the types bind to when
    /// the read starts; writing, it is null.
    Registry(RegisterTypes<Client> registerTypes, Client* const* client)
        : ioPacketRegistry(client != nullptr), mRegisterTypes(registerTypes), mClient(client)
    {
    }
    void registerAllTypes() override { mRegisterTypes(*this, mClient ? *mClient : nullptr); }

private:
    RegisterTypes<Client> mRegisterTypes;
    Client* const* mClient;
};

/// "fuzz.body", whose packets run the client's body(); the targets' own
/// packet, standing for whoever uses the geometry read.
template <class Client>
class BodyType : public ioPacketType {
public:
    explicit BodyType(Client* client) : ioPacketType("fuzz.body"), mClient(client) {}
    void read(ioClientReadContext& client) override
    {
        if (mClient)
            mClient->body();
        else
            ioPacketType::read(client);
    }

private:
    Client* mClient;
};

/// The text header and type list of a file in `encoding`.
template <class Client>
std::string filePrefix(RegisterTypes<Client> registerTypes, int encoding)
{
    vxOS::MemoryIOStream stream(4096, nullptr);
    stream.openForWrite();
    ioBufferedStreamOutput out;
    out.openIOStream(&stream);
    ioHeader header(static_cast<ioWriteMethod>(encoding & 3));
    header.littleEndian = (encoding & 4) == 0;
    header.writeHeader(out);
    Registry<Client> registry(registerTypes, nullptr);
    registry.init();
    registry.writeRegistry(out, true);
    out.close();
    stream.close();
    std::string bytes;
    for (const auto& block : stream.getBlocks())
        bytes.append(block->getData(), block->getSize());
    return bytes;
}

/// Stops the run: what a target found breaks a promise of the reader.
inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

inline void ignoreDiagnostic(const char*) {}

/// Reads the input as a whole file through a `Client` made on the read
/// context, then calls its finish() while the client and the registry
/// still live.
template <class Client>
void readInput(const std::uint8_t* data, std::size_t size, RegisterTypes<Client> registerTypes)
{
    if (size == 0)
        return;
    static std::array<std::string, 8> prefixes;
    const int encoding = data[0] & 7;
    if (prefixes[encoding].empty())
        prefixes[encoding] = filePrefix(registerTypes, encoding);
    std::string bytes = prefixes[encoding];
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);

    ioPacketFileSetMessageHook(ignoreDiagnostic);
    vxOS::MemoryIOStream stream(4096, nullptr);
    stream.setBlocks(bytes.data(), bytes.size());
    stream.openForRead();
    {
        Client* client = nullptr;
        Registry<Client> registry(registerTypes, &client);
        ioBufferedStreamInput in;
        in.openIOStream(&stream);
        std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
        require(context != nullptr);
        {
            Client reader(*context);
            client = &reader;
            context->readFile(reader);
            reader.finish();
        }
        context.reset();
        in.close();
    }
    ioPacketFileSetMessageHook(nullptr);
}

}  // namespace ioFuzz
