/*
 * Keeps one open-chunk flag per nesting depth in mChunkOpen, with mDepth selecting the current
 * one.
 */
#include "Components/Base/PacketFile/ioPacketFileBuffer.h"

ioPacketFileBuffer::ioPacketFileBuffer() : mChunkOpen(10, 0) {}

ioPacketFileBuffer::~ioPacketFileBuffer() = default;

void ioPacketFileBuffer::reset(ioPacketType* type)
{
    mDepth = 0;
    mChunkOpen[0] = 0;
    mValid = true;
    mType = type;
}

void ioPacketFileBuffer::enterLevel()
{
    ++mDepth;
    if (mDepth == mChunkOpen.size())
        mChunkOpen.resize(2 * mChunkOpen.size(), 0);
    // Clears whatever an earlier sub-packet at this depth left behind.
    mChunkOpen[mDepth] = 0;
}

void ioPacketFileBuffer::leaveLevel()
{
    if (mDepth > 0)
        --mDepth;
}
