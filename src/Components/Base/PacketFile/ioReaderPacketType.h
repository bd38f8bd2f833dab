// ioReaderPacketType, packet types read by the member functions of one
// reader object.
#pragma once

#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"

#include <initializer_list>

/// A packet type whose packets one member function of `reader` reads;
/// without a reader (a registry for writing) its packets are skipped.
template <class Reader>
class ioReaderPacketType : public ioPacketType {
public:
    using Function = void (Reader::*)();

    ioReaderPacketType(const char* name, Reader* reader, Function function)
        : ioPacketType(name), mReader(reader), mFunction(function)
    {
    }

    void read(ioClientReadContext& client) override
    {
        if (mReader)
            (mReader->*mFunction)();
        else
            ioPacketType::read(client);
    }

private:
    Reader* mReader;
    Function mFunction;
};

/// A packet type's name and the member function that reads its packets.
template <class Reader>
struct ioReaderBinding {
    const char* name;
    void (Reader::*function)();
};

/// Adds a type for each binding; a name the registry already has keeps its
/// type.
template <class Reader>
void ioAddReaderPacketTypes(ioPacketRegistry& registry, Reader* reader,
                            std::initializer_list<ioReaderBinding<Reader>> bindings)
{
    for (const ioReaderBinding<Reader>& binding : bindings) {
        auto* type = new ioReaderPacketType<Reader>(binding.name, reader, binding.function);
        if (!registry.supportedType(type))
            delete type;
    }
}
