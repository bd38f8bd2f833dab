/*
 * Checks vxGeom::remesh and vxGeom::smoothVertices on small meshes built in code, from regular
 * solids to collapsed fans. A typical test builds a mesh, copies its positions or triangles, runs
 * the remesher through the local remesh helper and compares the result with the copy. That helper
 * opens trace stream 0 around the call and reads the iteration count out of the captured text, so
 * the tests depend on the wording of the trace lines. The measuring helpers judge a mesh by its
 * angles, its enclosed volume and whether it is closed, without using the adjacency tables of the
 * library. The worker pool test is the one that changes state shared between tests, and it puts
 * that state back before it ends.
 */
#include "Components/Geometry/alg/mesh/vxGeomRemesh.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTrisDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVerticesDynamic.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using vxGeom::CompactMesh;

// Coordinates are widened to double so that differences and products add far less rounding than
// the float positions already carry.
struct Vec {
    double x, y, z;
};

Vec at(const CompactMesh& m, int v)
{
    const vxGeom::MeshVertex& p = m.getVertices()[v];
    return {p.mX, p.mY, p.mZ};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double remeshDot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec remeshCross(Vec a, Vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The share of triangle angles between 40 and 80 degrees.
double wellShapedShare(const CompactMesh& m)
{
    // Equilateral triangles give a share of 1; a right isosceles one, with angles 45, 45 and 90,
    // gives 2/3.
    int good = 0;
    for (int t = 0; t < m.getNumTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            const vxGeom::MeshTriangle& tri = m.getTriangles()[t];
            // Both edges leave corner k: for k = 2 they lead to corners 0 and 1.
            const Vec a = at(m, tri[(k + 1) % 3]) - at(m, tri[k]);
            const Vec b = at(m, tri[(k + 2) % 3]) - at(m, tri[k]);
            // An edge of zero length makes this 0 / 0. The NaN fails both comparisons below, so
            // such a corner counts as badly shaped.
            const double degrees = std::acos(remeshDot(a, b) / std::sqrt(remeshDot(a, a) * remeshDot(b, b))) * 180 / std::numbers::pi;
            good += degrees >= 40 && degrees <= 80;
        }
    // The mesh needs at least one triangle, or this divides zero by zero.
    return good / (3.0 * m.getNumTriangles());
}

// Adds up the signed volumes of the tetrahedra between the origin and the triangles. The sum is
// the enclosed volume only for a closed, consistently oriented mesh, and is positive when the
// triangles turn counterclockwise seen from outside.
double volume(const CompactMesh& m)
{
    double sum = 0;
    for (int t = 0; t < m.getNumTriangles(); ++t) {
        const vxGeom::MeshTriangle& tri = m.getTriangles()[t];
        sum += remeshDot(at(m, tri[0]), remeshCross(at(m, tri[1]), at(m, tri[2]))) / 6;
    }
    return sum;
}

// Every edge is held once in each direction: closed, consistently oriented.
bool closedAndOriented(const CompactMesh& m)
{
    // The key is a directed edge, from corner k to the next corner of the same triangle.
    std::map<std::pair<int, int>, int> edges;
    for (int t = 0; t < m.getNumTriangles(); ++t)
        for (int k = 0; k < 3; ++k)
            ++edges[{m.getTriangles()[t][k], m.getTriangles()[t][(k + 1) % 3]}];
    // A border edge fails because its reverse is absent. Two neighbours that turn opposite ways
    // both hold the shared edge in the same direction, so its count is 2 and it fails too. A mesh
    // without triangles passes.
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1)
            return false;
    }
    return true;
}

bool allFinite(const CompactMesh& m)
{
    for (float x : vxGeomTest::positionsOf(m))
        if (!std::isfinite(x))
            return false;
    return true;
}

