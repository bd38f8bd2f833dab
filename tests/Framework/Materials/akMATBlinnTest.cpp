/*
 * Checks how a Blinn material turns a colour and two points in the unit square into shading
 * values, and how its texture yields a bump map. The colour and the colour UV determine the
 * secondary, diffuse and specular colours and five scalar terms, while the texture UV sets just
 * the bump multiplier and the colour mix. Setting a texture gives the material a bump map key,
 * whose image is reached through access() and holds two slope floats per pixel. The tests with
 * images share a fixture that installs an image cache before it makes any key. The rest covers the
 * modified signal, the ids that outlive a cleared image, and the debug printout.
 */
#include "Framework/Materials/akMATBlinn.h"

#include "Framework/Materials/akMATBumpMap.h"
#include "Framework/Support/akSupportDebug.h"
#include "akMATTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using akMAT::Blinn;
using mattest::SignalLog;
using vxImage::Byte4;
using vxLinear::Point2;
using vxUtil::Color;

// Colours are computed in floats through HSV: equal to a few float steps.
void expectColor(const Color& actual, const Color& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-6);
    EXPECT_NEAR(actual.green, expected.green, 1e-6);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-6);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-6);
}

// The expected scalar terms. The tables fill this by position, so the order of the members
// matters.
struct Terms {
    double gloss, specularity, rolloff, eccentricity, reflectivity;
};

// The terms are doubles computed without the detour through HSV floats, hence a much tighter
// tolerance than for colours.
void expectTerms(const Blinn& blinn, const Terms& expected)
{
    EXPECT_NEAR(blinn.getGloss(), expected.gloss, 1e-12);
    EXPECT_NEAR(blinn.getSpecularity(), expected.specularity, 1e-12);
    EXPECT_NEAR(blinn.getSpecRolloff(), expected.rolloff, 1e-12);
    EXPECT_NEAR(blinn.getEccentricity(), expected.eccentricity, 1e-12);
    EXPECT_NEAR(blinn.getReflectivity(), expected.reflectivity, 1e-12);
}

