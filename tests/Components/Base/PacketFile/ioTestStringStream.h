// Test helpers: short ways to write bytes through a stream's filters and read
// them back, over the foundation's string stream.

#pragma once

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/vxBaseTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace ioTest {

using vxTest::StringStream;

enum Filters { none = 0, checksum = 1, compress = 2, both = 3 };

/// `data` written through an output stream with the filters pushed, then
/// popped and the stream closed.
inline std::string encode(const std::string& data, int filters)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    if (filters & checksum)
        out.checksum(true);
    if (filters & compress)
        out.compress(true);
    out.writeData(data.data(), (int)data.size());
    if (filters & compress)
        out.compress(false);
    if (filters & checksum)
        out.checksum(false);
    out.close();
    return sink.bytes;
}

struct Decoded {
    std::string data;
    ioBufferedStream::streamStatus status;
};

/// Reads `bytes` through the filters until the stream status is not 0.
inline Decoded decode(const std::string& bytes, int filters)
{
    StringStream source(bytes);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    if (filters & checksum)
        in.checksum(true);
    if (filters & compress)
        in.compress(true);
    Decoded result;
    char chunk[1000];
    while (in.getStatus() == ioBufferedStream::streamOk) {
        int n = in.readData(chunk, sizeof chunk);
        result.data.append(chunk, n);
    }
    result.status = in.getStatus();
    return result;
}

/// Bytes given as hexadecimal text, e.g. "1F 9D 90".
inline std::string hexBytes(const char* text)
{
    std::string out;
    unsigned value;
    int used;
    while (std::sscanf(text, " %2x%n", &value, &used) == 1) {
        out.push_back((char)value);
        text += used;
    }
    return out;
}

/// A reproducible byte mix: runs of text-like records with numbers and
/// binary fields, like a packet file's payload.
inline std::string packetLikeBytes(size_t size, unsigned seed = 1)
{
    std::string out;
    out.reserve(size);
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    static const char* const names[] = {"qolm.sculpt.Mesh", "qolm.ak.plst.Dictionary", "vertex", "normal", "layer"};
    while (out.size() < size) {
        uint32_t r = next();
        out += names[r % 5];
        uint32_t count = 4 + r % 24;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t v = next();
            out.append(reinterpret_cast<const char*>(&v), (v & 3) + 1);
        }
    }
    out.resize(size);
    return out;
}

}  // namespace ioTest
