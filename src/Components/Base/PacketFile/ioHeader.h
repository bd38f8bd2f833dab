// ioHeader, the text header that opens every packet file.

#pragma once

#include "Components/Base/PacketFile/ioWriteMethod.h"

class ioBufferedStreamInput;
class ioBufferedStreamOutput;

/// Five lines, each ended by a line feed, whatever the write method:
///
///   ^@                  magic
///   1                   format version; readers ignore it
///   <order> <method> 1  byte order (1 little-endian, 0 big-endian), write
///                       method 0 to 3, format flag (always 1)
///   1 2 4 8 4 8 4       byte widths of char, short, int, 64-bit int, float
///                       and double in the binary encodings, then a 4
///   @                   end of the header
///
/// Method 3 thus gives the 27 bytes "^@\n1\n1 3 1\n1 2 4 8 4 8 4\n@\n".
struct ioHeader {
    explicit ioHeader(ioWriteMethod method = ioWriteBinary) : writeMethod(method) {}

    void writeHeader(ioBufferedStreamOutput& out) const;
    /// Reads a header and returns whether it is valid. A method outside 0 to
    /// 3 becomes -1; the binary methods need the format flag and the widths
    /// above (the seventh is not checked).
    bool readHeader(ioBufferedStreamInput& in);

    bool valid = true;
    bool littleEndian = true;
    ioWriteMethod writeMethod;  // -1 when a read header names another method
};
