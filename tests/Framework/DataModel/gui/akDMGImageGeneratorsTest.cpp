/*
 * Checks the image generators by running them through procedural keys of a test cache and reading
 * back pixels or sizes. source() and sized() make the inputs, generated() binds a generator to an
 * input key, and pixelsOf() accesses the key, which is what makes the image. The tests fix the
 * rounding and clamping of the arithmetic, the sizes after resampling, the result for pictures
 * that cannot be read, and the comparison and hash by which the keys tell generators apart.
 */
#include "Framework/DataModel/gui/akDMGImageGenerators.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESImageResource.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESTestCache.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace akDMG;
using Pixels = std::vector<std::vector<int>>;

class ImageGenerators : public testing::Test {
protected:
    /// A resident key of a width × 1 RGBA image of the pixels.
    akRES::ImageKey source(const Pixels& pixels)
    {
        vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
        image->resize(int(pixels.size()), 1);
        // Fetched after resize(), which sets up the memory that this pointer refers to.
        auto* bytes = static_cast<vxImage::Byte4*>(image->rawData());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            bytes[i] = {(unsigned char)pixels[i][0], (unsigned char)pixels[i][1], (unsigned char)pixels[i][2],
                        (unsigned char)pixels[i][3]};
        akRES::ImageKey key = vxKRCache::Key<akRES::UniqueImageKeyData>::create(vx::Reference<vxImage::Image>(image));
        // The lock is what makes the key resident, so the test can read the same source again
        // after a generator has used it.
        key.lockResource();
        return key;
    }
    akRES::ImageKey sized(int width, int height)
    {
        return akRES::ImageKey(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
            vx::Reference<akRES::ImageGenerator>(new SolidColorGenerator(vxUtil::Color{1, 1, 1, 1}, width, height))));
    }
    /// The generator's image over the source key, if any.
    akRES::ImageKey generated(akRES::ImageGenerator* generator, const akRES::ImageKey& input = akRES::ImageKey())
    {
        vx::vector<akRES::ImageKey> inputs;
        if (input)
            inputs.push_back(input);
        // The reference takes over the bare pointer, so every generator passed in must be fresh
        // from new and used for one key only.
        return akRES::ImageKey(vxKRCache::Key<akRES::ProceduralImageKeyData>::create(
            vx::Reference<akRES::ImageGenerator>(generator), inputs));
    }
    static Pixels pixelsOf(const akRES::ImageKey& key)
    {
        const vx::Reference<akRES::ImageResource> resource = key.access();
        const vxImage::Image& image = *resource->getImage();
        const auto* bytes = static_cast<const vxImage::Byte4*>(image.rawData());
        Pixels pixels;
        for (int i = 0; i < image.width() * image.height(); ++i)
            pixels.push_back({bytes[i].r, bytes[i].g, bytes[i].b, bytes[i].a});
        return pixels;
    }

    restest::TestCache cache;
};

