/*
 * Names the type tags and compares a tag just read with the expected one. A mismatch prints both
 * names and raises the context's fatal error, after which control returns to the caller, which can
 * go on reading.
 */
#include "Components/Base/PacketFile/ioTypeTag.h"

#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioReadContext.h"

const char* ioTypeTagName(signed char tag)
{
    switch (tag) {
    case ioTagBool:
        return "Bool";
    case ioTagChar:
        return "Char";
    case ioTagUChar:
        return "UChar";
    case ioTagShort:
        return "Short";
    case ioTagUShort:
        return "UShort";
    case ioTagInt:
        return "Int";
    case ioTagUInt:
        return "UInt";
    case ioTagInt64:
        return "Int64";
    case ioTagUInt64:
        return "UInt64";
    case ioTagFloat:
        return "Float";
    case ioTagDouble:
        return "Double";
    case ioTagCString:
        return "CString";
    case ioTagReference:
        return "Reference";
    case ioTagBoolArray:
        return "BoolArray";
    case ioTagCharArray:
        return "CharArray";
    case ioTagUCharArray:
        return "UCharArray";
    case ioTagShortArray:
        return "ShortArray";
    case ioTagUShortArray:
        return "UShortArray";
    case ioTagIntArray:
        return "IntArray";
    case ioTagUIntArray:
        return "UIntArray";
    case ioTagInt64Array:
        return "Int64Array";
    case ioTagUInt64Array:
        return "UInt64Array";
    case ioTagFloatArray:
        return "FloatArray";
    case ioTagDoubleArray:
        return "DoubleArray";
    }
    // Reached by any byte without a case, such as 0, since the switch has no default.
    return "(invalid type)";
}

// The tag is a signed char, so bytes from 0x80 up arrive negative and leave by the `got < 0` test.
void ioCheckTypeTag(ioReadContext& context, signed char got, ioTypeTag expected)
{
    // A tag that could not be read (past the packet's end) has already
    // failed the read as bad input: there is no mismatch to report.
    if (got < 0 || got == expected || context.getStatus() == ioContextBadInput)
        return;
    // With 'h' read where 'i' was expected, the report shows Short (68) against Int (69).
    ioPacketFileError("Packet file type mismatch:\n");
    ioPacketFileError("   got: %s (%02x)\n", ioTypeTagName(got), unsigned(static_cast<unsigned char>(got)));
    ioPacketFileError("   expected: %s (%02x)\n", ioTypeTagName(expected), unsigned(expected));
    context.fatalError();
}