// The corners are the cyclic arrangements of (0, ±1, ±phi), which makes all edges 2 long and the
// 20 triangles equilateral.
vx::Reference<CompactMesh> icosahedron()
{
    const float p = static_cast<float>(std::numbers::phi);
    // clang-format off
    return vxGeomTest::makeMesh(
        {-1, p, 0,   1, p, 0,   -1, -p, 0,   1, -p, 0,
         0, -1, p,   0, 1, p,   0, -1, -p,   0, 1, -p,
         p, 0, -1,   p, 0, 1,   -p, 0, -1,   -p, 0, 1},
        {0, 11, 5,   0, 5, 1,   0, 1, 7,    0, 7, 10,   0, 10, 11,
         1, 5, 9,    5, 11, 4,  11, 10, 2,  10, 7, 6,   7, 1, 8,
         3, 9, 4,    3, 4, 2,   3, 2, 6,    3, 6, 8,    3, 8, 9,
         4, 9, 5,    2, 4, 11,  6, 2, 10,   8, 6, 7,    9, 8, 1});
    // clang-format on
}

// A sphere of poorly shaped triangles (long thin ones at the poles), each
// vertex pushed a little along and across the surface.
vx::Reference<CompactMesh> perturbedSphere(int n)
{
    vx::Reference<CompactMesh> m = new CompactMesh;
    vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, n, *m);
    // Moving the vertices would leave normals of the smooth sphere out of date. With them gone,
    // normals found after a remesh must come from the remesh.
    m->deleteNormals();
    // The fixed seed makes two calls with the same n return identical meshes, which the worker
    // pool test relies on.
    unsigned state = 12345;
    auto jitter = [&state] {
        // Unsigned arithmetic wraps modulo 2^32, which this generator needs. The next line drops
        // the low 8 bits and maps the remaining 24 to the range from -0.5 up to, but not
        // including, 0.5.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24) - 0.5;
    };
    for (int v = 0; v < m->getNumVertices(); ++v) {
        vxGeom::MeshVertex& p = m->getVertices()[v];
        // The scale lies between 0.99 and 1.01 and moves the vertex along its radius; the separate
        // shifts below are at most 0.005 per coordinate.
        const double scale = 1 + 0.02 * jitter();
        p.set(float(p.mX * scale + 0.01 * jitter()), float(p.mY * scale + 0.01 * jitter()),
              float(p.mZ * scale + 0.01 * jitter()));
    }
    return m;
}

// What one run leaves behind besides the changed mesh. The iteration count stays -1 when the trace
// has no such line, as after a cancelled run.
struct RemeshRun {
    bool result;
    std::string output;
    int iterations;
};

// Takes computeNormals last so that it can have a default, while vxGeom::remesh expects it before
// the progress.
RemeshRun remesh(CompactMesh& m, int minIterations, int maxIterations, vxUtil::Progress& progress,
                 bool computeNormals = false)
{
    // The remesh's lines are traces, shown while stream 0 is open.
    vxOS::AppOutputStream& trace = (*vxOS::AppOutput::getInstance())[0];
    trace.open(vxString::IString("-", vxString::UTF8), false);
    // The capture has to begin before the remesh prints and end before the stream is closed.
    // GoogleTest allows one stdout capture at a time, so a caller must not hold one open around
    // this helper.
    testing::internal::CaptureStdout();
    const bool result = vxGeom::remesh(m, minIterations, maxIterations, computeNormals, progress);
    RemeshRun run{result, testing::internal::GetCapturedStdout(), -1};
    trace.close();
    // For a line that starts with "Remesh ran for 11", sscanf stores 11.
    const std::size_t line = run.output.find("Remesh ran for ");
    if (line != std::string::npos)
        std::sscanf(run.output.c_str() + line, "Remesh ran for %d", &run.iterations);
    return run;
}

// Cancels on the n-th time the progress is asked.
struct CancelOnCheck {
    // Hooks onCheck to the signal the progress sends when it is asked about cancelling. The
    // callback keeps the address of this object, so the object must not be copied or moved while
    // the progress is in use.
    CancelOnCheck(vxUtil::Progress& progress, int n) : when(n)
    {
        progress.getImpl()->getSigCheckCancel().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, CancelOnCheck>(this, &CancelOnCheck::onCheck), client);
    }
    void onCheck(vxUtil::Progress& p)
    {
        // The count goes up before the comparison, so n = 1 cancels on the very first question.
        // Comparing for equality makes the cancel happen once.
        if (++asked == when)
            p.cancel();
    }
    int when;
    int asked = 0;
    vxRTB::SignalClient client;
};

