/*
 * Checks the modelling plane, the follower that turns it towards the camera and the drawer that
 * shows it. The planes object holds the plane and its visibility and signals changes; the follower
 * sets its normal in response to camera modifications, and the drawer reads it each time draw() is
 * called. The fixture installs the view's services in the current table and counts the signals.
 */
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundingBox.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/gui/akDMGModelingPlanesDraw.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Support/akSupportDebug.h"
#include "akDMGServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

/// Counts the planes' change signals.
struct PlaneSignals {
    void onChanged(akDMG::ModelingPlanes&) { ++count; }
    int count = 0;
};

class ModelingPlanesTest : public akDMDTest::DataModelTest {
protected:
    ModelingPlanesTest() : document(newProject())
    {
        view.install(services.table);
        view.planes.sigChanged.addCallback(
            new vxRTB::FunctionArgMember<akDMG::ModelingPlanes&, PlaneSignals>(&signals, &PlaneSignals::onChanged),
            client);
    }

    /// Moves the document camera through a modification, as the view does.
    void moveCamera(const vxLinear::Point& eye)
    {
        akDMD::Camera* camera = document->camera();
        akDMD::TypedMod<akDMD::Camera> mod(camera);
        // The first point is the origin, so the eye's coordinates also give the line of sight, and
        // the cases below can be read straight from them.
        camera->setWorldToEye(vxLinear::Point(0, 0, 0), eye, vxLinear::Normal(0, 0, 1));
        mod.send();
    }

    akDMD::Document* document;
    dmgtest::ViewServices view{services.txn};
    PlaneSignals signals;
    // Declared last and therefore destroyed first, which ends the connection before the counter
    // and the planes go.
    vxRTB::SignalClient client;
};

TEST_F(ModelingPlanesTest, ANewPlaneIsTheVisibleSymmetryPlane)
{
    const akDMG::ModelingPlanes planes;
    // The axes are right-handed: x as the normal crossed with y as u gives z as v.
    const vxLinear::ParamPlane& plane = planes.getParamPlane();
    EXPECT_EQ(plane.mOrigin, vxLinear::Point(0, 0, 0));
    EXPECT_EQ(plane.mNormal, vxLinear::Normal(1, 0, 0));
    EXPECT_EQ(plane.mU, vxLinear::Vector(0, 1, 0));
    EXPECT_EQ(plane.mV, vxLinear::Vector(0, 0, 1));
    EXPECT_TRUE(planes.isVisible());
}

TEST_F(ModelingPlanesTest, SettingThePlaneAlwaysSignalsAndVisibilityOnlyOnAChange)
{
    // The plane is visible from the start, so this call changes nothing and must not signal.
    view.planes.setVisibility(true);
    EXPECT_EQ(signals.count, 0);
    // Setting the very same plane still signals, so a listener must not take the signal as proof
    // of a new value.
    view.planes.setPlane(view.planes.getPlane());
    EXPECT_EQ(signals.count, 1);
    view.planes.setVisibility(false);
    view.planes.setVisibility(false);
    EXPECT_EQ(signals.count, 2);
    EXPECT_FALSE(view.planes.isVisible());

    // The axes are derived: u in the plane, v = normal × u.
    view.planes.setPlane(vxLinear::Plane(vxLinear::Point(1, 2, 3), vxLinear::Normal(0, 0, 1)));
    const vxLinear::ParamPlane& plane = view.planes.getParamPlane();
    EXPECT_EQ(plane.mOrigin, vxLinear::Point(1, 2, 3));
    // Which u is chosen is left open; it only has to lie in the plane and have a length.
    EXPECT_NEAR(dot(plane.mU, plane.mNormal), 0, 1e-12);
    EXPECT_GT(plane.mU.length(), 0);
    const vxLinear::Vector v = cross(plane.mNormal, plane.mU);
    EXPECT_EQ(plane.mV, v);
}

