/*
 * Checks the finished mesh that computeMesh makes from a field: exact values for a hand-worked
 * octahedron, no mesh when nothing is inside, closed and outward-facing surfaces, agreement with
 * scikit-image, and equal bytes with and without a thread pool. testFields() supplies the analytic
 * bodies and noise that the last three of these share. Each entry passes through the local
 * makeField to a Field and then to computeMesh with the entry's own iso. Samplers return values
 * already shifted by -iso, so the surface lies where they cross 0, and the iso passed on must be
 * the one the sampler was written for.
 */
#include "Modules/Implicit/geom/marchingCubes/akIMPComputeMesh.h"

#include "Components/Base/Thread/vxThreadPool.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Modules/Implicit/geom/marchingCubes/akIMPMarchingCubes.h"
#include "akIMPMarchingCubesTestSupport.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using akIMP::Field;
using akIMPTest::Sampler;

// One named input: a sampler over a grid, with what is needed to store it as a field and to judge
// its mesh.
struct TestField {
    const char* name;
    std::array<int, 3> size;
    // Gives the sample minus iso, so positive is inside and a sample that is not stored reads as
    // -iso.
    Sampler value;
    float iso;
    // When set, every sample is stored; otherwise makeField keeps only those above -iso and the
    // rest fall back to -iso.
    bool dense;
    int euler;  // of the surface, or 1 when unknown
};

float sq(float v)
{
    return v * v;
}

// Values on a grid: -1 ... 1 at random inside the box [lo, hi), or their
// 3 x 3 x 3 means when smoothed; -iso (-1) outside.
Sampler noise(std::array<int, 3> size, std::array<int, 3> lo, std::array<int, 3> hi, bool smoothed, unsigned seed)
{
    // Held by shared_ptr because the returned sampler is a std::function: copies of it then share
    // one block of samples instead of duplicating it.
    auto raw = std::make_shared<std::vector<float>>(size[0] * size[1] * size[2]);
    // A fixed seed makes the field repeat from run to run, so a failure can be reproduced.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-1, 1);
    for (float& v : *raw)
        v = uniform(random);
    // z runs fastest. In a 16 x 14 x 14 grid, point (1, 2, 3) is at (1 * 14 + 2) * 14 + 3 = 227.
    auto at = [raw, size](int i, int j, int k) { return (*raw)[(i * size[1] + j) * size[2] + k]; };
    return [=](int i, int j, int k) -> float {
        // This test also keeps the smoothing below in bounds: it reads one sample beyond the box
        // on each side, so a smoothed box needs lo of at least 1 and hi of at most size - 1. With
        // lo 3 in x the first crossing lies between x 2 and 3, in the first column of cells that
        // the mesher triangulates.
        if (i < lo[0] || j < lo[1] || k < lo[2] || i >= hi[0] || j >= hi[1] || k >= hi[2])
            return -1;
        if (!smoothed)
            return at(i, j, k);
        float sum = 0;
        for (int a = -1; a <= 1; ++a) {
            for (int b = -1; b <= 1; ++b) {
                for (int c = -1; c <= 1; ++c)
                    sum += at(i + a, j + b, k + c);
            }
        }
        // The mean of 27 values lies close to 0; the small offset tips the balance slightly
        // towards inside.
        return sum / 27 + 0.05f;
    };
}

