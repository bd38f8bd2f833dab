// ioWriteContextDebug, the writing contexts of the tagged encodings: write
// method 2 (tagged ASCII) and 3 (tagged binary, the project files' method).

#pragma once

#include "Components/Base/PacketFile/ioWriteContext.h"

/// A writing context of the base encoding that puts the value's type tag
/// (ioTypeTag.h) in front of every typed value; the rest of the file is the
/// base's, and its header names `Method`.
///
/// - A reference is "r", then its id as a tagged unsigned int ("I" and the id).
/// - Arrays carry no count. The binary form writes the array tag and the
///   elements as the base does, so only a bool array has a "b" per element;
///   the ASCII form writes every element through a tagged scalar writer.
/// - The binary chunk and sub-packet lengths go through writeInt, so each
///   gains an "i", which the length counts.
///
/// Example, one chunk of a method 3 file with the int 7, the text "ab", the
/// bools true and false and the ints 1 and 2 (hexadecimal):
///
///   2C 69 1C 00 00 00   chunk marker, tagged length 28
///   69 07 00 00 00      i 7
///   73 61 62 00         s "ab"
///   42 62 01 62 00      B, b true, b false
///   35 01 00 00 00 02 00 00 00   5, 1, 2
///
/// Instances: the ASCII and binary writing contexts with methods 2 and 3.
template <class Base, ioWriteMethod Method>
class ioWriteContextDebug : public Base {
public:
    explicit ioWriteContextDebug(ioBufferedStreamOutput& out);

    int writeReference(const void* object, bool define) override;
    void writeReference(int id, bool define) override;
    void writeBool(bool value) override;
    void writeChar(char value) override;
    void writeUChar(unsigned char value) override;
    void writeShort(short value) override;
    void writeUShort(unsigned short value) override;
    void writeInt(int value) override;
    void writeUInt(unsigned int value) override;
    void writeInt64(std::int64_t value) override;
    void writeUInt64(std::uint64_t value) override;
    void writeFloat(float value) override;
    void writeDouble(double value) override;
    void writeCString(const char* text) override;
    void writeBoolArray(const bool* values, int count) override;
    void writeCharArray(const char* values, int count) override;
    void writeUCharArray(const unsigned char* values, int count) override;
    void writeShortArray(const short* values, int count) override;
    void writeUShortArray(const unsigned short* values, int count) override;
    void writeIntArray(const int* values, int count) override;
    void writeUIntArray(const unsigned int* values, int count) override;
    void writeInt64Array(const std::int64_t* values, int count) override;
    void writeUInt64Array(const std::uint64_t* values, int count) override;
    void writeFloatArray(const float* values, int count) override;
    void writeDoubleArray(const double* values, int count) override;
    ioHeader getHeader() const override;
};

/// A new tagged ASCII writing context (method 2) over `out`; the caller owns it.
ioWriteContext* ioPacketFileWriteAsciiDebug(ioBufferedStreamOutput& out);
/// A new tagged binary writing context (method 3) over `out`; the caller owns it.
ioWriteContext* ioPacketFileWriteBinaryDebug(ioBufferedStreamOutput& out);
