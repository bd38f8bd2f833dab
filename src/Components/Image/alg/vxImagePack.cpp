/*
 * Lays images out in one atlas and computes how each image's texture coordinates map into it.
 * imagePack sizes the padded tiles, lets the packer place them, and then either builds the atlas
 * image or records its size. Transforms come next, as they need the final atlas size and tile
 * origins. When building, each image is copied in before fillRing surrounds it, because the ring
 * is read back from the copied pixels.
 */
#include "Components/Image/alg/vxImagePack.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilRectPack.h"
#include "Components/Image/alg/vxImageCopyIn.h"
#include "Components/Image/alg/vxImagePacking.h"
#include "Components/Image/defn/vxImageFillWhite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vxImage {

namespace {

// A power of two itself, so raising a side to this minimum keeps the sides that were requested as
// powers of two.
constexpr int kMinAtlasSide = 64;

// Matching counts also keep every tile and transform index used by imagePack in range.
bool packable(const Packing& packing, const vx::vector<Image*>& images)
{
    if (images.empty() || images.size() != packing.numTiles())
        return false;
    for (const Image* image : images) {
        if (!image || image->pixelType() != images[0]->pixelType())
            return false;
    }
    return true;
}

vxUtil::Transform2d tileTransform(const vxUtil::IntRange2d& interior, float atlasWidth, float atlasHeight,
                                  float texelOffset)
{
    // For an interior 32 wide at x = 10 in an atlas 64 wide, texelOffset 0 gives inset 0.5, scale
    // 31/64 and offset 10.5/64. Coordinate 0 then lands at pixel position 10.5 and coordinate 1 at
    // 41.5, the centres of the first and last columns.
    const float s = 0.5f - texelOffset;
    const float inset = std::fabs(s) < vxLinear::epsilonTolFlt ? 0.0f : s;
    vxUtil::Transform2d t;
    t.mScaleX = (float(interior.width()) - 2.0f * inset) / atlasWidth;
    t.mScaleY = (float(interior.height()) - 2.0f * inset) / atlasHeight;
    t.mOffsetX = (float(interior.x()) + inset) / atlasWidth;
    t.mOffsetY = (float(interior.y()) + inset) / atlasHeight;
    t.mKind = 0;
    return t;
}

// Fills the ring between a tile's padded rectangle and its interior from the
// interior, which must already hold the image.
void fillRing(Image& atlas, const vxUtil::IntRange2d& padded, const vxUtil::IntRange2d& interior, bool wrapU,
              bool wrapV)
{
    if (interior.width() <= 0 || interior.height() <= 0 || padded.x() < 0 || padded.y() < 0 ||
        padded.x() + padded.width() > atlas.width() || padded.y() + padded.height() > atlas.height())
        return;
    const size_t pixelSize = atlas.sizeofPixel();
    const size_t stride = pixelSize * atlas.width();
    unsigned char* pixels = static_cast<unsigned char*>(atlas.rawData());
    const int interiorEnd = interior.x() + interior.width();
    for (int y = padded.y(); y < padded.y() + padded.height(); ++y) {
        const bool insideRows = interior.contains(1, y);
        // Row and column are both mapped into the interior, so corners too are read from image
        // pixels and never from the ring. With interior columns 10 to 13, ring column 9 takes
        // column 13 when wrapping and column 10 when clamping.
        const int cy = wrapV ? interior.wrap(1, y) : interior.clamp(1, y);
        unsigned char* row = pixels + stride * y;
        const unsigned char* from = pixels + stride * cy;
        for (int x = padded.x(); x < padded.x() + padded.width(); ++x) {
            if (insideRows && x == interior.x())
                x = interiorEnd;  // the interior itself holds the image
            // The jump over the interior may already have passed the padded rectangle's end.
            if (x >= padded.x() + padded.width())
                break;
            const int cx = wrapU ? interior.wrap(0, x) : interior.clamp(0, x);
            std::memcpy(row + pixelSize * x, from + pixelSize * cx, pixelSize);
        }
    }
}

}  // namespace

void imagePack(Packing& packing, const vx::vector<Image*>& images, float texelOffset, bool powerOfTwo, bool build)
{
    if (!packable(packing, images))
        return;
    const Image& first = *images[0];
    for (int i = 0; i < images.size(); ++i) {
        vxUtil::IntRange2d range;
        images[i]->range(range);
        packing.setTileInterior(i, range);
    }
    const vxUtil::IntRange2d bin = vxUtil::pack(packing.getPaddedTiles(), powerOfTwo);
    const int width = std::max(kMinAtlasSide, bin.width());
    const int height = std::max(kMinAtlasSide, bin.height());

    if (build) {
        vx::Reference<Image> atlas = first.cloneType();
        atlas->resize(width, height);
        fillWhite(*atlas);
        // The packing's own reference keeps the atlas alive once the local one goes out of scope.
        packing.setImage(atlas.get());
    } else {
        // An image left from an earlier call has to go, because xSize and ySize prefer it to the
        // described size.
        packing.setImage(nullptr);
        packing.describeImage(first.pixelType(), width, height, first.sizeofPixel());
    }

    const float atlasWidth = float(packing.xSize());
    const float atlasHeight = float(packing.ySize());
    for (int i = 0; i < images.size(); ++i)
        packing.getTransforms()[i] = tileTransform(packing.tileInterior(i), atlasWidth, atlasHeight, texelOffset);

    if (!build)
        return;
    Image& atlas = *packing.getImage();
    for (int i = 0; i < images.size(); ++i) {
        const vxUtil::IntRange2d interior = packing.tileInterior(i);
        imageCopyIn(*images[i], atlas, interior.x(), interior.y());
        if (packing.border() > 0)
            fillRing(atlas, packing.getPaddedTiles()[i], interior, images[i]->wrapU(), images[i]->wrapV());
    }
}

}  // namespace vxImage