TEST(Blinn, NewMaterialHasTheDefaults)
{
    const Blinn blinn(true);
    EXPECT_TRUE(blinn.hasTransparency());
    // The constructor's argument is what hasTransparency() reports.
    EXPECT_FALSE(Blinn(false).hasTransparency());
    expectColor(blinn.getColor(), {0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(blinn.getColorUV(), Point2(0.2, 0.2));
    EXPECT_EQ(blinn.getTextureUV(), Point2(0, 0));
    EXPECT_TRUE(blinn.getTextureFlag());
    EXPECT_FALSE(blinn.getTexture());
    EXPECT_FALSE(blinn.getBumpMap());
    EXPECT_FALSE(blinn.getReflection());
    // compare() gives 0 for equal ids: without an image, both ids equal a default-constructed one.
    EXPECT_EQ(blinn.getTextureId().compare(vxOS::Uuid()), 0);
    EXPECT_EQ(blinn.getReflectionId().compare(vxOS::Uuid()), 0);

    // These values are derived from the grey and the colour UV (0.2, 0.2). With u in the left
    // half, the diffuse colour is the colour itself and the specular colour is the secondary one.
    expectColor(blinn.getSecondaryColor(), {0.62f, 0.62f, 0.62f, 1.0f});
    expectColor(blinn.getDiffuseColor(), {0.5f, 0.5f, 0.5f, 1.0f});
    expectColor(blinn.getSpecularColor(), {0.62f, 0.62f, 0.62f, 1.0f});
    // With u = v = 0.2: gloss 0.2, specularity 0.2, rolloff 0.7 * 0.8 = 0.56, eccentricity 0.75 -
    // 0.5 * 0.2 = 0.65 and reflectivity 0.68 * 0.2 = 0.136.
    expectTerms(blinn, {0.2, 0.2, 0.56, 0.65, 0.136});
    EXPECT_EQ(blinn.getBumpAMult(), 0);
    EXPECT_EQ(blinn.getColorMix(), 0);
}

// Up to u = 0.5 the diffuse colour is the colour and the specular colour the secondary one; from
// there to u = 1 the two cross over, so u = 0.75 is halfway. A point outside the square is clamped
// per coordinate: (1.5, -1) becomes (1, 0) and gives the same results as the bottom right corner.
TEST(Blinn, MaterialSpaceDerivesColoursAndTerms)
{
    const Color red{1, 0, 0, 1};
    const Color blue{0.1f, 0.2f, 0.4f, 1};
    const struct {
        const char* name;
        Color color;
        Point2 uv;
        Color secondary, diffuse, specular;
        // The terms do not depend on the colour. Every row fits gloss = v, specularity = u,
        // rolloff = 0.7 * (1 - u), eccentricity = 0.75 - 0.5 * u and reflectivity = 0.68 * v; at
        // (0.75, 0.5) that is 0.5, 0.75, 0.175, 0.375 and 0.34.
        Terms terms;
    } cases[] = {
        {"bottom left: the colour itself", red, {0, 0}, red, red, red, {0, 0, 0.7, 0.75, 0}},
        {"middle of the top edge whitens any colour",
         red,
         {0.5, 1},
         {1, 1, 1, 1},
         red,
         {1, 1, 1, 1},
         {1, 0.5, 0.35, 0.5, 0.68}},
        {"the same for another colour", blue, {0.5, 1}, {1, 1, 1, 1}, blue, {1, 1, 1, 1}, {1, 0.5, 0.35, 0.5, 0.68}},
        // At u = 1 the blend has swapped the two: the diffuse colour is the
        // darkened secondary, the specular the colour.
        {"bottom right swaps", red, {1, 0}, {0.75f, 0, 0, 1}, {0.75f, 0, 0, 1}, red, {0, 1, 0, 0.25, 0}},
        {"top right swaps", red, {1, 1}, {0.25f, 0, 0, 1}, {0.25f, 0, 0, 1}, red, {1, 1, 0, 0.25, 0.68}},
        // Secondary HSV (0, 0.75, 0.75); halfway blended both are (0, 0.875, 0.875).
        {"right half blends halfway",
         red,
         {0.75, 0.5},
         {0.75f, 0.1875f, 0.1875f, 1},
         {0.875f, 0.109375f, 0.109375f, 1},
         {0.875f, 0.109375f, 0.109375f, 1},
         {0.5, 0.75, 0.175, 0.375, 0.34}},
        {"outside the square: the nearest edge",
         red,
         {1.5, -1},
         {0.75f, 0, 0, 1},
         {0.75f, 0, 0, 1},
         red,
         {0, 1, 0, 0.25, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Blinn blinn(false);
        blinn.setColor(c.color);
        blinn.setColorUV(c.uv);
        expectColor(blinn.getSecondaryColor(), c.secondary);
        expectColor(blinn.getDiffuseColor(), c.diffuse);
        expectColor(blinn.getSpecularColor(), c.specular);
        expectTerms(blinn, c.terms);
    }
}

TEST(Blinn, TextureUVLeavesTheDerivedValues)
{
    Blinn blinn(false);
    blinn.setColor({0.9f, 0.3f, 0.1f, 1});
    blinn.setColorUV({0.8, 0.6});
    // Copies, not references: the getters return references into the material, and comparing those
    // later would compare the values with themselves.
    const Color diffuse = blinn.getDiffuseColor();
    const Color specular = blinn.getSpecularColor();
    const double gloss = blinn.getGloss();
    const double rolloff = blinn.getSpecRolloff();

    blinn.setTextureUV({0.3, 0.7});
    // The texture UV's u becomes the bump multiplier and its v the colour mix, unchanged.
    EXPECT_EQ(blinn.getBumpAMult(), 0.3);
    EXPECT_EQ(blinn.getColorMix(), 0.7);
    // Compared byte by byte, without the tolerance of expectColor(): a change of the texture UV
    // must not alter even the last bit of the derived colours.
    EXPECT_EQ(std::memcmp(&diffuse, &blinn.getDiffuseColor(), sizeof diffuse), 0);
    EXPECT_EQ(std::memcmp(&specular, &blinn.getSpecularColor(), sizeof specular), 0);
    EXPECT_EQ(blinn.getGloss(), gloss);
    EXPECT_EQ(blinn.getSpecRolloff(), rolloff);
}

class BlinnImages : public ::testing::Test {
protected:
    // A freshly generated id differs from the default one, so a test can tell a kept id from a
    // reset one.
    static vxOS::Uuid newId()
    {
        vxOS::Uuid id;
        id.generate();
        return id;
    }

    // Declared before `texture`, since members are constructed in order: the cache is in place
    // when the key is made and is destroyed after it.
    restest::TestCache installed;
    const akRES::ImageKey texture = mattest::keyOf(mattest::picture(2, 1, {{10, 20, 30, 255}, {40, 50, 60, 255}}));
};

TEST_F(BlinnImages, SettersSendModifiedOnceButSetReflection)
{
    const akRES::ImageKey image = texture;
    const vxOS::Uuid id = newId();
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture; the image and the id
        // reach them as arguments.
        void (*change)(Blinn&, const akRES::ImageKey&, const vxOS::Uuid&);
        int signals;
    } cases[] = {
        {"setColor",
         [](Blinn& b, const akRES::ImageKey&, const vxOS::Uuid&) {
             b.setColor({1, 0, 0, 1});
         },
         1},
        {"setColorUV",
         [](Blinn& b, const akRES::ImageKey&, const vxOS::Uuid&) {
             b.setColorUV({0.4, 0.4});
         },
         1},
        {"setTextureUV",
         [](Blinn& b, const akRES::ImageKey&, const vxOS::Uuid&) {
             b.setTextureUV({1, 1});
         },
         1},
        {"setTextureFlag", [](Blinn& b, const akRES::ImageKey&, const vxOS::Uuid&) { b.setTextureFlag(false); }, 1},
        {"setName", [](Blinn& b, const akRES::ImageKey&, const vxOS::Uuid&) { b.setName(L"Default"); }, 1},
        {"setTexture", [](Blinn& b, const akRES::ImageKey& k, const vxOS::Uuid& i) { b.setTexture(k, i); }, 1},
        {"clearTexture", [](Blinn& b, const akRES::ImageKey&, const vxOS::Uuid&) { b.clearTexture(); }, 1},
        {"setReflection", [](Blinn& b, const akRES::ImageKey& k, const vxOS::Uuid& i) { b.setReflection(k, i); }, 0},
        {"clearReflection", [](Blinn& b, const akRES::ImageKey&, const vxOS::Uuid&) { b.clearReflection(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new material, so clearTexture and clearReflection have nothing to
        // clear here and must still send the signal.
        Blinn blinn(false);
        SignalLog log(blinn.modifiedSignal());
        c.change(blinn, image, id);
        // The vector holds the material's address `signals` times: one entry for 1, empty for the
        // 0 of setReflection. A second signal from one call would fail as well.
        EXPECT_EQ(log.sent, std::vector<const akMAT::Material*>(c.signals, &blinn));
    }
}

TEST_F(BlinnImages, TextureBringsItsBumpMapAndClearingKeepsTheIds)
{
    const vxOS::Uuid textureId = newId();
    const vxOS::Uuid reflectionId = newId();
    const akRES::ImageKey reflection = mattest::keyOf(mattest::picture(1, 1, {{0, 0, 0, 255}}));
    Blinn blinn(false);
    blinn.setTexture(texture, textureId);
    blinn.setReflection(reflection, reflectionId);
    EXPECT_EQ(blinn.getTexture().shim(), texture.shim());
    EXPECT_EQ(blinn.getTextureId().compare(textureId), 0);
    EXPECT_EQ(blinn.getReflection().shim(), reflection.shim());
    EXPECT_EQ(blinn.getReflectionId().compare(reflectionId), 0);
    // Fatal on failure, because the key is dereferenced through shim() below.
    ASSERT_TRUE(blinn.getBumpMap());

    // One texture, one bump map, however many materials show it.
    Blinn other(true);
    other.setTexture(texture, newId());
    EXPECT_EQ(other.getBumpMap().shim(), blinn.getBumpMap().shim());

    // Clearing drops the keys, and the bump map goes with the texture, but both ids keep their
    // last values.
    blinn.clearTexture();
    blinn.clearReflection();
    EXPECT_FALSE(blinn.getTexture());
    EXPECT_FALSE(blinn.getBumpMap());
    EXPECT_FALSE(blinn.getReflection());
    EXPECT_EQ(blinn.getTextureId().compare(textureId), 0);
    EXPECT_EQ(blinn.getReflectionId().compare(reflectionId), 0);

    // An empty key counts as no texture, even with an id beside it, so no bump map is made.
    blinn.setTexture(akRES::ImageKey(), textureId);
    EXPECT_FALSE(blinn.getBumpMap());
}

// Copies a bump map's floats, two per pixel, row after row. The result is empty if the bump map
// has no image; the key itself must not be empty, as it is accessed unchecked.
std::vector<float> slopesOf(const akRES::ImageKey& bumpMap)
{
    const vx::Reference<vxImage::Image> image = bumpMap.access()->getImage();
    if (!image)
        return {};
    const float* floats = static_cast<const float*>(image->rawData());
    return std::vector<float>(floats, floats + 2 * image->width() * image->height());
}

// A slope is 0.5 plus half the difference of the grey levels on either side: left minus right,
// then below minus above. Flat areas therefore give 0.5. Neighbours wrap round the edges, so in
// the 3 x 3 case the last column of row 0 has the yellow pixel on its right and gets 0.5 - 1/3.
TEST_F(BlinnImages, BumpMapHoldsTheSlopesOfTheGreyLevels)
{
    const Byte4 black{0, 0, 0, 255};
    const Byte4 white{255, 255, 255, 255};
    const Byte4 yellow{255, 255, 0, 255};  // grey level 2/3
    // Half of yellow's grey level: (2/3 - 0) / 2, the slope next to the single yellow pixel.
    const float third = 1.0f / 3.0f;
    const struct {
        const char* name;
        int width, height;
        std::vector<Byte4> pixels;
        std::vector<float> slopes;  // pairs (horizontal, vertical), bottom row first
    } cases[] = {
        // Both neighbours of either column are the other column.
        {"2 x 2 wraps onto the same neighbour", 2, 2, {white, black, black, black}, std::vector<float>(8, 0.5f)},
        {"uniform", 3, 2, std::vector<Byte4>(6, {90, 30, 200, 7}), std::vector<float>(12, 0.5f)},
        {"3 x 3 around one pixel, wrapping",
         3,
         3,
         {yellow, black, black, black, black, black, black, black, black},
         {0.5f, 0.5f, 0.5f + third, 0.5f, 0.5f - third, 0.5f,  // row 0
          0.5f, 0.5f + third, 0.5f, 0.5f, 0.5f, 0.5f,          // row 1: below is the yellow pixel
          0.5f, 0.5f - third, 0.5f, 0.5f, 0.5f, 0.5f}},        // row 2: above wraps to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Blinn blinn(false);
        blinn.setTexture(mattest::keyOf(mattest::picture(c.width, c.height, c.pixels)), newId());
        const vx::Reference<vxImage::Image> image = blinn.getBumpMap().access()->getImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelType(), vxImage::PixelType_Float);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_FLOAT_EQ(image->recipWidth(), 1.0f / c.width);
        // The wrapping belongs to the computation of the slopes; the resulting image does not have
        // its own wrap flags set.
        EXPECT_FALSE(image->wrapU() || image->wrapV());
        const std::vector<float> slopes = slopesOf(blinn.getBumpMap());
        // Fatal on failure, as the loop indexes both vectors with the same counter.
        ASSERT_EQ(slopes.size(), c.slopes.size());
        for (size_t i = 0; i < slopes.size(); ++i)
            EXPECT_NEAR(slopes[i], c.slopes[i], 1e-6) << "float " << i;
    }
}

TEST_F(BlinnImages, BumpMapCountsBothFloatsOfEveryPixel)
{
    Blinn blinn(false);
    blinn.setTexture(texture, newId());
    const vx::Reference<vxImage::Image> image = blinn.getBumpMap().access()->getImage();
    ASSERT_TRUE(image);
    // Two floats of 4 bytes each. The texture is 2 x 1, so the pixels take 2 * 8 = 16 bytes, and
    // the size the shim reports is 32 more, 48.
    EXPECT_EQ(image->sizeofPixel(), 8);
    EXPECT_GE(image->numBytesUsed(), 2 * 8);
    EXPECT_EQ(blinn.getBumpMap().shim()->sizeInBytes(), 2u * 8 + 32);

    const std::vector<float> slopes = slopesOf(blinn.getBumpMap());
    const vx::Reference<vxImage::Image> copy(image->clone());
    EXPECT_EQ(copy->sizeofPixel(), 8);
    EXPECT_EQ(copy->width(), 2);
    const float* floats = static_cast<const float*>(copy->rawData());
    // Two pixels of two floats: a clone carries the slopes over, whereas cloneType() below is
    // checked just for the pixel size.
    EXPECT_EQ(std::vector<float>(floats, floats + 4), slopes);
    EXPECT_EQ(vx::Reference<vxImage::Image>(image->cloneType())->sizeofPixel(), 8);

    ASSERT_TRUE(copy->resize(3, 5));
    EXPECT_EQ(copy->width(), 3);
    EXPECT_EQ(copy->height(), 5);
    // The copy grows from 2 pixels to 3 * 5 = 15, which is 13 more at 8 bytes each, or 104 bytes.
    EXPECT_EQ(copy->numBytesUsed(), image->numBytesUsed() + 13 * 8);
    // 15 pixels hold 30 floats, so index 29 is the last one. Writing there relies on resize()
    // having counted both floats of a pixel.
    static_cast<float*>(copy->rawData())[2 * 15 - 1] = 1;  // the last float exists
    // A resize to zero width reports failure and also gives up the old pixels, so pointers from
    // rawData() must not be used after it.
    EXPECT_FALSE(copy->resize(0, 5));
    EXPECT_EQ(copy->rawData(), nullptr);
}

TEST_F(BlinnImages, TextureOtherThanRGBABytesHasNoBumpMapImage)
{
    vx::Reference<vxImage::TypedImage<float>> floats(new vxImage::TypedImage<float>);
    floats->resize(4, 4);
    Blinn blinn(false);
    blinn.setTexture(mattest::keyOf(floats), newId());
    // The key exists for this texture too, and only its image is missing, so code that uses a bump
    // map has to check getImage() as well as the key.
    ASSERT_TRUE(blinn.getBumpMap());
    EXPECT_FALSE(blinn.getBumpMap().access()->getImage());
}

TEST_F(BlinnImages, MakingTheBumpMapGivesBackTheRoomItTook)
{
    // Set before the texture, so that both setTexture() and the access() that fetches the bump map
    // run under this limit. Whatever they do to it in between, it must read 1 << 20 again
    // afterwards.
    installed.cache.setMemoryLimit(1 << 20);
    Blinn blinn(false);
    blinn.setTexture(texture, newId());
    blinn.getBumpMap().access();
    EXPECT_EQ(installed.cache.getMemoryLimit(), 1u << 20);
}

TEST(BlinnDebug, PrintsTheStoredValuesOnlyWhenItsChannelIsOn)
{
    Blinn blinn(false);
    blinn.setName(L"Default");
    blinn.setColor({1, 0.5f, 0.25f, 1});
    blinn.setTextureUV({0.125, 1});

    akSupport::Debug& debug = akSupport::Debug::getInstance();
    // Both printDebug() calls fall into one capture. The expected text contains the block once, so
    // the call made before the channel was enabled must have printed nothing.
    testing::internal::CaptureStdout();
    blinn.printDebug();
    debug.enable(akSupport::kDebugMaterials);
    blinn.printDebug();
    // The Debug instance is shared by the whole process; the channel is switched off again before
    // the check so that it does not stay on for other tests.
    debug.disable(akSupport::kDebugMaterials);
    // The diffuse colour equals the colour that was set, because the default colour UV has u =
    // 0.2, in the left half. The terms are the defaults for that point, as neither setColor() nor
    // setTextureUV() affects them.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "material name = Default\n"
                                                      "color uv = 0.200000 0.200000\n"
                                                      "diffuse rgb = 1.000000 0.500000 0.250000\n"
                                                      "gloss = 0.200000\n"
                                                      "specularity = 0.200000\n"
                                                      "rolloff = 0.560000\n"
                                                      "eccentricity = 0.650000\n"
                                                      "reflectivity = 0.136000\n"
                                                      "texture uv = 0.125000 1.000000\n");
}

}  // namespace
