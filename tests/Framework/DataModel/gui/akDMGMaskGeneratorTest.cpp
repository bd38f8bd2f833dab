/*
 * Checks the generated mask, a red image whose alpha fades from the centre to nothing at half the
 * width, together with the order and hash of the generators. mask() makes the image through a
 * procedural key, and at() reads single pixels from it.
 */
#include "Framework/DataModel/gui/akDMGMaskGenerator.h"

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Resources/akRESTestCache.h"

#include <gtest/gtest.h>

namespace {

class MaskGeneratorTest : public testing::Test {
protected:
    /// The generated mask's image, through a procedural key of the cache.
    vx::Reference<vxImage::Image> mask(int width, int height)
    {
        akRES::ImageKey key(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
            vx::Reference<akRES::ImageGenerator>(new akDMG::MaskGenerator(width, height))));
        return key.access()->getImage();
    }
    static vxImage::Byte4 at(const vxImage::Image& image, int x, int y)
    {
        // Takes four bytes a pixel and does not check the range, so callers test the image's size
        // and pixel size first.
        return static_cast<const vxImage::Byte4*>(image.rawData())[y * image.width() + x];
    }

    restest::TestCache cache;
};

TEST_F(MaskGeneratorTest, AlphaFallsOffFromTheCentreOverHalfTheWidth)
{
    // At half the radius the alpha is 62, well below the 127 of a linear fade. The left edge gets
    // 0, and so does the only pixel of a 1 × 1 mask.
    struct Case {
        int width, height, x, y, alpha;
    };
    // (64 × 32, pixel (32, 0)) is half the radius from the centre: the
    // width's radius cuts the rows, no ellipse squeezes them.
    for (const Case& c : {Case{64, 64, 32, 32, 254}, Case{64, 64, 0, 32, 0}, Case{1, 1, 0, 0, 0},
                          Case{64, 32, 32, 16, 254}, Case{64, 32, 32, 0, 62}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        const vx::Reference<vxImage::Image> image = mask(c.width, c.height);
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), c.height);
        ASSERT_EQ(image->sizeofPixel(), 4);
        const vxImage::Byte4 pixel = at(*image, c.x, c.y);
        EXPECT_EQ(int(pixel.r), 255);
        EXPECT_EQ(int(pixel.g), 0);
        EXPECT_EQ(int(pixel.b), 0);
        EXPECT_EQ(int(pixel.a), c.alpha);
    }
}

TEST_F(MaskGeneratorTest, SizesCompareWidthFirstAndEqualOnesShareAHash)
{
    // The last two have equal areas, so only the width, 64 against 32, can put the wide one after
    // the tall one.
    const akDMG::MaskGenerator a(64, 64), b(64, 64), wide(64, 32), tall(32, 64);
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_GT(wide.compare(&tall), 0);
    EXPECT_LT(tall.compare(&wide), 0);
    // A width of 0 still gives an image object, only one without pixels.
    EXPECT_EQ(mask(0, 5)->width(), 0);
}

}  // namespace
