// The real program on the display the test runs on: started as a user
// starts it, driven with synthetic input, quit and started again.
#include "Apps/Plasmor/Qt/plasmorProgramRun.h"
#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include <QImage>
#include <QSettings>

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace programtest;

// The figure's light pixels, its size on the screen.
long programFigurePixels(const QImage& picture)
{
    long light = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            light += qGray(picture.pixel(x, y)) > 80;
    return light;
}

// A band of the picture that is black throughout.
bool programBlack(const QImage& picture, const QRect& band)
{
    for (int y = band.top(); y <= band.bottom(); y += 3)
        for (int x = band.left(); x <= band.right(); x += 3)
            if (qGray(picture.pixel(x, y)) > 8)
                return false;
    return true;
}

// The tool's prompt along the workspace's top, known by its info mark at
// its right end, clear of the figure however large.
bool programShowsPrompt(const QImage& picture)
{
    return programShowsSomethingAt(picture, QPoint(645, 37));
}

// The browser's header buttons in its start layout, side by side above
// the bottom panel.
const QPoint kCreateNewButton(186, 693);
const QPoint kMyProjectsButton(384, 693);

// The browser's "Create New" button once the browser takes clicks: a
// loaded machine shows it later. The window's picture once the figure
// shows.
std::optional<QImage> programNewFigure(ProgramRun& run)
{
    std::optional<QImage> figure;
    for (int attempt = 0; attempt < 8 && !figure; ++attempt) {
        if (!run.clickAt(kCreateNewButton))
            return std::nullopt;
        figure = run.waitForFigure(15000);
    }
    return figure;
}

