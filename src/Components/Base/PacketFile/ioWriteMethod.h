// ioWriteMethod and ioReadMethod, the encodings of a packet file's body.

#pragma once

/// Written into the text header of every file.
enum ioWriteMethod : int {
    ioWriteAscii = 0,
    ioWriteBinary = 1,
    ioWriteTaggedAscii = 2,
    ioWriteTaggedBinary = 3,
};

/// Chosen on reading from the header's write method and byte order.
enum ioReadMethod : int {
    ioReadBinarySameEndian = 1,
    ioReadBinarySwapped = 2,
    ioReadAscii = 3,
    ioReadTaggedBinarySameEndian = 4,
    ioReadTaggedBinarySwapped = 5,
    ioReadTaggedAscii = 6,
};
