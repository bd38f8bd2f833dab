/*
 * Checks how light rigs are read from property lists, turned into view matrices, written back and
 * loaded into the shadow lights. Small helpers build the lists, and lightOf() sends one through
 * the same conversion a stored rig takes, so most tests start from a dictionary and look at the
 * light that comes out. The last test skips the rig type and converts a dictionary straight into a
 * SculptShadows object. Nothing is shared between the tests, and no document or drawing is needed.
 */
#include "Modules/Sculpt/ui/tools/akUILightRig.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Framework/DataModel/gui/akDMGSculptShadows.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PList/akPLSTJSON.h"
#include "Framework/PList/akPLSTScalar.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using Entries = std::initializer_list<std::pair<const char*, akPLST::ItemRef>>;

// The entries are read only during the call, since an initializer list does not outlive the
// expression that made it. Its elements are const, so the values are copied as references and not
// moved out.
akPLST::ItemRef dict(Entries entries)
{
    vx::Reference<akPLST::Dictionary> dictionary = new akPLST::Dictionary;
    for (const auto& [key, value] : entries)
        dictionary->insert(key, value);
    return dictionary;
}
akPLST::ItemRef numbers(std::initializer_list<double> values)
{
    vx::Reference<akPLST::Array> array = new akPLST::Array;
    for (double value : values)
        array->insert(new akPLST::Double(value));
    return array;
}
akPLST::ItemRef number(double value)
{
    return new akPLST::Double(value);
}
akPLST::ItemRef boolean(bool value)
{
    return new akPLST::Bool(value);
}

// Conversion starts from a default light and overwrites what the dictionary names, so an empty
// list of entries gives the defaults.
akUI::LightDefinition lightOf(Entries entries)
{
    akUI::LightDefinition light;
    akPLST::convert(light, dict(entries));
    return light;
}

// Compares element by element and names the one that differs. The tolerance covers rounding in the
// sines and cosines: the cosine of 90 degrees, for one, comes out near 6e-17 and not as 0.
void expectNear(const vxLinear::AffineMatrix& a, const vxLinear::AffineMatrix& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-12) << "row " << r << ", column " << c;
}

TEST(LightRig, ALightDictionaryReadsEveryKeyAndMissingKeysKeepTheirDefaults)
{
    const akUI::LightDefinition full = lightOf({{"color", numbers({0.5, 0.25, 1, 0.75})},
                                                {"yup", boolean(false)},
                                                {"rotate", numbers({10, 20, 30})},
                                                {"intensity", number(0.7)},
                                                {"shadowFactor", number(0.3)}});
    // These values are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(full.color.red, 0.5f);
    EXPECT_EQ(full.color.green, 0.25f);
    EXPECT_EQ(full.color.alpha, 0.75f);
    EXPECT_FALSE(full.yup);
    EXPECT_EQ(full.rotate, vxLinear::Vector(10, 20, 30));
    // Kept as 32-bit floats: not the double 0.7.
    EXPECT_EQ(full.intensity, 0.7f);
    EXPECT_EQ(full.shadowFactor, 0.3f);

    // The comparison alone would hold for any defaults, so the lines after it pin down the actual
    // values.
    EXPECT_EQ(lightOf({}), akUI::LightDefinition());
    const akUI::LightDefinition empty;
    EXPECT_EQ(empty.color.alpha, 1.0f) << "opaque black";
    EXPECT_TRUE(empty.yup);
    EXPECT_EQ(empty.intensity, 1.0f);
    EXPECT_EQ(empty.shadowFactor, 1.0f);
}