// A user's start: the browser, a new figure, a drag, quitting with unsaved
// changes and starting again.
TEST(Program, ANewFigureIsDrawnTurnsAndComesBackAfterQuitting)
{
    SCP_REQUIRE_DISPLAY();
    VX_REQUIRE_TOOL("xdotool");
    akTestUserFolders home;
    programAsAReturningUser(home);

    {
        ProgramRun run;
        const std::optional<QImage> figure = programNewFigure(run);
        ASSERT_TRUE(figure) << "the starting skeleton's body shows";
        if (const char* path = std::getenv("PLASMOR_PROGRAM_PICTURE"))
            figure->save(QString::fromLocal8Bit(path));
        run.drag();
        EXPECT_TRUE(run.waitForChange(*figure)) << "the drag turns the figure";
        EXPECT_EQ(run.quit(), 0);
        // A window that has gone is no screen at rest: a step waiting for one fails.
        EXPECT_NONFATAL_FAILURE(run.settledPicture(), "no window, the program has ended");
    }
    QSettings defaults(home.settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(defaults.value("akHaveTemporaryFile").toBool()) << "quitting parked the figure";
    EXPECT_FALSE(defaults.value("akModifiedState").toBool()) << "a new figure is saved at once";
    const QString project = defaults.value("akCurrentDocument").toString();
    EXPECT_TRUE(project.contains(QStringLiteral("/Plasmor/Form/"))) << project.toStdString();

    ProgramRun again;
    EXPECT_TRUE(again.waitForFigure()) << "the next start shows the figure again, without the browser";
    EXPECT_EQ(again.quit(), 0);
    defaults.sync();
    EXPECT_EQ(defaults.value("akCurrentDocument").toString(), project) << "under its own name";
}

// The wheel, window sizes and the quit shortcut, as a desktop user meets them.
TEST(Program, TheWheelEnlargesTheFigureTheWorkspaceFitsAnyWindowAndTheQuitKeyQuits)
{
    SCP_REQUIRE_DISPLAY();
    VX_REQUIRE_TOOL("xdotool");
    akTestUserFolders home;
    programAsAReturningUser(home);
    ProgramRun run;
    const std::optional<QImage> figure = programNewFigure(run);
    ASSERT_TRUE(figure) << "the starting skeleton's body shows";

    // Three notches over the figure's middle pinch it nearly twice as large,
    // once the new figure's workspace stands still: while it comes in, the
    // view takes no touches.
    const long before = programFigurePixels(run.settledPicture(programOffersBake));
    ASSERT_TRUE(run.input(QPoint(384, 512), "click 4 click 4 click 4"));
    EXPECT_TRUE(programWaitFor([&] { return programFigurePixels(run.picture()) > before * 2; }, 30000))
        << "the figure grows from " << before << " light pixels";
    // The wheel's touch also fades the tool's prompt out, from 0.75 s after
    // it: on a loaded machine the prompt stood still for a second first.
    const QImage workspace = run.settledPicture([](const QImage& shown) { return !programShowsPrompt(shown); });

    // Wide and low, then narrow and under 1024 high: the whole workspace,
    // tool bar and corner buttons included, scaled to the height or the
    // width and centred on black.
    struct Fit {
        QSize window;
        QRect content;
    } fits[] = {
        {{1200, 800}, {300, 0, 600, 800}},
        {{600, 900}, {0, 50, 600, 800}},
    };
    for (const Fit& fit : fits) {
        ASSERT_TRUE(run.resize(fit.window)) << fit.window.width();
        const QImage scaled = workspace.scaled(fit.content.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage shown;
        EXPECT_TRUE(programWaitFor(
            [&] {
                shown = run.picture();
                return shown.size() == fit.window && programChangedShare(shown.copy(fit.content), scaled) < 0.03;
            },
            30000))
            << "the workspace fills " << fit.content.x() << "," << fit.content.y() << " at " << fit.window.width();
        const QRect before = fit.content.x() > 0 ? QRect(0, 0, fit.content.x() - 2, fit.window.height())
                                                 : QRect(0, 0, fit.window.width(), fit.content.y() - 2);
        EXPECT_TRUE(programBlack(shown, before)) << "letterboxed at " << fit.window.width();
    }

    // A click where the scaled project button stands opens the project card:
    // the view flies into it.
    const QImage beforeCard = run.picture();
    ASSERT_TRUE(run.input(QPoint(40 * 600 / 768, 50 + 36 * 600 / 768), "click 1"));
    EXPECT_TRUE(programWaitFor([&] { return programChangedShare(run.picture(), beforeCard) > 0.2; }, 30000));

    ASSERT_TRUE(run.input(QPoint(300, 450), "key ctrl+q"));
    EXPECT_EQ(run.waitForExit(), 0) << "the quit key ends the program as quitting does";
    QSettings defaults(home.settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(defaults.value("akHaveTemporaryFile").toBool()) << "quitting parked the figure";
}

// An earlier session went away with unsaved changes.
TEST(Program, AnUnsavedFigureComesBackModified)
{
    SCP_REQUIRE_DISPLAY();
    VX_REQUIRE_TOOL("xdotool");
    akTestUserFolders home;
    programAsAReturningUser(home);

    // An earlier session went away with an unsaved figure.
    {
        scpAppDelegate earlier(&akUI::initialize);
        earlier.didFinishLaunching();
        akDynamicDispatch::callFunction(QStringLiteral("initializeWithStartingSkeleton"));
        earlier.didEnterBackground();
        ASSERT_TRUE(earlier.haveTemporaryFile());
    }

    {
        ProgramRun run;
        const std::optional<QImage> figure = run.waitForFigure();
        ASSERT_TRUE(figure) << "the parked figure shows";
        EXPECT_EQ(run.quit(), 0);
    }
    QSettings defaults(home.settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(defaults.value("akHaveTemporaryFile").toBool()) << "quitting parked the figure";
    EXPECT_TRUE(defaults.value("akModifiedState").toBool());

    ProgramRun again;
    EXPECT_TRUE(again.waitForFigure()) << "the next start shows the figure again";
    EXPECT_EQ(again.quit(), 0);
    defaults.sync();
    EXPECT_TRUE(defaults.value("akModifiedState").toBool()) << "still modified";
}

// Points of the workspace the user taps, and what each shows.
const QPoint kLeaveRoomButton(45, 979);
const QPoint kBody(384, 440);
// The figure, clear of every panel.
const QRect kFigure(200, 300, 368, 400);

// The paint brush's red on the figure.
bool programShowsPaint(const QImage& picture)
{
    if (!picture.rect().contains(kFigure))
        return false;
    int red = 0;
    for (int y = kFigure.top(); y < kFigure.bottom(); y += 2)
        for (int x = kFigure.left(); x < kFigure.right(); x += 2) {
            const QRgb pixel = picture.pixel(x, y);
            red += qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60;
        }
    return red > 40;
}

// Inside a room: its tool bar with the button back to the overlay.
bool programShowsRoom(const QImage& picture)
{
    return !programShowsRoomOverlay(picture) && programPixelIs(picture, kLeaveRoomButton, qRgb(52, 53, 58));
}

// Enters the sculpt and paint rooms in turn, each left for the overlay,
// then the render room, which is where it stays.
void programVisitRooms(ProgramRun& run, const std::function<void(int room)>& inside)
{
    for (int room = 0; room < 2; ++room) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(run.tapUntil(programRoomTab(room), programShowsRoom)) << "the room opens";
        inside(room);
        // The button back to the overlay takes no touches while the blades
        // bounce open: a tap as soon as the stroke showed was lost.
        ASSERT_TRUE(run.settle());
        ASSERT_TRUE(run.tapUntil(kLeaveRoomButton, programShowsRoomOverlay)) << "the overlay comes back";
    }
    EXPECT_TRUE(run.tapUntil(programRoomTab(2), [](const QImage& picture) {
        return !programShowsRoomOverlay(picture);
    })) << "the render room takes the overlay's place";
}

// A baked, sculpted and painted figure: the window closed in the render room
// after every room was used, the next start in that room with the figure's
// paint, another room used again and quit by the session's end.
TEST(Program, ABakedFigureComesBackInItsRoomsAfterTheWindowIsClosed)
{
    SCP_REQUIRE_DISPLAY();
    VX_REQUIRE_TOOL("xdotool");
    akTestUserFolders home;
    programAsAReturningUser(home);

    {
        ProgramRun run;
        std::optional<QImage> figure;
        for (int attempt = 0; attempt < 8 && !figure; ++attempt) {
            ASSERT_TRUE(run.clickAt(kCreateNewButton));
            figure = run.waitForFigure(15000);
        }
        ASSERT_TRUE(figure);
        ASSERT_TRUE(programWaitFor([&] { return programOffersBake(run.picture()); }, 30000));
        ASSERT_TRUE(run.tapUntil(kBakeButton, programShowsRoomOverlay, 1, 240000)) << "the bake ends in the mesh rooms";
        programVisitRooms(run, [&](int room) {
            // Again while the room's brush is not yet in hand.
            const QImage before = run.picture();
            const auto shown = [&] {
                return room == 0 ? programChangedShare(run.picture().copy(kFigure), before.copy(kFigure)) > 0.001
                                 : programShowsPaint(run.picture());
            };
            bool changed = shown();
            for (int attempt = 0; attempt < 4 && !changed; ++attempt) {
                run.stroke(kBody, kBody + QPoint(0, 100));
                changed = programWaitFor(shown, 10000);
            }
            EXPECT_TRUE(changed) << (room == 0 ? "sculpted" : "painted");
        });
        // As soon as the tap has taken, whether the room has slid in or not:
        // the next start opens the room the user chose.
        EXPECT_EQ(run.closeWindow(), 0) << "closing the window ends the program cleanly";
    }

    // The figure comes back as the render room's stage framed it, smaller
    // than a new figure: its paint shows it, where the light a new figure
    // fills the middle with came only from the fading launch picture.
    ProgramRun again;
    const bool paintAgain = programWaitFor([&] { return programShowsPaint(again.picture()); });
    programKeepPicture(again.picture(), "program", "baked-again");
    ASSERT_TRUE(paintAgain) << "the figure with its paint";
    EXPECT_TRUE(programWaitFor([&] { return programShowsRoom(again.picture()); }, 30000))
        << "the render room it was left in, not the rooms' overlay";
    EXPECT_FALSE(programOffersBake(again.picture()));
    ASSERT_TRUE(again.settle());
    ASSERT_TRUE(again.tapUntil(kLeaveRoomButton, programShowsRoomOverlay)) << "the overlay comes back";
    EXPECT_TRUE(again.tapUntil(programRoomTab(0), programShowsRoom)) << "the sculpt room opens again";
    EXPECT_EQ(again.quit(), 0);
}

// The browser's start layout: the three header pictures side by side over
// the dark bottom panel.
bool programShowsBrowserStart(const QImage& picture)
{
    return picture.valid(5, 1000) && picture.valid(384, 1010) &&
           programColourDistance(picture.pixel(kMyProjectsButton), picture.pixel(5, 1000)) > 48 &&
           qGray(picture.pixel(384, 1010)) < 60;
}

// The expanded gallery: the header buttons along the top, the first
// project's cell below them.
const QPoint kExpandedMyProjectsButton(433, 99);
const QPoint kExpandedCommunityButton(623, 99);
const QPoint kFirstCell(99, 393);

// The expanded header, which the card's backdrop darkens.
const QRect kExpandedHeader(152, 8, 562, 183);

TEST(Program, TheBrowserExpandsAndAProjectsCardFliesOutOfItsCellAndBack)
{
    SCP_REQUIRE_DISPLAY();
    VX_REQUIRE_TOOL("xdotool");
    akTestUserFolders home;
    programAsAReturningUser(home);
    // A project file whose picture is missing still has its cell and card.
    ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("20261214120000+0000.kpf"), "a project"));

    ProgramRun run;
    ASSERT_TRUE(programWaitFor([&] { return programShowsBrowserStart(run.picture()); }))
        << "the program opens on the browser";
    const QImage start = run.settledPicture();
    programKeepPicture(start, "browser", "01-start");

    ASSERT_TRUE(run.tapUntil(kMyProjectsButton, [&](const QImage& shown) {
        return !programShowsBrowserStart(shown);
    })) << "My Projects expands the gallery";
    const QImage projects = run.settledPicture();
    programKeepPicture(projects, "browser", "02-my-projects");

    ASSERT_TRUE(run.tapUntil(kFirstCell, [&](const QImage& shown) {
        return programChangedShare(shown.copy(kExpandedHeader), projects.copy(kExpandedHeader)) > 0.2;
    })) << "the card flies out of the cell";
    programKeepPicture(run.settledPicture(), "browser", "03-card");

    // A tap on the dimmed ground beside the card sends it back.
    ASSERT_TRUE(run.tapUntil(QPoint(384, 900), [&](const QImage& shown) {
        return programChangedShare(shown, projects) < 0.005;
    })) << "the card goes back into its cell";
    programKeepPicture(run.settledPicture(), "browser", "04-card-back");

    ASSERT_TRUE(run.tapUntil(kExpandedCommunityButton, [&](const QImage& shown) {
        return programChangedShare(shown, projects) > 0.05;
    })) << "Community shifts the header";
    programKeepPicture(run.settledPicture(), "browser", "05-community");
    EXPECT_EQ(run.quit(), 0);
}

// The community header's "News", which with no news site set says so in an
// alert.
const QPoint kCommunityNewsButton(613, 147);

// Visible alerts of that title.
int programAlertsTitled(const std::string& title)
{
    const auto [status, listed] =
        vxTest::runCommand("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | wc -l");
    return status == 0 ? std::stoi(listed) : -1;
}

// An alert holds the window while it is up: presses beneath it reach
// nothing, so News pressed again and again shows one; a click beside it
// leaves it the keyboard, whose Return answers it; then the window has the
// keyboard again, and the quit key quits. The display has no window
// manager, which would otherwise see to the keyboard.
TEST(Program, AnAlertHoldsTheWindowAndGivesTheKeyboardBack)
{
    SCP_REQUIRE_DISPLAY();
    VX_REQUIRE_TOOL("xdotool");
    akTestUserFolders home;
    programAsAReturningUser(home);

    ProgramRun run;
    ASSERT_TRUE(programWaitFor([&] { return programShowsBrowserStart(run.picture()); }))
        << "the program opens on the browser";
    ASSERT_TRUE(run.tapUntil(kMyProjectsButton, [&](const QImage& shown) {
        return !programShowsBrowserStart(shown);
    })) << "My Projects expands the gallery";
    const QImage projects = run.settledPicture();
    ASSERT_TRUE(run.tapUntil(kExpandedCommunityButton, [&](const QImage& shown) {
        return programChangedShare(shown, projects) > 0.05;
    })) << "Community shifts the header";
    run.settledPicture();
    ASSERT_TRUE(run.tapUntil(kCommunityNewsButton, [](const QImage&) { return programAlertsTitled("News") > 0; }))
        << "News says there is none";
    for (int press = 0; press < 3; ++press)
        ASSERT_TRUE(run.clickAt(kCommunityNewsButton));
    run.settledPicture();
    EXPECT_EQ(programAlertsTitled("News"), 1);

    ASSERT_TRUE(run.clickAt(QPoint(384, 700)));
    run.settledPicture();
    ASSERT_TRUE(run.key("Return"));
    EXPECT_TRUE(programWaitFor([] { return programAlertsTitled("News") == 0; }, 30000)) << "Return answers it";
    ASSERT_TRUE(run.key("ctrl+q"));
    EXPECT_EQ(run.waitForExit(), 0) << "the quit key reaches the window";
}

// The light pixels of the picture within `area`: the controls' titles and
// pictures on the workspace's dark ground.
struct LightPixels {
    long count = 0;
    QRect bounds;
};
LightPixels programLightPixels(const QImage& picture, const QRect& area)
{
    LightPixels light;
    const QRect within = area.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(picture.pixel(x, y)) > 150) {
                ++light.count;
                light.bounds |= QRect(x, y, 1, 1);
            }
    return light;
}

