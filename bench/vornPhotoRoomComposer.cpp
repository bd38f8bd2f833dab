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
//
// The room's entry and its change of light rig, with the engine: the baked
// starting figure drawn headless (EGL, Mesa's software rasteriser), the
// room's tool made current or its rig changed through the session property,
// the figure's render taken for the picture at the tablet's full size, and
// the picture composed over the gradient with the effect. The engine draws
// on the window's thread: the tool's shadow maps, then the render. Ours
// hands the render to the GL on a turn of the event loop after the tool's
// work and reads it once a fence says the GL has drawn it, as the room does;
// beside it the baseline does the tool's work and the whole render, waiting
// for the GL, in one turn.
// Each iteration stages anew (the tool left first, untimed and on a turn of
// its own) or turns to the next rig.
//
// The session's first picture, each in a program started for it (what the
// image graph and its colour-format library make on first use falls in it):
// from the room's entry to the composed picture, and the most processor time
// the window's thread spent in one hold meanwhile, with the program on two
// cores, idle and then each kept busy by a thread spinning beside it. Ours
// hands the graph the figure's render as floats; beside it the way the room
// did it before, as 8-bit pixels, from which the colour-format library first
// builds a table of every 8-bit colour on each of the graph's threads.
//
// Eight changes of light rig 100 ms apart, as a user tapping through the
// rigs: the time from the last change to its picture, and the most memory
// the burst takes beyond what the room held before it (the resource cache
// cleared, then one change, untimed). Ours ends each render a change
// replaces, which gives its buffers back at once; beside it the way the room
// did it before, every render drawn, read back and dropped as it lands; and
// a single change, what one render takes.

// Before Qt's headers: the engine's draw headers name a function emit.
#include "akBenchSculptLoop.h"

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCache.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomComposer.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"
#include "Components/Base/OS/vxOSClock.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akProperty.h"
#include "Framework/Platform/Bridge/akRender.h"
#include "Framework/Platform/Bridge/akTimers.h"
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIInitialize.h"
#include "Modules/Implicit/dataModel/akDMDImplicitInitialize.h"
#include "Modules/Sculpt/ui/akUISculptInitialize.h"
#include "akUIBenchFactory.h"
#include "vornBenchPhotoRoom.h"
#include "vxBenchBusyCores.h"
#include "vxBenchHeld.h"
#include "vxBenchPeakMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <gegl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
// argument with the picture once it is shown; `stage`, untimed and outside
// the holds, sets each change up. Each iteration's time is the change's;
// "held_ms" is the longest hold of the run, "work_ms" the most processor
// time the window's thread itself spent in one hold: the rest of a hold is
// waiting, as for the rasteriser's threads. "after_ms" is the longest hold
// once the turn that made the change is over: the picture's own.
void measure(benchmark::State& state, const std::function<void(std::function<void(const QImage&)>)>& change,
             const std::function<void()>& stage = {})
{
    vxBench::HeldThread held, after;
    double longest = 0, work = 0, afterChange = 0;
    for (auto _ : state) {
        if (stage) {
            state.PauseTiming();
            stage();
            state.ResumeTiming();
        }
        QEventLoop loop;
        QImage picture;
        held.start();
        QElapsedTimer clock;
        clock.start();
        change([&](const QImage& shown) {
            picture = shown;
            loop.quit();
        });
        after.start();
        loop.exec();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, held.stop());
        work = std::max(work, held.longestWork());
        afterChange = std::max(afterChange, after.stop());
        if (picture.size() != QSize(Width, Height)) {
            state.SkipWithError("no picture");
            break;
        }
    }
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = work;
    state.counters["after_ms"] = afterChange;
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

void startStudioModules()
{
    akDMD::initializeImplicit();
    akUI::initializeSculpt();
    akUI::initializeFramework();
}

