/*
 * Picks points on the sculpt mesh through camera pixels and checks the position, normal and vertex
 * index that come back. Pixels are computed from world points with pixelOf, so each expected hit
 * is known beforehand. The first two tests build a box through the fixture and compare the
 * single-pixel call on the live mesh with the batch call on a GeometrySnapshot. The last one fills
 * a single triangle by hand inside its own transaction, which gives it full control of the corner
 * weights and normals.
 */
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"

#include "Components/Geometry/alg/mesh/vxGeomTriIterators.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/query/akSCPQueryFixture.h"

namespace {

using namespace scpquery;

TEST_F(QueryTest, NearerSurfaceWinsAndBackgroundLeavesOutputs)
{
    GridBoxes boxes(4);
    boxes.add({-1, -1, -1}, {1, 1, 1});
    build(boxes);

    vxLinear::Point position;
    vxLinear::Normal normal;
    G index;
    // The line of sight through (0.3, 0.1) crosses the box at z = 1 and z = -1; the eye is at z =
    // 20, so z = 1 must win.
    ASSERT_TRUE(akSCP::intersect(*mMesh, mCamera, pixelOf(mCamera, {0.3, 0.1, 0}), position, normal, index));
    EXPECT_NEAR(position.mX, 0.3, 1e-6);
    EXPECT_NEAR(position.mY, 0.1, 1e-6);
    EXPECT_NEAR(position.mZ, 1.0, 1e-6);
    EXPECT_NEAR(normal.mZ, 1.0, 1e-6);
    EXPECT_EQ(QueryTest::position(index).mZ, 1.0f);
    // Four cells over a side of 2 give a spacing of 0.5. The vertices (0.5, 0) and (0, 0) are
    // about 0.22 and 0.32 from the hit and pass; the cell's other two corners, at 0.45 and 0.5,
    // would fail.
    EXPECT_LE(std::hypot(QueryTest::position(index).mX - 0.3, QueryTest::position(index).mY - 0.1), 0.36);

    // Values the first hit did not produce, so an output written during the miss shows up. The
    // point (3, 3) is inside the camera's frame but beside the box.
    const vxLinear::Point keptPosition(7, 8, 9);
    const vxLinear::Normal keptNormal(0, 1, 0);
    const G keptIndex(3, 4);
    position = keptPosition;
    normal = keptNormal;
    index = keptIndex;
    EXPECT_FALSE(akSCP::intersect(*mMesh, mCamera, pixelOf(mCamera, {3, 3, 0}), position, normal, index));
    EXPECT_EQ(position, keptPosition);
    EXPECT_EQ(normal, keptNormal);
    EXPECT_EQ(index, keptIndex);
}

TEST_F(QueryTest, BatchMatchesSinglePointsAndSeesTheStrokeStartSurface)
{
    GridBoxes boxes(4);
    boxes.add({-1, -1, -1}, {1, 1, 1});
    build(boxes);
    akSCP::GeometrySnapshot snapshot(*mMesh);
    const vx::vector<vxLinear::Point2> pixels = {pixelOf(mCamera, {0.3, 0.1, 0}), pixelOf(mCamera, {3, 3, 0}),
                                                 pixelOf(mCamera, {-0.7, 0.6, 0})};
    std::vector<vxLinear::Point> singlePositions(pixels.size());
    std::vector<vxLinear::Normal> singleNormals(pixels.size());
    std::vector<G> singleIndices(pixels.size());
    // The baseline is taken before the surface moves. The second pixel misses, so its entries keep
    // their default values.
    for (int i = 0; i < pixels.size(); ++i)
        akSCP::intersect(*mMesh, mCamera, pixels[i], singlePositions[i], singleNormals[i], singleIndices[i]);

    // Lift the live surface; the batch must still see the snapshot's.
    for (akSCP::Chart* chart : mMesh->mCharts) {
        // Must come before the writes below, so that the snapshot keeps the stroke start
        // positions.
        snapshot.cacheVertices(chart);
        for (int i = 0; i < chart->mNumVertices; ++i)
            chart->mVertexData[i].mZ += 0.5f;
        chart->computeBBox();
    }

    // Starts with one leftover entry: the batch has to replace it, since appending would give four
    // positions instead of three.
    vx::vector<vxLinear::Point> positions = {vxLinear::Point()};
    vx::vector<vxLinear::Normal> normals;
    vx::vector<G> indices;
    akSCP::intersect(snapshot, mCamera, pixels, positions, normals, indices);
    ASSERT_EQ(positions.size(), 3);
    ASSERT_EQ(normals.size(), 3);
    ASSERT_EQ(indices.size(), 3);
    for (int i : {0, 2}) {
        EXPECT_EQ(indices[i], singleIndices[i]) << i;
        EXPECT_NEAR(positions[i].mZ, 1.0, 1e-6) << i;
        EXPECT_NEAR(positions[i].mX, singlePositions[i].mX, 1e-9) << i;
        EXPECT_NEAR(positions[i].mY, singlePositions[i].mY, 1e-9) << i;
        EXPECT_EQ(normals[i], singleNormals[i]) << i;
    }
    // A miss keeps its slot, with no index and a zero normal, so result i still belongs to pixel
    // i.
    EXPECT_TRUE(indices[1].isNone());
    EXPECT_FALSE(normals[1].isValid());
    EXPECT_EQ(normals[1].asVector(), vxLinear::Vector::zero);

    // The live mesh answers with the lifted surface, 1 + 0.5, which shows that the batch above
    // really read older positions.
    vxLinear::Point position;
    vxLinear::Normal normal;
    G index;
    ASSERT_TRUE(akSCP::intersect(*mMesh, mCamera, pixels[0], position, normal, index));
    EXPECT_NEAR(position.mZ, 1.5, 1e-6);

    akSCP::intersect(snapshot, mCamera, {}, positions, normals, indices);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(normals.empty());
    EXPECT_TRUE(indices.empty());
}

class IntersectOneTriangle : public scptest::TransactedMesh {};

TEST_F(IntersectOneTriangle, LargestWeightPicksTheVertexAndTiesGoToTheLaterCorner)
{
    mgr.startTransaction();
    akSCP::Chart* chart = scptest::makeChart(mgr, 0, {0, 0, 0}, 0);
    chart->mVertexData[0] = {-2, -2, 0};
    chart->mVertexData[1] = {2, -2, 0};
    chart->mVertexData[2] = {-2, 2, 0};
    // Each corner has its own axis as normal, so the weighted sum shows the weights directly: z, x
    // and y hold those of vertices 0, 1 and 2.
    chart->mNormalData[0] = {0, 0, 1};
    chart->mNormalData[1] = {1, 0, 0};
    chart->mNormalData[2] = {0, 1, 0};
    chart->mTriangles.push_back({{0, 1, 2}});
    chart->mNumElements = 1;
    chart->computeBBox();
    mesh = scptest::makeMesh(mgr, {chart}, {});
    mgr.commitTransaction();
    const vxGeom::Camera camera = topCamera();

    // The corners in the order the strips give them.
    vxGeom::ShortTriStripIterator strip(chart->getTriStrips());
    // Weights are assigned by place in r, not by vertex number, because ties are settled by the
    // order in which the strip gives the corners.
    int r[3];
    strip.read(r);
    struct Case {
        double w[3];
        int expected;  // which of r
    };
    // Multiples of 1/8 are exact in binary, so equal weights tie exactly. In the second row places
    // 0 and 1 share 0.375 and the later one, 1, is expected.
    const Case cases[] = {
        {{0.5, 0.25, 0.25}, 0},
        {{0.375, 0.375, 0.25}, 1},
        {{0.25, 0.375, 0.375}, 2},
        {{0.375, 0.25, 0.375}, 2},
    };
    for (const Case& c : cases) {
        vxLinear::Point p;
        vxLinear::Vector sum;
        for (int k = 0; k < 3; ++k) {
            const akSCP::Vertex& v = chart->mVertexData[r[k]];
            const akSCP::Normal& m = chart->mNormalData[r[k]];
            p = vxLinear::Point(p.mX + c.w[k] * v.mX, p.mY + c.w[k] * v.mY, 0);
            sum = vxLinear::Vector(sum.mX + c.w[k] * m.mX, sum.mY + c.w[k] * m.mY, sum.mZ + c.w[k] * m.mZ);
        }
        vxLinear::Point position;
        vxLinear::Normal normal;
        G index;
        ASSERT_TRUE(akSCP::intersect(*mesh, camera, pixelOf(camera, p), position, normal, index));
        EXPECT_EQ(index, G(0, r[c.expected])) << c.w[0] << " " << c.w[1] << " " << c.w[2];
        const vxLinear::Normal expected(sum);
        EXPECT_NEAR(normal.mX, expected.mX, 1e-6);
        EXPECT_NEAR(normal.mY, expected.mY, 1e-6);
        EXPECT_NEAR(normal.mZ, expected.mZ, 1e-6);
    }
}

}  // namespace