TEST(vxGeomRemesh, IterationBoundsAndStopTest)
{
    // The icosahedron's 12 vertices bound the iterations; its angles are all
    // 60 degrees, so every stop test stops the loop.
    struct Case {
        int minIterations, maxIterations;
        int iterations;
        bool stopTest;
    };
    // The expected count is the least of the maximum, the 12 vertices and the minimum (taken as at
    // least 0) plus one, and never below 0. Minimum 10 and maximum 30 give 11, the first iteration
    // whose stop test counts. Minimum 20 would give 21, so the 12 vertices end the loop first and
    // no stop line is printed. With 5 and 5 the loop ends one iteration before the stop test could
    // act.
    const Case cases[] = {
        {0, 30, 1, true},  {3, 30, 4, true}, {10, 30, 11, true}, {-2, 3, 1, true}, {20, 30, 12, false},
        {50, 5, 5, false}, {5, 5, 5, false}, {-3, -1, 0, false}, {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "min " << c.minIterations << " max " << c.maxIterations);
        vx::Reference<CompactMesh> m = icosahedron();
        const std::vector<float> before = vxGeomTest::positionsOf(*m);
        vxUtil::Progress progress;
        const RemeshRun run = remesh(*m, c.minIterations, c.maxIterations, progress);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.iterations, c.iterations);
        EXPECT_EQ(run.output.find("stopping because 100% of angles are between 40 and 80 degs") != std::string::npos,
                  c.stopTest);
        // The opening statistics are expected even when the bounds allow no iteration.
        EXPECT_NE(run.output.find("Remesh stats:  mesh #v = 12, #t = 20\n"
                                  "       100% angles are between 40 and 80 degs to start with\n"),
                  std::string::npos);
        // Progress has to reach the end however the loop finishes, including after zero
        // iterations.
        EXPECT_EQ(progress.get(), 1.0);
        // A regular solid is already relaxed.
        const std::vector<float> after = vxGeomTest::positionsOf(*m);
        // The small tolerance leaves room for the float rounding that up to 12 relaxations add.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i], before[i], 1e-5);
    }
}

// The vertex count bounds the loop, so 0 vertices override the minimum of 10. The run still counts
// as a success, prints its statistics and timing total, and completes the progress.
TEST(vxGeomRemesh, EmptyMeshRunsNoIteration)
{
    CompactMesh m;
    vxUtil::Progress progress;
    const RemeshRun run = remesh(m, 10, 30, progress);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.iterations, 0);
    EXPECT_NE(run.output.find("Remesh stats:  mesh #v = 0, #t = 0"), std::string::npos);
    EXPECT_NE(run.output.find("--------------------------------\n       total  = "), std::string::npos);
    EXPECT_EQ(progress.get(), 1.0);
}

TEST(vxGeomRemesh, SphereStaysClosedAndGainsWellShapedAngles)
{
    vx::Reference<CompactMesh> m = perturbedSphere(10);
    // The volume taken below means something only for a closed mesh, so the test stops here if the
    // sphere is not one.
    ASSERT_TRUE(closedAndOriented(*m));
    const double shareBefore = wellShapedShare(*m);
    const double volumeBefore = volume(*m);
    const int numVertices = m->getNumVertices();
    vxUtil::Progress progress;
    const RemeshRun run = remesh(*m, 10, 30, progress, true);
    EXPECT_TRUE(run.result);
    // A minimum of 10 lets the stop test act from iteration 11 on; the maximum of 30 caps the run.
    EXPECT_GE(run.iterations, 11);
    EXPECT_LE(run.iterations, 30);
    // Remeshing may move vertices and reconnect triangles, but must neither add nor remove
    // vertices.
    EXPECT_EQ(m->getNumVertices(), numVertices);
    EXPECT_TRUE(closedAndOriented(*m));
    EXPECT_TRUE(allFinite(*m));
    // Guards the test itself: the sphere must start out badly shaped, or the share of 0.9
    // afterwards would show no gain.
    EXPECT_LT(shareBefore, 0.5);
    EXPECT_GE(wellShapedShare(*m), 0.9);
    // Relaxation must not shrink the sphere: the volume may change by a thousandth at most.
    EXPECT_NEAR(volume(*m) / volumeBefore, 1.0, 1e-3);
    ASSERT_NE(m->getNormals(), nullptr);
    const vxGeom::MeshNormal& n = m->getNormals()[0];
    // Compares the squared length with 1, which needs no square root.
    EXPECT_NEAR(n.mX * n.mX + n.mY * n.mY + n.mZ * n.mZ, 1.0, 1e-5);
}

