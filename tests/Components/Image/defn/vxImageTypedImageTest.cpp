/*
 * Checks that an image keeps its sides, their reciprocals, its wrap flags and its pixel array
 * consistent as it is made, resized and cloned. Resizing turns on the pixel count: the same count
 * keeps the array, and a count of zero drops it. Several tests go through the untyped base class,
 * where the pixel type id tells which typed image is behind the reference.
 */
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Base/Utility/vxUtilIntRange2d.h"

#include <gtest/gtest.h>

#include <cstring>

using vxImage::Byte4;
using vxImage::ImageRGBA;

TEST(vxImageTypedImage, EmptyImageHasDefaults)
{
    vx::Reference<vxImage::Image> image(new ImageRGBA);
    EXPECT_EQ(image->pixelType(), vxImage::PixelType_Byte4);
    EXPECT_EQ(image->sizeofPixel(), 4);
    EXPECT_EQ(image->width(), 0);
    EXPECT_EQ(image->height(), 0);
    EXPECT_EQ(image->recipWidth(), 1.0f);
    EXPECT_EQ(image->recipHeight(), 1.0f);
    EXPECT_FALSE(image->wrapU());
    EXPECT_FALSE(image->wrapV());
    EXPECT_EQ(image->rawData(), nullptr);
}

TEST(vxImageTypedImage, AdoptsPixelsAndSetsReciprocals)
{
    // The image takes over this array, so the test does not delete it.
    Byte4* pixels = new Byte4[8]{};
    ImageRGBA image(pixels, 4, 2);
    EXPECT_EQ(image.rawData(), pixels);
    EXPECT_EQ(image.recipWidth(), 0.25f);
    EXPECT_EQ(image.recipHeight(), 0.5f);
    image.at(3, 1) = Byte4{1, 2, 3, 4};
    // Rows follow one another, so (3, 1) in a width of 4 is index 1 * 4 + 3 = 7.
    EXPECT_EQ(pixels[7], (Byte4{1, 2, 3, 4}));
}

TEST(vxImageTypedImage, ResizeKeepsPixelsOnlyForTheSameCount)
{
    ImageRGBA image;
    EXPECT_TRUE(image.resize(2, 4));
    image.at(0, 0) = Byte4{9, 9, 9, 9};
    // Index 3 * 2 + 1 = 7 here, which the 4 x 2 shape below reads as (3, 1): the array stays as it
    // was and only the coordinates of a pixel change.
    image.at(1, 3) = Byte4{7, 7, 7, 7};
    const void* before = image.rawData();
    EXPECT_TRUE(image.resize(4, 2));
    EXPECT_EQ(image.rawData(), before);
    EXPECT_EQ(image.at(0, 0), (Byte4{9, 9, 9, 9}));
    EXPECT_EQ(image.at(3, 1), (Byte4{7, 7, 7, 7}));
    EXPECT_EQ(image.recipWidth(), 0.25f);

    EXPECT_TRUE(image.resize(3, 3));
    EXPECT_NE(image.rawData(), nullptr);

    // False, because nine pixels give way to none. The sides are still stored as given, and the
    // zero side gets a reciprocal of 1 instead of a division by zero.
    EXPECT_FALSE(image.resize(0, 5));
    EXPECT_EQ(image.rawData(), nullptr);
    EXPECT_EQ(image.width(), 0);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(image.recipWidth(), 1.0f);
    EXPECT_EQ(image.recipHeight(), 0.2f);

    // Without an array, no pixels is the count it already has.
    EXPECT_TRUE(image.resize(0, 0));
    EXPECT_TRUE(ImageRGBA().resize(3, 0));
}

TEST(vxImageTypedImage, NegativeSidesHoldNoPixels)
{
    // Two negative sides multiply to a positive count, which must not
    // allocate an array that no index can address: no pixels.
    ImageRGBA image;
    // True although nothing is allocated: the image had no pixels before and has none now.
    EXPECT_TRUE(image.resize(-2, -3));
    EXPECT_EQ(image.rawData(), nullptr);
    EXPECT_EQ(image.width(), -2);
    EXPECT_EQ(image.recipWidth(), 1.0f);
    EXPECT_EQ(image.recipHeight(), 1.0f);
}