// Fields of a body that stores, like one built from segments, its positive
// support, reaching well past the surface; and dense noise, whose surfaces
// take every ambiguous case. Surfaces keep off the first two x columns.
std::vector<TestField> testFields()
{
    // Zero where r * r = 32, a radius of about 5.66, while samples stay above -0.5 out to radius
    // 8; the stored support therefore reaches more than two cells past the surface.
    auto sphere = [](int i, int j, int k) { return 1 - (sq(i - 11.2f) + sq(j - 10.1f) + sq(k - 9.7f)) / 64 - 0.5f; };
    // Falls from 1 at the centre to 0 at radius 6 and stays 0 beyond; without the max, the square
    // would rise again outside.
    auto blob = [](float x, float y, float z) { return sq(std::max(0.0f, 1 - (x * x + y * y + z * z) / 36)); };
    // Two blobs whose iso surfaces (radius 6 / sqrt 2) just touch.
    auto blobs = [blob](int i, int j, int k) {
        const float gap = 6 * std::sqrt(2.0f);
        // Halfway between the centres each blob gives 0.25, so the sum less iso is 0.25, which is
        // inside. The two bodies therefore merge into one surface, with Euler characteristic 2 and
        // not 4.
        return blob(i - 10.1f, j - 10.3f, k - 9.8f) + blob(i - 10.1f - gap, j - 10.3f, k - 9.8f) - 0.25f;
    };
    auto torus = [](int i, int j, int k) {
        // Distance from the ring's axis. The surface is a tube of radius 2 around a circle of
        // radius 7, since 1 - 4 / 16 - 0.75 = 0; the support has tube radius 4.
        const float rho = std::hypot(i - 14.3f, j - 13.9f);
        return 1 - (sq(rho - 7) + sq(k - 8.2f)) / 16 - 0.75f;
    };
    // The noise entries use iso 1 because their sampler returns -1 outside the box, which has to
    // equal -iso. Their topology is not known beforehand, hence the 1 in the last place.
    return {
        {"sphere", {22, 20, 20}, sphere, 0.5f, false, 2},
        {"touching blobs", {28, 20, 20}, blobs, 0.25f, false, 2},
        {"torus", {28, 28, 17}, torus, 0.75f, false, 0},
        {"raw noise", {16, 14, 14}, noise({16, 14, 14}, {3, 2, 2}, {13, 12, 12}, false, 7), 1, true, 1},
        {"smoothed noise", {20, 16, 16}, noise({20, 16, 16}, {3, 2, 2}, {17, 14, 14}, true, 11), 1, true, 1},
    };
}

vx::Reference<Field> makeField(const TestField& f)
{
    return akIMPTest::makeField(f.size, f.value, f.iso, f.dense);
}

// Compares with == throughout: the samples are small integers and the crossings binary fractions,
// so the positions carry no rounding. The field starts at grid index (-2, 5, -1), which shows that
// this offset is not added to the positions.
TEST(akIMPComputeMesh, OctahedronIsTheMeshersOutputTurnedOutwards)
{
    vx::Reference<vxGeom::CompactMesh> mesh = akIMP::computeMesh(*akIMPTest::octahedronField(), 1);
    ASSERT_TRUE(mesh);
    // Positions relative to the grid's low indices, as the mesher makes them;
    // normals negated; every triangle (a, b, c) stored as (a, c, b).
    const float positions[6][3] = {{2.75f, 1, 1}, {3, 0.75f, 1},  {3, 1, 0.5f},
                                   {3.5f, 1, 1},  {3, 1.125f, 1}, {3, 1, 1.25f}};
    // Gradients before normalising, mixed from both ends of the edge. For the first vertex t = -3
    // / (-3 - 1) = 0.75, and 0.25 * (1, 0, 0) + 0.75 * (1, -2, -1) gives (1, -1.5, -0.75).
    const float gradients[6][3] = {{1, -1.5f, -0.75f}, {0.75f, -0.5f, -0.75f},    {0.5f, -1, 0.5f},
                                   {-0.5f, -1, -0.5f}, {0.875f, -2.75f, -0.875f}, {0.75f, -1.5f, -1.75f}};
    ASSERT_EQ(mesh->getNumVertices(), 6);
    ASSERT_NE(mesh->getNormals(), nullptr);
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        const vxGeom::MeshVertex& p = mesh->getVertices()[n];
        EXPECT_EQ(p.mX, positions[n][0]);
        EXPECT_EQ(p.mY, positions[n][1]);
        EXPECT_EQ(p.mZ, positions[n][2]);
        const float* g = gradients[n];
        // Equality of the normals relies on the same float steps as here: take the length, then
        // divide each component. Multiplying by a reciprocal could differ in the last bit.
        const float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        const vxGeom::MeshNormal& normal = mesh->getNormals()[n];
        EXPECT_EQ(normal.mX, -(g[0] / length));
        EXPECT_EQ(normal.mY, -(g[1] / length));
        EXPECT_EQ(normal.mZ, -(g[2] / length));
    }
    // The mesher's first triangle is (2, 0, 1), so the mesh holds (2, 1, 0); the order of the
    // triangles is kept.
    const int triangles[8][3] = {{2, 1, 0}, {1, 5, 0}, {2, 0, 4}, {0, 5, 4},
                                 {1, 2, 3}, {1, 3, 5}, {3, 2, 4}, {3, 4, 5}};
    ASSERT_EQ(mesh->getNumTriangles(), 8);
    for (int f = 0; f < 8; ++f) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mesh->getTriangles()[f][c], triangles[f][c]) << "triangle " << f;
    }
    EXPECT_EQ(akIMPTest::closedAndOrientedProblems(*mesh), "");
    EXPECT_GT(akIMPTest::areaAndVolume(*mesh).second, 0);
}

