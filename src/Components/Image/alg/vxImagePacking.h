// vxImage::Packing, the layout of an atlas of padded tiles.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilIntRange2d.h"
#include "Components/Base/Utility/vxUtilTransform2d.h"
#include "Components/Image/defn/vxImageImage.h"

namespace vxImage {

/// Where each tile of an atlas lies and how its texture coordinates map into
/// the atlas's, with the atlas image itself or only its described size.
///
/// Tile i has a padded rectangle in atlas pixels; its interior, the padded
/// rectangle inset by border() on every side, is exactly the size of the
/// tile's image, and the ring around it repeats the image's edge pixels
/// (or wraps the image, for one that wraps), so that filtered samples near a
/// tile's edge never reach its neighbours. imagePack fills a Packing.
class Packing {
public:
    /// For numTiles tiles: padded rectangles all (0, 0, 0, 0), identity
    /// transforms. borderParam 1 or 2 gives border 0, 3 gives border 1.
    Packing(int numTiles, int borderParam);

    int numTiles() const { return mNumTiles; }
    int border() const { return mBorder; }

    /// Sizes padded tile `index` to the interior's size plus the border on
    /// each side; its origin is left for the packer.
    void setTileInterior(int index, const vxUtil::IntRange2d& interior);
    vxUtil::IntRange2d tileInterior(int index) const;
    vx::vector<vxUtil::IntRange2d>& getPaddedTiles() { return mPaddedTiles; }
    const vx::vector<vxUtil::IntRange2d>& getPaddedTiles() const { return mPaddedTiles; }

    /// Tile i's texture coordinates into the atlas's.
    vx::vector<vxUtil::Transform2d>& getTransforms() { return mTransforms; }
    const vx::vector<vxUtil::Transform2d>& getTransforms() const { return mTransforms; }

    /// The atlas, null unless imagePack built one.
    const vx::Reference<Image>& getImage() const { return mImage; }
    void setImage(Image* image) { mImage = image; }

    /// The atlas image's size and pixel size, or without one the described
    /// values: -1, -1 and 0 until describeImage.
    int xSize() const;
    int ySize() const;
    int sizeofPixel() const;
    /// The atlas image's pixel type, or the described one (1 until described).
    PixelTypeId pixelType() const;
    /// Records the atlas that would have been built.
    void describeImage(PixelTypeId type, int width, int height, int pixelSize);

private:
    vx::Reference<Image> mImage;
    vx::vector<vxUtil::IntRange2d> mPaddedTiles;
    vx::vector<vxUtil::Transform2d> mTransforms;
    int mNumTiles;
    int mBorder;
    PixelTypeId mPixelType = PixelType_Byte4;
    int mWidth = -1;
    int mHeight = -1;
    int mPixelSize = 0;
};

}  // namespace vxImage
