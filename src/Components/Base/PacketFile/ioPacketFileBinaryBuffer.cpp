#include "Components/Base/PacketFile/ioPacketFileBinaryBuffer.h"

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContextBinary.h"
#include "Components/Base/PacketFile/ioWriteContext.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::int64_t kMaxSize = 0x7fffffff;
constexpr char kChunkMarker = 0x2C;
constexpr char kSubPacketMarker = 0x2E;
// A value needing more bytes than this from the stream skips mData; smaller
// ones fetch this much beyond themselves, so that a run of them costs one
// stream read rather than one each.
constexpr std::int64_t kFetchAhead = 256;
}  // namespace

ioPacketFileBinaryBuffer::ioPacketFileBinaryBuffer() : mData(new char[kInitialCapacity]) {}

ioPacketFileBinaryBuffer::~ioPacketFileBinaryBuffer() = default;

bool ioPacketFileBinaryBuffer::reserve(std::int64_t size, int keep)
{
    if (size <= mCapacity)
        return true;
    if (size > kMaxSize)
        return false;
    std::int64_t capacity = mCapacity;
    while (capacity < size)
        capacity = std::min(2 * capacity, kMaxSize);
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), mData.get(), keep);
    if (mIn)
        mRetired.push_back(std::move(mData));
    mData = std::move(data);
    mCapacity = int(capacity);
    return true;
}

void ioPacketFileBinaryBuffer::putSlow(const void* bytes, std::int64_t count)
{
    if (count <= 0 || mTooLarge)
        return;
    const std::int64_t end = mPosition + count;
    if (!reserve(end, mPosition)) {
        mTooLarge = true;
        return;
    }
    std::memcpy(mData.get() + mPosition, bytes, count);
    mPosition = int(end);
}

bool ioPacketFileBinaryBuffer::takeSlow(void* destination, std::int64_t count)
{
    if (count <= 0)
        return true;
    const std::int64_t end = mPosition + count;
    bool taken = end <= levelEnd();
    if (taken && end > mArrived)
        taken = takeFromStream(static_cast<char*>(destination), count);
    else if (taken)
        std::memcpy(destination, mPayload + mPosition, count);
    if (!taken) {
        mPosition = std::max(mPosition, levelEnd());
        return false;
    }
    mPosition = int(end);
    return true;
}

// What has arrived goes from mData, the rest straight from the stream when it
// is large: one copy fewer for the bulk of a packet's bytes.
bool ioPacketFileBinaryBuffer::takeFromStream(char* destination, std::int64_t count)
{
    const std::int64_t end = mPosition + count;
    if (!fetch(mPosition))
        return false;
    const std::int64_t held = mArrived - mPosition;
    if (count - held > kFetchAhead) {
        std::memcpy(destination, mPayload + mPosition, held);
        if (!pass(destination + held, count - held))
            return false;
    } else {
        if (!fetch(std::min<std::int64_t>(mLength, end + kFetchAhead)))
            return false;
        std::memcpy(destination, mPayload + mPosition, count);
    }
    return true;
}

// Reads the payload up to `end` into mData, which grows only as the bytes
// arrive: a made-up length meets the end of the input before it can claim
// memory.
bool ioPacketFileBinaryBuffer::fetch(std::int64_t end)
{
    while (mArrived < end) {
        const std::int64_t at = kHeaderSize + std::int64_t(mArrived);
        const std::int64_t total = kHeaderSize + std::int64_t(mLength);
        if (at >= mCapacity && !reserve(std::min(std::max(2 * std::int64_t(mCapacity), at + 1), total), int(at)))
            return false;
        mPayload = mData.get() + kHeaderSize;
        const int want = int(std::min<std::int64_t>(kHeaderSize + end, mCapacity) - at);
        const int got = mIn->readData(mData.get() + at, want);
        mArrived += got;
        mContext->countInputBytes(got);
        if (got < want)
            return false;
    }
    return true;
}

