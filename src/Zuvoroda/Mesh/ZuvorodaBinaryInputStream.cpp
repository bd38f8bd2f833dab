#include "Zuvoroda/Mesh/ZuvorodaBinaryInputStream.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

ZuvorodaBinaryInputStream::ZuvorodaBinaryInputStream(ZuvorodaBinaryInputStreamDelegate* delegate) : mDelegate(delegate)
{
}

ZuvorodaBinaryInputStream::ZuvorodaBinaryInputStream(std::vector<std::uint8_t> content)
    : mReceivedData(std::move(content))
{
}

std::unique_ptr<ZuvorodaBinaryInputStream>
ZuvorodaBinaryInputStream::fromFile(const std::string& path, ZuvorodaBinaryInputStreamDelegate* delegate)
{
    std::vector<std::uint8_t> content;
    if (std::ifstream file{path, std::ios::binary}) {
        content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad())
            content.clear();
    }
    auto stream = std::make_unique<ZuvorodaBinaryInputStream>(std::move(content));
    if (delegate)
        delegate->zuvorodaBinaryInputStreamReady(*stream);
    return stream;
}

ZuvorodaBinaryInputStream::~ZuvorodaBinaryInputStream()
{
    mDelegate = nullptr;
    mRequest.reset();
}

void ZuvorodaBinaryInputStream::setRequest(std::unique_ptr<ZuvorodaStreamRequest> request)
{
    mRequest = std::move(request);
}

// The delegate's usual answer to an end is to drop the stream, and a
// request may drop its stream likewise: nothing touches the stream after it
// has told its delegate.
void ZuvorodaBinaryInputStream::receive(std::vector<std::uint8_t> content)
{
    mReceivedData = std::move(content);
    mRequest.reset();
    if (mDelegate)
        mDelegate->zuvorodaBinaryInputStreamReady(*this);
}

void ZuvorodaBinaryInputStream::fail(const std::string& message)
{
    mRequest.reset();
    if (mDelegate)
        mDelegate->zuvorodaBinaryInputStreamError(*this, message);
}

void ZuvorodaBinaryInputStream::setProgress(float progress)
{
    if (mDelegate)
        mDelegate->zuvorodaBinaryInputStreamProgress(*this, progress);
}

void ZuvorodaBinaryInputStream::tellMessage(const std::string& message)
{
    if (mDelegate)
        mDelegate->zuvorodaBinaryInputStreamMessage(*this, message);
}

std::uint64_t ZuvorodaBinaryInputStream::bitsLeft() const
{
    const std::uint64_t total = std::uint64_t(mReceivedData.size()) * 8;
    return mPos < total ? total - mPos : 0;
}

std::uint32_t ZuvorodaBinaryInputStream::readBits(std::uint32_t count)
{
    if (count > 32) {
        mFailed = true;
        return 0;
    }
    const std::uint64_t total = std::uint64_t(mReceivedData.size()) * 8;
    std::uint64_t result = 0;
    // A byte at a time: the part of the current byte still unread, then whole
    // bytes, then the top of the last one. Bytes past the end read as zero.
    for (std::uint32_t left = count; left > 0;) {
        const std::uint64_t index = mPos / 8;
        const std::uint32_t unread = 8 - std::uint32_t(mPos % 8);
        const std::uint32_t take = std::min(unread, left);
        const std::uint32_t byte = index < mReceivedData.size() ? mReceivedData[index] : 0;
        result = (result << take) | ((byte >> (unread - take)) & ((1u << take) - 1));
        mPos += take;
        left -= take;
    }
    if (mPos > total)
        mFailed = true;
    return std::uint32_t(result);
}

float ZuvorodaBinaryInputStream::readFloat()
{
    const std::uint32_t bits = readInt();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ZuvorodaBinaryInputStream::skipBytes(std::int64_t count)
{
    if (count < 0 || std::uint64_t(count) > bitsLeft() / 8) {
        // Leave the position at the end so later reads yield nothing either.
        mPos = std::max(mPos, std::uint64_t(mReceivedData.size()) * 8);
        mFailed = true;
        return;
    }
    mPos += std::uint64_t(count) * 8;
}

void ZuvorodaBinaryInputStream::alignToByte()
{
    mPos += (8 - mPos % 8) % 8;
}
