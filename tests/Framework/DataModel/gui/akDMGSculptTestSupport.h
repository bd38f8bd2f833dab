// What the sculpt drawing's tests share: a document view over a charted cube
// sculpt mesh whose charts are painted each in a colour of its own, with the
// sculpt module's drawing registered and the session's symmetry setting.
#pragma once

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"
#include "Framework/Support/Properties/akSupportProperty.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Modules/Sculpt/dataModel/akDMDSculptInitialize.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPModification.h"
#include "Modules/Sculpt/geom/akSCPTestGridBoxes.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"
#include "akDMGTestSupport.h"

#include <string>
#include <vector>

namespace dmgtest {

/// The cube [-0.5, 0.5]³ charted one chart per face; its front face (z =
/// 0.5) fills the middle of the view.
class SculptViewTest : public DocumentViewTest {
protected:
    void SetUp() override
    {
        akDMD::initializeSculpt();
        akDMD::initializeSculptPacketFile();
        akDMD::RegisterClassesMsg registration(services.classes);
        services.broadcaster.broadcast(registration);
        DocumentViewTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        scptest::GridBoxes boxes(8);
        boxes.add({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5});
        scptest::FacePartitioner partitioner(boxes.trianglesPerFace(), true);
        vxUtil::Progress progress;
        testing::internal::CaptureStdout();
        vx::Reference<akSCP::Mesh> built = akSCP::computePartition(services.txn, boxes.mesh(), partitioner, progress);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(built);
        for (akSCP::Chart* chart : built->mCharts)
            paint(*chart, chartColor(chart->mIndex));
        sculpt = akDMD::createSculptMesh(built);
        findFront();
        document->addObject(sculpt->owner());
        symmetry = akSupport::Property::createUnTxd("ak.sculpt.symmetry");
        akSupport::set<bool>(symmetry, false, akSupport::ModComplete);
        properties->insert(symmetry);
        services.table.add(properties.get());
    }
    void TearDown() override
    {
        DocumentViewTest::TearDown();
        for (akSupport::DebugCode code = akSupport::kDebugAltDiagonalAlg;
             code <= akSupport::kDebugDrawSculptChartColoring; code = akSupport::DebugCode(code + 1))
            akSupport::Debug::getInstance().disable(code);
    }

    /// The document's view with the sculpt module's drawing registered, and
    /// the document's first update.
    void setUpSculptView()
    {
        akDMG::initializeSculptMesh();
        setUpView();
        akDMG::RegisterObjectDrawMsg registration(*documentDraw);
        services.broadcaster.broadcast(registration);
        documentDraw->draw();
    }
    akDMG::SculptMeshDraw& sculptDraw() const
    {
        return static_cast<akDMG::SculptMeshDraw&>(*documentDraw->getDraw(sculpt->owner()));
    }
    akSCP::Mesh& mesh() const { return *sculpt->mesh(); }
    /// The chart of the cube's face z = 0.5.
    void findFront()
    {
        front = nullptr;
        for (akSCP::Chart* chart : sculpt->mesh()->mCharts)
            if (chart->mBBox[2] > 0.49f && chart->mBBox[5] > 0.49f)
                front = chart;
        ASSERT_NE(front, nullptr);
    }
    /// The sculpt draw's items of a debug name.
    std::vector<akGR::DrawItem*> itemsNamed(const char* name) const
    {
        std::vector<akGR::DrawItem*> named;
        for (akGR::DrawItem* item : itemsOf(sculpt->owner()))
            if (std::string(item->mDebugString.asChar()) == name)
                named.push_back(item);
        return named;
    }

    static std::vector<int> chartColor(int chart) { return {40 * chart + 20, 200 - 30 * chart, 100, 255}; }
    /// Every texel of the chart's image.
    static void paint(akSCP::Chart& chart, const std::vector<int>& rgba)
    {
        vx::Reference<vxImage::Image> image = chart.mTexture->image();
        auto* texels = static_cast<unsigned char*>(image->rawData());
        for (int i = 0; i < image->width() * image->height() * 4; ++i)
            texels[i] = static_cast<unsigned char>(rgba[i % 4]);
    }
    /// Sends the change of one chart as strokes and paint do: through the
    /// mesh, inside the attribute's modification.
    void sendChartChange(const akSCP::Chart& chart, void (akSCP::Modification::*set)(const vxUtil::BitField&))
    {
        akDMD::TypedMod<akDMD::SculptMesh> mod(sculpt);
        akSCP::Modification modification(&mesh());
        vxUtil::BitField charts(mesh().mNumCharts);
        charts.setBit(chart.mIndex, true);
        (modification.*set)(charts);
        mesh().modified(modification);
        mod.send();
    }
    void sendTextureChange(const akSCP::Chart& chart) { sendChartChange(chart, &akSCP::Modification::setTextures); }

    akDMD::SculptMesh* sculpt = nullptr;
    akSCP::Chart* front = nullptr;
    vx::Reference<akSupport::Property> symmetry;
    vx::Reference<akSupport::PropertySet> properties = new akSupport::PropertySet;
};

}  // namespace dmgtest
