// Meshing an implicit body's field (a figure of metaballs over the box of
// its support) at about 1.3, 6 and 25 million grid samples, beside scikit-image's marching cubes of the same topologically
// correct kind (method 'lewiner', Debian's python3-skimage) on the same
// values. Ours gets the field as the application has it: only the samples of
// the body's support are stored (rails), already shifted by -iso; theirs
// gets the dense volume of the very same values, missing samples as -iso.
// Ours runs once on the calling thread alone and once on a worker pool of
// one thread per processor the process may use, as the application installs
// it. Their side runs in one python process per size, started before the
// timing with its volume loaded; only the marching_cubes call is timed, inside
// python, and handed back as the iteration's time. Each side reports its
// triangle count. Without /usr/bin/python3 and skimage, only ours runs.

#include "Components/Base/Thread/vxThreadPool.h"
#include "Modules/Implicit/geom/akIMPField.h"
#include "Modules/Implicit/geom/marchingCubes/akIMPComputeMesh.h"
#include "vxBenchPython.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float Iso = 0.25f;

struct Ball {
    float x, y, z, r;
};

// A figure of metaballs (each max(0, 1 - d²/r²)², summed): torso, head, arms
// and legs.
const Ball balls[] = {
    {0.50f, 0.50f, 0.52f, 0.22f}, {0.50f, 0.50f, 0.80f, 0.12f}, {0.28f, 0.50f, 0.62f, 0.10f},
    {0.17f, 0.48f, 0.55f, 0.08f}, {0.72f, 0.50f, 0.62f, 0.10f}, {0.83f, 0.52f, 0.55f, 0.08f},
    {0.42f, 0.47f, 0.30f, 0.11f}, {0.40f, 0.45f, 0.15f, 0.09f}, {0.58f, 0.53f, 0.30f, 0.11f},
    {0.60f, 0.55f, 0.15f, 0.09f},
};

float figure(float x, float y, float z)
{
    float sum = 0;
    for (const Ball& b : balls) {
        const float d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) + (z - b.z) * (z - b.z)) / (b.r * b.r);
        if (d2 < 1)
            sum += (1 - d2) * (1 - d2);
    }
    return sum;
}

struct Input {
    std::array<int, 3> size;
    vx::Reference<akIMP::Field> field;
    std::vector<float> dense;  // x slowest, z fastest
};

// The figure sampled on about `samples` grid points over the box of its
// support, with three samples of margin (the mesher skips two x columns), as
// a body's field box is the box of its segments' supports.
const Input& input(double samples)
{
    static std::map<double, Input> inputs;
    Input& in = inputs[samples];
    if (in.field)
        return in;
    float lo[3] = {1, 1, 1}, hi[3] = {0, 0, 0};
    for (const Ball& b : balls) {
        const float c[3] = {b.x, b.y, b.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a] - b.r);
            hi[a] = std::max(hi[a], c[a] + b.r);
        }
    }
    const double h = std::cbrt(double(hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]) / samples);
    for (int a = 0; a < 3; ++a)
        in.size[a] = int(std::ceil((hi[a] - lo[a]) / h)) + 6;
    const auto [nx, ny, nz] = in.size;
    in.field = new akIMP::Field(h, {0, nx}, {0, ny}, {0, nz});
    vx::vector<akIMP::Rail> rails;
    vx::vector<float> values;
    in.dense.assign(std::size_t(nx) * ny * nz, -Iso);
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            int start = -1;
            for (int k = 0; k <= nz; ++k) {
                const float f =
                    k < nz ? figure(lo[0] + float((i - 3) * h), lo[1] + float((j - 3) * h), lo[2] + float((k - 3) * h))
                           : 0;
                if (f > 0) {
                    if (start < 0)
                        start = k;
                    values.push_back(f - Iso);
                    in.dense[(std::size_t(i) * ny + j) * nz + k] = f - Iso;
                } else if (start >= 0) {
                    akIMP::Rail rail;
                    rail.x = i;
                    rail.y = j;
                    rail.zStart = start;
                    rail.count = k - start;
                    rails.push_back(rail);
                    start = -1;
                }
            }
        }
    }
    in.field->swap(rails, values);
    return in;
}

