// The render room's change of effect as the window lives it: from the
// change to the composed picture, and the longest the window's thread goes
// without turning its event loop meanwhile (the goal: never more than one
// frame, 16 ms). A timer of 1 ms on that thread notes the longest gap
// between its ticks. The picture is the tablet's full size, 1536 x 2048
// pixels: the figure (an opaque disc on clear) over the cached gradient
// background, then the blur-and-tint effect, as the room makes it.
//
// Ours hands the composition to the room's worker, which keeps the
// background it read for the changes that follow; beside it the baseline
// composes on the window's thread, queued behind the overlay, with the
// background read beforehand.
//
// The room's first visit, on an empty cache: the first picture, its
// background made from its preset, while the strip's thumbnails of every
// background and effect are made on the room's work queue and shown as they
// land. Ours takes the figure's render and the thumbnails in as pictures and
// leaves the image graph to the workers; beside it the baseline takes the
// render into the image graph and reads each landed thumbnail through it on
// the window's thread. The image graph's one-time start-up falls in the
// warm-up.

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomComposer.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCache.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"
#include "vornBenchPhotoRoom.h"
#include "vxBenchHeld.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

using namespace vornbench;
const char* const Effect = "Blue_Tint_Gloom.xml";

// What both sides share: the inputs and the cache of a room that has shown
// the gradient before.
struct Room {
    Room() : cache(folder.path())
    {
        background.preset = QStringLiteral("Blue_Gradient.xml");
        background.bounds = QRectF(0, 0, Width, Height);
        background.scale = Scale;
        vornPhotoRoomCompositor::loadBackground(background, cache);
    }
    QTemporaryDir folder;
    vornPhotoRoomCache cache;
    vornPhotoRoomCompositor::Background background;
    vornPhotoRoomImage content = vornPhotoRoomImage::fromImage(figure());
};

Room& room()
{
    static Room shared;
    return shared;
}

// One change after another: `change` starts the composition and calls its
// argument with the picture once it is shown. Each iteration's time is the
// change's; "held_ms" is the longest hold of the run.
void measure(benchmark::State& state, const std::function<void(std::function<void(const QImage&)>)>& change)
{
    vxBench::HeldThread held;
    double longest = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QImage picture;
        held.start();
        QElapsedTimer clock;
        clock.start();
        change([&](const QImage& shown) {
            picture = shown;
            loop.quit();
        });
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
        if (picture.size() != QSize(Width, Height)) {
            state.SkipWithError("no picture");
            break;
        }
    }
    state.counters["held_ms"] = longest;
}

void onTheWindowsThread(benchmark::State& state)
{
    Room& r = room();
    const vornPhotoRoomImage background = vornPhotoRoomCompositor::loadBackground(r.background, r.cache);
    measure(state, [&](std::function<void(const QImage&)> shown) {
        QTimer::singleShot(0, [&, shown] {
            shown(vornPhotoRoomCompositor::compose(background, r.content, Effect, r.background.bounds, Scale));
        });
    });
}

void onTheWorker(benchmark::State& state)
{
    Room& r = room();
    vornPhotoRoomComposer composer;
    const auto loaded = std::make_shared<vornPhotoRoomCompositor::LoadedBackground>();
    measure(state, [&](std::function<void(const QImage&)> shown) {
        composer.compose(
            [background = r.background, loaded, content = r.content, cache = r.cache] {
                return vornPhotoRoomCompositor::compose(loaded->load(background, cache), content, Effect,
                                                        background.bounds, Scale);
            },
            std::move(shown));
    });
}