TEST(akIMPComputeMesh, NoTriangleGivesNoMesh)
{
    // Every sample equals -iso, so none is stored and the field has no rails; the result must be a
    // null reference, not an empty mesh.
    EXPECT_FALSE(akIMP::computeMesh(*akIMPTest::makeField(
                                        {6, 4, 4}, [](int, int, int) { return -0.5f; }, 0.5f),
                                    0.5f));
    // A sample of exactly 0 is outside.
    EXPECT_FALSE(akIMP::computeMesh(*akIMPTest::octahedronField(0), 1));
}

TEST(akIMPComputeMesh, SurfacesAreClosedAndFaceOutwards)
{
    for (const TestField& f : testFields()) {
        SCOPED_TRACE(f.name);
        vx::Reference<vxGeom::CompactMesh> mesh = akIMP::computeMesh(*makeField(f), f.iso);
        ASSERT_TRUE(mesh);
        EXPECT_GT(mesh->getNumTriangles(), 100);
        EXPECT_EQ(akIMPTest::closedAndOrientedProblems(*mesh), "");
        // A closed orientable surface has an even Euler characteristic, so 1 cannot be a real
        // expectation and is free to mean unknown.
        if (f.euler != 1) {
            EXPECT_EQ(akIMPTest::eulerCharacteristic(*mesh), f.euler);
        }
        EXPECT_GT(akIMPTest::areaAndVolume(*mesh).second, 0);
        // The vertex normals agree with the triangles' facing.
        const vxGeom::MeshVertex* v = mesh->getVertices();
        const vxGeom::MeshNormal* n = mesh->getNormals();
        int agree = 0;
        for (int t = 0; t < mesh->getNumTriangles(); ++t) {
            const vxGeom::MeshTriangle& tri = mesh->getTriangles()[t];
            const vxGeom::MeshVertex &a = v[tri[0]], &b = v[tri[1]], &c = v[tri[2]];
            const float u[3] = {b.mX - a.mX, b.mY - a.mY, b.mZ - a.mZ}, w[3] = {c.mX - a.mX, c.mY - a.mY, c.mZ - a.mZ};
            // The cross product of two sides, pointing to the side from which the corners run
            // counter-clockwise: (0,0,0), (1,0,0), (0,1,0) give (0, 0, 1).
            const float face[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            float dot = 0;
            for (int corner = 0; corner < 3; ++corner) {
                const vxGeom::MeshNormal& m = n[tri[corner]];
                dot += face[0] * m.mX + face[1] * m.mY + face[2] * m.mZ;
            }
            // Judges the face against the sum of its three corner normals; a dot product of
            // exactly 0, as from three zero normals, counts as disagreement.
            agree += dot > 0;
        }
        EXPECT_GT(agree, 0.9 * mesh->getNumTriangles());
    }
}

// Debian's scikit-image, run by Debian's python, meshes the same dense field.
// Its volume is indexed [x][y][z]; with level 0 it cuts where ours does.
class akIMPComputeMeshReference : public testing::Test, public vxTest::ScratchFolder {};

TEST_F(akIMPComputeMeshReference, TriangleCountAndAreaAgreeWithScikitImage)
{
    VX_REQUIRE_TOOL("/usr/bin/python3");
    if (std::system("/usr/bin/python3 -c 'import skimage.measure' >/dev/null 2>&1") != 0) {
        // A missing package must fail in CI, where a skip could go unnoticed; on other machines
        // the comparison is merely skipped.
        if (vxTest::inCI())
            FAIL() << "python3-skimage is not installed; scripts/install-deps installs it";
        GTEST_SKIP() << "python3-skimage is not installed";
    }
    // One run for all fields: starting python and its imports is the slow part.
    writeText("mesh.py", "import sys\n"
                         "import numpy as np\n"
                         "from skimage.measure import marching_cubes, mesh_surface_area\n"
                         "for arg in sys.argv[1:]:\n"
                         "    path, *shape = arg.split(':')\n"
                         "    volume = np.fromfile(path, dtype='<f4').reshape(tuple(int(n) for n in shape))\n"
                         "    verts, faces, _, _ = marching_cubes(volume, level=0, method='lewiner')\n"
                         "    print(len(faces), mesh_surface_area(verts, faces))\n");
    // The order of this list ties everything together: arguments, output lines and `theirs` are
    // matched by position.
    const std::vector<TestField> fields = testFields();
    std::string command = "/usr/bin/python3 " + at("mesh.py");
    for (const TestField& f : fields) {
        std::vector<float> volume;
        for (int i = 0; i < f.size[0]; ++i) {
            for (int j = 0; j < f.size[1]; ++j) {
                for (int k = 0; k < f.size[2]; ++k) {
                    const float v = f.value(i, j, k);
                    // Raises to -iso what makeField leaves out, so both meshers see the same
                    // numbers. The sphere's sample at (0, 0, 0) is about -4.5 but is written as
                    // -0.5. The loops run z fastest, as numpy's reshape expects.
                    volume.push_back(f.dense || v > -f.iso ? v : -f.iso);
                }
            }
        }
        // The command grows with each field, so its length serves as a file name that does not
        // repeat.
        const std::string path = at(std::to_string(command.size()) + ".f32");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // python opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(volume.data()), std::streamsize(volume.size() * sizeof(float)));
        command += " " + path + ":" + std::to_string(f.size[0]) + ":" + std::to_string(f.size[1]) + ":" +
                   std::to_string(f.size[2]);
    }
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::vector<std::pair<int, double>> theirs(fields.size());
    // Counts converted numbers, two for each line. Output that ends early leaves the sum short,
    // since fscanf then returns less than 2 or EOF.
    int read = 0;
    for (auto& [triangles, area] : theirs)
        read += std::fscanf(pipe, "%d %lf", &triangles, &area);
    // pclose waits for python and returns its status, so an error in the script fails here before
    // its numbers are used.
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_EQ(read, 2 * int(fields.size()));

    for (size_t n = 0; n < fields.size(); ++n) {
        SCOPED_TRACE(fields[n].name);
        vx::Reference<vxGeom::CompactMesh> mesh = akIMP::computeMesh(*makeField(fields[n]), fields[n].iso);
        ASSERT_TRUE(mesh);
        const auto [triangles, area] = theirs[n];
        EXPECT_NEAR(mesh->getNumTriangles(), triangles, 0.01 * triangles);
        EXPECT_NEAR(akIMPTest::areaAndVolume(*mesh).first, area, 0.01 * area);
    }
}

TEST(akIMPComputeMesh, ThePoolGivesTheSameMeshAsOneThread)
{
    std::vector<TestField> fields = testFields();
    // Large enough to be cut into slabs.
    auto bigSphere = [](int i, int j, int k) {
        return 1 - (sq(i - 15.2f) + sq(j - 13.1f) + sq(k - 13.7f)) / 144 - 0.5f;
    };
    fields.push_back({"big sphere", {30, 28, 28}, bigSphere, 0.5f, false, 2});
    for (const TestField& f : fields) {
        vx::Reference<Field> field = makeField(f);
        // The reference mesh, made before this test installs a pool; the same Field then serves
        // every thread count.
        vx::Reference<vxGeom::CompactMesh> single = akIMP::computeMesh(*field, f.iso);
        ASSERT_TRUE(single);
        for (int threads : {2, 3, 8}) {
            SCOPED_TRACE(std::string(f.name) + ", threads " + std::to_string(threads));
            vxThread::Pool pool(threads);
            vxUtil::ThreadPool::install(&pool);
            vx::Reference<vxGeom::CompactMesh> pooled = akIMP::computeMesh(*field, f.iso);
            // Uninstalled before the first ASSERT, which returns from the test on failure: `pool`
            // dies at the end of this scope and must not remain installed.
            vxUtil::ThreadPool::install(nullptr);
            ASSERT_TRUE(pooled);
            // The counts must match first, because the byte comparisons below take their lengths
            // from `single`.
            ASSERT_EQ(pooled->getNumVertices(), single->getNumVertices());
            ASSERT_EQ(pooled->getNumTriangles(), single->getNumTriangles());
            const int n = single->getNumVertices();
            // Comparing bytes also fixes the order of vertices and triangles, so slabs have to be
            // joined in the order one thread would produce.
            EXPECT_EQ(std::memcmp(pooled->getVerticesRaw(), single->getVerticesRaw(), 3 * n * sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(pooled->getNormalsRaw(), single->getNormalsRaw(), 3 * n * sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(pooled->getTrianglesRaw(), single->getTrianglesRaw(),
                                  3 * single->getNumTriangles() * sizeof(int)),
                      0);
        }
    }
}

}  // namespace