void ours(benchmark::State& state, double samples, int threads)
{
    const Input& in = input(samples);
    std::unique_ptr<vxThread::Pool> pool;
    if (threads > 1) {
        pool = std::make_unique<vxThread::Pool>(threads);
        vxUtil::ThreadPool::install(pool.get());
    }
    int triangles = 0;
    for (auto _ : state) {
        vx::Reference<vxGeom::CompactMesh> mesh = akIMP::computeMesh(*in.field, Iso);
        triangles = mesh ? mesh->getNumTriangles() : 0;
    }
    if (pool)
        vxUtil::ThreadPool::install(nullptr);
    state.counters["triangles"] = triangles;
    state.counters["stored samples"] = in.field->values.size();
}

// A python process holding one volume: each line sent runs marching_cubes once
// and answers its time in seconds and its triangle count.
constexpr char script[] = "import sys, time\n"
                          "import numpy as np\n"
                          "from skimage.measure import marching_cubes\n"
                          "shape = tuple(int(n) for n in sys.argv[2:5])\n"
                          "volume = np.fromfile(sys.argv[1], dtype='<f4').reshape(shape)\n"
                          "print('ready', flush=True)\n"
                          "for line in sys.stdin:\n"
                          "    start = time.perf_counter()\n"
                          "    verts, faces, normals, values = marching_cubes(volume, level=0, method='lewiner')\n"
                          "    print(time.perf_counter() - start, len(faces), flush=True)\n";

class Baseline {
public:
    static bool available() { return vxBench::PythonChild::available("skimage.measure"); }

    explicit Baseline(double samples) : mPath(volumeFile(samples)), mPython(script, arguments(mPath, samples)) {}
    ~Baseline() { std::remove(mPath.c_str()); }

    bool ok() const { return mPython.ok(); }

    // False when python did not answer.
    bool run(double& seconds, int& triangles)
    {
        mPython.send("run");
        return std::fscanf(mPython.answers(), "%lf %d", &seconds, &triangles) == 2;
    }

private:
    static std::string volumeFile(double samples)
    {
        const char* tmp = std::getenv("TMPDIR");
        const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/akIMPMarchingCubes." +
                                 std::to_string(getpid()) + "." + std::to_string(int(samples)) + ".f32";
        const std::vector<float>& dense = input(samples).dense;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(dense.data()), std::streamsize(dense.size() * sizeof(float)));
        return path;
    }

    static std::vector<std::string> arguments(const std::string& path, double samples)
    {
        const Input& in = input(samples);
        return {path, std::to_string(in.size[0]), std::to_string(in.size[1]), std::to_string(in.size[2])};
    }

    std::string mPath;
    vxBench::PythonChild mPython;
};

void theirs(benchmark::State& state, double samples)
{
    Baseline python(samples);
    double seconds = 0;
    int triangles = 0;
    // The first call pays for loading skimage's compiled parts.
    if (!python.ok() || !python.run(seconds, triangles)) {
        state.SkipWithError("python3 with skimage did not start");
        return;
    }
    for (auto _ : state) {
        if (!python.run(seconds, triangles)) {
            state.SkipWithError("python3 stopped answering");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["triangles"] = triangles;
}

const double Samples[] = {1.3e6, 6e6, 25e6};

std::string name(const std::string& side, double samples)
{
    char millions[16];
    std::snprintf(millions, sizeof millions, "%gM", samples / 1e6);
    return std::string("mc/") + millions + "/" + side;
}

}  // namespace

int main(int argc, char** argv)
{
    const int processors = vxBench::usableProcessors();
    const std::string pooled = std::to_string(processors) + " threads";
    const bool baseline = Baseline::available();
    if (!baseline)
        std::printf("/usr/bin/python3 with skimage is missing: no baseline\n");
    for (double n : Samples) {
        benchmark::RegisterBenchmark(name("ours 1 thread", n).c_str(), ours, n, 1)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(name("ours " + pooled, n).c_str(), ours, n, processors)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        if (baseline) {
            benchmark::RegisterBenchmark(name("skimage", n).c_str(), theirs, n)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
        }
    }
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / skimage (real time of ours, skimage's marching_cubes call; below 1 is faster)\n");
    for (double n : Samples) {
        const std::array<int, 3> size = input(n).size;
        char grid[64];
        std::snprintf(grid, sizeof grid, "%d x %d x %d", size[0], size[1], size[2]);
        const double them = reporter.time(name("skimage", n));
        vxBench::printRatio(std::string(grid) + ", 1 thread", reporter.time(name("ours 1 thread", n)), them);
        vxBench::printRatio(std::string(grid) + ", " + pooled, reporter.time(name("ours " + pooled, n)), them);
    }
    benchmark::Shutdown();
    return 0;
}