// At any window size the workspace's titled controls are drawn as the
// layout draws them, scaled: with each title's shadow drawn by an effect,
// Qt drew them unscaled and shifted inside the letterbox, and the tool
// bar's titles, the corner buttons and the Project button vanished or were
// cut, the Project button still taking clicks unseen.
TEST(Program, TheWorkspacesControlsAreDrawnAtEveryWindowSizeAndTheProjectButtonOpensTheCard)
{
    SCP_REQUIRE_DISPLAY();
    VX_REQUIRE_TOOL("xdotool");
    akTestUserFolders home;
    programAsAReturningUser(home);
    ProgramRun run;
    ASSERT_TRUE(programNewFigure(run)) << "the starting skeleton's body shows";
    const QImage layout = run.settledPicture(programOffersBake, 2000);
    ASSERT_EQ(layout.size(), QSize(768, 1024)) << "the window starts at the layout's size";
    programKeepPicture(layout, "window-sizes", "768x1024");

    // In the layout's points: the Project button, the look-at and skeleton
    // buttons, and the tool bar's buttons with their titles.
    const struct {
        const char* name;
        QRect area;
    } controls[] = {
        {"the Project button", {0, 0, 80, 72}},
        {"the top right corner buttons", {670, 0, 98, 60}},
        {"the tool bar", {0, 940, 768, 84}},
    };
    for (const auto& control : controls)
        ASSERT_GT(programLightPixels(layout, control.area).count, 20) << control.name << " is drawn in the layout";

    // Narrow, wide and low, larger than the layout.
    for (const QSize window : {QSize(500, 1000), QSize(1000, 700), QSize(1000, 1280)}) {
        SCOPED_TRACE(window.width() * 10000 + window.height());
        ASSERT_TRUE(run.resize(window));
        const double scale = std::min(window.width() / 768.0, window.height() / 1024.0);
        const QPointF origin((window.width() - 768 * scale) / 2, (window.height() - 1024 * scale) / 2);
        const auto place = [&](const QRect& area) {
            return QRectF(origin + QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale).toAlignedRect();
        };
        QImage shown;
        // Each control's light pixels, their number and their box, are the
        // layout's scaled: none vanished, none cut or shifted.
        const auto drawnAsLaidOut = [&](const QRect& area) {
            const LightPixels before = programLightPixels(layout, area);
            const LightPixels now = programLightPixels(shown, place(area));
            const double expected = before.count * scale * scale;
            const QRect bounds = place(before.bounds);
            return now.count > expected * 0.6 && now.count < expected * 1.6 &&
                   (now.bounds.topLeft() - bounds.topLeft()).manhattanLength() <= 6 &&
                   (now.bounds.bottomRight() - bounds.bottomRight()).manhattanLength() <= 6;
        };
        const bool drawn = programWaitFor(
            [&] {
                shown = run.picture();
                return shown.size() == window && std::all_of(std::begin(controls), std::end(controls),
                                                             [&](const auto& c) { return drawnAsLaidOut(c.area); });
            },
            30000);
        programKeepPicture(shown, "window-sizes",
                           QStringLiteral("%1x%2").arg(window.width()).arg(window.height()).toLatin1().constData());
        for (const auto& control : controls) {
            const LightPixels before = programLightPixels(layout, control.area);
            const LightPixels now = programLightPixels(shown, place(control.area));
            const QRect expected = place(before.bounds);
            EXPECT_TRUE(drawn && drawnAsLaidOut(control.area))
                << control.name << " is drawn as laid out: " << now.count << " light pixels for "
                << long(before.count * scale * scale) << ", within " << now.bounds.x() << "," << now.bounds.y() << " "
                << now.bounds.width() << "x" << now.bounds.height() << " for " << expected.x() << "," << expected.y()
                << " " << expected.width() << "x" << expected.height();
        }
    }

    // The Project button where it is drawn opens the card: the view flies
    // into it, its rows' light titles over a dimmed workspace.
    const QImage beforeCard = run.picture();
    ASSERT_TRUE(run.input(QPoint(20 + int(40 * 1.25), int(36 * 1.25)), "click 1"));
    EXPECT_TRUE(programWaitFor([&] { return programChangedShare(run.picture(), beforeCard) > 0.2; }, 30000))
        << "the card opens";
    programKeepPicture(run.settledPicture(), "window-sizes", "card");
    EXPECT_EQ(run.quit(), 0);
}

}  // namespace
