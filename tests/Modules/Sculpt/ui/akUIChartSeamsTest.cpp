// The baked figure's chart seams in the picture: a chart's texture is sampled
// with a linear filter, so texels just outside its faces show along its
// border; the gutter update must fill them from across the seam, or a
// painted figure shows thin lines of the old colour along every chart border.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Framework/DataModel/gui/akDMGFillSculptMesh.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"

namespace {

constexpr int kSeamsView = 300;

class ChartSeamsTest : public sculptui::SculptUITest {
protected:
    void SetUp() override
    {
        sculptui::SculptUITest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The old target's end binds what was bound before it: it goes first.
        target.reset();
        target = std::make_unique<grtest::Framebuffer>(kSeamsView, kSeamsView, true);
        call("resizeViewport", {sculptui::numberArg(kSeamsView), sculptui::numberArg(kSeamsView)});
    }

    /// The grey level of every view pixel, bottom row first.
    std::vector<int> picture()
    {
        document()->draw();
        std::vector<unsigned char> rgba(kSeamsView * kSeamsView * 4);
        glReadPixels(0, 0, kSeamsView, kSeamsView, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<int> grey(kSeamsView * kSeamsView);
        for (std::size_t i = 0; i < grey.size(); ++i)
            grey[i] = (rgba[4 * i] + rgba[4 * i + 1] + rgba[4 * i + 2]) / 3;
        return grey;
    }

    /// The pixels of chart border vertices facing the eye, as a list of
    /// "x,y" where the pixel is much darker than the body 3 pixels away on
    /// all four sides; how many border pixels were looked at goes to
    /// `looked`.
    std::vector<std::string> darkBorders(const std::vector<int>& grey, const vxLinear::Point& eye, int& looked)
    {
        const vxGeom::Camera& camera = document()->model()->camera()->get();
        std::vector<std::string> dark;
        looked = 0;
        for (const akSCP::Chart* chart : mesh().mCharts)
            for (int i = 0; i < chart->mNumBoundary; ++i) {
                const akSCP::Vertex& p = chart->mVertexData[i];
                const akSCP::Normal& n = chart->mNormalData[i];
                const double toEye[3] = {eye.mX - p.mX, eye.mY - p.mY, eye.mZ - p.mZ};
                const double distance = std::hypot(toEye[0], toEye[1], toEye[2]);
                if (n.mX * toEye[0] + n.mY * toEye[1] + n.mZ * toEye[2] < 0.5 * distance)
                    continue;
                vxLinear::Point at;
                if (!camera.project(vxLinear::Point(p.mX, p.mY, p.mZ), at, true))
                    continue;
                const int x = int(at.mX), y = int(at.mY);
                if (x < 3 || y < 3 || x >= kSeamsView - 3 || y >= kSeamsView - 3)
                    continue;
                const auto level = [&](int dx, int dy) { return grey[(y + dy) * kSeamsView + x + dx]; };
                int around[4] = {level(3, 0), level(-3, 0), level(0, 3), level(0, -3)};
                std::sort(around, around + 4);
                if (around[0] < 150)
                    continue;
                ++looked;
                if (level(0, 0) < (around[1] + around[2]) / 2 - 20)
                    dark.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        return dark;
    }
};

TEST_F(ChartSeamsTest, AWhiteFillOfTheSculptedFigureShowsNoLineAlongItsChartBorders)
{
    withFigure();
    setSession("ak.sculpt.symmetry", false);
    const double h = figureHeight;
    const vxLinear::Point eye(0, chest.mY - 0.6 * h, chest.mZ);
    setView(eye, vxLinear::Point(0, 0, chest.mZ), vxLinear::Normal(0, 0, 1));
    // A gentle stroke across the chest's middle seam and its neighbours.
    const std::vector<std::array<float, 3>> baked = positions();
    invoke("SculptBrush");
    setSession("ak.tools.SculptBrush.size", 0.05 * h);
    setSession("ak.tools.SculptBrush.strength", 0.3);
    stroke({pixelOf(-0.06 * h, chest.mY, chest.mZ), pixelOf(0, chest.mY, chest.mZ + 0.02 * h),
            pixelOf(0.06 * h, chest.mY, chest.mZ)});
    ASSERT_NE(positions(), baked) << "the stroke sculpted";
    {
        akSupport::Context step(host->app.get(), akSupport::Context::Momentary);
        akDMG::fillSculptMesh(sculpt, vxUtil::Color{1, 1, 1, 1}, false, true);
    }
    int looked = 0;
    const std::vector<std::string> dark = darkBorders(picture(), eye, looked);
    EXPECT_GT(looked, 200) << "the torso's and arms' chart borders are in view";
    EXPECT_EQ(dark.size(), 0u) << "border pixels darker than the body around them, the first at "
                               << (dark.empty() ? "" : dark.front());
}

}  // namespace