TEST_F(ImageGenerators, ColourGeneratorsChangeEveryPixelAndLeaveTheSourceAlone)
{
    // The white colour has alpha 0.5, yet 128 stays 128, so the colour's alpha is not applied. In
    // the second case 255 * 0.5 = 127.5 is cut to 127 and 130 * 2 = 260 is clamped to 255.
    // Premultiplying gives 200 * 128 / 255 = 100.4, cut to 100, and alpha 0 turns the pixel black.
    const Pixels original{{200, 100, 50, 128}, {255, 255, 255, 255}, {0, 10, 130, 0}};
    struct Case {
        const char* what;
        akRES::ImageGenerator* generator;
        Pixels expected;
    } const cases[] = {
        {"multiply by white", new MultColorGenerator(vxUtil::Color{1, 1, 1, 0.5f}), original},
        {"multiply",
         new MultColorGenerator(vxUtil::Color{0.5f, 0, 2, 1}),
         {{100, 0, 100, 128}, {127, 0, 255, 255}, {0, 0, 255, 0}}},
        {"premultiply", new PremultAlphaGenerator, {{100, 50, 25, 128}, {255, 255, 255, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const akRES::ImageKey input = source(original);
        EXPECT_EQ(pixelsOf(generated(c.generator, input)), c.expected) << c.what;
        // The source is read again because a generator must write into an image of its own, not
        // into the input that other keys may share.
        EXPECT_EQ(pixelsOf(input), original) << c.what;
    }
}

TEST_F(ImageGenerators, PremultipliedImagesPassTheTest)
{
    // A premultiplied channel cannot exceed its alpha. The first pixel obeys that and the second
    // does not, 200 against 128, so one pixel is enough to fail the test.
    const akRES::ImageKey straight = source({{10, 10, 10, 255}, {200, 100, 50, 128}});
    EXPECT_FALSE(hasPremultAlpha(straight));
    EXPECT_TRUE(hasPremultAlpha(generated(new PremultAlphaGenerator, straight)));
    // An image without pixels has none that could break the rule, so it passes.
    EXPECT_TRUE(hasPremultAlpha(source({})));
}

TEST_F(ImageGenerators, ResamplingMakesTheLongerSideTheSize)
{
    // The shorter side is scaled along and rounded to the nearest: 200 * 100 / 300 = 66.7 gives
    // 67, and 2 * 4 / 5 = 1.6 gives 2. The 64 × 64 case shows that small images are enlarged as
    // well.
    struct Case {
        int width, height, size;
        double x, y;
    } const cases[] = {{300, 200, 100, 100, 67}, {200, 300, 100, 67, 100}, {64, 64, 100, 100, 100}, {5, 2, 4, 4, 2}};
    for (const Case& c : cases) {
        const akRES::ImageKey resampled = generated(new ResampleGenerator(c.size), sized(c.width, c.height));
        EXPECT_EQ(resampled->size().mFirst, c.x) << c.width << " x " << c.height;
        EXPECT_EQ(resampled->size().mSecond, c.y) << c.width << " x " << c.height;
    }
}

TEST_F(ImageGenerators, APictureFileThatIsGoneOrUndecodableGivesKeysWithoutImages)
{
    akImageIO io;
    akRES::Loader loader(&io);
    cache.services.add(&loader);
    vxTest::ScratchFolder scratch;
    scratch.writeText("garbage.png", "not a picture");
    for (const char* file : {"gone.png", "garbage.png"}) {
        // Making the key succeeds for both files, and the failure shows only when the image is
        // wanted. The first file was never written, the second exists but cannot be decoded.
        const akRES::ImageKey picture = vxKRCache::Key<akRES::FilenameImageKeyData>::create(scratch.path(file), 0ul);
        // A key without an image counts as premultiplied, so a true result does not promise that
        // there is an image.
        EXPECT_TRUE(hasPremultAlpha(picture)) << file;
        // Made anew for each file, because every derived key takes over its generator.
        const std::pair<const char*, akRES::ImageGenerator*> generators[] = {
            {"multiply", new MultColorGenerator(vxUtil::Color{1, 0, 0, 1})},
            {"resample", new ResampleGenerator(16)},
            {"premultiply", new PremultAlphaGenerator},
        };
        for (const auto& [what, generator] : generators) {
            const akRES::ImageKey derived = generated(generator, picture);
            EXPECT_FALSE(derived.access()->getImage()) << what << " of " << file;
            EXPECT_EQ(derived->xSize(), 0) << what << " of " << file;
        }
    }
}

TEST_F(ImageGenerators, SolidColoursAreKeyedByColourAndSize)
{
    // The channels are cut, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives
    // 63.
    const vxUtil::Color colour{1, 0.5f, 0.25f, 1};
    EXPECT_EQ(pixelsOf(generated(new SolidColorGenerator(colour, 2, 1))),
              (Pixels{{255, 127, 63, 255}, {255, 127, 63, 255}}));
    // The third generator swaps width and height, so all three cover 128 pixels and only the
    // separate sides can tell them apart.
    const SolidColorGenerator a(colour, 8, 16), b(colour, 8, 16), c(colour, 16, 8);
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.compare(&c), -1);
    EXPECT_NE(a.hash(), c.hash());
    // Four bytes a pixel, here 512 in all. The resampler has no input to ask for its proportions,
    // so it assumes the full square of 40000 bytes, although a 300 × 200 source would yield only
    // 100 × 67.
    EXPECT_EQ(a.getPredeterminedSize({}), 8u * 16 * 4);
    EXPECT_EQ(ResampleGenerator(100).getPredeterminedSize({}), 100u * 100 * 4);
}

}  // namespace