// Reads the next `count` bytes of the payload into the reader's own area.
bool ioPacketFileBinaryBuffer::pass(char* destination, std::int64_t count)
{
    const int got = mIn->readData(destination, int(count));
    mArrived += got;
    mContext->countInputBytes(got);
    return got == count;
}

const char* ioPacketFileBinaryBuffer::takeCString()
{
    std::int64_t searched = mPosition;
    for (;;) {
        const std::int64_t held = std::min<std::int64_t>(levelEnd(), mArrived);
        if (searched < held) {
            if (const void* nul = std::memchr(mPayload + searched, 0, held - searched)) {
                const char* start = mPayload + mPosition;
                mPosition = int(static_cast<const char*>(nul) - mPayload) + 1;
                return start;
            }
            searched = held;
        }
        if (held >= levelEnd() || !fetch(std::min<std::int64_t>(levelEnd(), searched + kFetchAhead))) {
            mPosition = std::max(mPosition, levelEnd());
            return nullptr;
        }
    }
}

// Writing -------------------------------------------------------------------

void ioPacketFileBinaryBuffer::writePacketStart(ioWriteContext*, int hasReference, ioPacketType* type)
{
    mPosition = 0;
    mTooLarge = false;
    mLevels.clear();
    // Word by word, so that each goes straight into the block: staging them
    // in an array first showed up as a stall on every packet.
    const std::int32_t id = type ? type->getId() : -1;
    const std::int32_t flags = hasReference;
    const std::int32_t length = 0;  // filled in by writePacketEnd
    put(&id, sizeof id);
    put(&flags, sizeof flags);
    put(&length, sizeof length);
    mLevels.emplace_back();
}

void ioPacketFileBinaryBuffer::writeChunkStart(ioWriteContext* context)
{
    put(&kChunkMarker, 1);
    mLevels.back().chunkLengthPos = mPosition;
    context->writeInt(0);
}

void ioPacketFileBinaryBuffer::writeChunkEnd(ioWriteContext* context)
{
    const int end = mPosition;
    mPosition = mLevels.back().chunkLengthPos;
    context->writeInt(end - mPosition);
    mPosition = end;
}

void ioPacketFileBinaryBuffer::writeSubPacketStart(ioWriteContext* context)
{
    put(&kSubPacketMarker, 1);
    mLevels.back().subPacketLengthPos = mPosition;
    context->writeInt(0);
    mLevels.push_back(ioSubPacket());
}

void ioPacketFileBinaryBuffer::writeSubPacketEnd(ioWriteContext* context)
{
    if (mLevels.size() < 2)
        return;
    mLevels.pop_back();
    const int end = mPosition;
    mPosition = mLevels.back().subPacketLengthPos;
    context->writeInt(end - mPosition);
    mPosition = end;
}

void ioPacketFileBinaryBuffer::writePacketEnd(ioWriteContext* context, ioBufferedStreamOutput& out)
{
    mLevels.clear();
    if (mTooLarge) {
        context->setError(ioContextError);
        return;
    }
    const std::int32_t length = mPosition - kHeaderSize;
    std::memcpy(mData.get() + 8, &length, sizeof length);
    if (isValidPacket())
        out.writeData(mData.get(), mPosition);
}

// Reading -------------------------------------------------------------------
// A copied payload is kept after a header-sized gap, so that positions count
// from the payload's first byte as on writing they count from the packet's.

