// akPictureRows, where the picture decoders put their rows: straight into
// the picture at its own size, or summed into the smaller one it is drawn at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// Takes rows of RGBA pixels of a `sourceWidth` x `sourceHeight` picture
/// and writes the picture at `width` x `height` into `pixels` (rows `stride`
/// bytes apart). Smaller, each pixel is the mean of the source pixels whose
/// place falls in it, their colours weighted by their alpha: one row of
/// sums is kept while rows come in order, every row's when they come in any
/// (an interlaced picture's passes). Owns its sums; made before a decoder
/// starts, whose errors jump over its frames.
class akPictureRows {
public:
    akPictureRows(int sourceWidth, int sourceHeight, int width, int height, unsigned char* pixels,
                  std::ptrdiff_t stride, bool anyOrder);

    /// What the sums and the column table take.
    static std::uint64_t bytes(int sourceWidth, int sourceHeight, int width, int height, bool anyOrder);

    /// Allocates the sums; false when memory is short, or when a pixel would
    /// sum more than 2^24 source pixels, past what its 32-bit sums hold.
    bool prepare();

    /// `count` pixels of source row `y`, the first at column `firstX`, the
    /// next ones every `stepX` columns.
    void take(int y, int firstX, int stepX, int count, const unsigned char* rgba);

    /// Writes what the last rows summed.
    void finish();

private:
    void writeRow(int row, const std::uint32_t* sums);
    int columnsIn(int column) const;
    int rowsIn(int row) const;
    int firstSourceColumn(int column) const;
    int firstSourceRow(int row) const;

    int mSourceWidth, mSourceHeight, mWidth, mHeight;
    unsigned char* mPixels;
    std::ptrdiff_t mStride;
    bool mAnyOrder;
    bool mWhole;
    // The row of sums being filled while rows come in order.
    int mSumsRow = -1;
    std::unique_ptr<std::int32_t[]> mColumnOf;
    std::unique_ptr<std::uint32_t[]> mSums;
};
