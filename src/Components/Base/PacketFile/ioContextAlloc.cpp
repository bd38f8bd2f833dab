#include "Components/Base/PacketFile/ioContextAlloc.h"

#include "Components/Base/PacketFile/ioHeader.h"
#include "Components/Base/PacketFile/ioReadContextBinarySameEndian.h"
#include "Components/Base/PacketFile/ioReadContextBinarySwapped.h"
#include "Components/Base/PacketFile/ioWriteContextBinary.h"

ioWriteContext* ioWriteContextAlloc(ioBufferedStreamOutput& out, ioWriteMethod method, ioPacketRegistry* registry)
{
    ioWriteContext* context = nullptr;
    switch (method) {
    case ioWriteBinary:
        context = ioPacketFileWriteBinary(out);
        break;
    default:
        break;
    }
    if (context)
        context->setRegistry(registry);
    return context;
}

ioReadContext* ioReadContextAlloc(ioBufferedStreamInput& in, ioPacketRegistry* registry)
{
    ioHeader header;
    if (!header.readHeader(in))
        return nullptr;
    ioReadContext* context = nullptr;
    switch (header.writeMethod) {
    case ioWriteBinary:
        context = header.littleEndian ? ioPacketFileReadBinarySameEndian(ioReadBinarySameEndian, in)
                                      : ioPacketFileReadBinarySwapped(ioReadBinarySwapped, in);
        break;
    default:
        break;
    }
    if (context)
        context->setRegistry(registry);
    return context;
}
