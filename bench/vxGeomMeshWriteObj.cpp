// The OBJ writer against the two usual ways of writing the same text: a
// standard file stream with its default float output, and fprintf with "%g".
// All three write the same bytes (in the "C" locale) for a 256 × 256 grid with
// normals and texture coordinates; the ratios printed at the end are our time
// over each baseline's.

#include "Components/Geometry/alg/mesh/vxGeomMeshWriteObj.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// 256 * 256 gives 65,536 vertices, and 2 * 255 * 255 gives 130,050 triangles.
constexpr int kSide = 256;

// Uses TMPDIR when it is set and not empty, otherwise /tmp. With TMPDIR unset, "a.obj" becomes
// "/tmp/a.obj". The directory is not created here.
std::string target(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// The static reference holds the mesh until the program exits, so the plain reference returned
// stays valid for all three writers.
const vxGeom::CompactMesh& grid()
{
    static vx::Reference<vxGeom::CompactMesh> mesh = [] {
        std::vector<vxGeom::MeshVertex> v;
        std::vector<vxGeom::MeshNormal> n;
        std::vector<vxGeom::MeshUV> t;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                // Dividing by kSide - 1 makes the last column and row reach exactly 1, so x runs
                // from -1.3 to about 2.4. The casts keep the division from being done in integers,
                // which would give 0 nearly everywhere.
                const float u = float(i) / (kSide - 1), w = float(j) / (kSide - 1);
                v.push_back({u * 3.7f - 1.3f, w * 2.1f + 0.01f, u * w * 0.333f});
                n.push_back({0.267f * u, 0.534f, 0.801f * w});
                t.push_back({u, w});
            }
        vx::Reference<vxGeom::CompactMesh> m =
            new vxGeom::CompactMesh(kSide * kSide, v.data(), n.data(), t.data(), nullptr);
        std::vector<int> tris;
        for (int j = 0; j + 1 < kSide; ++j)
            for (int i = 0; i + 1 < kSide; ++i) {
                const int a = j * kSide + i;
                tris.insert(tris.end(), {a, a + 1, a + kSide + 1, a, a + kSide + 1, a + kSide});
            }
        m->copyTriangles(static_cast<int>(tris.size() / 3), tris.data());
        return m;
    }();
    return *mesh;
}

// The file name is converted once before the loop and the file deleted after it, so neither is in
// the time.
void Ours(benchmark::State& state)
{
    const std::string path = target("vxGeomMeshWriteObj_ours.obj");
    const vxOS::Filename file(vxString::IString(path.c_str(), vxString::UTF8));
    for (auto _ : state)
        benchmark::DoNotOptimize(vxGeom::meshWriteObj(grid(), file));
    std::remove(path.c_str());
}

void Stream(benchmark::State& state)
{
    const std::string path = target("vxGeomMeshWriteObj_stream.obj");
    const vxGeom::CompactMesh& m = grid();
    const int nv = m.getNumVertices();
    for (auto _ : state) {
        // Opened anew in each iteration, which truncates the last output; the destructor flushes
        // and closes it at the end of the body, so that cost is timed as well. Lines end in "\n"
        // rather than std::endl, which would flush after each one.
        std::ofstream out(path);
        const auto* v = m.getVertices();
        const auto* n = m.getNormals();
        const auto* t = m.getUVs();
        for (int i = 0; i < nv; ++i)
            out << "v " << v[i].mX << " " << v[i].mY << " " << v[i].mZ << "\n";
        for (int i = 0; i < nv; ++i)
            out << "vn " << n[i].mX << " " << n[i].mY << " " << n[i].mZ << "\n";
        for (int i = 0; i < nv; ++i)
            out << "vt " << t[i].mU << " " << t[i].mV << "\n";
        const auto* tri = m.getTriangles();
        for (int k = 0; k < m.getNumTriangles(); ++k) {
            // OBJ counts from 1, and one number serves position, texture coordinate and normal
            // because the three arrays run in parallel. Triangle (0, 1, 257) is written as "f
            // 1/1/1 2/2/2 258/258/258".
            const int a = tri[k][0] + 1, b = tri[k][1] + 1, c = tri[k][2] + 1;
            out << "f " << a << "/" << a << "/" << a << " " << b << "/" << b << "/" << b << " " << c << "/" << c << "/"
                << c << "\n";
        }
    }
    std::remove(path.c_str());
}

// "%g" prints up to six significant digits, as a stream does by default, so the numbers match
// those from Stream. The order of the sections and the spacing have to stay the same in both for
// the files to agree.
void Printf(benchmark::State& state)
{
    const std::string path = target("vxGeomMeshWriteObj_printf.obj");
    const vxGeom::CompactMesh& m = grid();
    const int nv = m.getNumVertices();
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "w");
        const auto* v = m.getVertices();
        const auto* n = m.getNormals();
        const auto* t = m.getUVs();
        for (int i = 0; i < nv; ++i)
            std::fprintf(out, "v %g %g %g\n", v[i].mX, v[i].mY, v[i].mZ);
        for (int i = 0; i < nv; ++i)
            std::fprintf(out, "vn %g %g %g\n", n[i].mX, n[i].mY, n[i].mZ);
        for (int i = 0; i < nv; ++i)
            std::fprintf(out, "vt %g %g\n", t[i].mU, t[i].mV);
        const auto* tri = m.getTriangles();
        for (int k = 0; k < m.getNumTriangles(); ++k) {
            const int a = tri[k][0] + 1, b = tri[k][1] + 1, c = tri[k][2] + 1;
            std::fprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
        }
        // Closing inside the loop writes out what is still buffered, so each iteration pays for
        // its whole file.
        std::fclose(out);
    }
    std::remove(path.c_str());
}

// BENCHMARK registers under the function's name, and main looks the times up by those names as
// strings, so a renamed function needs its string changed there too.
BENCHMARK(Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Stream)->Unit(benchmark::kMillisecond);
BENCHMARK(Printf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmeshWriteObj / baseline (real time; below 1 is faster)\n");
    // The one "Ours" time is divided by each baseline in turn.
    for (const char* baseline : {"Stream", "Printf"})
        vxBench::printRatio(baseline, reporter.time("Ours"), reporter.time(baseline));
    return 0;
}
