/*
 * Drives the chart picking tool with synthetic mouse events and checks the panel that shows the
 * picked chart's UV layout. SetUp starts the tool on a cube; each test clicks at a pixel and
 * compares the panel's frame and mesh with what a ray through the same pixel finds. The expected
 * chart comes from the sculpt mesh itself, so the tests assume no chart numbering. Mouse positions
 * have y up while the HUD has y down, so an expected panel corner is kSize minus the clicked y.
 */
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "Modules/Sculpt/ui/akUISculptUITestSupport.h"
#include "Modules/Sculpt/ui/hud/akUIMeshUVView.h"
#include "Modules/Sculpt/ui/tools/akUIPickChartManip.h"

namespace {

using akSupport::Context;

class ChartUVDisplayTest : public sculptuitest::SculptToolTest {
protected:
    void SetUp() override
    {
        SculptToolTest::SetUp();
        // A skip or fatal failure raised in the base SetUp returns from that function alone, so it
        // has to be tested here before the mesh is added and the tool invoked.
        if (IsSkipped() || HasFatalFailure())
            return;
        sculpt = addCube(4);
        invoke("SculptChartUVDisplay");
    }

    /// A mouse event as the host hands it over.
    void mouse(int type, int x, int y, int buttonMask)
    {
        // In the calls below, type 1 presses, 2 releases and 3 moves with the button held. Numbers
        // are wrapped as Double, even the integral ones.
        vx::Reference<akPLST::Dictionary> item = new akPLST::Dictionary;
        item->insert("type", new akPLST::Double(type));
        vx::Reference<akPLST::Array> position = new akPLST::Array;
        position->insert(new akPLST::Double(x));
        position->insert(new akPLST::Double(y));
        item->insert("position", position);
        item->insert("button", new akPLST::Double(1));
        item->insert("buttonMask", new akPLST::Double(buttonMask));
        item->insert("modifierMask", new akPLST::Double(0));
        item->insert("clickCount", new akPLST::Double(1));
        call("dispatchEvent", {akDYD::ArgRef(new akDYD::Arg(akPLST::ConstItemRef(item)))});
    }
    void click(int x, int y)
    {
        mouse(1, x, y, 1);
        // The release carries an empty button mask, since no button is down any more.
        mouse(2, x, y, 0);
    }
    /// The chart under a pixel, -1 beside the mesh.
    int chartAt(int x, int y) const
    {
        Context look(host.app.get(), Context::Const);
        vxLinear::Point position;
        vxLinear::Normal normal;
        akSCP::GlobalIndex hit;
        // The ray goes through the camera current at the time of the call, so the answer holds for
        // that view alone.
        if (!akSCP::intersect(*sculpt->mesh(), akSupport::ci().get<akDMD::Camera>()->get(), vxLinear::Point2(x, y),
                              position, normal, hit))
            return -1;
        return hit.mChart;
    }
    /// A pixel on a chart other than `chart`; (-1, -1) when there is none.
    vxLinear::Point2 pointOfAnotherChart(int chart) const
    {
        // The scan steps 4 pixels at a time, so a chart that covers no sampled pixel goes
        // unnoticed. The failure raised at the end isn't fatal: the caller carries on with (-1,
        // -1).
        for (int y = 0; y < kSize; y += 4)
            for (int x = 0; x < kSize; x += 4)
                if (chartAt(x, y) >= 0 && chartAt(x, y) != chart)
                    return vxLinear::Point2(x, y);
        ADD_FAILURE() << "no other chart in view";
        return vxLinear::Point2(-1, -1);
    }
    akUI::PickChartManip* picker() const
    {
        Context look(host.app.get(), Context::Const);
        for (akMNP::Manipulator* manipulator : akSupport::ci().get<akMNP::Manager>()->manipulators())
            if (auto* found = dynamic_cast<akUI::PickChartManip*>(manipulator))
                return found;
        return nullptr;
    }
    akUI::MeshUVView* panel() const
    {
        // The context has to be open before ci() is asked for the HUD manager. The returned
        // pointer is borrowed from the root's subviews, so it is fetched anew in each check and
        // not kept across a change of tool.
        Context look(host.app.get(), Context::Const);
        for (const vx::Reference<akHUD::View2d>& view : akSupport::ci().get<akHUD::Manager>()->root()->subViews())
            if (auto* found = dynamic_cast<akUI::MeshUVView*>(view.get()))
                return found;
        return nullptr;
    }
    /// The panel's top-left corner in HUD coordinates (y down).
    vxLinear::Point2 corner() const
    {
        Context look(host.app.get(), Context::Const);
        // Row 2 of the matrix holds the translation. The panel must exist, as it is dereferenced
        // unchecked.
        const vxLinear::AffineMatrix2& frame = panel()->frame();
        return vxLinear::Point2(frame.m[2][0], frame.m[2][1]);
    }

