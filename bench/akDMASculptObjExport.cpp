// Exporting a baked sculpt mesh as a zip of OBJ, MTL and PNG: the export
// (OBJ text, streamed atlas PNG, archive) beside `zip -6` archiving the same
// three files, written beforehand, in a child process, which is what a user
// with the files in hand would run. The mesh is of baked size: 400 charts of
// 16 x 16 vertices (102,400 vertices, 180,000 triangles) with painted
// textures within the bake's budget of 4,194,304 texels. Charts share no
// seams, so every chart vertex is an OBJ vertex. Both write under $TMPDIR;
// after the run a line gives ours over theirs, from the medians.

#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kCharts = 400;
constexpr int kSide = 16;

std::string outputPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// Soft gradients with brush-like stripes and a little grain, opaque.
vx::Reference<vxImage::ImageRGBA> paintedTile(int width, int height, uint32_t seed)
{
    vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
    image->resize(width, height);
    uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 29) - 4;
            const float stripe = 40.0f * std::sin(0.05f * (x + 2 * y) + float(seed));
            auto channel = [&](float base) {
                return static_cast<unsigned char>(std::fmin(255.0f, std::fmax(0.0f, base + stripe + grain)));
            };
            image->at(x, y) = vxImage::Byte4{channel(120.0f + 100.0f * x / width), channel(80.0f + 60.0f * y / height),
                                             channel(150.0f - 50.0f * (x + y) / (width + height)), 255};
        }
    }
    return image;
}

// A chart of kSide x kSide vertices on a bumpy patch, its 4 (kSide - 1)
// border vertices counted as boundary, triangulated.
akSCP::Chart* gridChart(akTXN::Manager& manager, int index)
{
    auto* chart = new akSCP::Chart(manager, index, false);
    chart->mSuperEdgeLengths = {kSide - 2, kSide - 2, kSide - 2, kSide - 2};
    chart->mNumSuperVertices = 4;
    chart->mNumBoundary = chart->numBoundaryVertices();
    chart->mNumVertices = kSide * kSide;
    chart->mGlobalBoundaryBits.resizeAndReset(chart->mNumBoundary);
    chart->createVertices(manager);
    chart->createNormals(manager);
    const float ox = float(index % 20), oy = float(index / 20);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const int v = j * kSide + i;
            const float x = ox + i / float(kSide - 1), y = oy + j / float(kSide - 1);
            chart->mVertexData[v] = {0.05f * x - 0.5f, 0.05f * y - 0.5f,
                                     0.01f * std::sin(3.1f * x) * std::cos(2.3f * y)};
            const float nx = 0.2f * std::sin(x + y), ny = 0.2f * std::cos(x - y);
            const float length = std::sqrt(1 + nx * nx + ny * ny);
            chart->mNormalData[v] = {nx / length, ny / length, 1 / length};
            chart->mUVs.push_back({i / float(kSide - 1), j / float(kSide - 1)});
        }
    for (int j = 0; j + 1 < kSide; ++j)
        for (int i = 0; i + 1 < kSide; ++i) {
            const akSCP::LocalIndex a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
            chart->mTriangles.push_back({{a, b, d}});
            chart->mTriangles.push_back({{a, d, c}});
        }
    chart->mNumElements = chart->mTriangles.size();
    const int width = 64 + index * 37 % 81, height = 64 + index * 53 % 81;
    chart->mTexture = new akSCP::Texture(manager, paintedTile(width, height, index + 1));
    return chart;
}

const akSCP::Mesh& bakedMesh()
{
    static akTXN::Manager* manager = [] {
        auto* m = new akTXN::Manager;
        m->enable(false);
        return m;
    }();
    static const vx::Reference<akSCP::Mesh> mesh = [] {
        vx::Reference<akSCP::Mesh> built = new akSCP::Mesh(*manager);
        built->mNumCharts = kCharts;
        akSCP::Sequence& clones = *built->mCloneGroups;
        clones.mChartStarts.resize(kCharts);
        int lists = 0;
        for (int c = 0; c < kCharts; ++c) {
            built->mCharts.push_back(gridChart(*manager, c));
            clones.mChartStarts[c] = lists;
            lists += built->mCharts[c]->mNumBoundary;
        }
        clones.mLengths.resize(lists);
        for (int i = 0; i < lists; ++i)
            clones.mLengths[i] = 0;
        clones.clearCaches();
        clones.prepareForAccess();
        return built;
    }();
    return *mesh;
}

bool exportOnce(const std::string& path)
{
    vxUtil::Progress progress;
    return akDMA::sculptObjExportZip(bakedMesh(), L"SculptShape", vxString::IString(path.c_str(), vxString::UTF8),
                                     progress);
}

// Runs the command without a shell; true when it exits with 0.
bool runChild(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ours(benchmark::State& state)
{
    const std::string path = outputPath("akDMASculptObjExport_ours.zip");
    for (auto _ : state) {
        if (!exportOnce(path))
            state.SkipWithError("export failed");
    }
    std::remove(path.c_str());
}

void theirs(benchmark::State& state)
{
    const std::string folder = outputPath("akDMASculptObjExport_files");
    const std::string source = outputPath("akDMASculptObjExport_source.zip");
    const std::string archive = outputPath("akDMASculptObjExport_theirs.zip");
    if (!exportOnce(source) || !runChild({"unzip", "-o", "-q", source, "-d", folder})) {
        state.SkipWithError("the three files could not be made (is unzip installed?)");
        return;
    }
    std::vector<std::string> command = {"zip", "-6", "-q", "-j", archive};
    for (const char* suffix : {".obj", ".mtl", ".png"})
        command.push_back(folder + "/SculptShape" + suffix);
    for (auto _ : state) {
        // zip would otherwise update the archive of the previous run.
        std::remove(archive.c_str());
        if (!runChild(command))
            state.SkipWithError("zip failed (is it installed?)");
    }
    std::remove(archive.c_str());
    std::remove(source.c_str());
    for (const char* suffix : {".obj", ".mtl", ".png"})
        std::remove((folder + "/SculptShape" + suffix).c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    bakedMesh();
    benchmark::RegisterBenchmark("ours", ours)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.2)->MinTime(1.0);
    benchmark::RegisterBenchmark("theirs_zip-6", theirs)
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.2)
        ->MinTime(1.0);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / theirs (real time, %d charts; below 1 is faster)\n", kCharts);
    vxBench::printRatio("export vs zip -6 of its files", reporter.time("ours"), reporter.time("theirs_zip-6"));
    benchmark::Shutdown();
    return 0;
}