// The engine with the baked starting figure, framed, drawn at the tablet's
// full size; the platform's application, as the room's calls need.
struct Studio {
    akImageIO imageIO;
    akBench::NoPlatformServices factory;
    // The platform's timers: the room's shadow maps are made on idle passes.
    akTimers* timers = new akTimers(vxOS::Clock::monotonic());
    akUI::Application app{&imageIO, &factory, timers, akUI::PlatformQt, vxOS::sysInfo(), &startStudioModules};
    QStringList rigs;
    int rig = 0;

    Studio()
    {
        timers->setApplication(app);
        app.newDocument();
        akSetPlatformApplication(&app);
        // The first frame sets the draw system up, as the host's first draw does.
        app.getCurrentDocument()->draw();
        {
            akSupport::Context bake(&app, akSupport::Context::Momentary);
            app.getCurrentDocument()->resizeViewport(Width, Height);
            if (!akBench::bakeStartingFigure(app))
                return;
        }
        // Framed as an import frames it, once the draw data holds the figure.
        akSupport::Context frame(&app, akSupport::Context::Transient);
        vxGeom::Camera& camera = app.getCurrentDocument()->model()->camera()->modifyCameraDirectly();
        camera.setWorldToEye(akUI::computeRecomposition(false));
        camera.update();
    }
    static bool baked() { return akDynamicDispatch::callFunction(QStringLiteral("sculptCheckIfBaked")).toBool(); }
    static void invoke(const char* tool)
    {
        akDynamicDispatch::callFunction(QStringLiteral("invokeTool"), QString::fromLatin1(tool));
    }
    void nextRig()
    {
        rig = (rig + 1) % int(rigs.size());
        akProperty::getSessionProperties()
            .at(QStringLiteral("ak.tools.SculptRender.activeLightRig"))
            ->setString(rigs[rig]);
    }
    /// The figure's render for the picture, waiting for the GL.
    static QImage render() { return akRender::renderImageWithMultisampling(true, Width, Height); }
    /// The figure's render for the picture, as the room takes it: `landed`
    /// gets it once the GL has drawn it.
    static std::unique_ptr<akPendingRender> renderWhenDrawn(std::function<void(const QImage&)> landed)
    {
        return akRender::renderImageWhenDrawn(true, Width, Height, std::move(landed));
    }
    /// Frees what the resource cache holds unlocked, the framebuffers no
    /// render uses among them.
    void clearCaches()
    {
        const akSupport::Context clearing(&app, akSupport::Context::Const);
        app.clearCaches();
    }
};

Studio& studio()
{
    static Studio* shared = new Studio;
    return *shared;
}

// The job of a picture of the figure's render over the cached gradient.
vornPhotoRoomComposer::Job studioPicture(const QImage& render)
{
    Room& r = room();
    const auto loaded = std::make_shared<vornPhotoRoomCompositor::LoadedBackground>();
    return [background = r.background, loaded, cache = r.cache, render] {
        return vornPhotoRoomCompositor::compose(loaded->load(background, cache), vornPhotoRoomImage::fromImage(render),
                                                Effect, background.bounds, Scale);
    };
}

// The room's way: the composition's preparation asks for the figure's
// render, which replaces the one asked before (`cancelReplaced`: ends it
// first, else leaves it to draw and land unused, as before).
void composeWithRender(vornPhotoRoomComposer& composer, std::vector<std::unique_ptr<akPendingRender>>& renders,
                       bool cancelReplaced, std::function<void(const QImage&)> shown)
{
    composer.composeAfterThisTurn(
        [&renders, cancelReplaced](const vornPhotoRoomComposer::Ready& ready) {
            if (cancelReplaced)
                renders.clear();
            renders.push_back(Studio::renderWhenDrawn([ready](const QImage& render) { ready(studioPicture(render)); }));
        },
        std::move(shown));
}

