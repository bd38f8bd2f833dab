/*
 * Writes and parses the text header that says how the packets after it are encoded. The reader
 * takes the fields by position, then skips to the closing '@' and its line feed, so that the
 * stream stands at the first packet.
 */
#include "Components/Base/PacketFile/ioHeader.h"

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"

namespace {
constexpr int kWidths[7] = {1, 2, 4, 8, 4, 8, 4};
}

void ioHeader::writeHeader(ioBufferedStreamOutput& out) const
{
    out.writeString("^@\n1\n");
    out.writeString(littleEndian ? "1 " : "0 ");
    out.printf("%d ", int(writeMethod));
    out.writeString("1\n");
    for (int i = 0; i < 6; ++i)
        out.printf("%d ", kWidths[i]);
    out.printf("%d\n", kWidths[6]);
    out.writeString("@\n");
}

bool ioHeader::readHeader(ioBufferedStreamInput& in)
{
    valid = true;
    if (in.readChar() != '^' || in.readChar() != '@' || in.readChar() != '\n') {
        valid = false;
        return false;
    }
    // readInt also consumes the character after each number, so "1\\n1 3 1\\n" yields 1, 1, 3, 1
    // with no separators to skip.
    in.readInt();  // version
    littleEndian = in.readInt() != 0;
    const int method = in.readInt();
    const int formatFlag = in.readInt();
    int widths[7];
    for (int& width : widths)
        width = in.readInt();

    writeMethod = method >= ioWriteAscii && method <= ioWriteTaggedBinary ? ioWriteMethod(method) : ioWriteMethod(-1);
    if (writeMethod == ioWriteBinary || writeMethod == ioWriteTaggedBinary) {
        if (formatFlag == 0)
            valid = false;
        for (int i = 0; i < 6; ++i)
            if (widths[i] != kWidths[i])
                valid = false;
    }

    // Extra text before the '@' is passed over. The status test ends the loop on a truncated
    // header, where readChar would give 0 forever.
    while (in.getStatus() == ioBufferedStream::streamOk && in.readChar() != '@') {
    }
    in.readChar();  // its line feed
    if (in.getStatus() != ioBufferedStream::streamOk)
        valid = false;
    return valid;
}
