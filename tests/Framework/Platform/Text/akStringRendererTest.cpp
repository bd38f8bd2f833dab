#include "Framework/Platform/Text/akStringRenderer.h"

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Graphics/Text/akGRStringImageKeyData.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Resources/akRESTestCache.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Coverage {
    int opaque = 0;
    int clear = 0;
    int partial = 0;
    bool white = true;
};

Coverage coverageOf(const vxImage::Image& image)
{
    Coverage c;
    const auto* pixels = static_cast<const vxImage::Byte4*>(image.rawData());
    for (long i = 0; i < long(image.width()) * image.height(); ++i) {
        const vxImage::Byte4 p = pixels[i];
        c.white = c.white && p.r == 255 && p.g == 255 && p.b == 255;
        (p.a == 255 ? c.opaque : p.a == 0 ? c.clear : c.partial)++;
    }
    return c;
}

TEST(StringRenderer, RendersWhiteTextWithItsCoverageInAlpha)
{
    akStringRenderer renderer(2.0);
    const vx::Reference<vxImage::Image> image = renderer.render(L"Hello", akGR::Font(L"DejaVu Sans", 12));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelType(), vxImage::PixelType_Byte4);
    // 24 pixels a line: DejaVu Sans's ascender (0.93 em) and descender
    // (0.24 em) take 23 and 6 whole pixels; "Hello" advances about 2.7 em.
    EXPECT_EQ(image->height(), 29);
    EXPECT_GT(image->width(), 55);
    EXPECT_LT(image->width(), 75);
    const Coverage c = coverageOf(*image);
    EXPECT_TRUE(c.white);
    EXPECT_GT(c.opaque, 40);
    EXPECT_GT(c.partial, 20) << "anti-aliased edges";
    EXPECT_GT(c.clear, c.opaque) << "mostly space between strokes";

    // The "H" stands on the baseline: its first column is covered from the
    // cap height down to the baseline, and nothing hangs below it.
    const auto* pixels = static_cast<const vxImage::Byte4*>(image->rawData());
    const int width = image->width();
    int lowest = image->height(), highest = -1;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < width / 5; ++x)
            if (pixels[y * width + x].a > 128) {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
    // Rows bottom first: the descender's 5 or 6 rows lie below the H.
    EXPECT_GE(lowest, 4);
    EXPECT_LE(lowest, 7);
    EXPECT_NEAR(highest - lowest + 1, 17.5, 1.5) << "cap height, 0.73 em";
}

TEST(StringRenderer, ExtentsFollowTheSizeAndTheDisplayScale)
{
    akStringRenderer single(1.0), twice(2.0);
    const akGR::Font font(L"DejaVu Sans", 20);
    const vx::Reference<vxImage::Image> a = single.render(L"Plasmor", font);
    const vx::Reference<vxImage::Image> b = twice.render(L"Plasmor", font);
    const vx::Reference<vxImage::Image> c = single.render(L"Plasmor", akGR::Font(L"DejaVu Sans", 40));
    EXPECT_EQ(b->width(), c->width());
    EXPECT_EQ(b->height(), c->height());
    EXPECT_NEAR(b->width(), 2 * a->width(), 2);
    EXPECT_NEAR(b->height(), 2 * a->height(), 2);

    const vx::Reference<vxImage::Image> empty = single.render(L"", font);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->height(), a->height());
}

TEST(StringRenderer, AFaceTheMachineLacksFallsBackToTheBestMatch)
{
    akStringRenderer renderer(1.0);
    const vx::Reference<vxImage::Image> missing = renderer.render(L"fallback", akGR::Font(L"No Such Face", 16));
    EXPECT_GT(missing->width(), 0);
    EXPECT_GT(coverageOf(*missing).opaque + coverageOf(*missing).partial, 0);
}

}  // namespace

namespace {

// The engine's text items find the platform's renderer by the engine's type,
// as the application registers it among the services; a renderer registered
// under its own class stays unseen.
TEST(StringRenderer, TextImagesComeFromTheRendererRegisteredUnderTheEnginesType)
{
    akStringRenderer renderer(1.0);
    const akGR::Font font;
    const vx::Reference<vxImage::Image> direct = renderer.render(L"Joint", font);
    ASSERT_TRUE(direct);
    for (const bool asEngineType : {true, false}) {
        restest::TestCache cache;
        if (asEngineType)
            cache.services.add<akGR::StringRenderer>(&renderer);
        else
            cache.services.add(&renderer);
        const akRES::ImageKey text = akGR::StringImageKey::create(L"Joint", font);
        const vx::Reference<vxImage::Image> image = text.access()->getImage();
        if (!asEngineType) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), direct->width());
        EXPECT_EQ(image->height(), direct->height());
    }
}

}  // namespace