TEST(vxImageTypedImage, NumBytesUsedCountsPixelsAndObject)
{
    ImageRGBA image;
    EXPECT_EQ(image.numBytesUsed(), static_cast<int>(sizeof(ImageRGBA)));
    image.resize(10, 10);
    // 100 pixels of 4 bytes, plus the object itself.
    EXPECT_EQ(image.numBytesUsed(), 400 + static_cast<int>(sizeof(ImageRGBA)));
    image.resize(0, 10);
    EXPECT_EQ(image.numBytesUsed(), static_cast<int>(sizeof(ImageRGBA)));
}

TEST(vxImageTypedImage, CloneCopiesSizeWrapAndPixelsIndependently)
{
    vx::Reference<ImageRGBA> source(new ImageRGBA);
    source->resize(3, 2);
    for (int i = 0; i < 6; ++i)
        source->pixels()[i] = Byte4{(unsigned char)i, 1, 2, 3};
    // The two flags differ, so a clone that swapped them would fail.
    source->setWrap(true, false);

    vx::Reference<vxImage::Image> copy(source->clone());
    ASSERT_EQ(copy->pixelType(), vxImage::PixelType_Byte4);
    EXPECT_EQ(copy->width(), 3);
    EXPECT_EQ(copy->height(), 2);
    EXPECT_EQ(copy->recipWidth(), source->recipWidth());
    EXPECT_EQ(copy->recipHeight(), 0.5f);
    EXPECT_TRUE(copy->wrapU());
    EXPECT_FALSE(copy->wrapV());
    ASSERT_NE(copy->rawData(), source->rawData());
    EXPECT_EQ(std::memcmp(copy->rawData(), source->rawData(), 24), 0);

    // A write to the copy must not show in the source, which a shared array would let through.
    static_cast<ImageRGBA&>(*copy).at(0, 0) = Byte4{200, 200, 200, 200};
    EXPECT_EQ(source->at(0, 0), (Byte4{0, 1, 2, 3}));

    vx::Reference<vxImage::Image> emptyCopy(ImageRGBA().clone());
    EXPECT_EQ(emptyCopy->rawData(), nullptr);
    EXPECT_EQ(emptyCopy->width(), 0);
}

TEST(vxImageTypedImage, CloneTypeIsEmpty)
{
    // Size and wrap are set away from their defaults, so that anything cloneType carried over
    // besides the pixel type would show.
    vx::Reference<vxImage::Image> source(vxImage::newImage(vxImage::PixelType_Float3));
    source->resize(2, 2);
    source->setWrap(true, true);
    vx::Reference<vxImage::Image> empty(source->cloneType());
    EXPECT_EQ(empty->pixelType(), vxImage::PixelType_Float3);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_FALSE(empty->wrapU());
    EXPECT_EQ(empty->rawData(), nullptr);
}

TEST(vxImageTypedImage, RangeIsOriginAndSize)
{
    ImageRGBA image;
    image.resize(7, 3);
    // None of these values matches the expected range, so range must overwrite all four.
    vxUtil::IntRange2d range(5, 5, 1, 1);
    image.range(range);
    EXPECT_EQ(range, vxUtil::IntRange2d(0, 0, 7, 3));
}

TEST(vxImageTypedImage, EveryPixelTypeIdMakesItsImage)
{
    // Bytes per pixel, indexed by type id; a new pixel type needs its entry here, or the loop
    // reads past the end.
    const int sizes[] = {1, 4, 4, 16, 8, 4, 12, 16};
    for (int id = 0; id < vxImage::kNumPixelTypes; ++id) {
        vx::Reference<vxImage::Image> image(vxImage::newImage(id));
        ASSERT_TRUE(image) << id;
        EXPECT_EQ(image->pixelType(), id);
        EXPECT_EQ(image->sizeofPixel(), sizes[id]) << id;
        EXPECT_EQ(vxImage::pixelSize(id), sizes[id]) << id;
    }
    EXPECT_EQ(vxImage::newImage(8), nullptr);
    EXPECT_EQ(vxImage::newImage(-1), nullptr);
    EXPECT_EQ(vxImage::pixelSize(8), 0);
}