TEST(LightRig, YupReadsBooleansAndNumbers)
{
    // A number counts as true when it is not zero. The -0.5 matters: cut to an integer it would
    // become 0 and read as false. The text "no" leaves yup true, which is also what a light starts
    // with.
    const struct {
        akPLST::ItemRef value;
        bool yup;
    } cases[] = {
        {number(0), false},      {number(2), true},     {number(-0.5), true},
        {boolean(false), false}, {boolean(true), true}, {new akPLST::String("no"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lightOf({{"yup", c.value}}).yup, c.yup) << akPLST::asJSON(c.value).asChar();
}

TEST(LightRig, TheViewTurnsUpToYThenByTheAnglesAboutZYAndX)
{
    // The base case: without the turn for yup and with all angles zero, the view must leave
    // everything where it is.
    vxLinear::AffineMatrix identity;
    expectNear(lightOf({{"yup", boolean(false)}, {"rotate", numbers({0, 0, 0})}}).view(), identity);

    // yup is left out below and so is true, which puts a quarter turn about X into the view even
    // when all angles are zero.
    vxLinear::AffineMatrix quarter;
    quarter.rotateX(vxLinear::toRadians(90));
    expectNear(lightOf({{"rotate", numbers({0, 0, 0})}}).view(), quarter);

    // The angles are stored in the order x, y, z but applied after the quarter turn as z, y, x:
    // 30, then 20, then 10 degrees. Rotations do not commute and the three angles differ, so a
    // swapped axis or a changed order gives another matrix.
    vxLinear::AffineMatrix turned = quarter;
    turned.rotateZ(vxLinear::toRadians(30));
    turned.rotateY(vxLinear::toRadians(20));
    turned.rotateX(vxLinear::toRadians(10));
    expectNear(lightOf({{"rotate", numbers({10, 20, 30})}}).view(), turned);
}

TEST(LightRig, RigsSurviveTheRoundTripThroughTheirDictionaries)
{
    // Each light leaves out different keys, so defaults have to survive the trip as well as given
    // values. Intensities such as 0.7 are not exact as floats, but a float widened to a double and
    // narrowed again is the same float, so exact equality can be asked for.
    akUI::LightRig rig;
    rig.lights[0] =
        lightOf({{"color", numbers({1, 0.9, 0.8, 1})}, {"rotate", numbers({-40, 0, 35})}, {"intensity", number(0.7)}});
    rig.lights[1] =
        lightOf({{"color", numbers({0.2, 0.3, 0.5, 1})}, {"yup", boolean(false)}, {"rotate", numbers({0, 15, -120})}});
    rig.lights[2] =
        lightOf({{"rotate", numbers({5, 0, 180})}, {"intensity", number(0.33)}, {"shadowFactor", number(0.1)}});

    akPLST::ItemRef item;
    akPLST::convert(item, rig);
    akUI::LightRig back;
    akPLST::convert(back, item);
    EXPECT_EQ(back, rig);

    // And the dictionary itself comes back unchanged from its values.
    akPLST::ItemRef again;
    // Compares the lists themselves this time, which would also show a difference that the
    // comparison of two rigs does not look at.
    akPLST::convert(again, back);
    EXPECT_TRUE(akPLST::congruentOrNull(item, again));
}

TEST(LightRig, ARigLoadsIntoTheThreeLightsInOrder)
{
    vx::Reference<akDMG::SculptShadows> shadows = new akDMG::SculptShadows;
    akPLST::convert(*shadows,
                    dict({{"light1", dict({{"color", numbers({1, 0, 0, 1})}, {"shadowFactor", number(0.7)}})},
                          {"light2", dict({{"color", numbers({0, 1, 0, 1})}, {"intensity", number(0.5)}})},
                          {"light3", dict({{"color", numbers({0, 0, 1, 1})}, {"shadowFactor", number(0.25)}})}}));
    // The factor is held as a float and returned as a double, so it equals 0.7f widened, about
    // 0.69999999, and not the double 0.7.
    EXPECT_EQ(shadows->getLight(0)->shadowFactor(), double(0.7f));
    EXPECT_EQ(shadows->getLight(0)->colorWithIntensity().red, 1.0f);
    // Colour times intensity: green 1 times 0.5 is 0.5. The other two lights name no intensity and
    // keep their full channel, as the default is 1.
    EXPECT_EQ(shadows->getLight(1)->colorWithIntensity().green, 0.5f);
    EXPECT_EQ(shadows->getLight(1)->shadowFactor(), 1.0);
    EXPECT_EQ(shadows->getLight(2)->colorWithIntensity().blue, 1.0f);
    EXPECT_EQ(shadows->getLight(2)->shadowFactor(), 0.25);

    // What is no rig, or a rig without a light, leaves the lights alone.
    akPLST::convert(*shadows, numbers({1, 2, 3}));
    // The keys count from 1 and getLight() from 0, so "light2" is light 1. Its factor goes from
    // 1.0 to 0.5 while the lights the dictionary does not name keep 0.7f and 0.25.
    akPLST::convert(*shadows, dict({{"light2", dict({{"shadowFactor", number(0.5)}})}}));
    EXPECT_EQ(shadows->getLight(0)->shadowFactor(), double(0.7f));
    EXPECT_EQ(shadows->getLight(1)->shadowFactor(), 0.5);
    EXPECT_EQ(shadows->getLight(2)->shadowFactor(), 0.25);
}

}  // namespace
