/*
 * Checks the packing of several images into one atlas: the tile rectangles, the transforms from a
 * tile's own coordinates to atlas coordinates, and the pixels when the atlas is built. A Packing
 * is created with its number of tiles and a border parameter, then filled in by imagePack. The
 * last argument of imagePack decides whether the atlas image is made or only described, and the
 * one before it asks for power-of-two sides. Input that cannot be packed must leave the Packing in
 * its initial state.
 */
#include "Components/Image/alg/vxImagePack.h"

#include "Components/Image/alg/vxImagePacking.h"
#include "vxImageAlgTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vxImage::Byte4;
using vxUtil::IntRange2d;

// The list holds raw pointers, so the references the images came from have to stay alive while it
// is in use.
vx::vector<vxImage::Image*> listOf(std::initializer_list<vxImage::Image*> images)
{
    return vx::vector<vxImage::Image*>(images);
}

TEST(vxImagePack, DescribesTheAtlasWithoutBuildingIt)
{
    auto image = vxTest::patternImage(10, 10);
    vxImage::Packing packing(1, 1);
    // Size, pixel type, tiles and transforms are filled in even though no image is made, so a
    // layout can be examined on its own.
    vxImage::imagePack(packing, listOf({image.get()}), 0.5f, false, false);

    EXPECT_EQ(packing.getImage().get(), nullptr);
    EXPECT_EQ(packing.xSize(), 64);
    EXPECT_EQ(packing.ySize(), 64);
    EXPECT_EQ(packing.sizeofPixel(), 4);
    EXPECT_EQ(packing.pixelType(), vxImage::PixelType_Byte4);
    // Border parameter 1 adds no ring, so the padded tile is just the 10 by 10 image. In an atlas
    // 64 wide its scale is then 10 / 64 = 0.15625, with no offset.
    EXPECT_EQ(packing.getPaddedTiles()[0], IntRange2d(0, 0, 10, 10));
    const vxUtil::Transform2d& t = packing.getTransforms()[0];
    EXPECT_EQ(t.mKind, 0);
    EXPECT_FLOAT_EQ(t.mScaleX, 10.0f / 64);
    EXPECT_FLOAT_EQ(t.mScaleY, 10.0f / 64);
    EXPECT_EQ(t.mOffsetX, 0.0f);
    EXPECT_EQ(t.mOffsetY, 0.0f);
}

TEST(vxImagePack, UnpackableListsLeaveThePackingAsItWas)
{
    auto rgba = vxTest::patternImage(4, 4);
    auto floats = vxTest::imageOf<float>(2, 2, {0, 0, 0, 0});
    struct Case {
        const char* what;
        int tiles;
        vx::vector<vxImage::Image*> images;
    };
    const Case cases[] = {
        {"mixed pixel types", 2, listOf({rgba.get(), floats.get()})},
        {"no images", 0, listOf({})},
        {"a null image", 2, listOf({rgba.get(), nullptr})},
        {"fewer tiles than images", 1, listOf({rgba.get(), rgba.get()})},
    };
    for (const Case& c : cases) {
        vxImage::Packing packing(c.tiles, 1);
        vxImage::imagePack(packing, c.images, 0.5f, false, true);
        // A size of -1 and transforms of kind 1 with scale 1 are what a Packing holds before a
        // successful pack. Finding them afterwards shows that the refusal came before anything was
        // written.
        EXPECT_EQ(packing.xSize(), -1) << c.what;
        EXPECT_EQ(packing.ySize(), -1) << c.what;
        EXPECT_EQ(packing.getImage().get(), nullptr) << c.what;
        for (const vxUtil::Transform2d& t : packing.getTransforms()) {
            EXPECT_EQ(t.mKind, 1) << c.what;
            EXPECT_EQ(t.mScaleX, 1.0f) << c.what;
            EXPECT_EQ(t.mOffsetX, 0.0f) << c.what;
        }
    }
}

// With border parameter 3 a one-pixel ring surrounds each tile: a wrapping
// image continues periodically into it, a clamping one repeats its edge.
TEST(vxImagePack, BorderRingWrapsOrClampsPerAxis)
{
    for (bool wrapU : {false, true}) {
        for (bool wrapV : {false, true}) {
            auto image = vxTest::patternImage(4, 4, 9);
            image->setWrap(wrapU, wrapV);
            vxImage::Packing packing(1, 3);
            vxImage::imagePack(packing, listOf({image.get()}), 0.5f, false, true);
            // The ring adds a pixel on both sides, making 4 + 2 = 6, and moves the interior to (1,
            // 1).
            ASSERT_EQ(packing.getPaddedTiles()[0], IntRange2d(0, 0, 6, 6));
            ASSERT_EQ(packing.tileInterior(0), IntRange2d(1, 1, 4, 4));
            const auto& atlas = static_cast<const vxImage::ImageRGBA&>(*packing.getImage());
            // Maps a position relative to the interior to a source index. Just before the tile, -1
            // gives 3 when wrapping and 0 when clamping; just after it, 4 gives 0 or 3. The two
            // axes are looked up separately, so corner pixels can wrap in one direction and clamp
            // in the other.
            auto source = [](int k, bool wrap) { return wrap ? (k + 4) % 4 : std::clamp(k, 0, 3); };
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x)
                    EXPECT_EQ(atlas.at(x, y), image->at(source(x - 1, wrapU), source(y - 1, wrapV)))
                        << "wrap " << wrapU << wrapV << " at " << x << ", " << y;
        }
    }
    // The cases the table covers, spelt out.
    auto image = vxTest::patternImage(4, 4);
    image->setWrap(true, true);
    vxImage::Packing packing(1, 3);
    vxImage::imagePack(packing, listOf({image.get()}), 0.5f, false, true);
    const auto& atlas = static_cast<const vxImage::ImageRGBA&>(*packing.getImage());
    EXPECT_EQ(atlas.at(0, 2), image->at(3, 1));  // before column 0: the last column
    EXPECT_EQ(atlas.at(2, 5), image->at(1, 0));  // after the last row: row 0
}

