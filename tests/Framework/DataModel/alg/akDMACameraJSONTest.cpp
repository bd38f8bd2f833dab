/*
 * Tests the dictionary that describes the current camera and the JSON text printed from it. The
 * camera comes from the service table, so a document has to be published before the call. Helpers
 * turn dictionary entries into number vectors, compared within 1e-12 where the values are computed
 * and exactly for the world axes.
 */
#include "Framework/DataModel/alg/akDMACameraJSON.h"

#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTJSON.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using namespace akDMDTest;

vx::vector<double> numbers(const akPLST::Dictionary& dictionary, const char* key)
{
    vx::vector<double> values;
    akPLST::convert(values, dictionary.find(key));
    return values;
}

std::vector<double> plain(const vx::vector<double>& values)
{
    return {values.begin(), values.end()};
}

void expectNear(const vx::vector<double>& values, const std::vector<double>& expected)
{
    // A size mismatch leaves this helper before the loop can index past the shorter list; the
    // calling test still goes on.
    ASSERT_EQ(values.size(), static_cast<int>(expected.size()));
    for (int i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-12);
}

TEST_F(DataModelTest, TheDefaultViewIsDescribedWithTheWorldsAxes)
{
    services.publish(newDocument());
    const vx::Reference<akPLST::Dictionary> description = akDMA::getCameraAsJSON();
    EXPECT_EQ(description->size(), 3);
    double version = 0;
    akPLST::convert(version, description->find("version"));
    EXPECT_EQ(version, 1.0);

    const auto* camera = dynamic_cast<const akPLST::Dictionary*>(description->find("camera").get());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->size(), 4);
    expectNear(numbers(*camera, "eye"), {1, 2.5, 4});
    const double length = std::sqrt(1 + 2.5 * 2.5 + 16);
    expectNear(numbers(*camera, "view"), {-1 / length, -2.5 / length, -4 / length});
    // Up is the world's z axis less its part along the view. With the eye at (1, 2.5, 4) and
    // squared length 23.25, that is (0, 0, 1) - 4/23.25 * (1, 2.5, 4), which scales to (-4, -10,
    // 7.25).
    const double upLength = std::sqrt(4 * 4 + 10 * 10 + 7.25 * 7.25);
    expectNear(numbers(*camera, "up"), {-4 / upLength, -10 / upLength, 7.25 / upLength});
    double fov = 0;
    akPLST::convert(fov, camera->find("fov"));
    EXPECT_NEAR(fov, 55 * M_PI / 180, 1e-12);

    const auto* world = dynamic_cast<const akPLST::Dictionary*>(description->find("world").get());
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(plain(numbers(*world, "up")), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(plain(numbers(*world, "front")), (std::vector<double>{0, -1, 0}));

    // Keys print sorted.
    const std::string text = akPLST::asJSON(description).asChar();
    EXPECT_LT(text.find("\"camera\""), text.find("\"version\""));
    EXPECT_LT(text.find("\"version\""), text.find("\"world\""));
    EXPECT_LT(text.find("\"eye\""), text.find("\"fov\""));
}

TEST_F(DataModelTest, DescribingTheViewNeedsACamera)
{
    // The fixture's service table starts with no document, hence no camera to find.
    EXPECT_THROW(akDMA::getCameraAsJSON(), std::runtime_error);
}

}  // namespace