int ioPacketFileBinaryBuffer::readPacketStart(ioReadContext* context, ioBufferedStreamInput& in)
{
    auto* binary = static_cast<ioReadContextBinary*>(context);
    mLevels.clear();
    mPosition = 0;
    mPayload = mData.get() + kHeaderSize;
    mIn = nullptr;
    mRetired.clear();
    mLength = 0;
    mArrived = 0;
    setType(nullptr);
    // Header and payload are read in place when the stream's buffer holds
    // them: decoding the header word by word through the context, and
    // copying the payload, cost as much again as the rest of the read.
    std::int32_t header[3];
    if (const char* bytes = in.readInPlace(kHeaderSize)) {
        for (int i = 0; i < 3; ++i)
            header[i] = binary->decodeWord(reinterpret_cast<const unsigned char*>(bytes) + 4 * i);
    } else {
        for (std::int32_t& word : header)
            word = binary->readUnbufferedInt(in);
    }
    const auto [id, flags, length] = header;
    if (in.getStatus() != ioBufferedStream::streamOk || id < 0 || length < 0)
        return 0;
    setType(context->lookupType(id));

    mLength = length;
    if (const char* inPlace = in.readInPlace(length)) {
        mPayload = inPlace;
        mArrived = length;
        context->countInputBytes(kHeaderSize + std::int64_t(length));
    } else {
        mIn = &in;
        mContext = context;
        context->countInputBytes(kHeaderSize);
    }
    mLevels.emplace_back().levelEnd = length;
    return flags;
}

// Whatever the reader left unread still comes off the stream, so that the
// next packet starts where it should.
void ioPacketFileBinaryBuffer::readPacketEnd(ioReadContext*)
{
    mLevels.clear();
    if (mIn) {
        // The position needs no bytes kept any more: fetch from the start.
        while (mArrived < mLength) {
            const std::int64_t left = mLength - mArrived;
            const int want = int(std::min<std::int64_t>(left, mCapacity));
            const int got = mIn->readData(mData.get(), want);
            mArrived += got;
            mContext->countInputBytes(got);
            if (got < want)
                break;
        }
    }
    mIn = nullptr;
}

void ioPacketFileBinaryBuffer::readChunkStart(ioReadContext* context)
{
    if (mLevels.empty())
        return;
    ioSubPacket& level = mLevels.back();
    level.chunkValid = false;
    if (mPosition >= level.levelEnd) {
        mPosition = level.levelEnd;
        return;
    }
    const std::int64_t marker = mPosition++;
    const int length = context->readInt();
    const std::int64_t end = marker + 1 + std::int64_t(length);
    if (length < 0 || end > level.levelEnd) {
        context->setError(ioContextBadInput);
        mPosition = level.levelEnd;
        return;
    }
    level.chunkEnd = std::int32_t(end);
    level.chunkValid = mPosition < end;
}

bool ioPacketFileBinaryBuffer::isValidChunk()
{
    return !mLevels.empty() && mLevels.back().chunkValid;
}

void ioPacketFileBinaryBuffer::readChunkEnd(ioReadContext*)
{
    if (mLevels.empty())
        return;
    const ioSubPacket& level = mLevels.back();
    if (level.chunkValid)
        mPosition = std::max(mPosition, int(level.chunkEnd));
}

void ioPacketFileBinaryBuffer::readSubPacketStart(ioReadContext* context)
{
    if (mLevels.empty())
        return;
    const std::int32_t outerEnd = mLevels.back().levelEnd;
    ioSubPacket sub;
    bool fits = false;
    if (mPosition < outerEnd) {
        const std::int64_t marker = mPosition++;
        const int length = context->readInt();
        const std::int64_t end = marker + 1 + std::int64_t(length);
        fits = end >= mPosition && end <= outerEnd;
        sub.levelEnd = std::int32_t(end);
    }
    // A refused sub-packet is empty where it stands: its reads fail, and
    // ending it moves nowhere.
    if (!fits) {
        context->setError(ioContextBadInput);
        sub.levelEnd = mPosition;
    }
    mLevels.push_back(sub);
}

void ioPacketFileBinaryBuffer::readSubPacketEnd(ioReadContext*)
{
    if (mLevels.size() < 2)
        return;
    mPosition = mLevels.back().levelEnd;
    mLevels.pop_back();
}
