// ioReadContextBinarySameEndian, the binary reader for files in the
// machine's byte order (header byte order 1, read method 1).

#pragma once

#include "Components/Base/PacketFile/ioReadContextBinary.h"

class ioReadContextBinarySameEndian : public ioReadContextBinary {
public:
    ioReadContextBinarySameEndian(ioReadMethod method, ioBufferedStreamInput& in);

    short readShort() override;
    unsigned short readUShort() override;
    int readInt() override;
    unsigned int readUInt() override;
    std::int64_t readInt64() override;
    std::uint64_t readUInt64() override;
    float readFloat() override;
    double readDouble() override;
    void readShortArray(short* values, int count) override;
    void readUShortArray(unsigned short* values, int count) override;
    void readIntArray(int* values, int count) override;
    void readUIntArray(unsigned int* values, int count) override;
    void readInt64Array(std::int64_t* values, int count) override;
    void readUInt64Array(std::uint64_t* values, int count) override;
    void readFloatArray(float* values, int count) override;
    void readDoubleArray(double* values, int count) override;
    std::int32_t decodeWord(const unsigned char* bytes) const override;
};

/// A new reading context for binary files in the machine's byte order; the
/// caller owns it.
ioReadContext* ioPacketFileReadBinarySameEndian(ioReadMethod method, ioBufferedStreamInput& in);
