// The window's steps with a project as a user takes them, through the
// program's own paths: Ctrl+S on a baked figure (its file about 31 MB), the
// project card over the workspace, "Go to My Projects" from it (twelve
// projects in the folder) and opening the project from its card in the
// browser. Headless: the window offscreen, the engine drawing through EGL
// (Mesa's software rasteriser); the workspace's view, which offscreen has
// no GL, draws nothing.
//
// For each step: "feedback_ms", from the press to the next turn of the
// window's event loop, when what the press put up (the overlay, the flight
// of the view) can be drawn; "held_ms", the longest the window's thread goes
// without turning its event loop from the press to the step's end, and
// "work_ms" its own processor time in that stretch (the rest is waiting:
// for a core, the disk or the rasteriser's threads); and the step's time,
// to "Save complete." gone, the card's menu filled, the browser's pictures
// in, the workspace up.
//
// Beside each, the way the code did it before: the save made whole in the
// press's turn (its file written while the window's thread waits for it); the card's picture and metadata
// read there; the card's picture for the way back drawn again by the engine
// (384 x 512, four samples) and the browser's pictures read there; and the
// open started after "Opening..." had gone. The render room's image library
// starts once per process: its start on the window's thread, which the
// first baked project's rooms used to wait for, is printed first.

#include "vxBenchCommunityService.h"
#include "vxBenchGL.h"
#include "vxBenchSteps.h"

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornGalleryCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Qt/ZelkDashboard/CollectionView.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akRender.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/startup/akUIStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int kProjects = 12;

scpAppDelegate* app = nullptr;

scpMainViewController& workspace()
{
    return *app->mainVC();
}

VornDashboardViewController* browser()
{
    return dynamic_cast<VornDashboardViewController*>(workspace().dashboard());
}

QVariant call(const char* name, const QVariant& argument = {})
{
    return argument.isValid() ? akDynamicDispatch::callFunction(QString::fromLatin1(name), argument)
                              : akDynamicDispatch::callFunction(QString::fromLatin1(name));
}

/// Turns the event loop until `done` holds; false after a few minutes.
bool turnUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 300000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// The current project's file.
QString projectPath()
{
    return FileIO::getPathInDir(FileIO::FormFolder, workspace().currentAsset().filename());
}

LocalDetailsMenuViewController* menuOf(const VornDetailsViewController* card)
{
    return card ? dynamic_cast<LocalDetailsMenuViewController*>(card->childVCForDetails()) : nullptr;
}

/// A card at rest: shown, its menu filled and taking touches.
bool cardReady(const VornDetailsViewController* card)
{
    const LocalDetailsMenuViewController* menu = menuOf(card);
    return card && card->isVisible() && menu && menu->isVisible() && menu->localTableView()->isEnabled() &&
           menu->localTableView()->numberOfRows() > 0;
}

VornDetailsViewController* workspaceCard()
{
    return dynamic_cast<VornDetailsViewController*>(workspace().projectCard());
}

VornDetailsViewController* browserCard()
{
    return browser() ? browser()->vornDetailsVC() : nullptr;
}

bool workspaceInFront()
{
    return !workspace().dashboard() && !workspace().projectCard() && !app->alertOverlay() &&
           workspace().cardButton()->isVisible();
}

/// Every project shown in the browser's gallery with its picture.
bool browserPicturesIn()
{
    VornDashboardViewController* shown = browser();
    if (!shown || !shown->isVisible() || workspace().projectCard() || shown->localAssets().size() < kProjects)
        return false;
    for (int item = 0; item < shown->localAssets().size(); ++item) {
        auto* cell =
            static_cast<VornGalleryCell*>(shown->projectsCollectionView()->cellForItemAtIndexPath({0, item}));
        if (cell && cell->isVisible() && cell->image()->pixmap().isNull())
            return false;
    }
    return true;
}

// The steps between the cases, untimed.
void openWorkspaceCard()
{
    workspace().cardButton()->click();
    turnUntil([] { return cardReady(workspaceCard()); });
}

void closeWorkspaceCard()
{
    workspace().projectCard()->handleTapInOverlay();
    turnUntil(workspaceInFront);
}

void goToBrowser()
{
    openWorkspaceCard();
    workspaceCard()->returnToGalleryNoSave();
    turnUntil(browserPicturesIn);
}

