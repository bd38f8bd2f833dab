/*
 * Checks resizing into a new image, by nearest pixel or by bilinear blending. The tests cover
 * which pixel types can be resampled, empty sources and targets, the exact sample positions, and
 * the rounding in float, half and byte pixels. Sample i of n lies at (i + 0.5) / n of the source's
 * extent in both modes. The expected values depend on that rule, so a change to the sample
 * positions would alter most of the tables below.
 */
#include "Components/Image/alg/vxImageResize.h"

#include "Components/Image/alg/vxImageBilinearInterpolator.h"
#include "vxImageAlgTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxImage::Byte4;
using vxImage::FloatPixel3;
using vxImage::FloatPixel4;
using vxImage::half;

TEST(vxImageResize, ResamplesOnlyColourAndFloatTypesAndNeverWraps)
{
    for (int id = 0; id < vxImage::kNumPixelTypes; ++id) {
        vx::Reference<vxImage::Image> source = vxImage::newImage(id);
        source->resize(3, 2);
        // Clears all 3 * 2 = 6 pixels through raw bytes, since the loop does not know the pixel's
        // C++ type.
        std::fill_n(static_cast<unsigned char*>(source->rawData()), 6 * source->sizeofPixel(), 0);
        source->setWrap(true, true);
        vx::Reference<vxImage::Image> result = vxImage::resize(*source, 5, 7, true);
        // Types 0, 2 and 3 are refused with a null result; type 1 and those from 4 up are
        // resampled.
        const bool resampled = id == 1 || id >= 4;
        ASSERT_EQ(result.get() != nullptr, resampled) << "type " << id;
        if (!resampled)
            continue;
        EXPECT_EQ(result->pixelType(), id);
        EXPECT_EQ(result->width(), 5);
        EXPECT_EQ(result->height(), 7);
        // The source wraps in both directions, yet the result must not take that setting over.
        EXPECT_FALSE(result->wrapU());
        EXPECT_FALSE(result->wrapV());
    }
    vxImage::TypedImage<float> empty;
    // A source without pixels gives null, unlike a target size without pixels, which gives a valid
    // but empty image as the next test shows.
    EXPECT_EQ(vxImage::resize(empty, 4, 4, false), nullptr);
}

TEST(vxImageResize, ToASizeWithoutPixelsGivesAnImageWithoutPixels)
{
    auto source = vxTest::imageOf<float>(2, 1, {1.0f, 2.0f});
    for (bool bilinear : {false, true}) {
        vx::Reference<vxImage::Image> result = vxImage::resize(*source, 0, 3, bilinear);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->rawData(), nullptr);
        EXPECT_EQ(result->height(), 3);
    }
}

TEST(vxImageResize, NearestTakesThePixelUnderEachCentre)
{
    struct Case {
        int srcWidth, srcHeight, width, height;
        std::vector<int> columns, rows;
    };
    // The columns and rows name the source pixel expected for each output pixel. Going from 3
    // columns to 2, the centres fall at 0.75 and 2.25, hence columns 0 and 2. Going from 2 rows to
    // 5, they fall at 0.2, 0.6, 1.0, 1.4 and 1.8, and the 1.0 on the edge counts as row 0.
    const Case cases[] = {
        {2, 1, 4, 1, {0, 0, 1, 1}, {0}},
        // A centre exactly on a pixel edge falls to the pixel before it.
        {4, 4, 2, 2, {0, 2}, {0, 2}},
        {3, 2, 2, 5, {0, 2}, {0, 0, 0, 1, 1}},
        {5, 1, 1, 1, {2}, {0}},
    };
    for (const Case& c : cases) {
        auto source = vxTest::patternImage(c.srcWidth, c.srcHeight);
        vx::Reference<vxImage::Image> result = vxImage::resize(*source, c.width, c.height, false);
        const auto& out = static_cast<const vxImage::ImageRGBA&>(*result);
        for (int j = 0; j < c.height; ++j)
            for (int i = 0; i < c.width; ++i)
                EXPECT_EQ(out.at(i, j), source->at(c.columns[i], c.rows[j]))
                    << c.srcWidth << "x" << c.srcHeight << " to " << c.width << "x" << c.height << " at " << i << ", "
                    << j;
    }
}

