/*
 * Checks how large a print may be and how the printing options, designers and percent coding are
 * read. The largest scale comes from pairing a design's box with the limits of the chosen
 * material, converted to the global unit setting, and the chosen scale is lowered to it when the
 * material changes. Tests that rely on the unit set it first, as it is shared by the whole
 * process. An empty result means the scale cannot be worked out, which differs from a scale of 0.
 */
#include "Zuvoroda/Designs/Designer.h"
#include "Zuvoroda/Designs/PercentCoding.h"
#include "Zuvoroda/Designs/PrintingOptions.h"

#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"
#include "Zuvoroda/Designs/DesignTestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using designtest::json;

using PrintingOptionsTest = zuvorodatest::ClientTest;

// An empty argument leaves that side without a limit, which is not the same as a limit of 0.
vx::Reference<OrderMaterial> material(std::optional<double> x, std::optional<double> y, std::optional<double> z)
{
    vx::Reference<OrderMaterial> limits(new OrderMaterial);
    limits->max_x = x;
    limits->max_y = y;
    limits->max_z = z;
    return limits;
}

}  // namespace

TEST_F(PrintingOptionsTest, TheLargestScalePairsSortedSizesWithSortedLimits)
{
    Constants::setUnitSettings(1);
    PrintingOptions options;
    EXPECT_EQ(options.maxScale(10, 4, 2), 0.0) << "no material";
    options.orderMaterial = material(20, 30, 8);
    // Sorted, 10, 4, 2 meet 30, 20, 8: the ratios 3, 5 and 4 leave 3. Paired as given, 20/10 would
    // have allowed just 2.
    EXPECT_DOUBLE_EQ(*options.maxScale(10, 4, 2), 3.0);
    // A flat side never limits the scale.
    EXPECT_DOUBLE_EQ(*options.maxScale(0, 4, 2), 30.0 / 4);
    // Setting 0 counts in inches, so the same 3 becomes 3 / 2.54, about 1.18.
    Constants::setUnitSettings(0);
    EXPECT_NEAR(*options.maxScale(10, 4, 2), 3 / 2.54, 1e-9);

    options.orderMaterial = material({}, {}, {});
    // A material with no limit at all gives 0, while one with some limits missing gives no value,
    // as the next test shows.
    EXPECT_EQ(options.maxScale(10, 4, 2), 0.0);
}

TEST_F(PrintingOptionsTest, IncompleteLimitsOrBoxGiveNoLargestScale)
{
    PrintingOptions options;
    options.scale = 5;
    options.updateMaterial(material(20, {}, 8), 10, 4, 2);
    EXPECT_EQ(options.maxScale(10, 4, 2), std::nullopt);
    // With no largest scale known, changing the material leaves the chosen scale alone.
    EXPECT_EQ(options.scale, 5.0);
    options.orderMaterial = material(20, 30, 8);
    EXPECT_EQ(options.maxScale(10, {}, 2), std::nullopt);
}

TEST_F(PrintingOptionsTest, ChangingTheMaterialOnlyLowersTheScale)
{
    Constants::setUnitSettings(1);
    PrintingOptions options;
    options.scale = 2;
    options.updateMaterial(material(20, 30, 8), 10, 4, 2);
    // The limit is 3 here, so 2 is not raised to it; the 5 set next is lowered.
    EXPECT_EQ(options.scale, 2.0);
    options.scale = 5;
    options.updateMaterial(material(20, 30, 8), 10, 4, 2);
    EXPECT_EQ(options.scale, 3.0);
    options.updateMaterial(material({}, {}, {}), 10, 4, 2);
    // No limits make the largest scale 0, and the chosen scale follows it down.
    EXPECT_EQ(options.scale, 0.0);
    options.scale = 1;
    options.updateUnit(QStringLiteral("in"), QStringLiteral("cm"));
    // The scale is a length in the given unit, so changing from inches to centimetres multiplies 1
    // by 2.54.
    EXPECT_DOUBLE_EQ(*options.scale, 2.54);
}