void pickProjectInBrowser()
{
    const QString project = workspace().currentAsset().filename();
    int item = 0;
    while (item + 1 < browser()->localAssets().size() && browser()->localAssets()[item].filename() != project)
        ++item;
    browser()->collectionViewDidSelectItemAtIndexPath(*browser()->projectsCollectionView(), {0, item});
    turnUntil([] { return cardReady(browserCard()); });
}

/// One step, timed from `press` until `done` holds, `stage` (may be empty)
/// run first, untimed.
void measure(benchmark::State& state, const std::function<void()>& stage, const std::function<void()>& press,
             const std::function<bool()>& done)
{
    vxBench::HeldThread held;
    double feedback = 0, longest = 0, work = 0;
    for (auto _ : state) {
        if (stage)
            stage();
        // The machine settles after the staging.
        turnUntil([] { return !app->alertOverlay(); });
        std::optional<qint64> turned;
        QElapsedTimer clock;
        held.start();
        clock.start();
        QTimer::singleShot(0, [&] { turned = clock.nsecsElapsed(); });
        press();
        if (!turnUntil([&] { return turned && done(); })) {
            state.SkipWithError("the step never ended");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        feedback = std::max(feedback, *turned / 1e6);
        longest = std::max(longest, held.stop());
        work = std::max(work, held.longestWork());
    }
    state.counters["feedback_ms"] = feedback;
    state.counters["held_ms"] = longest;
    state.counters["work_ms"] = work;
}

// Ctrl+S on a changed project: the shortcut's own action, or, before, the
// file written whole in the press's turn under the overlay.
bool saveEnded = false;

void saveStage()
{
    call("setModifiedState", true);
    saveEnded = false;
}

void saveOurs(benchmark::State& state)
{
    measure(
        state, saveStage,
        [] {
            app->saveWithOverlay([](std::function<void(bool)> saved) { workspace().saveFile(std::move(saved)); },
                                 [](bool) { saveEnded = true; });
        },
        [] { return saveEnded && !app->alertOverlay(); });
}

void saveBefore(benchmark::State& state)
{
    measure(
        state, saveStage,
        [] {
            app->showAlertOverlay(QStringLiteral("Saving..."), true, false, workspace().geometry(), true);
            workspace().saveFile();
            app->finishSaveInBackground();
            app->dismissAlertOverlay(QStringLiteral("Save complete."), 0.4, [] { saveEnded = true; });
        },
        [] { return saveEnded && !app->alertOverlay(); });
}

// The card over the workspace, until its menu is filled.
void cardOurs(benchmark::State& state)
{
    measure(
        state, [] {}, [] { workspace().cardButton()->click(); }, [] { return cardReady(workspaceCard()); });
    closeWorkspaceCard();
}

void cardBefore(benchmark::State& state)
{
    measure(
        state, [] {},
        [] {
            // Its picture and, for the menu, its metadata, each from the file.
            benchmark::DoNotOptimize(scpAppDelegate::readProjectHeader(projectPath()));
            benchmark::DoNotOptimize(scpAppDelegate::readProjectHeader(projectPath()));
            workspace().cardButton()->click();
        },
        [] { return cardReady(workspaceCard()); });
    closeWorkspaceCard();
}

// "Go to My Projects" from the card, until the browser shows every
// project's picture; then back to the workspace, untimed.
void backToWorkspace()
{
    pickProjectInBrowser();
    menuOf(browserCard())->performAction(QStringLiteral("editModel:"));
    turnUntil(workspaceInFront);
}

void browserOurs(benchmark::State& state)
{
    measure(state, openWorkspaceCard, [] { workspaceCard()->returnToGalleryNoSave(); }, browserPicturesIn);
    backToWorkspace();
}

void browserBefore(benchmark::State& state)
{
    measure(
        state, openWorkspaceCard,
        [] {
            benchmark::DoNotOptimize(akRender::renderImageWithMultisampling(true, 384, 512, true));
            for (const QString& name : FileIO::contentsOfDirectory(FileIO::FormFolder))
                benchmark::DoNotOptimize(scpAppDelegate::extractThumbnailFromFilePath(name));
            workspaceCard()->returnToGalleryNoSave();
        },
        browserPicturesIn);
    backToWorkspace();
}

// "Open" on the project's card in the browser, until the workspace is up.
void openStage()
{
    goToBrowser();
    pickProjectInBrowser();
}

void openOurs(benchmark::State& state)
{
    measure(
        state, openStage, [] { menuOf(browserCard())->performAction(QStringLiteral("editModel:")); },
        workspaceInFront);
}

void openBefore(benchmark::State& state)
{
    measure(
        state, openStage,
        [] {
            VornDetailsViewController* card = browserCard();
            app->showAlertOverlay(QStringLiteral("Opening..."), true, false, workspace().geometry(), true);
            app->dismissAlertOverlay(QString(), 0.2, [card, asset = card->localAsset()] {
                if (workspace().loadExistingProject(asset))
                    workspace().hideDetails(card, DetailsViewController::OpenProject, {});
            });
        },
        workspaceInFront);
}

// Offscreen the workspace's view has no GL and says so at each repaint.
void quietViewWarnings(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (!message.startsWith(QLatin1String("QOpenGLWidget")))
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    vxBench::keepHomeIn(home);
    qInstallMessageHandler(quietViewWarnings);
    QApplication application(argc, argv);
    {
        QElapsedTimer clock;
        clock.start();
        vornPhotoRoomImage::initializeLibrary();
        std::printf("the render room's image library's start on the window's thread: %.0f ms (ours: on a worker at "
                    "launch)\n",
                    clock.nsecsElapsed() / 1e6);
    }
    if (!vxBench::makeGLContext())
        return 1;
    vxGL::initializeExtensions();
    VornComponentStyleManager::install();
    vornWorkspaceRooms rooms;
    scpWorkspaceRooms::install(&rooms);
    scpMainViewController::setDashboardMaker(
        [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
    scpMainViewController::setProjectCardMaker(
        [](scpMainViewController& presenter) { return new VornDetailsViewController(presenter); });
    scpAppDelegate delegate(&akUI::initialize);
    app = &delegate;
    delegate.userDefaults().setValue(QStringLiteral("SkipStartupSlideshow"), true);
    delegate.userDefaults().setValue(QStringLiteral("ShowSlideshowSetting"), false);
    delegate.didFinishLaunching();
    turnUntil([] { return browser() && browser()->isVisible(); });

    // A baked figure, saved, and the folder's other projects copies of it.
    workspace().startNewProject();
    delegate.uiApp().getCurrentDocument()->draw();
    workspace().convertToSculpt();
    if (!turnUntil([] { return workspace().currentMode() == scpMainViewController::SculptMode && !app->alertOverlay(); })) {
        std::printf("the starting figure did not bake\n");
        return 1;
    }
    saveStage();
    app->saveWithOverlay([](std::function<void(bool)> saved) { workspace().saveFile(std::move(saved)); },
                         [](bool) { saveEnded = true; });
    turnUntil([] { return saveEnded && !app->alertOverlay(); });
    std::printf("the project's file: %.1f MB\n", QFile(projectPath()).size() / 1e6);
    for (int copy = 1; copy < kProjects; ++copy)
        QFile::copy(projectPath(),
                    FileIO::getPathInDir(FileIO::FormFolder, QStringLiteral("copy%1.kpf").arg(copy, 2, 10, QChar('0'))));

    vxBench::registerSteps("save/ours", saveOurs);
    vxBench::registerSteps("save/before", saveBefore);
    vxBench::registerSteps("card/ours", cardOurs);
    vxBench::registerSteps("card/before", cardBefore);
    vxBench::registerSteps("browser/ours", browserOurs);
    vxBench::registerSteps("browser/before", browserBefore);
    vxBench::registerSteps("open/ours", openOurs);
    vxBench::registerSteps("open/before", openBefore);
    if (!vxBench::initialize(argc, argv))
        return 1;
    vxBench::HeldReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nthe window's steps (medians)   to feedback       longest hold     of its own work  whole step\n");
    for (const char* step : {"save", "card", "browser", "open"}) {
        for (const char* way : {"ours", "before"}) {
            const std::string name = std::string(step) + "/" + way;
            std::printf("%-8s %-7s %12.0f ms %14.0f ms %14.0f ms %12.0f ms\n", step, way,
                        reporter.counter(name, "feedback_ms"), reporter.held(name),
                        reporter.counter(name, "work_ms"), reporter.time(name) * 1e3);
        }
    }
    return 0;
}
