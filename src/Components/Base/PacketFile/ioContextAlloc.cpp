/*
 * Picks the context class that matches a packet file's encoding. For writing, the caller names the
 * method; for reading, the text header is consumed first and its method and byte order decide,
 * which leaves the stream at the first packet.
 */
#include "Components/Base/PacketFile/ioContextAlloc.h"

#include "Components/Base/PacketFile/ioHeader.h"
#include "Components/Base/PacketFile/ioReadContextAscii.h"
#include "Components/Base/PacketFile/ioReadContextBinarySameEndian.h"
#include "Components/Base/PacketFile/ioReadContextBinarySwapped.h"
#include "Components/Base/PacketFile/ioReadContextDebug.h"
#include "Components/Base/PacketFile/ioWriteContextAscii.h"
#include "Components/Base/PacketFile/ioWriteContextBinary.h"
#include "Components/Base/PacketFile/ioWriteContextDebug.h"

ioWriteContext* ioWriteContextAlloc(ioBufferedStreamOutput& out, ioWriteMethod method, ioPacketRegistry* registry)
{
    ioWriteContext* context = nullptr;
    switch (method) {
    case ioWriteAscii:
        context = ioPacketFileWriteAscii(out);
        break;
    case ioWriteBinary:
        context = ioPacketFileWriteBinary(out);
        break;
    case ioWriteTaggedAscii:
        context = ioPacketFileWriteAsciiDebug(out);
        break;
    case ioWriteTaggedBinary:
        context = ioPacketFileWriteBinaryDebug(out);
        break;
    default:
        break;
    }
    // The registry has to be in place before the first packet, because lookupType finds no type
    // without it.
    if (context)
        context->setRegistry(registry);
    return context;
}

ioReadContext* ioReadContextAlloc(ioBufferedStreamInput& in, ioPacketRegistry* registry)
{
    ioHeader header;
    // The bytes read up to the failure stay consumed, so the same stream cannot simply be tried
    // again from here.
    if (!header.readHeader(in))
        return nullptr;
    ioReadContext* context = nullptr;
    switch (header.writeMethod) {
    // Byte order plays no part in the text encodings, whose numbers are spelled out in digits.
    case ioWriteAscii:
        context = ioPacketFileReadAscii(ioReadAscii, in);
        break;
    case ioWriteBinary:
        // Little-endian is taken to be the host's own order: order 1 in the header selects the
        // direct reader, order 0 the swapping one.
        context = header.littleEndian ? ioPacketFileReadBinarySameEndian(ioReadBinarySameEndian, in)
                                      : ioPacketFileReadBinarySwapped(ioReadBinarySwapped, in);
        break;
    case ioWriteTaggedAscii:
        context = ioPacketFileReadAsciiDebug(ioReadTaggedAscii, in);
        break;
    case ioWriteTaggedBinary:
        context = header.littleEndian ? ioPacketFileReadBinaryDebugSameEndian(ioReadTaggedBinarySameEndian, in)
                                      : ioPacketFileReadBinaryDebugSwapped(ioReadTaggedBinarySwapped, in);
        break;
    // Reached by a header that is valid but names an unknown method: readHeader turns a 7 into -1,
    // which matches no case, and the result is null.
    default:
        break;
    }
    if (context)
        context->setRegistry(registry);
    return context;
}
