// ioReadContextDebug, the reading contexts of the tagged encodings: read
// method 6 (tagged ASCII), 4 and 5 (tagged binary in the machine's and in
// the swapped byte order). Layout: ioWriteContextDebug.h.

#pragma once

#include "Components/Base/PacketFile/ioReadContext.h"

/// A reading context of the base encoding that reads the type tag in front
/// of every typed value and compares it with the type asked for. A mismatch
/// reports the type found and the type expected and raises the fatal error
/// (status 1, the read ends after the current packet); the value is still
/// read and returned, so the packet's reader runs on in step. Element tags
/// are checked wherever the writer put them.
template <class Base>
class ioReadContextDebug : public Base {
public:
    ioReadContextDebug(ioReadMethod method, ioBufferedStreamInput& in);

    int readReference() override;
    bool readBool() override;
    char readChar() override;
    unsigned char readUChar() override;
    short readShort() override;
    unsigned short readUShort() override;
    int readInt() override;
    unsigned int readUInt() override;
    std::int64_t readInt64() override;
    std::uint64_t readUInt64() override;
    float readFloat() override;
    double readDouble() override;
    const char* readCString() override;
    void readBoolArray(bool* values, int count) override;
    void readCharArray(char* values, int count) override;
    void readUCharArray(unsigned char* values, int count) override;
    void readShortArray(short* values, int count) override;
    void readUShortArray(unsigned short* values, int count) override;
    void readIntArray(int* values, int count) override;
    void readUIntArray(unsigned int* values, int count) override;
    void readInt64Array(std::int64_t* values, int count) override;
    void readUInt64Array(std::uint64_t* values, int count) override;
    void readFloatArray(float* values, int count) override;
    void readDoubleArray(double* values, int count) override;
};

/// New tagged reading contexts over `in`; the caller owns them.
ioReadContext* ioPacketFileReadAsciiDebug(ioReadMethod method, ioBufferedStreamInput& in);
ioReadContext* ioPacketFileReadBinaryDebugSameEndian(ioReadMethod method, ioBufferedStreamInput& in);
ioReadContext* ioPacketFileReadBinaryDebugSwapped(ioReadMethod method, ioBufferedStreamInput& in);
