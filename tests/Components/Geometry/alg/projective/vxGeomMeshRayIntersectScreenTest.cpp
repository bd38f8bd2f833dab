#include "Components/Geometry/alg/projective/vxGeomMeshRayIntersectScreen.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Geometry/alg/spatial/vxGeomRayTriangle.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using vxGeom::MeshCoord;
using vxGeom::meshRayIntersectScreen;
using vxGeom::RayMeshIntersection;
using vxLinear::Line;
using vxLinear::ParamLine;
using vxLinear::Point;
using vxLinear::Vector;

// Looking down −z with one pixel per unit: screen (x, y) = world (x, y), w = 1.
const vxLinear::ProjMatrixFlt flatView;

// A perspective view from the origin down −z: screen (x, y) = 100 (X, Y) ÷ −Z
// and w = −Z, so the eye plane is z = 0 and everything at z > 0 lies behind it.
vxLinear::ProjMatrixFlt eyeView()
{
    vxLinear::ProjMatrixFlt m;
    m.m[0][0] = m.m[1][1] = 100;
    m.m[2][3] = -1;
    m.m[3][3] = 0;
    return m;
}

// The eye view's ray through pixel (x, y), as a Line and as a ParamLine ten units deep.
Line eyeLine(int x, int y)
{
    return Line(Point(0, 0, 0), Vector(x / 100.0, y / 100.0, -1));
}
ParamLine eyeParamLine(int x, int y)
{
    return ParamLine(Point(0, 0, 0), Vector(x / 10.0, y / 10.0, -10));
}

std::vector<RayMeshIntersection> hitsOf(const vx::set<RayMeshIntersection>& set)
{
    return std::vector<RayMeshIntersection>(set.begin(), set.end());
}

// Installs a pool for one scope; no pool for 0 threads.
struct Installed {
    explicit Installed(int threads) : pool(threads ? std::make_unique<vxThread::Pool>(threads) : nullptr)
    {
        vxUtil::ThreadPool::install(pool.get());
    }
    ~Installed() { vxUtil::ThreadPool::install(nullptr); }
    std::unique_ptr<vxThread::Pool> pool;
};

// Runs every algorithm inline as two threads and counts the runs.
class CountingPool : public vxUtil::ThreadPool {
public:
    CountingPool() : ThreadPool(2) { install(this); }
    ~CountingPool() override { install(nullptr); }
    void execute(vxUtil::ThreadedAlg& alg) override
    {
        ++runs;
        alg.initialize(2);
        alg.threadFunc(0, 2);
        alg.threadFunc(1, 2);
        alg.finalize();
    }
    void execute(vxUtil::ThreadedChunkAlg&) override { ADD_FAILURE() << "no chunked runs here"; }
    int runs = 0;
};