TEST(vxImagePack, BuiltAtlasHoldsTheTilesOnWhite)
{
    for (bool powerOfTwo : {false, true}) {
        auto a = vxTest::patternImage(40, 40, 1);
        auto b = vxTest::patternImage(30, 20, 2);
        // At 70 pixels this image is wider than the 64-pixel atlas seen for small images, so the
        // atlas has to grow to hold it and its ring.
        auto c = vxTest::patternImage(70, 10, 3);
        const auto images = listOf({a.get(), b.get(), c.get()});
        vxImage::Packing packing(3, 3);
        vxImage::imagePack(packing, images, 0.5f, powerOfTwo, true);
        const auto& atlas = static_cast<const vxImage::ImageRGBA&>(*packing.getImage());
        ASSERT_EQ(packing.xSize(), atlas.width());
        ASSERT_GE(atlas.width(), 70 + 2);
        ASSERT_GE(atlas.height(), 64);
        if (powerOfTwo) {
            // A power of two has a single bit set, so clearing the lowest set bit leaves 0: 128 &
            // 127 is 0, while 72 & 71 is 64.
            EXPECT_EQ(atlas.width() & (atlas.width() - 1), 0);
            EXPECT_EQ(atlas.height() & (atlas.height() - 1), 0);
        }
        for (int y = 0; y < atlas.height(); ++y) {
            for (int x = 0; x < atlas.width(); ++x) {
                int inTiles = 0;
                for (int i = 0; i < 3; ++i) {
                    const IntRange2d padded = packing.getPaddedTiles()[i];
                    const IntRange2d interior = packing.tileInterior(i);
                    // Counts the padded tiles that cover this pixel. Rings count as part of a
                    // tile, so two tiles may not share even a border pixel.
                    inTiles += padded.contains(0, x) && padded.contains(1, y);
                    if (interior.contains(0, x) && interior.contains(1, y)) {
                        // Subtracting the interior's corner gives the position in the source
                        // image. The tag stored in the pixels differs per image, so tiles swapped
                        // with one another would fail here too.
                        EXPECT_EQ(atlas.at(x, y),
                                  static_cast<vxImage::ImageRGBA*>(images[i])->at(x - interior.x(), y - interior.y()));
                    }
                }
                ASSERT_LE(inTiles, 1) << "tiles overlap at " << x << ", " << y;
                if (inTiles == 0) {
                    EXPECT_EQ(atlas.at(x, y), (Byte4{255, 255, 255, 255})) << x << ", " << y;
                }
            }
        }
    }
}

// Coordinate 0 and 1 of a tile land 0.5 - offset pixels inside the
// interior's first and last pixel edges: a 10-pixel interior at x 1 of a
// 64-pixel atlas spans atlas pixels 1 to 11.
TEST(vxImagePack, TexelOffsetInsetsTheTileCoordinates)
{
    struct Case {
        float texelOffset;
        float first, last;  // in atlas pixels
    };
    const Case cases[] = {{0.5f, 1.0f, 11.0f}, {0.0f, 1.5f, 10.5f}, {-0.9f, 2.4f, 9.6f}};
    for (const Case& c : cases) {
        auto image = vxTest::patternImage(10, 10);
        vxImage::Packing packing(1, 3);
        vxImage::imagePack(packing, listOf({image.get()}), c.texelOffset, false, false);
        ASSERT_EQ(packing.tileInterior(0), IntRange2d(1, 1, 10, 10));
        const vxUtil::Transform2d& t = packing.getTransforms()[0];
        EXPECT_EQ(t.mKind, 0);
        // Multiplying by the atlas side of 64 turns atlas coordinates back into pixels. For offset
        // 0 the inset is 0.5, so the tile runs from 1.5 to 10.5 and the scale is 9 / 64; for -0.9
        // the inset is 1.4, giving 2.4 and 9.6.
        EXPECT_NEAR(t.mOffsetX * 64, c.first, 1e-5) << c.texelOffset;
        EXPECT_NEAR((t.mOffsetX + t.mScaleX) * 64, c.last, 1e-5) << c.texelOffset;
        EXPECT_NEAR(t.mOffsetY * 64, c.first, 1e-5) << c.texelOffset;
        EXPECT_NEAR((t.mOffsetY + t.mScaleY) * 64, c.last, 1e-5) << c.texelOffset;
    }
}

TEST(vxImagePack, PackingAgainReplacesTheAtlas)
{
    auto image = vxTest::patternImage(100, 10);
    vxImage::Packing packing(1, 1);
    vxImage::imagePack(packing, listOf({image.get()}), 0.5f, false, true);
    ASSERT_NE(packing.getImage().get(), nullptr);
    // Without the power-of-two request the width stays at 100 instead of rising to 128.
    EXPECT_EQ(packing.xSize(), 100);

    auto smaller = vxTest::patternImage(8, 8);
    // Packing again without building must also drop the earlier atlas image; keeping it would pair
    // old pixels with the new size and transforms.
    vxImage::imagePack(packing, listOf({smaller.get()}), 0.5f, false, false);
    EXPECT_EQ(packing.getImage().get(), nullptr);
    EXPECT_EQ(packing.xSize(), 64);
    EXPECT_FLOAT_EQ(packing.getTransforms()[0].mScaleX, 8.0f / 64);
}

}  // namespace