// The engine's step on the window's thread (the tool made current, or the
// next rig), then the picture: the render taken in the same turn, or handed
// to the GL `onATurnOfItsOwn` and read once drawn.
void studioChange(benchmark::State& state, bool entry, bool onATurnOfItsOwn)
{
    Studio& s = studio();
    vornPhotoRoomComposer composer;
    std::vector<std::unique_ptr<akPendingRender>> renders;
    if (!entry)
        Studio::invoke("SculptRender");
    measure(
        state,
        [&](std::function<void(const QImage&)> shown) {
            if (entry)
                Studio::invoke("SculptRender");
            else
                s.nextRig();
            if (onATurnOfItsOwn)
                composeWithRender(composer, renders, true, std::move(shown));
            else
                composer.compose(studioPicture(Studio::render()), std::move(shown));
        },
        entry ? std::function<void()>([] { Studio::invoke("Empty"); }) : std::function<void()>());
    Studio::invoke("Empty");
}

void entryOneTurn(benchmark::State& state)
{
    studioChange(state, true, false);
}

void entryTurns(benchmark::State& state)
{
    studioChange(state, true, true);
}

void rigOneTurn(benchmark::State& state)
{
    studioChange(state, false, false);
}

void rigTurns(benchmark::State& state)
{
    studioChange(state, false, true);
}

// The figure's render into the image graph as 8-bit pixels, as the room
// took it before.
vornPhotoRoomImage eightBitImage(const QImage& picture)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const GeglRectangle rect{0, 0, rgba.width(), rgba.height()};
    const Babl* format = babl_format("R'G'B'A u8");
    GeglBuffer* buffer = gegl_buffer_new(&rect, format);
    gegl_buffer_set(buffer, &rect, 0, format, rgba.constBits(), int(rgba.bytesPerLine()));
    vornPhotoRoomImage image = vornPhotoRoomImage::fromOperation(QStringLiteral("gegl:buffer-source"));
    gegl_node_set(image.node(), "buffer", buffer, nullptr);
    g_object_unref(buffer);
    return image;
}

// The program run for one first picture: prints its time and the window
// thread's longest own work, in milliseconds.
int firstPicture(bool eightBit, bool busy)
{
    const vxBench::BusyCores cores(busy);
    if (!akBench::startBakedFigureBench() || (studio(), !Studio::baked()))
        return 1;
    Room& r = room();
    vornPhotoRoomComposer composer;
    std::unique_ptr<akPendingRender> render;
    vxBench::HeldThread held;
    QEventLoop loop;
    QElapsedTimer clock;
    held.start();
    clock.start();
    Studio::invoke("SculptRender");
    composer.composeAfterThisTurn(
        [&](const vornPhotoRoomComposer::Ready& ready) {
            render = Studio::renderWhenDrawn([&r, eightBit, ready](const QImage& figure) {
                ready([background = r.background, cache = r.cache, eightBit, figure] {
                    const vornPhotoRoomImage content =
                        eightBit ? eightBitImage(figure) : vornPhotoRoomImage::fromImage(figure);
                    return vornPhotoRoomCompositor::compose(vornPhotoRoomCompositor::loadBackground(background, cache),
                                                            content, Effect, background.bounds, Scale);
                });
            });
        },
        [&](const QImage&) { loop.quit(); });
    loop.exec();
    const double time = clock.nsecsElapsed() / 1e6;
    held.stop();
    std::printf("%.1f %.1f\n", time, held.longestWork());
    return 0;
}

// The median of three programs' first pictures: its time and the longest
// own work, in milliseconds.
std::pair<double, double> firstPictureMedian(const char* way, const char* cores)
{
    std::vector<double> times, works;
    for (int run = 0; run < 3; ++run) {
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--first-picture"), QString::fromLatin1(way), QString::fromLatin1(cores)});
        program.waitForFinished(-1);
        const QStringList figures = QString::fromLatin1(program.readAllStandardOutput()).trimmed().split(' ');
        if (program.exitCode() != 0 || figures.size() != 2)
            return {0, 0};
        times.push_back(figures[0].toDouble());
        works.push_back(figures[1].toDouble());
    }
    std::sort(times.begin(), times.end());
    std::sort(works.begin(), works.end());
    return {times[1], works[1]};
}