// Unit squares at the given heights over [0, 1]², as strips of four points
// (two triangles each, both facing +z) and as the same triangles listed.
struct Squares {
    explicit Squares(const std::vector<float>& heights)
    {
        vx::vector<vx::vector<int>> runs;
        for (int s = 0; s < int(heights.size()); ++s) {
            xyz.insert(xyz.end(), {0, 0, heights[s], 1, 0, heights[s], 0, 1, heights[s], 1, 1, heights[s]});
            const int b = 4 * s;
            tris.insert(tris.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
            runs.push_back({b, b + 1, b + 2, b + 3});
        }
        strips = std::make_unique<vxGeom::MeshSequenceShort>(runs);
        mesh = vxGeomTest::makeMesh(xyz, tris);
    }
    int numVertices() const { return int(xyz.size() / 3); }

    std::vector<float> xyz;
    std::vector<int> tris;
    std::unique_ptr<vxGeom::MeshSequenceShort> strips;
    vx::Reference<vxGeom::CompactMesh> mesh;
};

TEST(vxGeomMeshRayIntersectScreen, EveryFormFindsTheNearestHitFirst)
{
    const Squares squares({1, 2, 0});  // the nearest square from above is the second
    const Line line(Point(0.3, 0.4, 10), Vector(0, 0, -1));
    const ParamLine param(Point(0.3, 0.4, 10), Vector(0, 0, -1));

    const MeshCoord nearest = meshRayIntersectScreen(*squares.mesh, flatView, 0, 0, 1, line);
    EXPECT_EQ(nearest.mTriangle, 2);
    EXPECT_NEAR(nearest.mW[0], 0.3, 1e-6);
    EXPECT_NEAR(nearest.mW[1], 0.3, 1e-6);
    EXPECT_NEAR(nearest.mW[2], 0.4, 1e-6);

    vx::set<RayMeshIntersection> set;
    meshRayIntersectScreen(*squares.mesh, flatView, 0, 0, 1, param, set);
    const std::vector<RayMeshIntersection> hits = hitsOf(set);
    const double expectedT[] = {8, 9, 10};
    const int expectedTriangle[] = {2, 0, 4};
    ASSERT_EQ(hits.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(hits[i].mT, expectedT[i], 1e-12);
        EXPECT_EQ(hits[i].mCoord.mTriangle, expectedTriangle[i]);
    }

    // The strips, with the positions packed and then five floats apart.
    std::vector<float> wide;
    for (int v = 0; v < squares.numVertices(); ++v)
        wide.insert(wide.end(), {squares.xyz[3 * v], squares.xyz[3 * v + 1], squares.xyz[3 * v + 2], NAN, NAN});
    for (int stride : {3, 5}) {
        double t = 0;
        const MeshCoord c =
            meshRayIntersectScreen(stride == 3 ? squares.xyz.data() : wide.data(), squares.numVertices(), stride,
                                   *squares.strips, flatView, 0, 0, 1, param, t);
        EXPECT_EQ(c.mTriangle, 2) << stride;
        EXPECT_NEAR(t, 8, 1e-12) << stride;
    }

    vx::vector<double> distances;
    vx::vector<MeshCoord> coords;
    meshRayIntersectScreen(squares.xyz.data(), squares.numVertices(), 3, *squares.strips, vxLinear::ProjMatrix(), -1, 1,
                           -1, 1, {param}, distances, coords);
    ASSERT_EQ(distances.size(), 1);
    EXPECT_NEAR(distances[0], 8, 1e-12);
    EXPECT_EQ(coords[0].mTriangle, 2);
}

// Triangles of side about 1 scattered around the eye: in front, behind, and
// across the eye plane.
std::vector<float> randomSoup(int numTriangles, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> centre(-3, 3), offset(-1, 1);
    std::vector<float> xyz;
    for (int t = 0; t < numTriangles; ++t) {
        const float c[3] = {centre(random), centre(random), centre(random)};
        for (int corner = 0; corner < 3; ++corner)
            for (int k = 0; k < 3; ++k)
                xyz.push_back(c[k] + offset(random));
    }
    return xyz;
}

TEST(vxGeomMeshRayIntersectScreen, RandomMeshesAgreeWithTestingEveryTriangle)
{
    const int numTriangles = 12000;  // enough for both stages to run on a pool
    const std::vector<float> xyz = randomSoup(numTriangles, 3);
    std::vector<int> tris(3 * numTriangles);
    for (int i = 0; i < 3 * numTriangles; ++i)
        tris[i] = i;
    const vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeMesh(xyz, tris);
    const float* p = xyz.data();

    std::mt19937 random(5);
    std::uniform_int_distribution<int> pixel(-150, 150);
    int totalHits = 0;
    for (int threads : {0, 3}) {
        const Installed installed(threads);
        for (int r = 0; r < 12; ++r) {
            const int x = pixel(random), y = pixel(random);

            // Every hit of the ray, the lowest triangle kept at equal distances.
            const ParamLine param = eyeParamLine(x, y);
            const double from[3] = {0, 0, 0};
            const double through[3] = {param.mDirection.mX, param.mDirection.mY, param.mDirection.mZ};
            std::map<double, int> expected;
            const Line line = eyeLine(x, y);
            const double dir[3] = {line.mDirection.mX, line.mDirection.mY, line.mDirection.mZ};
            const float origin[3] = {0, 0, 0};
            double nearestT = DBL_MAX;
            int nearestTriangle = -1;
            for (int t = 0; t < numTriangles; ++t) {
                const float* c = p + 9 * t;
                double w0, w1, w2, d, u, v;
                if (vxGeom::checkRayTriangle(from, through, c, c + 3, c + 6, w0, w1, w2, d))
                    expected.insert({d, t});
                if (vxGeom::intersectRayTriangle(dir, origin, c, c + 3, c + 6, d, u, v) && d >= 1e-12 && d < nearestT) {
                    nearestT = d;
                    nearestTriangle = t;
                }
            }

            vx::set<RayMeshIntersection> set;
            meshRayIntersectScreen(*mesh, eyeView(), x, y, 1, param, set);
            const std::vector<RayMeshIntersection> hits = hitsOf(set);
            ASSERT_EQ(hits.size(), expected.size()) << threads << " threads, pixel " << x << ", " << y;
            int i = 0;
            for (const auto& [t, triangle] : expected) {
                EXPECT_EQ(hits[i].mT, t);
                EXPECT_EQ(hits[i].mCoord.mTriangle, triangle);
                ++i;
            }
            totalHits += int(hits.size());

            EXPECT_EQ(meshRayIntersectScreen(*mesh, eyeView(), x, y, 1, line).mTriangle, nearestTriangle);
        }
    }
    EXPECT_GT(totalHits, 50);
}

TEST(vxGeomMeshRayIntersectScreen, MeshesBesideTheWindowOrBehindTheEyeAreNotTested)
{
    struct Case {
        const char* what;
        vxLinear::ProjMatrixFlt view;
        std::vector<float> xyz;
    } cases[] = {
        {"left", flatView, {-5, 0, 0, -2, 0, 0, -3, 3, 0}},
        {"right", flatView, {5, 0, 0, 2, 0, 0, 3, 3, 0}},
        {"below", flatView, {0, -5, 0, 0, -2, 0, 3, -3, 0}},
        {"above", flatView, {0, 5, 0, 0, 2, 0, 3, 3, 0}},
        // Divided by its negative w, this triangle would land on the window.
        {"behind the eye", eyeView(), {-1, -1, 1, 1, -1, 1, 0, 1, 1}},
        {"on the eye plane", eyeView(), {-1, -1, 0, 1, -1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeMesh(c.xyz, {0, 1, 2});
        const ParamLine ray(Point(0, 0, 5), Vector(0, 0, -10));
        vx::set<RayMeshIntersection> hits;
        hits.insert(RayMeshIntersection{42, MeshCoord()});
        meshRayIntersectScreen(*mesh, c.view, 0, 0, 1, ray, hits);
        ASSERT_EQ(hits.size(), 1) << c.what;
        EXPECT_EQ(hits.begin()->mT, 42) << c.what;

        EXPECT_EQ(meshRayIntersectScreen(*mesh, c.view, 0, 0, 1, Line(ray)).mTriangle, -1) << c.what;
        const vxGeom::MeshSequenceShort strip(vx::vector<vx::vector<int>>{{0, 1, 2}});
        double t = 0;
        EXPECT_EQ(meshRayIntersectScreen(c.xyz.data(), 3, 3, strip, c.view, 0, 0, 1, ray, t).mTriangle, -1);
        EXPECT_EQ(t, DBL_MAX) << c.what;
    }
    // No vertices at all: nothing under the window.
    vxGeom::CompactMesh empty;
    vx::set<RayMeshIntersection> hits;
    hits.insert(RayMeshIntersection{42, MeshCoord()});
    meshRayIntersectScreen(empty, flatView, 0, 0, 1, ParamLine(Point(0, 0, 5), Vector(0, 0, -10)), hits);
    EXPECT_EQ(hits.size(), 1);
}

TEST(vxGeomMeshRayIntersectScreen, TrianglesReachingAcrossTheEyePlaneAreHit)
{
    // Two corners in front of the eye, left of the window; the third on or
    // behind the eye plane, right of the ray. The triangle crosses the ray
    // at the given depth. Divided by w, a corner behind the eye flips to the
    // left, and the triangle would be wrongly rejected.
    struct Case {
        const char* what;
        float third[3];
        double depth;
    } cases[] = {
        {"behind the eye", {5, 0, 1}, 2.0 / 3.0},
        {"far behind the eye", {39, 0, 7}, 0.8},
        {"on the eye plane", {3, 0, 0}, 0.75},
    };
    for (const Case& c : cases) {
        const vx::Reference<vxGeom::CompactMesh> mesh =
            vxGeomTest::makeMesh({-1, -1, -1, -1, 1, -1, c.third[0], c.third[1], c.third[2]}, {0, 2, 1});

        const MeshCoord viaLine = meshRayIntersectScreen(*mesh, eyeView(), 0, 0, 1, eyeLine(0, 0));
        ASSERT_EQ(viaLine.mTriangle, 0) << c.what;
        const vxLinear::Point hit = viaLine.evaluate(mesh->getVerticesRaw(), mesh->getTrianglesRaw());
        EXPECT_NEAR(hit.mZ, -c.depth, 1e-6) << c.what;
        EXPECT_NEAR(hit.mX, 0, 1e-6) << c.what;

        vx::set<RayMeshIntersection> hits;
        meshRayIntersectScreen(*mesh, eyeView(), 0, 0, 1, eyeParamLine(0, 0), hits);
        ASSERT_EQ(hits.size(), 1) << c.what;
        EXPECT_NEAR(hits.begin()->mT, c.depth / 10, 1e-9) << c.what;
    }
}

TEST(vxGeomMeshRayIntersectScreen, EdgeOfTheWindowRepeatedIndicesAndTies)
{
    const ParamLine alongTheEdge(Point(-1, 0.25, 5), Vector(0, 0, -1));
    // A triangle left of the window [-1, 1]² but for one corner on its edge.
    const vx::Reference<vxGeom::CompactMesh> touching = vxGeomTest::makeMesh({-3, 0, 0, -1, 0, 0, -1, 1, 0}, {0, 1, 2});
    vx::set<RayMeshIntersection> hits;
    meshRayIntersectScreen(*touching, flatView, 0, 0, 1, alongTheEdge, hits);
    EXPECT_EQ(hits.size(), 1);

    // Repeated indices never hit, and never produce NaN; the intact triangle
    // behind them still does.
    const ParamLine centre(Point(0.25, 0.25, 5), Vector(0, 0, -1));
    const vx::Reference<vxGeom::CompactMesh> repeats = vxGeomTest::makeMesh(
        {0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 2, 1, 2, 2, 0, 2, 2, 3, 4, 5});
    meshRayIntersectScreen(*repeats, flatView, 0, 0, 1, centre, hits);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.begin()->mCoord.mTriangle, 4);
    EXPECT_FALSE(std::isnan(hits.begin()->mT));

    // Two triangles at exactly the same distance: the lower-numbered one
    // stays, also when they fall to different pool threads.
    for (int threads : {0, 3}) {
        const Installed installed(threads);
        const int n = 12000;
        std::vector<float> xyz;
        std::vector<int> tris;
        for (int t = 0; t < n; ++t) {
            const float z = (t == 5 || t == 11000) ? 0.0f : -1.0f - t;
            xyz.insert(xyz.end(), {0, 0, z, 1, 0, z, 0, 1, z});
            tris.insert(tris.end(), {3 * t, 3 * t + 1, 3 * t + 2});
        }
        const vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeMesh(xyz, tris);
        meshRayIntersectScreen(*mesh, flatView, 0, 0, 1, centre, hits);
        EXPECT_EQ(hits.size(), n - 1) << threads;
        EXPECT_EQ(hits.begin()->mCoord.mTriangle, 5) << threads;
        EXPECT_EQ(meshRayIntersectScreen(*mesh, flatView, 0, 0, 1, Line(centre)).mTriangle, 5) << threads;
    }
}

TEST(vxGeomMeshRayIntersectScreen, LineFormKeepsOnlyHitsBeyondItsOrigin)
{
    struct Case {
        const char* what;
        double height;  // of the ray's origin over the triangle at z = 0
        bool facing;    // the triangle faces the origin
        bool hit;
    } cases[] = {
        {"front face 0.5e-12 ahead", 0.5e-12, true, false},
        {"front face 2e-12 ahead", 2e-12, true, true},
        {"back face 1e-7 ahead", 1e-7, false, false},
        {"back face 2e-6 ahead", 2e-6, false, true},
        {"front face behind", -1, true, false},
    };
    for (const Case& c : cases) {
        const vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeMesh(
            {0, 0, 0, 1, 0, 0, 0, 1, 0}, c.facing ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 2, 1});
        const Line ray(Point(0.25, 0.25, c.height), Vector(0, 0, -1));
        EXPECT_EQ(meshRayIntersectScreen(*mesh, flatView, 0, 0, 1, ray).mTriangle, c.hit ? 0 : -1) << c.what;
    }
}

TEST(vxGeomMeshRayIntersectScreen, BatchGivesEachRayItsNearestHit)
{
    // Two squares at z = 1 and a copy of the first at the same height: the
    // first triangle wins the tie.
    const Squares squares({1, 0, 1});
    const vx::vector<ParamLine> rays = {
        ParamLine(Point(0.3, 0.4, 5), Vector(0, 0, -1)),
        ParamLine(Point(0.3, 0.4, 5), Vector(0, 0, 0)),  // no direction: no hit
        ParamLine(Point(0.8, 0.9, 5), Vector(0, 0, -2)),
        ParamLine(Point(0.3, 0.4, 5), Vector(0, 0, 1)),  // away from the mesh
        ParamLine(Point(0.3, 0.4, 0.5), Vector(0, 0, -1)),
    };
    const double expectedT[] = {4, DBL_MAX, 2, DBL_MAX, 0.5};
    const int expectedTriangle[] = {0, -1, 1, -1, 2};
    vx::vector<double> distances = {7};
    vx::vector<MeshCoord> coords;
    meshRayIntersectScreen(squares.xyz.data(), squares.numVertices(), 3, *squares.strips, vxLinear::ProjMatrix(), -1, 1,
                           -1, 1, rays, distances, coords);
    ASSERT_EQ(distances.size(), rays.size());
    ASSERT_EQ(coords.size(), rays.size());
    for (int i = 0; i < rays.size(); ++i) {
        EXPECT_NEAR(distances[i], expectedT[i], 1e-12) << i;
        EXPECT_EQ(coords[i].mTriangle, expectedTriangle[i]) << i;
        EXPECT_EQ(coords[i].valid(), expectedTriangle[i] >= 0) << i;
    }

    // A window that misses the mesh leaves every ray without a hit.
    meshRayIntersectScreen(squares.xyz.data(), squares.numVertices(), 3, *squares.strips, vxLinear::ProjMatrix(), 5, 6,
                           5, 6, rays, distances, coords);
    for (int i = 0; i < rays.size(); ++i)
        EXPECT_EQ(distances[i], DBL_MAX);
}

TEST(vxGeomMeshRayIntersectScreen, ScreenBlocksChangeNoBatchResult)
{
    // A wavy sheet in row strips that rises behind the eye plane, and the
    // random soup as one strip per triangle.
    struct Surface {
        std::vector<float> xyz;
        vx::vector<vx::vector<int>> runs;
    } sheet, soup;
    const int n = 60;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = -3 + 6.0f * i / n, y = -3 + 6.0f * j / n;
            sheet.xyz.insert(sheet.xyz.end(), {x, y, -2.0f + 1.5f * std::sin(x) * std::cos(y) + 0.8f * y});
        }
    for (int j = 0; j < n; ++j) {
        vx::vector<int> run;
        for (int i = 0; i <= n; ++i) {
            run.push_back(j * (n + 1) + i);
            run.push_back((j + 1) * (n + 1) + i);
        }
        sheet.runs.push_back(run);
    }
    soup.xyz = randomSoup(3000, 11);
    for (int t = 0; t < 3000; ++t)
        soup.runs.push_back({3 * t, 3 * t + 1, 3 * t + 2});
    vxLinear::ProjMatrix view;
    const vxLinear::ProjMatrixFlt eye = eyeView();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            view.m[r][c] = eye.m[r][c];

