// The whole bake of the starting figure as the application runs it: the body
// charted into a sculpt mesh on a thread of its own, then the mesh handed to
// the document and the sculpt object added on the main thread.

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Implicit/dataModel/akImpTestSession.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {

using akImpTest::ImpTest;

class BakeTest : public ImpTest {
protected:
    BakeTest() { services.classes.add(new akDMD::SculptMeshClass); }

    /// The background half on a thread of its own, which the main thread
    /// waits for, then the hand-over on the main thread. Should the worker
    /// touch the document's transaction manager, its thread check stops the
    /// test.
    vx::Reference<akSCP::Mesh> bake(const akDMD::Skeleton& skeleton, vxUtil::Progress& progress)
    {
        akDMA::ImpToSculptMesh background;
        std::thread worker([&] { background.run(*vxOS::AppOutput::getInstance(), skeleton, progress); });
        worker.join();
        return background.takeMesh(services.txn);
    }

    /// What the document holds that a bake could change.
    struct Snapshot {
        int objects;
        bool suppressed;
        bool operator==(const Snapshot& o) const { return objects == o.objects && suppressed == o.suppressed; }
    };
    static Snapshot snapshot(akDMD::Document* document, const akDMD::Skeleton* skeleton)
    {
        return {int(document->getObjects().size()), tessellationOf(skeleton)->isSupressed()};
    }
};

// Each surface point once: the canonical copy's packed name.
std::uint32_t pointOf(const akSCP::Mesh& mesh, int chart, int local)
{
    return mesh.getCanonical(akSCP::GlobalIndex(chart, local)).packed();
}

double uvArea(const akSCP::UV& a, const akSCP::UV& b, const akSCP::UV& c)
{
    return 0.5 * ((b.mU - a.mU) * (c.mV - a.mV) - (c.mU - a.mU) * (b.mV - a.mV));
}

/// Texel centres of a 256 × 256 grid that lie strictly inside more than one
/// of the chart's texture triangles.
int overlappingTexels(const akSCP::Chart& chart)
{
    constexpr int n = 256;
    std::vector<unsigned char> cover(n * n, 0);
    int overlaps = 0;
    for (const akSCP::Triangle& t : chart.mTriangles) {
        const akSCP::UV& a = chart.mUVs[t.mV[0]];
        const akSCP::UV& b = chart.mUVs[t.mV[1]];
        const akSCP::UV& c = chart.mUVs[t.mV[2]];
        double area = uvArea(a, b, c);
        if (area == 0)
            continue;
        int x0 = std::max(0, int(std::min({a.mU, b.mU, c.mU}) * n)),
            x1 = std::min(n - 1, int(std::max({a.mU, b.mU, c.mU}) * n));
        int y0 = std::max(0, int(std::min({a.mV, b.mV, c.mV}) * n)),
            y1 = std::min(n - 1, int(std::max({a.mV, b.mV, c.mV}) * n));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                akSCP::UV p{float((x + 0.5) / n), float((y + 0.5) / n)};
                double w0 = uvArea(p, b, c) / area, w1 = uvArea(a, p, c) / area, w2 = uvArea(a, b, p) / area;
                if (w0 > 1e-6 && w1 > 1e-6 && w2 > 1e-6 && cover[y * n + x]++)
                    ++overlaps;
            }
    }
    return overlaps;
}