// One first visit, until the picture shows and every thumbnail has landed;
// `graphOnWindowThread` is the baseline's way.
void firstVisit(benchmark::State& state, bool graphOnWindowThread)
{
    const QImage render = figure();
    const QImage sample(64, 64, QImage::Format_RGBA8888);
    const QRectF screen(0, 0, Width / Scale, Height / Scale);
    vornPhotoRoomCompositor::Background background;
    background.preset = QStringLiteral("Blue_Gradient.xml");
    background.bounds = QRectF(0, 0, Width, Height);
    background.scale = Scale;
    vxBench::HeldThread held;
    double longest = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        const vornPhotoRoomCache cache(folder.path());
        QThreadPool thumbnails;
        vornPhotoRoomComposer composer;
        QEventLoop loop;
        int waiting = 1;
        const auto landed = [&] {
            if (--waiting == 0)
                loop.quit();
        };
        held.start();
        QElapsedTimer clock;
        clock.start();
        for (const bool effect : {false, true}) {
            for (const QString& name :
                 effect ? vornPhotoRoomPresets::effectsPortrait() : vornPhotoRoomPresets::backgroundsPortrait()) {
                ++waiting;
                thumbnails.start([&, name, effect] {
                    cache.cacheThumbnail(vornPhotoRoomCompositor::thumbnailSource(name, effect, sample, screen), name);
                    QMetaObject::invokeMethod(
                        &loop,
                        [&, name] {
                            benchmark::DoNotOptimize(
                                graphOnWindowThread ? vornPhotoRoomImage::fromFile(cache.thumbnailPath(name)).render()
                                                    : cache.cachedThumbnailNamed(name));
                            landed();
                        },
                        Qt::QueuedConnection);
                });
            }
        }
        const vornPhotoRoomImage taken =
            graphOnWindowThread ? vornPhotoRoomImage::fromImage(render) : vornPhotoRoomImage();
        const auto loaded = std::make_shared<vornPhotoRoomCompositor::LoadedBackground>();
        composer.compose(
            [background, loaded, cache, render, taken] {
                const vornPhotoRoomImage content = taken.isNull() ? vornPhotoRoomImage::fromImage(render) : taken;
                return vornPhotoRoomCompositor::compose(loaded->load(background, cache), content, Effect,
                                                        background.bounds, Scale);
            },
            [&](const QImage&) { landed(); });
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
    }
    state.counters["held_ms"] = longest;
}

void firstVisitWindowThread(benchmark::State& state)
{
    firstVisit(state, true);
}

void firstVisitWorkers(benchmark::State& state)
{
    firstVisit(state, false);
}

}  // namespace

int main(int argc, char** argv)
{
    // The presets are found beside the program.
    QCoreApplication application(argc, argv);
    vornPhotoRoomImage::initializeLibrary();
    vxBench::registerTimed("change/window_thread", onTheWindowsThread)->UseManualTime();
    vxBench::registerTimed("change/worker", onTheWorker)->UseManualTime();
    vxBench::registerTimed("first_visit/window_thread", firstVisitWindowThread)->UseManualTime();
    vxBench::registerTimed("first_visit/workers", firstVisitWorkers)->UseManualTime();
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nchange of effect, 1536 x 2048 (medians)      to the picture   window's thread held\n");
    for (const auto& [label, name] : {std::pair{"composed on the window's thread (before)", "change/window_thread"},
                                      std::pair{"composed on the worker", "change/worker"}})
        std::printf("%-44s %9.1f ms %14.1f ms\n", label, reporter.time(name) * 1e3, reporter.held(name));
    std::printf("\nfirst visit, empty cache (medians)           to the picture   window's thread held\n");
    for (const auto& [label, name] :
         {std::pair{"image graph on the window's thread (before)", "first_visit/window_thread"},
          std::pair{"image graph on the workers", "first_visit/workers"}})
        std::printf("%-44s %9.1f ms %14.1f ms\n", label, reporter.time(name) * 1e3, reporter.held(name));
    std::printf("goal: held at most 16 ms\n");
    vxBench::printRatio("time to the picture, worker / window's thread", reporter.time("change/worker"),
                        reporter.time("change/window_thread"));
    vxBench::printRatio("first visit's longest hold, workers / window's thread", reporter.held("first_visit/workers"),
                        reporter.held("first_visit/window_thread"));
    benchmark::Shutdown();
    return 0;
}
