/*
 * Shrinks a picture by averaging boxes of source pixels in integer arithmetic. prepare() maps
 * source columns to target columns, take() adds each pixel, premultiplied, to the four sums of its
 * target pixel, and writeRow() turns the sums back into bytes with unmultiplied colours. At the
 * source's own size there are no sums, and take() copies straight into the picture. prepare() must
 * succeed before the first take(), and finish() must follow the last, as an in-order row is
 * written only once a later one begins.
 */
#include "Framework/Platform/Image/akPictureRows.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// 255 times this still fits a 32-bit sum.
constexpr std::uint64_t maxPixelsSummed = std::uint64_t(1) << 24;

// c * a / 255, rounded, for 8-bit values.
std::uint32_t premultiplied(std::uint32_t channel, std::uint32_t alpha)
{
    // Rounds without a division: 200 at alpha 128 gives 25728, adding 25728 >> 8 = 100 makes
    // 25828, and the last shift leaves 100, for 100.39.
    const std::uint32_t product = channel * alpha + 128;
    return (product + (product >> 8)) >> 8;
}

}  // namespace

akPictureRows::akPictureRows(int sourceWidth, int sourceHeight, int width, int height, unsigned char* pixels,
                             std::ptrdiff_t stride, bool anyOrder)
    : mSourceWidth(sourceWidth), mSourceHeight(sourceHeight), mWidth(width), mHeight(height), mPixels(pixels),
      mStride(stride), mAnyOrder(anyOrder), mWhole(width == sourceWidth && height == sourceHeight)
{
}

std::uint64_t akPictureRows::bytes(int sourceWidth, int sourceHeight, int width, int height, bool anyOrder)
{
    if (width == sourceWidth && height == sourceHeight)
        return 0;
    // Must match what prepare() allocates.
    return std::uint64_t(sourceWidth) * sizeof(std::int32_t) +
           std::uint64_t(width) * (anyOrder ? std::uint64_t(height) : 1) * 4 * sizeof(std::uint32_t);
}

bool akPictureRows::prepare()
{
    if (mWhole)
        return true;
    // Rounded up to the widest box: 10 columns into 3 make boxes of 4, 3 and 3, so 4 is checked.
    const std::uint64_t across = (std::uint64_t(mSourceWidth) + mWidth - 1) / mWidth;
    const std::uint64_t down = (std::uint64_t(mSourceHeight) + mHeight - 1) / mHeight;
    if (across * down > maxPixelsSummed)
        return false;
    mColumnOf.reset(new (std::nothrow) std::int32_t[std::size_t(mSourceWidth)]);
    const std::size_t sums = std::size_t(mWidth) * (mAnyOrder ? std::size_t(mHeight) : 1) * 4;
    // The trailing () zeroes the sums, which rows in any order add to without a fill.
    mSums.reset(new (std::nothrow) std::uint32_t[sums]());
    if (!mColumnOf || !mSums)
        return false;
    for (int x = 0; x < mSourceWidth; ++x)
        mColumnOf[std::size_t(x)] = std::int32_t(std::int64_t(x) * mWidth / mSourceWidth);
    return true;
}

int akPictureRows::firstSourceColumn(int column) const
{
    // A ceiling, the inverse of mColumnOf's floor: 10 columns into 3 start at 0, 4 and 7, and
    // column 3 gives 10, the end that columnsIn() needs.
    return int((std::int64_t(column) * mSourceWidth + mWidth - 1) / mWidth);
}

int akPictureRows::firstSourceRow(int row) const
{
    return int((std::int64_t(row) * mSourceHeight + mHeight - 1) / mHeight);
}

int akPictureRows::columnsIn(int column) const
{
    return firstSourceColumn(column + 1) - firstSourceColumn(column);
}

int akPictureRows::rowsIn(int row) const
{
    return firstSourceRow(row + 1) - firstSourceRow(row);
}

void akPictureRows::take(int y, int firstX, int stepX, int count, const unsigned char* rgba)
{
    if (mWhole) {
        unsigned char* row = mPixels + mStride * y;
        if (stepX == 1) {
            std::memcpy(row + std::size_t(firstX) * 4, rgba, std::size_t(count) * 4);
            return;
        }
        for (int i = 0; i < count; ++i)
            std::memcpy(row + (std::size_t(firstX) + std::size_t(i) * stepX) * 4, rgba + std::size_t(i) * 4, 4);
        return;
    }
    const int row = int(std::int64_t(y) * mHeight / mSourceHeight);
    std::uint32_t* sums = mSums.get();
    if (mAnyOrder) {
        sums += std::size_t(row) * mWidth * 4;
    } else if (row != mSumsRow) {
        // A new target row means the previous one is complete, so in-order rows must never go
        // back: a row begun again would overwrite its pixels with partial sums.
        if (mSumsRow >= 0)
            writeRow(mSumsRow, sums);
        std::fill(sums, sums + std::size_t(mWidth) * 4, 0u);
        mSumsRow = row;
    }
    for (int i = 0, x = firstX; i < count; ++i, x += stepX, rgba += 4) {
        std::uint32_t* sum = sums + std::size_t(mColumnOf[std::size_t(x)]) * 4;
        const std::uint32_t alpha = rgba[3];
        // Opaque pixels skip the multiplication, which would return the same values.
        if (alpha == 255) {
            sum[0] += rgba[0];
            sum[1] += rgba[1];
            sum[2] += rgba[2];
        } else {
            sum[0] += premultiplied(rgba[0], alpha);
            sum[1] += premultiplied(rgba[1], alpha);
            sum[2] += premultiplied(rgba[2], alpha);
        }
        sum[3] += alpha;
    }
}

void akPictureRows::finish()
{
    if (mWhole)
        return;
    if (!mAnyOrder) {
        if (mSumsRow >= 0)
            writeRow(mSumsRow, mSums.get());
        // A second finish() then writes nothing.
        mSumsRow = -1;
        return;
    }
    for (int row = 0; row < mHeight; ++row)
        writeRow(row, mSums.get() + std::size_t(row) * mWidth * 4);
}

void akPictureRows::writeRow(int row, const std::uint32_t* sums)
{
    unsigned char* out = mPixels + mStride * row;
    const std::uint64_t rows = std::uint64_t(rowsIn(row));
    for (int column = 0; column < mWidth; ++column, sums += 4, out += 4) {
        const std::uint64_t count = rows * std::uint64_t(columnsIn(column));
        const std::uint64_t alpha = sums[3];
        // Fully transparent boxes have no colour to recover, and alpha divides below.
        if (alpha == 0) {
            std::memset(out, 0, 4);
            continue;
        }
        // The mean of the premultiplied colours over the mean alpha.
        for (int channel = 0; channel < 3; ++channel)
            out[channel] = (unsigned char)std::min<std::uint64_t>(255, (sums[channel] * 255 + alpha / 2) / alpha);
        // Two opaque red and two clear pixels sum to red 510 and alpha 510: red stays 255, alpha
        // becomes (510 + 2) / 4 = 128.
        out[3] = (unsigned char)((alpha + count / 2) / count);
    }
}
