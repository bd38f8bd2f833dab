/*
 * Checks that an image is copied into a larger one at a given position as a whole or not at all.
 * Destinations are first filled with white, so that a pixel wrongly written, or wrongly left
 * alone, shows up in the comparison.
 */
#include "Components/Image/alg/vxImageCopyIn.h"

#include "Components/Image/defn/vxImageFillWhite.h"
#include "vxImageAlgTestSupport.h"

#include <gtest/gtest.h>

namespace {

using vxImage::Byte4;

TEST(vxImageCopyIn, CopiesOnlyWhatFits)
{
    struct Case {
        int x, y;
        bool copies;
    };
    // A source that would stick out is not clipped: at x 5 its four columns would end at 9 in a
    // destination 8 wide, so the destination has to stay entirely white.
    const Case cases[] = {
        {4, 4, true},  // touches the far corner exactly
        {0, 0, true}, {5, 4, false}, {4, 5, false}, {-1, 0, false},
    };
    const Byte4 white{255, 255, 255, 255};
    for (const Case& c : cases) {
        auto src = vxTest::patternImage(4, 4, 7);
        vxImage::ImageRGBA dst;
        dst.resize(8, 8);
        vxImage::fillWhite(dst);
        vxImage::imageCopyIn(*src, dst, c.x, c.y);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = c.copies && x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 4;
                EXPECT_EQ(dst.at(x, y), inside ? src->at(x - c.x, y - c.y) : white)
                    << "at (" << c.x << ", " << c.y << "), pixel " << x << ", " << y;
            }
        }
    }
}

TEST(vxImageCopyIn, WiderPixelsAndOtherTypesOfDestination)
{
    auto src = vxTest::imageOf<vxImage::FloatPixel4<float>>(1, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    vxImage::TypedImage<vxImage::FloatPixel4<float>> dst;
    dst.resize(3, 3);
    vxImage::fillWhite(dst);
    // The 1 by 2 source fills (2, 1) and (2, 2), ending exactly at the top right corner of the 3
    // by 3 destination.
    vxImage::imageCopyIn(*src, dst, 2, 1);
    EXPECT_EQ(dst.at(2, 1), src->at(0, 0));
    EXPECT_EQ(dst.at(2, 2), src->at(0, 1));
    EXPECT_EQ(dst.at(1, 1), (vxImage::FloatPixel4<float>{1, 1, 1, 1}));

    // A source of another pixel type is refused rather than misread.
    vxImage::ImageRGBA rgba;
    rgba.resize(3, 3);
    vxImage::fillWhite(rgba);
    vxImage::imageCopyIn(*src, rgba, 0, 0);
    EXPECT_EQ(rgba.at(0, 0), (Byte4{255, 255, 255, 255}));
}

}  // namespace
