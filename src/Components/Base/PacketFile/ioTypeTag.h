// ioTypeTag, the one-byte type letters of the tagged encodings (write methods
// 2 and 3), which stand in front of every typed value.

#pragma once

class ioReadContext;

/// Every tag is a 7-bit character that the ASCII encoding does not escape.
enum ioTypeTag : char {
    ioTagBool = 'b',
    ioTagChar = 'c',
    ioTagUChar = 'C',
    ioTagShort = 'h',
    ioTagUShort = 'H',
    ioTagInt = 'i',
    ioTagUInt = 'I',
    ioTagInt64 = 'l',
    ioTagUInt64 = 'L',
    ioTagFloat = 'f',
    ioTagDouble = 'd',
    ioTagCString = 's',
    ioTagReference = 'r',
    ioTagBoolArray = 'B',
    ioTagCharArray = '1',
    ioTagUCharArray = '2',
    ioTagShortArray = '3',
    ioTagUShortArray = '4',
    ioTagIntArray = '5',
    ioTagUIntArray = '6',
    ioTagInt64Array = '7',
    ioTagUInt64Array = '8',
    ioTagFloatArray = '9',
    ioTagDoubleArray = '0',
};

/// The type's name in mismatch reports ("Int", "DoubleArray", ...), or
/// "(invalid type)" for a byte that is no tag.
const char* ioTypeTagName(signed char tag);

/// Compares a tag read from the file with the one expected. On a difference
/// it reports both and raises the context's fatal error; a byte from 0x80 to
/// 0xFF passes, as it always has, and so does anything once the read has
/// failed as bad input (status 4).
void ioCheckTypeTag(ioReadContext& context, signed char got, ioTypeTag expected);
