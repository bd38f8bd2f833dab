#include "Apps/Plasmor/Module/ui/akUIPlasmorElements.h"
#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDisplayUnits.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "akAppModuleTestHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using akSupport::Context;

class AppModuleTest : public testing::Test {
protected:
    akGR::DrawSettings drawSettings()
    {
        Context call(host.app.get(), Context::Const);
        auto* pipeline = dynamic_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
        return pipeline->getDrawSettings();
    }
    vxLinear::AffineMatrix worldToEye() const
    {
        vxLinear::AffineMatrix m;
        host.model()->camera()->get().getWorldToEye(m);
        return m;
    }
    vxLinear::Point pointOfInterest()
    {
        Context call(host.app.get(), Context::Const);
        return akSupport::ci().get<akUI::CameraEventClient>()->pointOfInterest();
    }
    apptest::AppHost host;
};

void expectNear(const vxLinear::AffineMatrix& a, const vxLinear::AffineMatrix& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-9) << r << "," << c;
}

TEST_F(AppModuleTest, StartUpFilesTheFunctionsInTheirModesAndTheThreeTools)
{
    struct Named {
        const char* name;
        Context::Mode mode;
    };
    for (const Named& n :
         {Named{"setViewportPixelsPerInch", Context::Bare}, Named{"initializeWithStartingSkeleton", Context::Momentary},
          Named{"ImpToSculptAsync", Context::InteractionPerform}, Named{"lookAt", Context::Momentary},
          Named{"updateSculptConversionTime", Context::ConstWithRedraw}}) {
        const akUI::Function entry = host.app->functionTable()->find(n.name);
        ASSERT_TRUE(entry.valid()) << n.name;
        EXPECT_EQ(entry.mode(), n.mode) << n.name;
    }
    // Started again on the same broadcaster, the module connects nothing
    // more: a second elements handler would make elements that no document
    // owns, which the leak checker reports.
    {
        Context call(host.app.get(), Context::Const);
        akUI::initializeAppUI();
        akUI::initializeAppTools();
    }
    host.app->newDocument();
    const int objects = int(host.model()->getObjects().size());
    for (const char* tool : {"Empty", "Debug", "Performance", "Debug", "Empty"}) {
        host.call("invokeTool", vxString::CString(tool));
        EXPECT_EQ(std::string(host.document()->getCurrentTool().asChar()), tool);
    }
    // The start project once, however often "Debug" is invoked, and the
    // performance tool's one sphere.
    ASSERT_EQ(host.count<akDMD::Skeleton>(), 1);
    EXPECT_GT(host.find<akDMD::Skeleton>()->numVertices(), 0);
    EXPECT_EQ(int(host.model()->getObjects().size()), objects + 2);
}

TEST_F(AppModuleTest, ElementsDrawTheApplicationsPassesWithLinesSizedByThePixelDensity)
{
    akGR::DrawSettings settings = drawSettings();
    std::set<int> shown;
    for (int item = 0; item < akGR::DrawSettings::kNumSceneItems; ++item)
        if (settings.isEnabled(akGR::DrawSettings::SceneItem(item)))
            shown.insert(item);
    EXPECT_EQ(shown, (std::set<int>{0, 3, 5, 6, 9, 10, 11, 12}));
    EXPECT_TRUE(settings.getBackground());
    EXPECT_FLOAT_EQ(settings.mLineWidth, 132.0f / 81.5f);
    {
        Context call(host.app.get(), Context::Const);
        EXPECT_FALSE(akSupport::ci().get<akDMG::ModelingPlanes>()->isVisible());
        EXPECT_TRUE(akSupport::ci().get<akUI::PlasmorElements>());
    }

    host.call("setViewportPixelsPerInch", 163);
    EXPECT_DOUBLE_EQ(akSupport::getDisplayDPI(), 163);
    EXPECT_FLOAT_EQ(drawSettings().mLineWidth, 132.0f / 81.5f) << "an existing view keeps its lines";
    host.app->newDocument();
    EXPECT_FLOAT_EQ(drawSettings().mLineWidth, 2.0f);
    akSupport::setDisplayDPI(132);
}