TEST_F(ModelingPlanesTest, ThePlaneTurnsToTheAxisThatFacesTheView)
{
    // The largest coordinate by absolute value picks the axis, and the normal always points along
    // its positive side: -9 in x gives (1, 0, 0). The rows run in sequence, and the tie (5, 5, 1)
    // comes while the normal is z, so a tie goes to the earlier axis and not to the one before the
    // move.
    struct Case {
        vxLinear::Point eye;
        vxLinear::Normal normal;
    } const cases[] = {
        {{1, 9, 2}, {0, 1, 0}}, {{-9, 1, 2}, {1, 0, 0}},
        {{1, 2, 9}, {0, 0, 1}}, {{5, 5, 1}, {1, 0, 0}},  // x and y alike: x is kept
        {{1, 5, 5}, {0, 1, 0}},                          // y and z alike: y is kept
    };
    // Must stay alive through the loop, as it is what reacts to the camera's modifications.
    akDMG::ModelingPlanesFromView follower(view.planes, *document->camera());
    // Moves the origin away from zero, so that the loop can show that a turn changes the normal
    // and leaves the origin alone.
    view.planes.setPlane(vxLinear::Plane(vxLinear::Point(1, 2, 3), view.planes.getPlane().mNormal));
    for (const Case& c : cases) {
        moveCamera(c.eye);
        EXPECT_EQ(view.planes.getPlane().mNormal, c.normal) << c.eye.mX << "," << c.eye.mY << "," << c.eye.mZ;
        EXPECT_EQ(view.planes.getPlane().mOrigin, vxLinear::Point(1, 2, 3));
    }
}

TEST_F(ModelingPlanesTest, TheDrawerShowsASquareCentredOnThePlaneWhileItIsVisible)
{
    akDMG::ModelingPlanesDraw drawer(view.planes);
    view.planes.setPlane(vxLinear::Plane(vxLinear::Point(1, 2, 3), vxLinear::Normal(0, 1, 0)));
    drawer.draw();
    const std::vector<akGR::DrawItem*> squares = view.scene->named("ModellingPlane");
    ASSERT_EQ(squares.size(), 1u);
    const akGR::DrawItem& item = *squares[0];
    EXPECT_EQ(item.mType, 2);
    EXPECT_EQ(item.mDepthInteraction, akGR::kDepthXRay);
    EXPECT_FALSE(item.mPickable);
    EXPECT_FLOAT_EQ(item.mColor.alpha, 0.99f);
    EXPECT_TRUE(item.getMaterial());

    auto* geometry = dynamic_cast<akGR::CompactMeshGeometry*>(item.getGeometry().get());
    ASSERT_TRUE(geometry);
    vxGeom::BoundingBox box;
    vxGeom::meshBoundingBox(*geometry->getMesh(), box);
    const float* lo = box.mMin;
    const float* hi = box.mMax;
    // The normal is y, so the square is flat in y and lies at the origin's y = 2.
    EXPECT_NEAR(hi[1] - lo[1], 0, 1e-5);
    EXPECT_NEAR(lo[1], 2, 1e-5);
    // The two axes within the plane. With a side of 10 around (1, 2, 3), x runs from -4 to 6 and z
    // from -2 to 8.
    for (int a : {0, 2}) {
        EXPECT_NEAR(hi[a] - lo[a], 10, 1e-4) << a;
        EXPECT_NEAR((hi[a] + lo[a]) / 2, a == 0 ? 1 : 3, 1e-4) << a;
    }

    view.planes.setVisibility(false);
    // Hiding the plane takes effect through this call, which has to remove the square drawn
    // before.
    drawer.draw();
    EXPECT_TRUE(view.scene->named("ModellingPlane").empty());
}

TEST_F(ModelingPlanesTest, WithoutADrawSystemTheDrawerDrawsNothingAndSaysSo)
{
    akDMG::ModelingPlanesDraw drawer(view.planes);
    // The drawer was made while the services were there, so this shows that it looks them up at
    // each draw() and does not hold on to the first ones.
    services.publish(document);  // the table without the view's services
    akSupport::Debug::getInstance().enable(akSupport::kDebugGraphicsDraw);
    vxTest::OutputCapture output;
    drawer.draw();
    const std::string log = output.text();
    akSupport::Debug::getInstance().disable(akSupport::kDebugGraphicsDraw);
    EXPECT_NE(log.find("modelling plane is not drawn"), std::string::npos) << log;
    EXPECT_TRUE(view.scene->items.empty());
}

}  // namespace