// `changes` changes of rig 100 ms apart; the time from the last to its
// picture, and "memory_mib", the most the burst held beyond what the room
// held before it.
void rigBurst(benchmark::State& state, int changes, bool cancelReplaced)
{
    Studio& s = studio();
    vornPhotoRoomComposer composer;
    std::vector<std::unique_ptr<akPendingRender>> renders;
    const auto waitFor = [](const std::function<void(std::function<void(const QImage&)>)>& change) {
        QEventLoop loop;
        change([&](const QImage&) { loop.quit(); });
        loop.exec();
    };
    Studio::invoke("SculptRender");
    vxBench::PeakMemory memory;
    double most = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.clearCaches();
        waitFor([&](std::function<void(const QImage&)> shown) {
            s.nextRig();
            composeWithRender(composer, renders, true, std::move(shown));
        });
        renders.clear();
        memory.start();
        state.ResumeTiming();
        QEventLoop loop;
        QElapsedTimer sinceTheLast;
        QTimer tapping;
        int made = 0;
        const auto change = [&] {
            s.nextRig();
            const bool last = ++made == changes;
            if (last) {
                tapping.stop();
                sinceTheLast.start();
            }
            composeWithRender(composer, renders, cancelReplaced, [&loop, last](const QImage&) {
                if (last)
                    loop.quit();
            });
        };
        QObject::connect(&tapping, &QTimer::timeout, change);
        tapping.start(100);
        change();
        loop.exec();
        state.SetIterationTime(sinceTheLast.nsecsElapsed() / 1e9);
        most = std::max(most, memory.peak());
        renders.clear();
    }
    state.counters["memory_mib"] = most;
    Studio::invoke("Empty");
}

void rigOneChange(benchmark::State& state)
{
    rigBurst(state, 1, true);
}

void rigBurstEnded(benchmark::State& state)
{
    rigBurst(state, 8, true);
}

void rigBurstDrawnToTheEnd(benchmark::State& state)
{
    rigBurst(state, 8, false);
}

}  // namespace

