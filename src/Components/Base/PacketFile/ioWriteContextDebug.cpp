/*
 * Adds a type tag in front of each value and leaves the encoding of the value to the ASCII or
 * binary base context. A call writes its tag through writeRawByte, which is not overridden here
 * and so gains no tag itself, and then runs the base version of the same method. When that base
 * version calls another virtual writer, the call comes back to this class and is tagged too.
 */
#include "Components/Base/PacketFile/ioWriteContextDebug.h"

#include "Components/Base/PacketFile/ioTypeTag.h"
#include "Components/Base/PacketFile/ioWriteContextAscii.h"
#include "Components/Base/PacketFile/ioWriteContextBinary.h"

template <class Base, ioWriteMethod Method>
ioWriteContextDebug<Base, Method>::ioWriteContextDebug(ioBufferedStreamOutput& out) : Base(out)
{
}

// The base operation finds or assigns the id and writes it through the
// virtual writeReference(int, bool) below, which tags it.
template <class Base, ioWriteMethod Method>
int ioWriteContextDebug<Base, Method>::writeReference(const void* object, bool define)
{
    // The call is qualified because an unqualified one would pick this same override again and
    // never end.
    return ioWriteContext::writeReference(object, define);
}

template <class Base, ioWriteMethod Method>
void ioWriteContextDebug<Base, Method>::writeReference(int id, bool define)
{
    // The tag must come before the base call, which writes the id itself.
    this->writeRawByte(ioTagReference);
    ioWriteContext::writeReference(id, define);
}

// Defines one override: first the tag, then the base's writer with the same arguments. Base::Name
// is a direct call, which keeps the override from calling itself. The this-> is needed because
// Base is a template parameter, and the compiler would not look there for a plain writeRawByte.
#define IO_TAGGED_WRITER(Name, Tag, Params, Args)                                                                      \
    template <class Base, ioWriteMethod Method>                                                                        \
    void ioWriteContextDebug<Base, Method>::Name Params                                                                \
    {                                                                                                                  \
        this->writeRawByte(Tag);                                                                                       \
        Base::Name Args;                                                                                               \
    }

// Each line must pair a method with its own tag and repeat the parameter list of the declaration
// in the header. For example, writeShort(5) over the binary base gives the ioTagShort byte
// followed by 05 00.
IO_TAGGED_WRITER(writeBool, ioTagBool, (bool value), (value))
IO_TAGGED_WRITER(writeChar, ioTagChar, (char value), (value))
IO_TAGGED_WRITER(writeUChar, ioTagUChar, (unsigned char value), (value))
IO_TAGGED_WRITER(writeShort, ioTagShort, (short value), (value))
IO_TAGGED_WRITER(writeUShort, ioTagUShort, (unsigned short value), (value))
IO_TAGGED_WRITER(writeInt, ioTagInt, (int value), (value))
IO_TAGGED_WRITER(writeUInt, ioTagUInt, (unsigned int value), (value))
IO_TAGGED_WRITER(writeInt64, ioTagInt64, (std::int64_t value), (value))
IO_TAGGED_WRITER(writeUInt64, ioTagUInt64, (std::uint64_t value), (value))
IO_TAGGED_WRITER(writeFloat, ioTagFloat, (float value), (value))
IO_TAGGED_WRITER(writeDouble, ioTagDouble, (double value), (value))
IO_TAGGED_WRITER(writeCString, ioTagCString, (const char* text), (text))
IO_TAGGED_WRITER(writeBoolArray, ioTagBoolArray, (const bool* values, int count), (values, count))
IO_TAGGED_WRITER(writeCharArray, ioTagCharArray, (const char* values, int count), (values, count))
IO_TAGGED_WRITER(writeUCharArray, ioTagUCharArray, (const unsigned char* values, int count), (values, count))
IO_TAGGED_WRITER(writeShortArray, ioTagShortArray, (const short* values, int count), (values, count))
IO_TAGGED_WRITER(writeUShortArray, ioTagUShortArray, (const unsigned short* values, int count), (values, count))
IO_TAGGED_WRITER(writeIntArray, ioTagIntArray, (const int* values, int count), (values, count))
IO_TAGGED_WRITER(writeUIntArray, ioTagUIntArray, (const unsigned int* values, int count), (values, count))
IO_TAGGED_WRITER(writeInt64Array, ioTagInt64Array, (const std::int64_t* values, int count), (values, count))
IO_TAGGED_WRITER(writeUInt64Array, ioTagUInt64Array, (const std::uint64_t* values, int count), (values, count))
IO_TAGGED_WRITER(writeFloatArray, ioTagFloatArray, (const float* values, int count), (values, count))
IO_TAGGED_WRITER(writeDoubleArray, ioTagDoubleArray, (const double* values, int count), (values, count))

#undef IO_TAGGED_WRITER

template <class Base, ioWriteMethod Method>
ioHeader ioWriteContextDebug<Base, Method>::getHeader() const
{
    // The inherited getHeader would name the untagged method, such as ioWriteBinary, so the header
    // takes the template's Method instead.
    return ioHeader(Method);
}

// The member definitions are in this source file, so other sources can link only against the
// combinations instantiated here. A new pair of base and method needs its own line.
template class ioWriteContextDebug<ioWriteContextAscii, ioWriteTaggedAscii>;
template class ioWriteContextDebug<ioWriteContextBinary, ioWriteTaggedBinary>;

ioWriteContext* ioPacketFileWriteAsciiDebug(ioBufferedStreamOutput& out)
{
    return new ioWriteContextDebug<ioWriteContextAscii, ioWriteTaggedAscii>(out);
}

ioWriteContext* ioPacketFileWriteBinaryDebug(ioBufferedStreamOutput& out)
{
    return new ioWriteContextDebug<ioWriteContextBinary, ioWriteTaggedBinary>(out);
}