    std::mt19937 random(7);
    std::uniform_int_distribution<int> corner(-300, 300), extent(0, 40);
    int hits = 0;
    for (const Surface* surface : {&sheet, &soup}) {
        const vxGeom::MeshSequenceShort strips(surface->runs);
        const int numVertices = int(surface->xyz.size() / 3);
        vxGeom::StripScreenBlocks blocks;
        blocks.build(surface->xyz.data(), numVertices, 3, strips, view);
        ASSERT_GT(blocks.numBlocks(), 1);
        for (int w = 0; w < 150; ++w) {
            const int xmin = corner(random), ymin = corner(random);
            const int xmax = xmin + extent(random), ymax = ymin + extent(random);
            // The window's corners, its middle and two pixels inside it.
            const int xs[] = {xmin, xmax, (xmin + xmax) / 2, xmin + 1, xmax};
            const int ys[] = {ymin, ymax, (ymin + ymax) / 2, ymax, ymin + 1};
            vx::vector<ParamLine> rays;
            for (int k = 0; k < 5; ++k)
                rays.push_back(eyeParamLine(xs[k], ys[k]));
            vx::vector<double> plainT, blockT;
            vx::vector<MeshCoord> plain, blocked;
            meshRayIntersectScreen(surface->xyz.data(), numVertices, 3, strips, view, xmin, xmax, ymin, ymax, rays,
                                   plainT, plain);
            meshRayIntersectScreen(surface->xyz.data(), numVertices, 3, strips, view, xmin, xmax, ymin, ymax, rays,
                                   blockT, blocked, &blocks);
            for (int k = 0; k < 5; ++k) {
                ASSERT_EQ(blockT[k], plainT[k]) << w << " " << k;
                ASSERT_EQ(blocked[k].mTriangle, plain[k].mTriangle) << w << " " << k;
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(blocked[k].mW[c], plain[k].mW[c]) << w << " " << k;
                hits += plain[k].mTriangle >= 0;
            }
        }
    }
    EXPECT_GT(hits, 300);
}

