// Test helpers for the base-type packet values: one value written in a
// packet's chunk and read back, in each of the four encodings.

#pragma once

#include "../PacketFile/ioEncodingTestSupport.h"
#include "Components/Base/PacketFile/ioReadContextAscii.h"
#include "Components/Base/PacketFile/ioReadContextBinarySameEndian.h"
#include "Components/Base/PacketFile/ioReadContextDebug.h"
#include "Components/Base/PacketFile/ioWriteContextAscii.h"
#include "Components/Base/PacketFile/ioWriteContextBinary.h"
#include "Components/Base/PacketFile/ioWriteContextDebug.h"

#include <gtest/gtest.h>

namespace ioTest {

struct Encoding {
    const char* name;
    WriteFactory write;
    ReadFactory read;
    ioReadMethod readMethod;
    ioWriteMethod method;
};

inline const Encoding kEncodings[] = {
    {"ASCII", ioPacketFileWriteAscii, ioPacketFileReadAscii, ioReadAscii, ioWriteAscii},
    {"binary", ioPacketFileWriteBinary, ioPacketFileReadBinarySameEndian, ioReadBinarySameEndian, ioWriteBinary},
    {"tagged ASCII", ioPacketFileWriteAsciiDebug, ioPacketFileReadAsciiDebug, ioReadTaggedAscii, ioWriteTaggedAscii},
    {"tagged binary", ioPacketFileWriteBinaryDebug, ioPacketFileReadBinaryDebugSameEndian, ioReadTaggedBinarySameEndian,
     ioWriteTaggedBinary},
};

/// Writes `write` into the chunk of a packet "v", then an int 77 after it in
/// the chunk, and reads the packet with `read`; the int must follow in step,
/// with no diagnostics and status 0.
inline void roundTrip(const Encoding& encoding, const std::function<void(ioWriteContext&)>& write,
                      const std::function<void(ioReadContext&)>& read)
{
    SCOPED_TRACE(encoding.name);
    Written file = writeFileWith(encoding.write, {"v"}, [&](ioWriteContext& w) {
        w.startPacket("v", nullptr);
        w.startChunk();
        write(w);
        w.writeInt(77);
        w.endPacket();
    });
    ASSERT_EQ(file.status, ioContextOk);
    ReadRegistry registry;
    int after = 0;
    registry.add("v", [&](ioReadContext& r) {
        r.nextChunk();
        read(r);
        after = r.readInt();
    });
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(readFileWith(file.bytes, encoding.read, encoding.readMethod, encoding.method, registry), ioContextOk);
    EXPECT_EQ(after, 77);
    EXPECT_EQ(diagnostics.text(), "");
}

/// The binary bytes that `write` puts into a chunk.
inline std::string binaryBytesOf(const std::function<void(ioWriteContext&)>& write)
{
    Written file = writeFileWith(ioPacketFileWriteBinary, {"v"}, [&](ioWriteContext& w) {
        w.startPacket("v", nullptr);
        w.startChunk();
        write(w);
        w.endPacket();
    });
    const std::string packets = packetsBetween(file.bytes, 12);
    return packets.substr(12 + 5);  // after the packet's header and the chunk's marker and length
}

}  // namespace ioTest
