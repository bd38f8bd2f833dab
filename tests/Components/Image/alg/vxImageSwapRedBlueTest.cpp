/*
 * Checks that imageSwapRedBlue exchanges bytes 0 and 2 of each Byte4 pixel in place, and that the
 * pixels of a float image and an int image come out as they went in.
 */
#include "Components/Image/alg/vxImageSwapRedBlue.h"

#include "vxImageAlgTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(vxImageSwapRedBlue, SwapsFirstAndThirdByteOfRGBA)
{
    auto image = vxTest::imageOf<vxImage::Byte4>(2, 1, {{10, 20, 30, 40}, {1, 2, 3, 4}});
    vxImage::imageSwapRedBlue(*image);
    EXPECT_EQ(image->at(0, 0), (vxImage::Byte4{30, 20, 10, 40}));
    EXPECT_EQ(image->at(1, 0), (vxImage::Byte4{3, 2, 1, 4}));
}

TEST(vxImageSwapRedBlue, OtherPixelTypesAreLeftAlone)
{
    // The four channels differ, so a swap applied to this type too would show in the comparison.
    auto floats = vxTest::imageOf<vxImage::FloatPixel4<float>>(1, 1, {{0.1f, 0.2f, 0.3f, 0.4f}});
    vxImage::imageSwapRedBlue(*floats);
    EXPECT_EQ(floats->at(0, 0), (vxImage::FloatPixel4<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    auto ints = vxTest::imageOf<vxImage::Int4>(1, 1, {{1, 2, 3, 4}});
    vxImage::imageSwapRedBlue(*ints);
    EXPECT_EQ(ints->at(0, 0), (vxImage::Int4{1, 2, 3, 4}));
}

}  // namespace
