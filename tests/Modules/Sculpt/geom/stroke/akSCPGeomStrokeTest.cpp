#include "Modules/Sculpt/geom/stroke/akSCPGeomStroke.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Modules/Sculpt/geom/akSCPModification.h"
#include "Modules/Sculpt/geom/brush/akSCPGrabBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSculptBrush.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "akSCPStrokeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace scpstroke;

/// Every modification the mesh sends during a stroke.
struct ModificationLog {
    void onModified(const akSCP::Modification& modification) { sent.push_back(modification); }
    std::vector<akSCP::Modification> sent;
};

class akSCPGeomStroke : public testing::Test {
protected:
    void SetUp() override
    {
        mManager.startTransaction();
        mMesh = makeCubeMesh(mManager, 16);
        mManager.commitTransaction();
        ASSERT_TRUE(mMesh);
        mMesh->mSigModified.addCallback(new vxRTB::FunctionArgMember<const akSCP::Modification&, ModificationLog>(
                                            &mLog, &ModificationLog::onModified),
                                        mClient);
    }
    void TearDown() override
    {
        EXPECT_TRUE(scptest::holdsInvariants(*mMesh));
        mManager.startTransaction();
        mMesh.reset();
        mManager.commitTransaction();
    }

    /// One stroke through the world points of `path`, seen by mCamera, as its
    /// own transaction; returns the state after it.
    vx::Reference<akTXN::State> stroke(akSCP::Brush& brush, const std::vector<vxLinear::Point>& path, bool symmetric)
    {
        mManager.startTransaction();
        {
            akSCP::GeomStroke geomStroke(*mMesh, brush);
            if (symmetric)
                geomStroke.setSymmetry(vxLinear::Plane(vxLinear::Point::origin, vxLinear::Normal::x));
            for (const vxLinear::Point& p : path)
                geomStroke.addEvent(mCamera, pixelOf(mCamera, p));
            geomStroke.finish();
        }
        vx::Reference<akTXN::State> state = mManager.commitTransaction();
        EXPECT_TRUE(scptest::holdsInvariants(*mMesh));
        return state;
    }

    /// Undoes or redoes to `state`.
    void rollTo(const vx::Reference<akTXN::State>& state)
    {
        mManager.rollToState(state.get());
        EXPECT_TRUE(scptest::holdsInvariants(*mMesh));
    }

    /// The largest distance between a vertex and the mirror image of its
    /// mirror partner, over the canonical vertices.
    double mirrorDeviation(const std::map<std::array<float, 3>, G>& byStart) const
    {
        double worst = 0;
        for (const auto& [start, v] : byStart) {
            const auto partner = byStart.find({-start[0], start[1], start[2]});
            EXPECT_NE(partner, byStart.end());
            const akSCP::Vertex& p = position(*mMesh, v);
            const akSCP::Vertex& q = position(*mMesh, partner->second);
            worst = std::max(
                {worst, std::abs(double(p.mX) + q.mX), std::abs(double(p.mY) - q.mY), std::abs(double(p.mZ) - q.mZ)});
        }
        return worst;
    }

    std::map<std::array<float, 3>, G> canonicalByPosition() const
    {
        std::map<std::array<float, 3>, G> out;
        for (int c = 0; c < mMesh->mNumCharts; ++c)
            for (int i = 0; i < mMesh->mCharts[c]->mNumVertices; ++i)
                if (mMesh->isCanonical(G(c, i))) {
                    const akSCP::Vertex& p = position(*mMesh, G(c, i));
                    out[{p.mX, p.mY, p.mZ}] = G(c, i);
                }
        return out;
    }

    /// Every copy of every seam vertex holds the bits of its canonical copy.
    void expectSeamCopiesEqual() const
    {
        const akSCP::Sequence& groups = *mMesh->mCloneGroups;
        for (int c = 0; c < mMesh->mNumCharts; ++c) {
            const akSCP::Chart& chart = *mMesh->mCharts[c];
            for (int i = 0; i < chart.mNumBoundary; ++i) {
                const int list = groups.listOf(G(c, i));
                for (int k = 0; k < groups.listLength(list); ++k) {
                    const G copy = groups.listStart(list)[k];
                    const akSCP::Chart& other = *mMesh->mCharts[copy.mChart];
                    EXPECT_EQ(
                        0, std::memcmp(&chart.mVertexData[i], &other.mVertexData[copy.mLocal], sizeof(akSCP::Vertex)));
                    EXPECT_EQ(
                        0, std::memcmp(&chart.mNormalData[i], &other.mNormalData[copy.mLocal], sizeof(akSCP::Normal)));
                }
            }
        }
    }