int main(int argc, char** argv)
{
    // The presets are found beside the program.
    QCoreApplication application(argc, argv);
    vornPhotoRoomImage::initializeLibrary();
    if (argc == 4 && argv[1] == std::string("--first-picture"))
        return firstPicture(argv[2] == std::string("eight_bits"), argv[3] == std::string("busy"));
    if (!akBench::startBakedFigureBench())
        return 1;
    if (studio(); !Studio::baked()) {
        std::printf("the starting figure did not bake\n");
        return 1;
    }
    studio().rigs = akDynamicDispatch::callFunction(QStringLiteral("getSessionPropertyValue"),
                                                    QStringLiteral("ak.tools.SculptRender.lightRigs"))
                        .toStringList();
    if (studio().rigs.size() < 2) {
        std::printf("no light rigs to change between\n");
        return 1;
    }
    {
        // The session's first entry: what the engine does once (its shaders
        // made, the picture's buffers first written) falls in it.
        QElapsedTimer clock;
        clock.start();
        Studio::invoke("SculptRender");
        const qint64 tool = clock.nsecsElapsed();
        QImage render = Studio::render();
        const qint64 drawn = clock.nsecsElapsed() - tool;
        std::printf("the session's first entry: the tool %.0f ms, the figure's render %.0f ms\n", tool / 1e6,
                    drawn / 1e6);
        render = render.convertToFormat(QImage::Format_RGBA8888);
        Studio::invoke("Empty");
        qsizetype covered = 0;
        for (int y = 0; y < render.height(); ++y)
            for (int x = 0; x < render.width(); ++x)
                covered += qAlpha(render.pixel(x, y)) > 0;
        std::printf("the figure's render covers %.1f%% of the picture\n", 100.0 * double(covered) / (Width * Height));
    }
    vxBench::registerTimed("change/window_thread", onTheWindowsThread)->UseManualTime();
    vxBench::registerTimed("change/worker", onTheWorker)->UseManualTime();
    vxBench::registerTimed("first_visit/window_thread", firstVisitWindowThread)->UseManualTime();
    vxBench::registerTimed("first_visit/workers", firstVisitWorkers)->UseManualTime();
    vxBench::registerTimed("entry/one_turn", entryOneTurn)->UseManualTime();
    vxBench::registerTimed("entry/turns", entryTurns)->UseManualTime();
    vxBench::registerTimed("rig/one_turn", rigOneTurn)->UseManualTime();
    vxBench::registerTimed("rig/turns", rigTurns)->UseManualTime();
    vxBench::registerTimed("rig_burst/one_change", rigOneChange)->UseManualTime();
    vxBench::registerTimed("rig_burst/replaced_ended", rigBurstEnded)->UseManualTime();
    vxBench::registerTimed("rig_burst/replaced_drawn", rigBurstDrawnToTheEnd)->UseManualTime();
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
    std::printf("\nwith the engine, the figure's render 1536 x 2048   to the picture   window's thread held"
                "   its own work in it   held after the change's turn\n");
    for (const auto& [label, name] : {std::pair{"entry, tool and render in one turn", "entry/one_turn"},
                                      std::pair{"entry, the render read once drawn", "entry/turns"},
                                      std::pair{"light rig, change and render in one turn", "rig/one_turn"},
                                      std::pair{"light rig, the render read once drawn", "rig/turns"}})
        std::printf("%-50s %9.1f ms %14.1f ms %14.1f ms %14.1f ms\n", label, reporter.time(name) * 1e3,
                    reporter.held(name), reporter.counter(name, "work_ms"), reporter.counter(name, "after_ms"));
    std::printf("goal: held at most 16 ms\n");
    std::printf("\nthe session's first picture, a program on two cores (medians of three)"
                "   to the picture   its own work at most\n");
    std::map<std::string, double> first;
    for (const char* way : {"floats", "eight_bits"})
        for (const char* cores : {"idle", "busy"}) {
            const auto [time, work] = firstPictureMedian(way, cores);
            first[std::string(way) + cores] = time;
            std::printf("%-16s %-5s %42.1f ms %14.1f ms\n", way == std::string("floats") ? "ours" : "8-bit (before)",
                        cores, time, work);
        }
    std::printf("goal: on the busy cores at most twice the time on the idle ones, and no work over 50 ms\n");
    std::printf(
        "\nlight rigs changed 100 ms apart (medians)   last change to its picture   memory beyond the room's\n");
    for (const auto& [label, name] : {std::pair{"one change", "rig_burst/one_change"},
                                      std::pair{"eight, each replaced render ended", "rig_burst/replaced_ended"},
                                      std::pair{"eight, each drawn and dropped (before)", "rig_burst/replaced_drawn"}})
        std::printf("%-44s %9.1f ms %20.0f MiB\n", label, reporter.time(name) * 1e3,
                    reporter.counter(name, "memory_mib"));
    std::printf("goal: eight changes' last picture no later, and their memory no more, than one change's\n");
    vxBench::printRatio("time to the picture, worker / window's thread", reporter.time("change/worker"),
                        reporter.time("change/window_thread"));
    vxBench::printRatio("first visit's longest hold, workers / window's thread", reporter.held("first_visit/workers"),
                        reporter.held("first_visit/window_thread"));
    vxBench::printRatio("entry's longest hold, turns / one turn", reporter.held("entry/turns"),
                        reporter.held("entry/one_turn"));
    vxBench::printRatio("light rig's longest hold, turns / one turn", reporter.held("rig/turns"),
                        reporter.held("rig/one_turn"));
    vxBench::printRatio("first picture, two busy cores / two idle ones", first["floatsbusy"], first["floatsidle"]);
    vxBench::printRatio("first picture before, two busy cores / two idle ones", first["eight_bitsbusy"],
                        first["eight_bitsidle"]);
    vxBench::printRatio("first picture on two busy cores, ours / before", first["floatsbusy"], first["eight_bitsbusy"]);
    vxBench::printRatio("eight changes' last picture, ended / drawn (before)",
                        reporter.time("rig_burst/replaced_ended"), reporter.time("rig_burst/replaced_drawn"));
    benchmark::Shutdown();
    return 0;
}