TEST_F(BakeTest, TheStartingFigureBecomesAWholeMirroredChartedMeshInTheUnitBox)
{
    akDMD::Document* document = newBodyProject();
    akDMD::Skeleton* skeleton = newFigure(document);
    Snapshot before = snapshot(document, skeleton);
    vxUtil::Progress progress;
    vx::Reference<akSCP::Mesh> mesh = bake(*skeleton, progress);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(scptest::holdsInvariants(*mesh));
    EXPECT_NEAR(progress.get(), 1.0, 1e-9);
    EXPECT_TRUE(snapshot(document, skeleton) == before) << "the bake thread changed the document";

    // 2n charts, chart n + k the mirror of chart k.
    ASSERT_EQ(mesh->mNumCharts % 2, 0);
    int n = mesh->mNumCharts / 2;
    ASSERT_GT(n, 1);
    for (int k = 0; k < n; ++k) {
        const akSCP::Chart& a = *mesh->mCharts[k];
        const akSCP::Chart& b = *mesh->mCharts[n + k];
        EXPECT_EQ(a.mNumVertices, b.mNumVertices) << k;
        EXPECT_EQ(a.mTriangles.size(), b.mTriangles.size()) << k;
        EXPECT_NEAR(a.mBBox[0], -b.mBBox[3], 1e-4) << k;
        EXPECT_NEAR(a.mBBox[4], b.mBBox[4], 1e-4) << k;
    }

    // Closed, oriented and welded: over the surface points, every edge is
    // walked once each way.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int c = 0; c < mesh->mNumCharts; ++c) {
        const akSCP::Chart& chart = *mesh->mCharts[c];
        for (const akSCP::Triangle& t : chart.mTriangles)
            for (int i = 0; i < 3; ++i)
                ++edges[{pointOf(*mesh, c, t.mV[i]), pointOf(*mesh, c, t.mV[(i + 1) % 3])}];
        for (int i = 0; i < chart.mNumVertices; ++i) {
            const akSCP::Vertex& p = chart.mVertexData[i];
            const float xyz[3] = {p.mX, p.mY, p.mZ};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], xyz[a]);
                hi[a] = std::max(hi[a], xyz[a]);
            }
            const akSCP::UV& uv = chart.mUVs[i];
            EXPECT_TRUE(uv.mU >= 0 && uv.mU <= 1 && uv.mV >= 0 && uv.mV <= 1) << c << " " << i;
        }
        EXPECT_EQ(overlappingTexels(chart), 0) << "chart " << c;
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge walked twice the same way";
        auto twin = edges.find({edge.second, edge.first});
        ASSERT_TRUE(twin != edges.end()) << "open edge";
    }

    // Centred on its box, largest side 1, the seam on x = 0.
    float largest = 0;
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a] + hi[a], 0, 1e-4) << a;
        largest = std::max(largest, hi[a] - lo[a]);
    }
    EXPECT_NEAR(largest, 1, 1e-4);

    // Handed over, the mesh and its parts are the document manager's, which
    // records what is done to them.
    EXPECT_EQ(mesh->txnManager(), &services.txn);
    for (const akSCP::Chart* chart : mesh->mCharts)
        for (const akTXN::Object* part :
             {static_cast<const akTXN::Object*>(chart), static_cast<const akTXN::Object*>(chart->mVertexObject),
              static_cast<const akTXN::Object*>(chart->mNormalObject),
              static_cast<const akTXN::Object*>(chart->mTexture)})
            ASSERT_EQ(part->txnManager(), &services.txn);
    commit();
    akSCP::Chart& chart = *mesh->mCharts[0];
    const akSCP::Vertex first = chart.mVertexData[0];
    chart.transactVerticesAndNormals();
    chart.mVertexData[0].mX += 1.0f;
    services.txn.rollbackTransaction();
    EXPECT_EQ(chart.mVertexData[0].mX, first.mX);

    // Back on the main thread the mesh becomes the document's sculpt object.
    akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(mesh);
    document->addObject(sculpt->owner());
    EXPECT_EQ(akDMA::findSculptMesh(), sculpt);
    EXPECT_EQ(sculpt->mesh().get(), mesh.get());
}

TEST_F(BakeTest, ACancelledBakeLeavesTheDocumentAsItWas)
{
    akDMD::Document* document = newBodyProject();
    akDMD::Skeleton* skeleton = newFigure(document);
    Snapshot before = snapshot(document, skeleton);
    vxUtil::Progress progress;
    // Cancelled as the charting begins, on the bake's thread, where the
    // application's cancel check runs.
    struct CancelAtCharting {
        void onCaption(vxUtil::Progress& p)
        {
            if (std::strcmp(p.getCaption(), "Baking Vexling") == 0)
                p.cancel();
        }
    } canceller;
    vxRTB::SignalClient client;
    progress.getSigCaption().addCallback(
        new vxRTB::FunctionArgMember<vxUtil::Progress&, CancelAtCharting>(&canceller, &CancelAtCharting::onCaption),
        client);
    EXPECT_FALSE(bake(*skeleton, progress));
    EXPECT_TRUE(progress.cancelled());
    EXPECT_TRUE(snapshot(document, skeleton) == before);
    EXPECT_EQ(akDMA::findSculptMesh(), nullptr);
}

TEST_F(BakeTest, AnEmptyBodyFailsWithAMessage)
{
    akDMD::Document* document = newBodyProject();
    akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
    document->addObject(skeleton->owner());
    Snapshot before = snapshot(document, skeleton);
    vxUtil::Progress progress;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(bake(*skeleton, progress));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(progress.cancelled());
    EXPECT_NE(errors.find("Full tessellation failed"), std::string::npos) << errors;
    EXPECT_TRUE(snapshot(document, skeleton) == before);
}

}  // namespace