    /// Positions and normals of every chart, as raw bytes.
    std::vector<unsigned char> geometryBytes() const
    {
        std::vector<unsigned char> bytes;
        for (const akSCP::Chart* chart : mMesh->mCharts) {
            auto add = [&](const void* data, std::size_t size) {
                const auto* b = static_cast<const unsigned char*>(data);
                bytes.insert(bytes.end(), b, b + size);
            };
            add(chart->mVertexData, chart->mNumVertices * sizeof(akSCP::Vertex));
            add(chart->mNormalData, chart->mNumVertices * sizeof(akSCP::Normal));
        }
        return bytes;
    }

    akTXN::Manager mManager;
    vx::Reference<akSCP::Mesh> mMesh;
    // Off the symmetry plane, so the mirrored camera differs from this one.
    vxGeom::Camera mCamera = makeCamera(vxLinear::Point(1.5, -5, 0.8), vxLinear::Point(0.2, -1, 0.1));
    ModificationLog mLog;
    vxRTB::SignalClient mClient;
};

/// `count` points on the face y = -1 from (x0, z0) to (x1, z1).
std::vector<vxLinear::Point> facePath(double x0, double z0, double x1, double z1, int count = 24)
{
    std::vector<vxLinear::Point> path;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / (count - 1);
        path.emplace_back(x0 + t * (x1 - x0), -1.0, z0 + t * (z1 - z0));
    }
    return path;
}

