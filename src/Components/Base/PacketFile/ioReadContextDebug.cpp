/*
 * Reads packet values that each carry a one-byte type tag by layering a check over an ordinary
 * reading context. A typed read first takes the tag with readRawByte, passes it to ioCheckTypeTag,
 * and then lets the base class decode the value. A mismatch only marks the context as failed, so
 * the read position still advances past the value. One template serves the ASCII base and both
 * binary bases, and the factory functions at the end choose among them.
 */
#include "Components/Base/PacketFile/ioReadContextDebug.h"

#include "Components/Base/PacketFile/ioReadContextAscii.h"
#include "Components/Base/PacketFile/ioReadContextBinarySameEndian.h"
#include "Components/Base/PacketFile/ioReadContextBinarySwapped.h"
#include "Components/Base/PacketFile/ioTypeTag.h"

template <class Base>
ioReadContextDebug<Base>::ioReadContextDebug(ioReadMethod method, ioBufferedStreamInput& in) : Base(method, in)
{
}

// The base reads the id through the virtual readUInt, which checks its "I".
template <class Base>
int ioReadContextDebug<Base>::readReference()
{
    // Two tags precede a reference's value: 'r', consumed here, and the 'I' that goes with the id.
    // The 'r' has to go first, or readUInt would compare it with 'I' and report a mismatch.
    ioCheckTypeTag(*this, this->readRawByte(), ioTagReference);
    return ioReadContext::readReference();
}

// Defines one overriding reader. The qualified call Base::Name bypasses virtual dispatch; an
// unqualified one would enter this same override again and consume another tag. Params and Args
// come with their own parentheses, which keep the commas inside them from splitting the macro's
// arguments.
#define IO_TAGGED_READER(Result, Name, Tag, Params, Args)                                                              \
    template <class Base>                                                                                              \
    Result ioReadContextDebug<Base>::Name Params                                                                       \
    {                                                                                                                  \
        ioCheckTypeTag(*this, this->readRawByte(), Tag);                                                               \
        return Base::Name Args;                                                                                        \
    }

// For example, readInt checks for 'i' and then returns Base::readInt(). If the byte is 'h', the
// error is raised but the int is still decoded.
IO_TAGGED_READER(bool, readBool, ioTagBool, (), ())
IO_TAGGED_READER(char, readChar, ioTagChar, (), ())
IO_TAGGED_READER(unsigned char, readUChar, ioTagUChar, (), ())
IO_TAGGED_READER(short, readShort, ioTagShort, (), ())
IO_TAGGED_READER(unsigned short, readUShort, ioTagUShort, (), ())
IO_TAGGED_READER(int, readInt, ioTagInt, (), ())
IO_TAGGED_READER(unsigned int, readUInt, ioTagUInt, (), ())
IO_TAGGED_READER(std::int64_t, readInt64, ioTagInt64, (), ())
IO_TAGGED_READER(std::uint64_t, readUInt64, ioTagUInt64, (), ())
IO_TAGGED_READER(float, readFloat, ioTagFloat, (), ())
IO_TAGGED_READER(double, readDouble, ioTagDouble, (), ())
IO_TAGGED_READER(const char*, readCString, ioTagCString, (), ())
IO_TAGGED_READER(void, readBoolArray, ioTagBoolArray, (bool* values, int count), (values, count))
IO_TAGGED_READER(void, readCharArray, ioTagCharArray, (char* values, int count), (values, count))
IO_TAGGED_READER(void, readUCharArray, ioTagUCharArray, (unsigned char* values, int count), (values, count))
IO_TAGGED_READER(void, readShortArray, ioTagShortArray, (short* values, int count), (values, count))
IO_TAGGED_READER(void, readUShortArray, ioTagUShortArray, (unsigned short* values, int count), (values, count))
IO_TAGGED_READER(void, readIntArray, ioTagIntArray, (int* values, int count), (values, count))
IO_TAGGED_READER(void, readUIntArray, ioTagUIntArray, (unsigned int* values, int count), (values, count))
IO_TAGGED_READER(void, readInt64Array, ioTagInt64Array, (std::int64_t * values, int count), (values, count))
IO_TAGGED_READER(void, readUInt64Array, ioTagUInt64Array, (std::uint64_t * values, int count), (values, count))
IO_TAGGED_READER(void, readFloatArray, ioTagFloatArray, (float* values, int count), (values, count))
IO_TAGGED_READER(void, readDoubleArray, ioTagDoubleArray, (double* values, int count), (values, count))

#undef IO_TAGGED_READER

template class ioReadContextDebug<ioReadContextAscii>;
// The member bodies are in this source file, so a further base class needs its own instantiation
// here to link.
template class ioReadContextDebug<ioReadContextBinarySameEndian>;
template class ioReadContextDebug<ioReadContextBinarySwapped>;

// The function called picks the base class, while `method` is merely passed on, so the caller has
// to pair them: 6 here, 4 for the same byte order, 5 for the swapped one.
ioReadContext* ioPacketFileReadAsciiDebug(ioReadMethod method, ioBufferedStreamInput& in)
{
    return new ioReadContextDebug<ioReadContextAscii>(method, in);
}

ioReadContext* ioPacketFileReadBinaryDebugSameEndian(ioReadMethod method, ioBufferedStreamInput& in)
{
    return new ioReadContextDebug<ioReadContextBinarySameEndian>(method, in);
}

ioReadContext* ioPacketFileReadBinaryDebugSwapped(ioReadMethod method, ioBufferedStreamInput& in)
{
    return new ioReadContextDebug<ioReadContextBinarySwapped>(method, in);
}
