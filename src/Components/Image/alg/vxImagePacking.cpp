/*
 * Keeps the tile rectangles, transforms and size of an atlas. Only padded rectangles are stored;
 * interiors are derived from them by the border, so moving a padded tile moves its interior too.
 * Size and type queries answer from the atlas image while one is set, and otherwise from the
 * described values.
 */
#include "Components/Image/alg/vxImagePacking.h"

#include <algorithm>

namespace vxImage {

// A negative tile count makes an empty packing, and a borderParam below 1 gives border 0.
Packing::Packing(int numTiles, int borderParam)
    : mPaddedTiles(std::max(numTiles, 0)), mTransforms(std::max(numTiles, 0)), mNumTiles(std::max(numTiles, 0)),
      mBorder(std::max((borderParam - 1) / 2, 0))
{
}

void Packing::setTileInterior(int index, const vxUtil::IntRange2d& interior)
{
    vxUtil::IntRange2d& tile = mPaddedTiles[index];
    tile.size[0] = interior.width() + 2 * mBorder;
    tile.size[1] = interior.height() + 2 * mBorder;
}

vxUtil::IntRange2d Packing::tileInterior(int index) const
{
    const vxUtil::IntRange2d& tile = mPaddedTiles[index];
    // With border 1, a tile not yet sized has an interior of width −2.
    return vxUtil::IntRange2d(tile.x() + mBorder, tile.y() + mBorder, tile.width() - 2 * mBorder,
                              tile.height() - 2 * mBorder);
}

int Packing::xSize() const
{
    return mImage ? mImage->width() : mWidth;
}

int Packing::ySize() const
{
    return mImage ? mImage->height() : mHeight;
}

int Packing::sizeofPixel() const
{
    return mImage ? mImage->sizeofPixel() : mPixelSize;
}

PixelTypeId Packing::pixelType() const
{
    return mImage ? mImage->pixelType() : mPixelType;
}

void Packing::describeImage(PixelTypeId type, int width, int height, int pixelSize)
{
    mPixelType = type;
    mWidth = width;
    mHeight = height;
    mPixelSize = pixelSize;
}

}  // namespace vxImage
