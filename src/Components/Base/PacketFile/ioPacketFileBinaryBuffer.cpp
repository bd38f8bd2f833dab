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
    if (mPosition + count > levelEnd()) {
        mPosition = std::max(mPosition, levelEnd());
        return false;
    }
    std::memcpy(destination, mPayload + mPosition, count);
    mPosition += int(count);
    return true;
}

const char* ioPacketFileBinaryBuffer::takeCString()
{
    const char* start = mPayload + mPosition;
    const std::int64_t left = std::int64_t(levelEnd()) - mPosition;
    const void* nul = left > 0 ? std::memchr(start, 0, left) : nullptr;
    if (!nul) {
        mPosition = std::max(mPosition, levelEnd());
        return nullptr;
    }
    mPosition += int(static_cast<const char*>(nul) - start) + 1;
    return start;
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

    const std::int64_t total = kHeaderSize + std::int64_t(length);
    std::int64_t got = kHeaderSize;
    if (const char* inPlace = in.readInPlace(length)) {
        mPayload = inPlace;
        got = total;
    }
    // Grown only as the bytes arrive: a made-up length meets the end of the
    // input before it can claim memory.
    while (got < total) {
        if (got == mCapacity && !reserve(std::min(2 * std::int64_t(mCapacity), total), int(got)))
            return 0;
        const int want = int(std::min<std::int64_t>(total, mCapacity) - got);
        const int n = in.readData(mData.get() + got, want);
        got += n;
        if (n < want)
            return 0;
        mPayload = mData.get() + kHeaderSize;
    }
    context->countInputBytes(total);
    mLevels.emplace_back().levelEnd = length;
    return flags;
}

void ioPacketFileBinaryBuffer::readPacketEnd(ioReadContext*)
{
    mLevels.clear();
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
    // Back to the chunk's end also when the reader went past it: values are
    // bounded by their level only, so a reader may have read into the next
    // chunk.
    const ioSubPacket& level = mLevels.back();
    if (level.chunkValid)
        mPosition = level.chunkEnd;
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
