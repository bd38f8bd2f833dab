// The render room's picture at the tablet's full size, 1536 x 2048 pixels:
// a background generated from its preset (a vertical gradient), the figure's
// render laid over it (an opaque disc on clear), then the blur-and-tint
// effect (a gaussian blur of standard deviation 3 points, 6 pixels, and a
// blue overlay at 35 %), rendered to straight-alpha RGBA bytes. Ours runs
// the application's presets through the image graph; beside it Pillow
// (Debian's python3-pil) does the same steps in one python process started
// before the timing, which times only its own work and hands it back.
// Without /usr/bin/python3 and PIL, only ours runs.
//
// The image graph spreads its work over worker threads, one per processor
// the process may use, where Pillow works on one: ours runs with those
// workers and again with one, and both ratios are printed. Pinned to one
// core the two are the same case and only the one-thread run is made.

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomFilterStack.h"
#include "vornBenchPhotoRoom.h"
#include "vxBenchPython.h"
#include "vxBenchRatio.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <gegl.h>

#include <cstdio>
#include <string>

namespace {

using namespace vornbench;

void ours(benchmark::State& state)
{
    g_object_set(gegl_config(), "threads", int(state.range(0)), nullptr);
    const QRectF bounds(0, 0, Width, Height);
    const vornPhotoRoomImage content = vornPhotoRoomImage::fromImage(figure());
    for (auto _ : state) {
        const vornPhotoRoomImage background =
            vornPhotoRoomFilterStack::imageFromFilterStackNamed("Blue_Gradient.xml", {}, Scale).cropped(bounds);
        const QImage picture =
            vornPhotoRoomCompositor::compose(background, content, "Blue_Tint_Gloom.xml", bounds, Scale);
        if (picture.size() != QSize(Width, Height)) {
            state.SkipWithError("no picture");
            break;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}

const char* const script = "import sys, time\n"
                           "from PIL import Image, ImageDraw, ImageFilter\n"
                           "w, h = 1536, 2048\n"
                           "figure = Image.new('RGBA', (w, h), (0, 0, 0, 0))\n"
                           "ImageDraw.Draw(figure).ellipse((w * 0.25, h * 0.25, w * 0.75, h * 0.75),"
                           " fill=(220, 180, 150, 255))\n"
                           "top, bottom = (89, 140, 217), (13, 26, 77)\n"
                           "print('ready', flush=True)\n"
                           "for line in sys.stdin:\n"
                           "    start = time.perf_counter()\n"
                           "    ramp = Image.linear_gradient('L').resize((w, h))\n"
                           "    bands = [ramp.point(lambda v, a=a, b=b: a + (b - a) * v / 255) for a, b in zip(top, bottom)]\n"
                           "    background = Image.merge('RGB', bands).convert('RGBA')\n"
                           "    picture = Image.alpha_composite(background, figure)\n"
                           "    picture = picture.filter(ImageFilter.GaussianBlur(6))\n"
                           "    tint = Image.new('RGBA', (w, h), (77, 115, 230, 255))\n"
                           "    picture = Image.blend(picture, tint, 0.35)\n"
                           "    data = picture.tobytes()\n"
                           "    print(time.perf_counter() - start, len(data), flush=True)\n";

void theirs(benchmark::State& state)
{
    vxBench::PythonChild python(script, {});
    if (!python.ok()) {
        state.SkipWithError("python3 with PIL did not start");
        return;
    }
    for (auto _ : state) {
        double seconds = 0;
        long bytes = 0;
        python.send("run");
        if (std::fscanf(python.answers(), "%lf %ld", &seconds, &bytes) != 2 || bytes != long(Width) * Height * 4) {
            state.SkipWithError("python3 stopped answering");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The presets are found beside the program.
    QCoreApplication application(argc, argv);
    vornPhotoRoomImage::initializeLibrary();
    const int workers = vxBench::usableProcessors();
    if (workers > 1)
        vxBench::registerTimed("compose/ours", ours)->Arg(workers);
    vxBench::registerTimed("compose/ours", ours)->Arg(1);
    const bool baseline = vxBench::PythonChild::available("PIL.ImageFilter");
    if (baseline)
        vxBench::registerTimed("compose/pillow", theirs)->UseManualTime();
    else
        std::printf("/usr/bin/python3 with PIL is missing: no baseline\n");
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / pillow (1536 x 2048, gradient, figure, blur and tint; below 1 is faster)\n");
    const double pillow = reporter.time("compose/pillow");
    if (workers > 1)
        vxBench::printRatio("compose, " + std::to_string(workers) + " worker threads",
                            reporter.time("compose/ours/" + std::to_string(workers)), pillow);
    vxBench::printRatio("compose, one thread", reporter.time("compose/ours/1"), pillow);
    benchmark::Shutdown();
    return 0;
}
