/*
 * Keeps the state that reading and writing a packet file share. Pushing a packet makes the next
 * stack level's buffer current and tells the encoding through setPacket; popping returns to the
 * enclosing packet's buffer. Failures from the streams and from the contexts meet in setError,
 * which holds on to the first.
 */
#include "Components/Base/PacketFile/ioContext.h"

#include "Components/Base/PacketFile/ioPacketFileBuffer.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReferenceMapImpl.h"

// The slots start out null because allocPacket is pure virtual and cannot be called during
// construction; pushPacket fills each on first use.
ioContext::ioContext() : mReferenceMap(new ioReferenceMapImpl), mStack(10, nullptr) {}

ioContext::~ioContext()
{
    // Runs over the whole stack, not just up to mTop, since popped levels keep their buffers.
    // Unused levels are null, which delete ignores.
    for (ioPacketFileBuffer* packet : mStack)
        delete packet;
}

void ioContext::undefineReference(void* object)
{
    mReferenceMap->undefineReference(object);
}

void ioContext::undefineReference(int id)
{
    mReferenceMap->undefineReference(id);
}

void ioContext::setError(ioContextStatus status)
{
    // ioContextEndOfFile counts as recorded too, so a failure reported after the end packet does
    // not replace it.
    if (mStatus == ioContextOk)
        mStatus = status;
}

void ioContext::takeStreamStatus(ioBufferedStream::streamStatus status)
{
    switch (status) {
    case ioBufferedStream::streamOk:
        break;
    case ioBufferedStream::streamOpenFailed:
        setError(ioContextOpenFailed);
        break;
    // A complete file stops at its end packet, so running out of bytes before it means bad input.
    case ioBufferedStream::streamEndOfInput:
    case ioBufferedStream::streamEndOfCompressedData:
        setError(ioContextBadInput);
        break;
    case ioBufferedStream::streamNoSpace:
        setError(ioContextNoSpace);
        break;
    case ioBufferedStream::streamChecksumMismatch:
        setError(ioContextChecksumMismatch);
        break;
    case ioBufferedStream::streamIOError:
        setError(ioContextError);
        break;
    }
}

ioPacketType* ioContext::lookupType(int id) const
{
    return mRegistry ? mRegistry->lookup(id) : nullptr;
}

void ioContext::pushPacket()
{
    ++mTop;
    // mTop starts at -1, so the first push uses level 0. The eleventh nested push makes mTop 10,
    // equal to the size, and the stack grows to 20.
    if (mTop == mStack.size())
        mStack.resize(2 * mStack.size(), nullptr);
    if (!mStack[mTop])
        mStack[mTop] = allocPacket();
    mPacket = mStack[mTop];
    setPacket(mPacket);
}

void ioContext::popPacket()
{
    if (mTop < 0)
        return;
    // The buffer stays in its slot for the next push. Popping level 0 leaves mTop at -1 and no
    // current packet.
    --mTop;
    mPacket = mTop >= 0 ? mStack[mTop] : nullptr;
    setPacket(mPacket);
}

void ioContext::invalidPacket()
{
    if (mPacket)
        mPacket->setValid(false);
}

void ioContext::fatalError()
{
    ioPacketFileError("ioPacketFile: Fatal error.  Aborting.\n");
    for (int level = 0; level < mTop; ++level) {
        ioPacketType* type = mStack[level]->getType();
        ioPacketFileError("  %d: %d\n", level, type ? type->getId() : -1);
    }
    setError(ioContextError);
}

bool ioContext::isReferenceDefined(const void* object) const
{
    const int id = mReferenceMap->findReference(object);
    return id > 0 && mReferenceMap->isReferenceDefined(id);
}

void* ioContext::getReferenceDefinition(int id) const
{
    return mReferenceMap->getReferenceDefinition(id);
}