TEST(vxGeomRemesh, GivenTablesStayInStepWithTheMesh)
{
    vx::Reference<CompactMesh> m = perturbedSphere(6);
    // The tables build on each other: the vertex table is computed from the triangle table, and
    // the dynamic versions are filled from these two. All of them must describe the mesh as it is
    // before the remesh.
    vxGeom::MeshAdjTris trisTable;
    vxGeom::meshAdjTris(*m, trisTable);
    vxGeom::MeshAdjVertices verticesTable;
    vxGeom::meshAdjVertices(*m, trisTable, verticesTable);
    vxGeom::MeshAdjTrisDynamic adjTris(*m, trisTable);
    vxGeom::MeshAdjVerticesDynamic adjVertices(*m, verticesTable);
    vxGeom::MeshTriAdjTrisDynamic triAdj(*m);
    vxGeom::meshTriAdjTris(*m, triAdj);
    const std::vector<int> trianglesBefore = vxGeomTest::trianglesOf(*m);

    vxUtil::Progress progress;
    testing::internal::CaptureStdout();
    // This overload works on the caller's tables instead of just the mesh, so it is called
    // directly rather than through the helper. The capture merely swallows what it may print.
    EXPECT_TRUE(vxGeom::remesh(*m, 3, 3, false, adjTris, adjVertices, triAdj, progress));
    testing::internal::GetCapturedStdout();
    // If no triangle had changed, stale tables would still match and the comparisons below would
    // prove nothing.
    ASSERT_NE(vxGeomTest::trianglesOf(*m), trianglesBefore);

    // Rebuilt from the final mesh, this is the reference for the table that was updated along the
    // way.
    vxGeom::MeshTriAdjTrisDynamic fresh(*m);
    vxGeom::meshTriAdjTris(*m, fresh);
    std::vector<std::vector<int>> trianglesOfVertex(m->getNumVertices());
    for (int t = 0; t < m->getNumTriangles(); ++t)
        for (int k = 0; k < 3; ++k) {
            // Compared slot by slot, so a correct neighbour stored under the wrong edge also
            // fails.
            EXPECT_EQ(triAdj.neighbour(t, k), fresh.neighbour(t, k));
            const int a = m->getTriangles()[t][k], b = m->getTriangles()[t][(k + 1) % 3];
            // Each mesh edge must be listed from both of its ends.
            EXPECT_TRUE(adjVertices.find(a, b) && adjVertices.find(b, a));
            trianglesOfVertex[a].push_back(t);
        }
    for (int v = 0; v < m->getNumVertices(); ++v) {
        std::vector<int> listed;
        for (vxGeom::MeshAdjTrisDynamic::Iterator it = adjTris.triIndices(v); it.valid(); it.next())
            listed.push_back(it.index());
        // The table may list triangles in any order, while trianglesOfVertex is ascending because
        // t rises. After sorting, a missing, surplus or doubled entry shows up as a difference.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, trianglesOfVertex[v]) << v;
    }
}