    akDMD::SculptMesh* sculpt = nullptr;
};

TEST_F(ChartUVDisplayTest, AClickOnTheMeshShowsItsChartsLayoutAtTheClick)
{
    ASSERT_TRUE(panel());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(panel()->chartMesh());

    const int chart = chartAt(128, 128);
    ASSERT_GE(chart, 0);
    click(128, 100);
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(corner(), vxLinear::Point2(128, kSize - 100));
    EXPECT_EQ(panel()->width(), 500);

    const akSCP::Chart& picked = *sculpt->mesh()->mCharts[chartAt(128, 100)];
    const vx::Reference<vxGeom::CompactMesh> layout = panel()->chartMesh();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->getNumVertices(), picked.mNumVertices);
    for (int i = 0; i < picked.mNumVertices; ++i) {
        // Vertices lie packed as three floats each, so vertex i starts at 3 * i; the layout is the
        // chart's UV list in the same order with z set to 0.
        const float* p = layout->getVerticesRaw() + 3 * i;
        EXPECT_EQ(vxLinear::Point(p[0], p[1], p[2]), vxLinear::Point(picked.mUVs[i].mU, picked.mUVs[i].mV, 0));
    }
    const bool quads = picked.mElementType == akSCP::Chart::kQuads;
    EXPECT_EQ(layout->getNumTriangles(), (quads ? 2 : 1) * picked.mNumElements) << "quads split in two";
    EXPECT_EQ(layout->getNumLineStrips(), picked.mNumElements) << "one closed outline a face";
    // A closed outline repeats its first vertex: 4 + 1 = 5 for a quad, 3 + 1 = 4 for a triangle.
    EXPECT_EQ(layout->getLineStripLengths()[0], quads ? 5 : 4);
}

TEST_F(ChartUVDisplayTest, OnlyAClickOnAnotherChartMovesThePanel)
{
    click(128, 100);
    const vx::Reference<vxGeom::CompactMesh> shown = panel()->chartMesh();
    ASSERT_TRUE(shown);

    // Another point of the same chart, a point beside the mesh.
    int same = 128;
    // Walks right along the row and stops on the chart's last pixel there. It ends at the mesh's
    // edge at the latest, where chartAt gives -1.
    while (chartAt(same + 1, 100) == chartAt(128, 100))
        ++same;
    // Without a second pixel on the chart, the next click would just repeat the first one.
    ASSERT_GT(same, 128);
    click(same, 100);
    click(5, 5);
    EXPECT_EQ(corner(), vxLinear::Point2(128, kSize - 100));
    EXPECT_EQ(panel()->chartMesh(), shown);

    // A drag that ends on another chart is no click.
    vxLinear::Point2 other = pointOfAnotherChart(chartAt(128, 100));
    mouse(1, 128, 100, 1);
    mouse(3, int(other.mX), int(other.mY), 1);
    mouse(2, int(other.mX), int(other.mY), 0);
    EXPECT_EQ(corner(), vxLinear::Point2(128, kSize - 100));
    EXPECT_EQ(panel()->chartMesh(), shown);

    // A click there is.
    other = pointOfAnotherChart(picker()->chart());
    click(int(other.mX), int(other.mY));
    EXPECT_EQ(corner(), vxLinear::Point2(other.mX, kSize - other.mY));
    EXPECT_NE(panel()->chartMesh(), shown);
}

TEST_F(ChartUVDisplayTest, ThePanelLeavesWithTheTool)
{
    click(128, 100);
    invoke("SculptRender");
    // A hidden panel is still found among the subviews, as the first test shows, so null here
    // means it was removed and not merely hidden.
    EXPECT_FALSE(panel());
}

}  // namespace
