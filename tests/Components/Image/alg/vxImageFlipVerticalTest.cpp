/*
 * Checks the reversal of an image's rows in place, over the whole image or over a range of rows.
 * The pattern images encode each pixel's column and row, so comparing with an untouched original
 * shows which row ended up where.
 */
#include "Components/Image/alg/vxImageFlipVertical.h"

#include "vxImageAlgTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(vxImageFlipVertical, ReversesRowsKeepingTheMiddleOne)
{
    for (int height : {1, 2, 3, 4, 5}) {
        auto original = vxTest::patternImage(3, height);
        // The flip works in place, so it runs on a clone and the original stays available for
        // comparison.
        vx::Reference<vxImage::Image> flipped = original->clone();
        vxImage::imageFlipVertical(*flipped);
        const auto& f = static_cast<const vxImage::ImageRGBA&>(*flipped);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(f.at(x, y), original->at(x, height - 1 - y)) << "height " << height << " row " << y;
    }
}

TEST(vxImageFlipVertical, ARangeReversesOnlyItsOwnRows)
{
    // Entry y of rowsFrom is the original row expected at row y. Three rows from 1 swap rows 1 and
    // 3 around row 2. Ranges that leave the five rows, such as three from 3 or two from -1, change
    // nothing rather than being cut to fit.
    const struct {
        int first, count;
        std::vector<int> rowsFrom;
    } cases[] = {
        {1, 3, {0, 3, 2, 1, 4}}, {3, 2, {0, 1, 2, 4, 3}}, {0, 5, {4, 3, 2, 1, 0}},
        {2, 1, {0, 1, 2, 3, 4}}, {3, 3, {0, 1, 2, 3, 4}}, {-1, 2, {0, 1, 2, 3, 4}},
    };
    const auto original = vxTest::patternImage(3, 5);
    for (const auto& c : cases) {
        vx::Reference<vxImage::Image> flipped = original->clone();
        vxImage::imageFlipVertical(*flipped, c.first, c.count);
        const auto& f = static_cast<const vxImage::ImageRGBA&>(*flipped);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(f.at(x, y), original->at(x, c.rowsFrom[std::size_t(y)]))
                    << c.count << " rows from " << c.first << ", row " << y;
    }
}

TEST(vxImageFlipVertical, MovesWholeWidePixels)
{
    auto image = vxTest::imageOf<vxImage::FloatPixel3<float>>(2, 2, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    vxImage::imageFlipVertical(*image);
    // Pixels are listed bottom row first, so {7, 8, 9} began at (0, 1).
    EXPECT_EQ(image->at(0, 0), (vxImage::FloatPixel3<float>{7, 8, 9}));
    EXPECT_EQ(image->at(1, 1), (vxImage::FloatPixel3<float>{4, 5, 6}));

    vxImage::ImageRGBA empty;
    vxImage::imageFlipVertical(empty);  // no pixels: nothing to do
    EXPECT_EQ(empty.rawData(), nullptr);
}

}  // namespace