TEST(vxGeomMeshRayIntersectScreen, TheStagesUseThePoolAboveNineThousandNineHundredNinetyNine)
{
    struct Case {
        int vertices, triangles, pooledRuns;
    } cases[] = {{9999, 9997, 0}, {10000, 100, 1}, {10002, 10000, 2}};
    for (const Case& c : cases) {
        // Triangles over [0, 1]² at falling heights; spare vertices at the origin.
        std::vector<float> xyz(3 * c.vertices, 0.0f);
        std::vector<int> tris;
        for (int t = 0; t < c.triangles; ++t)
            tris.insert(tris.end(), {t, t + 1, t + 2});
        for (int v = 0; v < c.triangles + 2; ++v) {
            xyz[3 * v] = float(v % 3 == 1);
            xyz[3 * v + 1] = float(v % 3 == 2);
            xyz[3 * v + 2] = -float(v);
        }
        const vx::Reference<vxGeom::CompactMesh> mesh = vxGeomTest::makeMesh(xyz, tris);
        const Line ray(Point(0.3, 0.3, 5), Vector(0, 0, -1));
        const MeshCoord alone = meshRayIntersectScreen(*mesh, flatView, 0, 0, 1, ray);
        CountingPool pool;
        const MeshCoord pooled = meshRayIntersectScreen(*mesh, flatView, 0, 0, 1, ray);
        EXPECT_EQ(pool.runs, c.pooledRuns) << c.vertices << " " << c.triangles;
        EXPECT_EQ(pooled.mTriangle, alone.mTriangle);
        EXPECT_EQ(pooled.mTriangle, 0);
    }
}

}  // namespace
