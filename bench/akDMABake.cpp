// The bake of the starting figure and the export of its result.
//
// Bake: the starting figure's body charted into a sculpt mesh, on the calling
// thread with a worker pool of one thread per processor the process may use
// installed, as the application installs it; the pool serves the inner
// parallel steps. Each iteration is one whole bake from the skeleton; the
// times at which the progress captions change split it into tessellation,
// conversion (largest component, remesh, chart seeds), charting, flattening
// and the sculpt mesh build with its textures, reported as counters in
// milliseconds. The result is handed to a transaction manager that records
// nothing, as it belongs to no document. No other program bakes such a
// body into charts, so the bake has no baseline. The body's timing lines on
// stream 0 go to /dev/null.
//
// Export: the baked mesh, its chart textures painted as a user's paint looks
// (colour regions over the body, soft gradients, round dabs of soft brushes),
// exported as a zip of OBJ, MTL and PNG (OBJ text, streamed atlas PNG,
// archive), beside `zip -6` archiving the same three files, written
// beforehand, in a child process, which is what a user with the files in
// hand would run. Both write under $TMPDIR; after the run a line gives ours
// over theirs from the medians. Goal: ours at most 1.2 times theirs. A
// second line gives the ratio of the processor time each export took (our
// thread's, the child's), which depends far less than real time on what
// else the machine runs.

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppOutputStream.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Support/akSupportDebug.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "akBenchFigure.h"
#include "vxBenchRatio.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Stage {
    const char* caption;
    const char* counter;
};

// In the order the bake sets them; each stage runs until the next caption.
constexpr std::array<Stage, 5> kStages = {{{"Preheating Oven", "tessellation ms"},
                                           {"Spraying Bio-gel", "conversion ms"},
                                           {"Baking Vexling", "charting ms"},
                                           {"Applying Primer Paint", "flattening ms"},
                                           {"Cooling Down", "build ms"}}};

akBench::Figure* gFigure = nullptr;

/// Notes when each stage's caption first appears on a progress.
class StageClock {
public:
    explicit StageClock(vxUtil::Progress& progress)
    {
        progress.getSigCaption().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, StageClock>(this, &StageClock::onCaption), mClient);
    }

    bool sawAll() const
    {
        return std::all_of(mAt.begin(), mAt.end(), [](const Clock::time_point& t) { return t != Clock::time_point(); });
    }

    /// Seconds from stage i's caption to the next one, or to `end` for the last.
    double seconds(std::size_t i, Clock::time_point end) const
    {
        return std::chrono::duration<double>((i + 1 < mAt.size() ? mAt[i + 1] : end) - mAt[i]).count();
    }

private:
    void onCaption(vxUtil::Progress& progress)
    {
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < kStages.size(); ++i)
            if (std::strcmp(progress.getCaption(), kStages[i].caption) == 0 && mAt[i] == Clock::time_point())
                mAt[i] = now;
    }

    std::array<Clock::time_point, kStages.size()> mAt{};
    vxRTB::SignalClient mClient;
};

vx::Reference<akSCP::Mesh> bakeOnce(vxUtil::Progress& progress)
{
    akDMA::ImpToSculptMesh bake;
    bake.run(*vxOS::AppOutput::getInstance(), *gFigure->skeleton, progress);
    return bake.takeMesh(akBench::resultManager());
}

void bake(benchmark::State& state)
{
    std::array<double, kStages.size()> sums{};
    int charts = 0;
    for (auto _ : state) {
        vxUtil::Progress progress;
        StageClock clock(progress);
        vx::Reference<akSCP::Mesh> mesh = bakeOnce(progress);
        const Clock::time_point end = Clock::now();
        if (!mesh || !clock.sawAll()) {
            state.SkipWithError("the bake failed or skipped a stage");
            break;
        }
        for (std::size_t i = 0; i < kStages.size(); ++i)
            sums[i] += clock.seconds(i, end);
        charts = mesh->mNumCharts;
        state.PauseTiming();
        mesh = nullptr;
        state.ResumeTiming();
    }
    for (std::size_t i = 0; i < kStages.size(); ++i)
        state.counters[kStages[i].counter] = benchmark::Counter(1e3 * sums[i], benchmark::Counter::kAvgIterations);
    state.counters["charts"] = charts;
}

// Painting ------------------------------------------------------------------

struct Colour {
    float r, g, b;
};

// Skin, hair, shirt, trousers, boots, and two accent paints for dabs.
constexpr Colour kPalette[] = {{222, 178, 150}, {92, 60, 40},  {60, 110, 170}, {70, 72, 80},
                               {110, 70, 45},   {200, 60, 50}, {240, 210, 90}};

class Random {
public:
    explicit Random(std::uint32_t seed) : mState(seed) {}
    // Uniform in [0, 1).
    float next()
    {
        mState = mState * 1664525u + 1013904223u;
        return float(mState >> 8) * (1.0f / 16777216.0f);
    }

private:
    std::uint32_t mState;
};

float smoothstep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The base colour of a band of heights over the body, so that neighbouring
// charts mostly share a region's colour.
Colour regionColour(const akSCP::Chart& chart)
{
    float z = 0;
    for (int v = 0; v < chart.mNumVertices; ++v)
        z += chart.mVertexData[v].mZ;
    z /= float(std::max(1, chart.mNumVertices));
    const int band = std::clamp(int((0.5f - z) * 5.0f), 0, 4);
    return kPalette[band];
}