TEST(vxGeomRemesh, Cancellation)
{
    // The first question comes at the start of the first iteration: nothing
    // changes. The next ones come from the first relaxation, as it starts
    // and after every 1024 vertices: the relaxed positions are not written,
    // so the vertices have not moved.
    struct Case {
        // Number of the question that is answered with a cancel, counted from 1.
        int when;
        int sphereSteps;
    };
    const Case cases[] = {{1, 8}, {2, 8}, {3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        vx::Reference<CompactMesh> m = perturbedSphere(c.sphereSteps);
        // The third question comes only after 1024 vertices are relaxed, so that case needs a
        // larger sphere. For the first two cases the bound is -1024 and 0.
        ASSERT_GT(m->getNumVertices(), 1024 * (c.when - 2));
        const std::vector<float> positions = vxGeomTest::positionsOf(*m);
        const std::vector<int> triangles = vxGeomTest::trianglesOf(*m);
        vxUtil::Progress progress;
        // Declared after the progress, and so destroyed before it.
        CancelOnCheck canceller(progress, c.when);
        vxGeomTest::NoticeLog log(*m);
        const RemeshRun run = remesh(*m, 10, 30, progress);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(vxGeomTest::positionsOf(*m), positions);
        // From the second question on, triangles may already have been reconnected, so only
        // closedness is required of them here. Unchanged triangles are demanded just for a cancel
        // at the first question.
        EXPECT_TRUE(closedAndOriented(*m));
        EXPECT_EQ(run.output.find("Remesh ran for"), std::string::npos);
        EXPECT_LT(progress.get(), 1.0);
        if (c.when == 1) {
            EXPECT_EQ(vxGeomTest::trianglesOf(*m), triangles);
            EXPECT_TRUE(log.types.empty());
        }
    }
}

TEST(vxGeomRemesh, WorkerPoolGivesTheSameMesh)
{
    // Each thread relaxes its own block from the same old positions and
    // counts angles into its own counter, so the split changes nothing.
    vx::Reference<CompactMesh> alone = perturbedSphere(8);
    vx::Reference<CompactMesh> pooled = perturbedSphere(8);
    vxUtil::Progress progress;
    const RemeshRun single = remesh(*alone, 2, 30, progress);
    vxThread::Pool pool(3);
    // The pool is installed by address, so it has to be taken out again before the local object
    // dies. The checks in between must not leave the function early, which is why none stand
    // there.
    vxUtil::ThreadPool::install(&pool);
    vxUtil::Progress pooledProgress;
    const RemeshRun parallel = remesh(*pooled, 2, 30, pooledProgress);
    vxUtil::ThreadPool::install(nullptr);
    EXPECT_EQ(parallel.iterations, single.iterations);
    // Compared for exact equality: even a different rounding between the two runs would be a
    // failure.
    EXPECT_EQ(vxGeomTest::positionsOf(*pooled), vxGeomTest::positionsOf(*alone));
    EXPECT_EQ(vxGeomTest::trianglesOf(*pooled), vxGeomTest::trianglesOf(*alone));
}

TEST(vxGeomRemesh, RelaxationOfOneVertex)
{
    // One iteration on small fans that no swap changes; vertex 0 is the one
    // watched. An interior vertex goes to the area centroid of its neighbour
    // polygon at its own height above it; a border vertex to the
    // length-weighted mean of its border edges' midpoints.
    const double pi = std::numbers::pi;
    std::vector<float> ellipse = {0.4f, 0.3f, 0.8f};
    std::vector<int> fan;
    // The uneven angles pull the area centroid away from the plain average of the six corners, so
    // the test can tell the two rules apart.
    const double degrees[] = {0, 40, 70, 100, 200, 290};
    for (int i = 0; i < 6; ++i) {
        const double a = degrees[i] * pi / 180;
        ellipse.insert(ellipse.end(), {float(2 * std::cos(a)), float(1.5 * std::sin(a)), 0});
        // The modulo closes the fan: for i = 5 the triangle is 0, 6, 1.
        fan.insert(fan.end(), {0, 1 + i, 1 + (i + 1) % 6});
    }
    // The polygon's area centroid by the shoelace formula.
    double area = 0, cx = 0, cy = 0;
    for (int i = 0; i < 6; ++i) {
        // The offset of 3 skips the coordinates of vertex 0, which is not part of the polygon.
        const double x0 = ellipse[3 + 3 * i], y0 = ellipse[4 + 3 * i];
        const double x1 = ellipse[3 + 3 * ((i + 1) % 6)], y1 = ellipse[4 + 3 * ((i + 1) % 6)];
        // Twice the signed area of the triangle formed by the origin and this side. The sums cx
        // and cy therefore have to be divided by 6 times the area, as the first case below does.
        const double w = x0 * y1 - x1 * y0;
        area += w / 2;
        cx += (x0 + x1) * w;
        cy += (y0 + y1) * w;
    }
    struct Case {
        std::string name;
        std::vector<float> xyz;
        std::vector<int> tris;
        double x, y, z;
    };
    // For the lengths 2 and 1 the border midpoints are (1, 0) and (-0.5, 0), so the mean is (2 * 1
    // - 1 * 0.5) / 3 = 0.5. With equal lengths the midpoints (0.5, -0.15) and (-0.5, -0.15)
    // average to (0, -0.15). A vertex in no triangle stays where it is.
    const Case cases[] = {
        {"interior", ellipse, fan, cx / (6 * area), cy / (6 * area), 0.8},
        {"border edges of lengths 2 and 1", {0, 0, 0, 2, 0, 0, 0, 1.5f, 0, -1, 0, 0}, {0, 1, 2, 0, 2, 3}, 0.5, 0, 0},
        {"border edges of equal length", {0, -0.3f, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0}, {0, 1, 2, 0, 2, 3}, 0, -0.15, 0},
        // The polygon around vertex 0 is a segment: no area, no move.
        {"flat polygon", {0, 1, 0, -1, 0, 0, 1, 0, 0, 0.2f, 0, 0}, {0, 1, 2, 0, 2, 3, 0, 3, 1}, 0, 1, 0},
        {"no triangles", {5, 6, 7, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 2, 3}, 5, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Reference<CompactMesh> m = vxGeomTest::makeMesh(c.xyz, c.tris);
        vxUtil::Progress progress;
        remesh(*m, 1, 1, progress);
        // The expected positions hold only for the original fan, so a swap would make the checks
        // below meaningless.
        ASSERT_EQ(vxGeomTest::trianglesOf(*m), c.tris);
        EXPECT_NEAR(m->getVertices()[0].mX, c.x, 1e-6);
        EXPECT_NEAR(m->getVertices()[0].mY, c.y, 1e-6);
        EXPECT_NEAR(m->getVertices()[0].mZ, c.z, 1e-6);
    }
}

TEST(vxGeomRemesh, DegenerateTrianglesGiveNoNaN)
{
    struct Case {
        std::string name;
        std::vector<float> xyz;
        std::vector<int> tris;
    };
    // Zero lengths and zero areas turn up here as possible divisors. Such input must not count as
    // a failure either: the remesh has to return true and leave finite positions.
    const Case cases[] = {
        // Vertex 0 lies on the border with both border neighbours on top of it.
        {"coincident border neighbours", {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}, {0, 1, 2, 0, 2, 3}},
        {"fan collapsed to a point", std::vector<float>(15, 2.0f), {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}},
        {"repeated index", {0, 0, 0, 2, 0, 0, 0, 1.5f, 0, -1, 0, 0}, {0, 1, 2, 0, 2, 3, 1, 1, 2}},
        {"octahedron flattened onto a line",
         {1, 0, 0, -1, 0, 0, 0.5f, 0, 0, -0.5f, 0, 0, 0.2f, 0, 0, -0.2f, 0, 0},
         {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Reference<CompactMesh> m = vxGeomTest::makeMesh(c.xyz, c.tris);
        vxUtil::Progress progress;
        // Equal bounds of 3 keep the stop test from ending the run early, and each case has at
        // least 4 vertices, so three full iterations run.
        EXPECT_TRUE(remesh(*m, 3, 3, progress).result);
        EXPECT_TRUE(allFinite(*m));

        // Smoothing gets a fresh copy, because the remesh may already have moved the first one's
        // vertices.
        vx::Reference<CompactMesh> s = vxGeomTest::makeMesh(c.xyz, c.tris);
        vx::vector<int> all;
        for (int v = 0; v < s->getNumVertices(); ++v)
            all.push_back(v);
        vxGeom::smoothVertices(*s, all, 3);
        EXPECT_TRUE(allFinite(*s));
    }
}

// A unit hexagon in z = 0 around vertex 0 at (0.3, 0.2, 0).
vx::Reference<CompactMesh> hexagonFan()
{
    std::vector<float> xyz = {0.3f, 0.2f, 0};
    std::vector<int> tris;
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3;
        xyz.insert(xyz.end(), {float(std::cos(a)), float(std::sin(a)), 0});
        tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % 6});
    }
    return vxGeomTest::makeMesh(xyz, tris);
}

TEST(vxGeomRemesh, SmoothVerticesMovesListedVerticesByWholePasses)
{
    // Vertex 0 goes to the hexagon's centroid, where its triangles' centroids
    // weighed by area meet. Vertex 1, a corner, goes to the weighted centroid
    // of its two triangles as they were before vertex 0 moved.
    vx::Reference<CompactMesh> m = hexagonFan();
    const std::vector<float> before = vxGeomTest::positionsOf(*m);
    // Reads from the saved positions, so the expected values do not depend on what smoothing does
    // to the mesh.
    auto corner = [&before](int v) { return Vec{before[3 * v], before[3 * v + 1], before[3 * v + 2]}; };
    double wSum = 0;
    Vec expected{0, 0, 0};
    // These are the two fan triangles that contain vertex 1.
    for (const auto& [a, b, c] : {std::tuple{0, 1, 2}, std::tuple{0, 6, 1}}) {
        const Vec pa = corner(a), pb = corner(b), pc = corner(c);
        const Vec n = remeshCross(pb - pa, pc - pa);
        // The length of the cross product is twice the area; the factor cancels when the sum is
        // divided by wSum.
        const double w = std::sqrt(remeshDot(n, n));
        wSum += w;
        expected = {expected.x + w * (pa.x + pb.x + pc.x) / 3, expected.y + w * (pa.y + pb.y + pc.y) / 3, 0};
    }
    vxGeomTest::NoticeLog log(*m);
    vxGeom::smoothVertices(*m, vx::vector<int>{0, 1}, 1);
    EXPECT_NEAR(m->getVertices()[0].mX, 0.0, 1e-6);
    EXPECT_NEAR(m->getVertices()[0].mY, 0.0, 1e-6);
    // The weights are about 0.506 and 0.706 and both triangle centroids have x = 0.6, so vertex 1
    // goes from (1, 0) to about (0.6, 0.019).
    EXPECT_NEAR(m->getVertices()[1].mX, expected.x / wSum, 1e-6);
    EXPECT_NEAR(m->getVertices()[1].mY, expected.y / wSum, 1e-6);
    const std::vector<float> after = vxGeomTest::positionsOf(*m);
    // Skips the three floats each of vertices 0 and 1; the unlisted vertices must keep exactly
    // their old values.
    EXPECT_TRUE(std::equal(after.begin() + 6, after.end(), before.begin() + 6));
    EXPECT_EQ(log.types, std::vector<int>{vxGeom::MeshModification::Other});

    // No pass, or fewer, is one pass; a second pass starts from the first's result.
    for (int passes : {0, -3, 2}) {
        SCOPED_TRACE(passes);
        vx::Reference<CompactMesh> again = hexagonFan();
        vxGeom::smoothVertices(*again, vx::vector<int>{0, 1}, passes);
        // True is expected for 0 and -3, which must match the single pass exactly, and false for
        // 2, which must move on from it.
        EXPECT_EQ(vxGeomTest::positionsOf(*again) == after, passes < 1);
    }

    // An empty list moves nothing but still announces a change.
    vx::Reference<CompactMesh> untouched = hexagonFan();
    vxGeomTest::NoticeLog untouchedLog(*untouched);
    vxGeom::smoothVertices(*untouched, vx::vector<int>{}, 4);
    EXPECT_EQ(vxGeomTest::positionsOf(*untouched), before);
    EXPECT_EQ(untouchedLog.types.size(), 1u);
}

}  // namespace