TEST_F(PrintingOptionsTest, ABoxSizeThatIsNoNumberFitsNoMaterial)
{
    Constants::setUnitSettings(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PrintingOptions options;
    options.orderMaterial = material(20, 30, 8);
    // Comparisons with NaN are false, so a plain minimum could let it through or skip it. The
    // result has to be a definite 0, which then also pulls the scale of 5 down.
    EXPECT_EQ(options.maxScale(10, nan, 2), 0.0);
    options.scale = 5;
    options.limitScale(nan, nan, nan);
    EXPECT_EQ(options.scale, 0.0);
}

TEST_F(PrintingOptionsTest, ExtendedInformationFillsTheOptions)
{
    Constants::setUnitSettings(1);
    PrintingOptions options;
    options.setFromJSONDict(json(R"({"materials":[
        {"product":6,"name":"White","is_default":true,"max_x":20,"ambient_r":0.5,"diffuse_g":0.25,"envmap":true},
        {"product":26,"name":"Colour","color":true,"is_default":true}],
      "price_url":"/en/api/design/price/","fixed_size":true,"size":null,
      "designer_scale":1,"designer_unit":"mm"})"));
    ASSERT_EQ(options.availableMaterials.size(), 2);
    EXPECT_EQ(options.orderMaterial, options.availableMaterials[1]) << "the last default wins";
    EXPECT_EQ(options.priceURL, "https://" + Zuvoroda::singleton().server() + "/en/api/design/price/");
    EXPECT_TRUE(options.hasConstraint);
    EXPECT_EQ(options.sizeId, std::nullopt);
    // The designer's 1 mm is stored in the current unit, centimetres, as 0.1.
    EXPECT_DOUBLE_EQ(*options.scale, 0.1);

    const OrderMaterial& white = *options.availableMaterials[0];
    EXPECT_EQ(white.identifier, 6);
    EXPECT_TRUE(white.useMaterial);
    EXPECT_EQ(white.max_x, 20.0);
    EXPECT_EQ(white.max_y, std::nullopt);
    EXPECT_FLOAT_EQ(white.viewerMaterial.ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(white.viewerMaterial.diffuse.g, 0.25f);
    EXPECT_EQ(white.viewerMaterial.envmap, 1u);
    const OrderMaterial& colour = *options.availableMaterials[1];
    // A material marked with "color" switches useMaterial off; the white one without that key has
    // it on.
    EXPECT_FALSE(colour.useMaterial);
    for (const _fcolor_& c : {colour.viewerMaterial.ambient, colour.viewerMaterial.diffuse,
                              colour.viewerMaterial.specular, colour.viewerMaterial.transmit})
        EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(colour.viewerMaterial.emissive.r + colour.viewerMaterial.emissive.g + colour.viewerMaterial.emissive.b, 0);
    EXPECT_EQ(colour.viewerMaterial.normalmap.type, 0);

    options.setFromJSONDict(json(R"({"materials":[{"product":7}],"size":12})"));
    // The pointers are compared, so the options must still hold the very object chosen before,
    // although the new list does not contain a default.
    EXPECT_EQ(options.orderMaterial.get(), &colour) << "no default keeps the choice";
    EXPECT_EQ(options.sizeId, 12.0);
}

TEST(PercentCodingTest, DecodesAndEncodesAsUTF8)
{
    EXPECT_EQ(percentDecodeString(QStringLiteral("a+b%20c")), QStringLiteral("a b c"));
    EXPECT_EQ(percentDecodeString(QStringLiteral("%C3%A9")), QStringLiteral("\u00e9"));
    // C3 opens a two-byte UTF-8 sequence; without its second byte there is no text to return.
    EXPECT_EQ(percentDecodeString(QStringLiteral("%C3")), std::nullopt);
    EXPECT_EQ(percentEncodeString(QStringLiteral("a/b c")), QStringLiteral("a%2Fb%20c"));
    // Dots and brackets are escaped too, and the accented letter becomes its two UTF-8 bytes.
    EXPECT_EQ(percentEncodeString(QStringLiteral("x.y(\u00e9)")), QStringLiteral("x%2Ey%28%C3%A9%29"));
}

TEST(DesignerTest, ADesignerListReadsEachEntry)
{
    const auto designers = Designer::fromJSONResponse(
        QStringLiteral(R"({"12":{"name":"Ada","picture":"/p.png","description":"Rings"}})"));
    ASSERT_EQ(designers.size(), 1);
    // The number comes from the entry's key, "12", not from a field inside it.
    EXPECT_EQ(designers[0]->user_id, 12);
    EXPECT_EQ(designers[0]->name, QStringLiteral("Ada"));
    EXPECT_EQ(designers[0]->imageURL, QStringLiteral("/p.png"));
    EXPECT_EQ(designers[0]->descr, QStringLiteral("Rings"));
    EXPECT_TRUE(Designer::fromJSONResponse(QStringLiteral("[1]")).isEmpty());
}