/// A region's colour under a soft light-to-dark gradient, then round dabs of
/// a soft brush in other paints, each blended by its falloff.
void paint(vxImage::ImageRGBA& image, const Colour& base, Random& random)
{
    const int width = image.width(), height = image.height();
    std::vector<Colour> canvas(std::size_t(width) * height);
    const float angle = 6.2831853f * random.next();
    const float dx = std::cos(angle) / float(width), dy = std::sin(angle) / float(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float shade = 0.85f + 0.3f * (0.5f + 0.5f * (x * dx + y * dy));
            canvas[std::size_t(y) * width + x] = {base.r * shade, base.g * shade, base.b * shade};
        }
    const int dabs = 1 + width * height / 4000;
    for (int d = 0; d < dabs; ++d) {
        const Colour& ink = kPalette[int(random.next() * std::size(kPalette))];
        const float cx = random.next() * width, cy = random.next() * height;
        const float radius = 4.0f + 20.0f * random.next(), opacity = 0.3f + 0.6f * random.next();
        const int x0 = std::max(0, int(cx - radius)), x1 = std::min(width - 1, int(cx + radius));
        const int y0 = std::max(0, int(cy - radius)), y1 = std::min(height - 1, int(cy + radius));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float a = opacity * smoothstep(1.0f - std::hypot(x - cx, y - cy) / radius);
                Colour& c = canvas[std::size_t(y) * width + x];
                c = {c.r + a * (ink.r - c.r), c.g + a * (ink.g - c.g), c.b + a * (ink.b - c.b)};
            }
    }
    auto byte = [](float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour& c = canvas[std::size_t(y) * width + x];
            image.at(x, y) = vxImage::Byte4{byte(c.r), byte(c.g), byte(c.b), 255};
        }
}

/// The bake's result with its textures painted.
void paintTextures(akSCP::Mesh& mesh)
{
    Random random(7);
    for (akSCP::Chart* chart : mesh.mCharts) {
        vx::Reference<vxImage::Image> image = chart->mTexture ? chart->mTexture->image() : nullptr;
        if (image && image->pixelType() == vxImage::PixelType_Byte4)
            paint(static_cast<vxImage::ImageRGBA&>(*image), regionColour(*chart), random);
    }
}

// The starting figure baked once and painted, for the export.
akSCP::Mesh* gPainted = nullptr;

// Export ----------------------------------------------------------------------

std::string outputPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

bool exportOnce(const std::string& path)
{
    vxUtil::Progress progress;
    return akDMA::sculptObjExportZip(*gPainted, L"SculptShape", vxString::IString(path.c_str(), vxString::UTF8),
                                     progress);
}

// The processor time of the exports, summed over every iteration of either
// side, with the count: on a loaded machine the real times include waiting
// for the processor, while these show the work each side did.
struct ProcessorTime {
    double seconds = 0;
    long exports = 0;
    double mean() const { return exports > 0 ? seconds / double(exports) : 0; }
};
ProcessorTime gOursTime, gTheirsTime;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Runs the command without a shell; true when it exits with 0. Adds the
// child's processor time to `time` when given.
bool runChild(std::vector<std::string> args, ProcessorTime* time = nullptr)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    rusage usage{};
    const bool exited = wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (time) {
        time->seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        ++time->exports;
    }
    return exited;
}

void exportOurs(benchmark::State& state)
{
    const std::string path = outputPath("akDMABake_ours.zip");
    for (auto _ : state) {
        const double start = threadSeconds();
        if (!exportOnce(path))
            state.SkipWithError("export failed");
        gOursTime.seconds += threadSeconds() - start;
        ++gOursTime.exports;
    }
    std::remove(path.c_str());
}

void exportTheirs(benchmark::State& state)
{
    const std::string folder = outputPath("akDMABake_files");
    const std::string source = outputPath("akDMABake_source.zip");
    const std::string archive = outputPath("akDMABake_theirs.zip");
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
        if (!runChild(command, &gTheirsTime))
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
    // The debug registry points stream 0 at standard output when it is first
    // made: make it before muting.
    akSupport::Debug::getInstance();
    (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("/dev/null", vxString::UTF8), false);
    akBench::Figure figure(false);
    gFigure = &figure;
    const int processors = vxBench::usableProcessors();
    akBench::Workers workers(processors);
    vxUtil::Progress progress;
    const vx::Reference<akSCP::Mesh> painted = bakeOnce(progress);
    if (!painted) {
        std::printf("the starting figure did not bake\n");
        return 1;
    }
    paintTextures(*painted);
    gPainted = painted.get();
    const std::string bakeName = "bake/ours " + std::to_string(processors) + " threads";
    benchmark::RegisterBenchmark(bakeName.c_str(), bake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("export/ours", exportOurs)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinWarmUpTime(0.2)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("export/zip -6", exportTheirs)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinWarmUpTime(0.2)
        ->MinTime(1.0);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nbaked %d charts; the bake has no baseline\n", painted->mNumCharts);
    std::printf("ours / theirs (real time; below 1 is faster; goal: at most 1.2)\n");
    vxBench::printRatio("export vs zip -6 of its files", reporter.time("export/ours"), reporter.time("export/zip -6"));
    std::printf("processor time a run, ours %.3f s, zip -6 %.3f s (means, warm-up included)\n", gOursTime.mean(),
                gTheirsTime.mean());
    vxBench::printRatio("processor time, export vs zip -6", gOursTime.mean(), gTheirsTime.mean());
    gPainted = nullptr;
    gFigure = nullptr;
    benchmark::Shutdown();
    return 0;
}