TEST_F(akSCPGeomStroke, SymmetricStrokeKeepsTheMeshSymmetric)
{
    struct Case {
        std::string name;
        std::function<vx::Reference<akSCP::Brush>()> brush;
        std::vector<vxLinear::Point> path;
    };
    const std::vector<Case> cases = {
        {"raise across the plane", [] { return vx::Reference<akSCP::Brush>(new RaiseBrush); },
         facePath(-0.5, 0.1, 0.45, 0.2)},
        {"raise off to one side", [] { return vx::Reference<akSCP::Brush>(new RaiseBrush); },
         facePath(0.4, -0.5, 0.7, 0.3)},
        {"sculpt across the plane",
         [] { return vx::Reference<akSCP::Brush>(new akSCP::SculptBrush(akSCP::SculptBrush::Sculpt, true)); },
         facePath(-0.3, -0.2, 0.3, 0.3)},
        {"grab near the plane",
         [] {
             vx::Reference<akSCP::Brush> grab = new akSCP::GrabBrush;
             grab->params().setSmoothStroke(false);
             return grab;
         },
         facePath(0.1, 0.0, 0.4, 0.3, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto byStart = canonicalByPosition();
        const std::vector<unsigned char> before = geometryBytes();
        const auto start = mManager.getCurrentState();
        vx::Reference<akSCP::Brush> brush = c.brush();
        brush->params().setSize(0.4f);
        brush->params().setStrength(0.3f);
        brush->params().setStampSeparation(0.1f);
        stroke(*brush, c.path, true);
        EXPECT_NE(geometryBytes(), before);
        EXPECT_LE(mirrorDeviation(byStart), 1e-6);
        expectSeamCopiesEqual();
        // Each case starts from the undone cube.
        rollTo(start);
        EXPECT_EQ(geometryBytes(), before);
    }
}

TEST_F(akSCPGeomStroke, StrokeOverAnEdgeMovesEveryCopyOfTheSeamVertices)
{
    RaiseBrush brush;
    brush.params().setSize(0.3f);
    brush.params().setStrength(0.05f);
    brush.params().setStampSeparation(0.1f);
    // Along face -y to the edge x = 1, then on along face +x.
    std::vector<vxLinear::Point> path = facePath(0.6, 0.1, 1.0, 0.1, 12);
    for (int i = 1; i < 12; ++i)
        path.emplace_back(1.0, -1.0 + i * 0.04, 0.1);
    const std::vector<unsigned char> before = geometryBytes();
    stroke(brush, path, false);
    ASSERT_NE(geometryBytes(), before);
    expectSeamCopiesEqual();

    // Face -y is chart 2, face +x chart 1: some stamp wrote both.
    bool both = false;
    for (const akSCP::Modification& m : mLog.sent)
        both |= m.modifiedVertices().size() == kCubeFaces && m.modifiedVertices().getBit(1) &&
                m.modifiedVertices().getBit(2);
    EXPECT_TRUE(both);
}

TEST_F(akSCPGeomStroke, UndoRestoresEveryPositionBitwiseAndRedoRepeatsTheStroke)
{
    RaiseBrush brush;
    brush.params().setSize(0.4f);
    brush.params().setStrength(0.1f);
    brush.params().setStampSeparation(0.1f);
    const auto start = mManager.getCurrentState();
    const std::vector<unsigned char> before = geometryBytes();
    const auto done = stroke(brush, facePath(-0.6, 0.0, 0.6, 0.4), true);
    const std::vector<unsigned char> after = geometryBytes();
    ASSERT_NE(after, before);

    rollTo(start);
    EXPECT_EQ(geometryBytes(), before);
    rollTo(done);
    EXPECT_EQ(geometryBytes(), after);
}

TEST_F(akSCPGeomStroke, FinishKeepsTriangleStripsAndNamesTheChartsWithNewNormals)
{
    for (akSCP::Chart* chart : mMesh->mCharts)
        chart->getTriStrips();
    RaiseBrush brush;
    brush.params().setSize(0.3f);
    brush.params().setStrength(0.05f);
    brush.params().setStampSeparation(0.1f);
    stroke(brush, facePath(-0.2, 0.0, 0.2, 0.0), false);

    ASSERT_FALSE(mLog.sent.empty());
    const akSCP::Modification& last = mLog.sent.back();
    EXPECT_EQ(last.modifiedVertices().numBitsSet(), 0);
    EXPECT_EQ(last.modifiedNormals().numBitsSet(), 0);
    vxUtil::BitField normals(kCubeFaces);
    for (const akSCP::Modification& m : mLog.sent)
        if (m.modifiedNormals().size() == kCubeFaces)
            normals |= m.modifiedNormals();
    EXPECT_EQ(last.modifiedConnectivity(), normals);
    // A stroke in the middle of face -y reaches no other chart.
    EXPECT_EQ(normals.numBitsSet(), 1);
    // The charts hold triangles, whose strips follow the faces alone.
    for (int c = 0; c < kCubeFaces; ++c)
        EXPECT_GT(mMesh->mCharts[c]->mTriStrips.getNumRuns(), 0) << c;
}

TEST_F(akSCPGeomStroke, StrokeStartPicksFollowTheSurfaceAcrossStrokesUndoAndRedo)
{
    // Pixels all over the 400 x 400 view: over face -y, where the strokes
    // raise and push a bump, over other faces and beside the cube.
    vx::vector<vxLinear::Point2> pixels;
    for (int x = 10; x < 400; x += 20)
        for (int y = 10; y < 400; y += 20)
            pixels.push_back(vxLinear::Point2(x + 0.25, y + 0.5));
    // Batches of one pixel each, whose windows are as narrow as a pick's, of
    // a new snapshot, against picks of the live surface, which keep nothing
    // from call to call.
    auto expectPicksOfTheLiveSurface = [&](const char* when) {
        SCOPED_TRACE(when);
        const akSCP::GeometrySnapshot snapshot(*mMesh);
        int hits = 0;
        for (const vxLinear::Point2& pixel : pixels) {
            vx::vector<vxLinear::Point> positions;
            vx::vector<vxLinear::Normal> normals;
            vx::vector<G> indices;
            akSCP::intersect(snapshot, mCamera, {pixel}, positions, normals, indices);
            vxLinear::Point position;
            vxLinear::Normal normal;
            G index;
            const bool hit = akSCP::intersect(*mMesh, mCamera, pixel, position, normal, index);
            ASSERT_EQ(indices[0].isNone(), !hit) << pixel.mX << ", " << pixel.mY;
            if (!hit)
                continue;
            ++hits;
            EXPECT_EQ(indices[0], index) << pixel.mX << ", " << pixel.mY;
            EXPECT_NEAR(vxLinear::distance(positions[0], position), 0, 1e-9) << pixel.mX << ", " << pixel.mY;
        }
        EXPECT_GT(hits, 100);
    };
    expectPicksOfTheLiveSurface("before");
    const auto start = mManager.getCurrentState();
    RaiseBrush brush;
    brush.params().setSize(0.6f);
    brush.params().setStrength(0.2f);
    brush.params().setStampSeparation(0.1f);
    const auto raised = stroke(brush, facePath(-0.5, 0.0, 0.5, 0.2), false);
    expectPicksOfTheLiveSurface("after a stroke");
    brush.params().setStrength(-0.3f);
    stroke(brush, facePath(0.5, -0.2, -0.3, 0.3), false);
    expectPicksOfTheLiveSurface("after a second stroke");
    mManager.rollToState(start.get());
    expectPicksOfTheLiveSurface("after undo");
    mManager.rollToState(raised.get());
    expectPicksOfTheLiveSurface("after redo");
}

TEST_F(akSCPGeomStroke, ChartBoxesStayExactAsVerticesMoveOutAndBackIn)
{
    /// Moves every vertex of a stamp by one vector.
    struct ShiftBrush : akSCP::Brush {
        void onApply(const akSCP::BrushContext& context, const vx::vector<G>& vertices, akSCP::Vertex* out) override
        {
            for (int i = 0; i < vertices.size(); ++i) {
                const akSCP::Vertex& p = position(context.mMesh, vertices[i]);
                out[i] = {p.mX, p.mY + dy, p.mZ};
            }
        }
        float dy = 0;
    } brush;
    // Taps of a brush wider than the cube: each moves every vertex facing the
    // camera like face -y, so every vertex on a bound of that face's box,
    // out of the face and then back in past where it began.
    brush.params().setSize(10.0f);
    brush.params().setStrength(1.0f);
    brush.params().setSmoothStroke(false);
    for (float dy : {-0.3f, -0.3f, 0.9f}) {
        brush.dy = dy;
        stroke(brush, {vxLinear::Point(0.1, -1.0, 0.2)}, false);
        for (akSCP::Chart* chart : mMesh->mCharts) {
            float kept[6];
            std::copy(chart->mBBox, chart->mBBox + 6, kept);
            chart->computeBBox();
            EXPECT_TRUE(std::equal(kept, kept + 6, chart->mBBox)) << "chart " << chart->mIndex << ", " << dy;
        }
    }
    // The middle of face -y lies at y = -1 + 0.3 now.
    EXPECT_NEAR(mMesh->mCharts[2]->mBBox[4], -0.7, 1e-6);
}

TEST_F(akSCPGeomStroke, NormalsChangeOnTheStampAndItsOneRingOnly)
{
    RaiseBrush brush;
    brush.params().setSize(0.3f);
    brush.params().setStrength(0.05f);
    brush.params().setSmoothStroke(false);
    const std::vector<unsigned char> before = geometryBytes();
    std::vector<akSCP::Normal> normalsBefore(mMesh->mCharts[2]->mNormalData,
                                             mMesh->mCharts[2]->mNormalData + mMesh->mCharts[2]->mNumVertices);
    const vxLinear::Point centre(0.0, -1.0, 0.0);
    stroke(brush, {centre}, false);
    ASSERT_NE(geometryBytes(), before);

    // Grid spacing 0.125: moved vertices lie within 0.3 of the centre, so
    // normals may change up to one spacing further out, never two.
    const akSCP::Chart& face = *mMesh->mCharts[2];
    int changed = 0;
    for (int i = 0; i < face.mNumVertices; ++i) {
        const akSCP::Vertex& p = face.mVertexData[i];
        const double d = std::hypot(p.mX - centre.mX, p.mZ - centre.mZ);
        if (std::memcmp(&face.mNormalData[i], &normalsBefore[i], sizeof(akSCP::Normal)) == 0)
            continue;
        ++changed;
        EXPECT_LE(d, 0.3 + 0.125 * std::sqrt(2.0) + 1e-6) << i;
    }
    EXPECT_GT(changed, 0);
}

}  // namespace
