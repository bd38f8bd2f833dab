/*
 * Checks the size, reciprocal and buffer rules of ImageRGBA, both through the Image base class and
 * directly.
 */
#include "Components/Image/vxImageTypedImage.h"

#include <gtest/gtest.h>

using vxImage::Byte4;
using vxImage::ImageRGBA;

TEST(vxImageTypedImage, EmptyImageHasDefaults)
{
    vx::Reference<vxImage::Image> image(new ImageRGBA);
    EXPECT_EQ(image->pixelType(), vxImage::PixelType_Byte4);
    EXPECT_EQ(image->sizeofPixel(), 4);
    EXPECT_EQ(image->width(), 0);
    EXPECT_EQ(image->height(), 0);
    // The reciprocal of an empty side is 1, so nothing is divided by zero.
    EXPECT_EQ(image->recipWidth(), 1.0f);
    EXPECT_EQ(image->recipHeight(), 1.0f);
    EXPECT_FALSE(image->wrapU());
    EXPECT_EQ(image->rawData(), nullptr);
}

TEST(vxImageTypedImage, AdoptsPixelsAndSetsReciprocals)
{
    // The image takes the array over, so the test does not delete it. Pixel (3, 1) of a 4-wide
    // image is index 1 * 4 + 3 = 7.
    Byte4* pixels = new Byte4[8]{};
    ImageRGBA image(pixels, 4, 2);
    EXPECT_EQ(image.rawData(), pixels);
    EXPECT_EQ(image.recipWidth(), 0.25f);
    EXPECT_EQ(image.recipHeight(), 0.5f);
    image.at(3, 1) = Byte4{1, 2, 3, 4};
    EXPECT_EQ(pixels[7], (Byte4{1, 2, 3, 4}));
}

TEST(vxImageTypedImage, ResizeKeepsPixelsOnlyForTheSameCount)
{
    ImageRGBA image;
    EXPECT_TRUE(image.resize(2, 3));
    image.at(0, 0) = Byte4{9, 9, 9, 9};
    const void* before = image.rawData();
    // 2 x 3 and 3 x 2 both hold 6 pixels, so the buffer stays. A zero side drops it and returns
    // false, yet the new size is kept.
    EXPECT_TRUE(image.resize(3, 2));
    EXPECT_EQ(image.rawData(), before);
    EXPECT_EQ(image.at(0, 0), (Byte4{9, 9, 9, 9}));
    EXPECT_FALSE(image.resize(0, 5));
    EXPECT_EQ(image.rawData(), nullptr);
    EXPECT_EQ(image.height(), 5);
    EXPECT_EQ(image.recipWidth(), 1.0f);
}