// Samples fall at (i + 0.5) / n of the source's extent with no half-texel
// shift, so the second of two samples on a two-pixel source lies half way
// to a neighbour past the edge: the edge pixel itself, or the first pixel
// when the source wraps.
TEST(vxImageResize, BilinearBlendsTowardsTheNextPixelClampedOrWrapped)
{
    struct Case {
        bool wrap;
        int size;
        std::vector<float> expected;
    };
    // Four samples over two pixels lie at 0.25, 0.75, 1.25 and 1.75. The third blends pixel 1 with
    // a quarter of the next one: clamped that is pixel 1 again, giving 1, and wrapped it is pixel
    // 0, giving 0.75.
    const Case cases[] = {
        {false, 2, {0.5f, 1.0f}},
        {true, 2, {0.5f, 0.5f}},
        {false, 4, {0.25f, 0.75f, 1.0f, 1.0f}},
        {true, 4, {0.25f, 0.75f, 0.75f, 0.25f}},
    };
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            auto source =
                vertical ? vxTest::imageOf<float>(1, 2, {0.0f, 1.0f}) : vxTest::imageOf<float>(2, 1, {0.0f, 1.0f});
            // Wrapping is set only along the axis being resized, so a mix-up of the two axes would
            // fail the wrapping cases.
            source->setWrap(!vertical && c.wrap, vertical && c.wrap);
            vx::Reference<vxImage::Image> result =
                vxImage::resize(*source, vertical ? 1 : c.size, vertical ? c.size : 1, true);
            const auto& out = static_cast<const vxImage::TypedImage<float>&>(*result);
            for (int k = 0; k < c.size; ++k)
                EXPECT_NEAR(vertical ? out.at(0, k) : out.at(k, 0), c.expected[k], 1e-5)
                    << (vertical ? "v" : "u") << (c.wrap ? " wrapping" : " clamped") << " to " << c.size << ", sample "
                    << k;
        }
    }
}

TEST(vxImageResize, BilinearBlendsEachChannel)
{
    auto rgb = vxTest::imageOf<FloatPixel3<float>>(2, 1, {{0, 1, 2}, {1, 0, 4}});
    vx::Reference<vxImage::Image> result = vxImage::resize(*rgb, 2, 1, true);
    const auto& outRGB = static_cast<const vxImage::TypedImage<FloatPixel3<float>>&>(*result);
    // The first sample lies at 0.5, half way between the pixels, so blue is (2 + 4) / 2 = 3. The
    // second would blend with a pixel past the edge and, being clamped, returns the last pixel
    // itself.
    EXPECT_NEAR(outRGB.at(0, 0).r, 0.5f, 1e-5);
    EXPECT_NEAR(outRGB.at(0, 0).g, 0.5f, 1e-5);
    EXPECT_NEAR(outRGB.at(0, 0).b, 3.0f, 1e-5);
    EXPECT_EQ(outRGB.at(1, 0), (FloatPixel3<float>{1, 0, 4}));

    auto rgba = vxTest::imageOf<FloatPixel4<float>>(1, 2, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    result = vxImage::resize(*rgba, 1, 2, true);
    const auto& outRGBA = static_cast<const vxImage::TypedImage<FloatPixel4<float>>&>(*result);
    EXPECT_NEAR(outRGBA.at(0, 0).r, 2.0f, 1e-5);
    EXPECT_NEAR(outRGBA.at(0, 0).a, 5.0f, 1e-5);
}

TEST(vxImageResize, HalfFloatsBlendInHalfPrecision)
{
    // The weights 0.4999995 and 0.5000005 round to 0.5 as half floats.
    const half zero(0.0f), one(1.0f), two(2.0f);
    auto source = vxTest::imageOf<FloatPixel4<half>>(2, 1, {{zero, one, two, one}, {one, zero, zero, one}});
    vx::Reference<vxImage::Image> result = vxImage::resize(*source, 2, 1, true);
    const auto& out = static_cast<const vxImage::TypedImage<FloatPixel4<half>>&>(*result);
    // Exact comparison works only because the weights become exactly 0.5 in half precision; in
    // float the same blend would need a tolerance.
    EXPECT_EQ(float(out.at(0, 0).r), 0.5f);
    EXPECT_EQ(float(out.at(0, 0).g), 0.5f);
    EXPECT_EQ(float(out.at(0, 0).b), 1.0f);
    EXPECT_EQ(float(out.at(0, 0).a), 1.0f);
    EXPECT_EQ(float(out.at(1, 0).r), 1.0f);
}

// Every product is truncated as it is formed, so even a constant 255 comes
// out a little darker.
TEST(vxImageResize, BilinearRGBATruncatesEachProduct)
{
    auto source = vxTest::imageOf<Byte4>(2, 1, {{0, 200, 255, 0}, {255, 100, 255, 0}});
    vx::Reference<vxImage::Image> result = vxImage::resize(*source, 4, 1, true);
    const auto& out = static_cast<const vxImage::ImageRGBA&>(*result);
    // With exact weights the first red value would be 0.25 * 255 = 63.75, but truncation leaves
    // 62. The last two samples are equal because both lie beyond pixel 1 and blend it with itself,
    // and even there 255 drops to 253.
    const Byte4 expected[] = {{62, 173, 253, 0}, {190, 123, 253, 0}, {253, 98, 253, 0}, {253, 98, 253, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out.at(i, 0), expected[i]) << "sample " << i;

    vxImage::Int4 sum;
    // Coordinates are fractions of the image, so 0.25 of two pixels lies half way between them.
    // Exact blending would give 127.5, 150 and 255 for the first three channels, against the
    // truncated 126, 148 and 253.
    vxImage::BilinearInterpolator<Byte4>(*source).evaluate(0.25f, 0.5f, sum);
    EXPECT_EQ(sum, (vxImage::Int4{126, 148, 253, 0}));
}

}  // namespace