TEST_F(AppModuleTest, TheStartingSkeletonReplacesTheFigureAndResetsTheCamera)
{
    for (int round = 0; round < 2; ++round) {
        host.call("initializeWithStartingSkeleton");
        EXPECT_EQ(host.count<akDMD::Skeleton>(), 1) << round;
        EXPECT_GT(host.find<akDMD::Skeleton>()->numVertices(), 0);
    }
    vxLinear::AffineMatrix expected(1.0);
    expected.rotateX(-M_PI / 2);
    expected.translate(1.0, 65.0, 1.0);
    expectNear(worldToEye(), expected);
    EXPECT_EQ(pointOfInterest(), vxLinear::Point::origin);
}

TEST_F(AppModuleTest, LookAtFramesTheSceneAtOnceOrOverHalfASecond)
{
    host.call("initializeWithStartingSkeleton");
    host.timers->runIdlePass();  // the figure's draw items
    vxLinear::AffineMatrix framed;
    vxLinear::Point centre;
    {
        Context call(host.app.get(), Context::Const);
        framed = akUI::computeViewAndFit(host.model()->camera()->get().getViewVector());
        centre = akUI::sceneCenter();
    }
    const vxLinear::AffineMatrix start = worldToEye();
    host.call("lookAt", true);
    EXPECT_EQ(pointOfInterest(), centre);
    expectNear(worldToEye(), start);
    host.timers->advance(0.6);
    host.timers->runIdlePass();
    expectNear(worldToEye(), framed);

    host.call("initializeWithStartingSkeleton");
    host.call("lookAt", false);
    expectNear(worldToEye(), framed);
    EXPECT_EQ(pointOfInterest(), centre);
}

TEST_F(AppModuleTest, TheConversionTimeReportChangesNothingAndRedraws)
{
    const int objects = int(host.model()->getObjects().size());
    EXPECT_EQ(host.redrawsDuring([this] { host.call("updateSculptConversionTime", 2.5); }), 1);
    EXPECT_EQ(int(host.model()->getObjects().size()), objects);
}

TEST_F(AppModuleTest, ThePerformanceToolLaysItsSpheresOutInRowsOfFive)
{
    struct Case {
        const char* count;
        int spheres;
    };
    for (const Case& c : {Case{"0", 0}, Case{"7", 7}}) {
        host.app->newDocument();
        uihost::ScopedEnv env("AK_PERF_NUM_MESHES", c.count);
        host.call("invokeTool", vxString::CString("Performance"));
        std::vector<vxLinear::Point> centres;
        for (const akDMD::Object* object : host.model()->getObjects())
            if (const auto* mesh = object->findAttribute<akDMD::Mesh>()) {
                const vxGeom::CompactMesh& sphere = *mesh->getSubMesh(0);
                const int n = sphere.getNumVertices();
                vxLinear::Point sum(0, 0, 0);
                for (int v = 0; v < n; ++v) {
                    const vxGeom::MeshVertex& p = sphere.getVertices()[v];
                    sum += vxLinear::Vector(p.mX / n, p.mY / n, p.mZ / n);
                }
                centres.push_back(sum);
            }
        ASSERT_EQ(int(centres.size()), c.spheres) << c.count;
        if (c.spheres == 0)
            continue;
        const double d = std::sqrt(12.0);  // the diagonal of a unit sphere's box
        const vxLinear::Point expected[] = {{0, 0, 0},     {d, 0, 0}, {2 * d, 0, 0}, {3 * d, 0, 0},
                                            {4 * d, 0, 0}, {0, d, 0}, {d, d, 0}};
        for (int i = 0; i < c.spheres; ++i)
            EXPECT_NEAR(vxLinear::distance(centres[i], expected[i]), 0, 1e-3) << i;
    }
}

}  // namespace
