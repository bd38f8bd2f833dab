// The real program on the display the test runs on, as a user meets it:
// started, found by its window's title, looked at through the display's
// pictures, driven with xdotool and quit.
#pragma once

#include "Framework/Platform/Window/akTestUserFolders.h"
#include "vxTestTools.h"

#include <QByteArrayView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryFile>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace programtest {

// The display's connection of the test's own application.
inline xcb_connection_t* programDisplay()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The display's one screen.
inline const xcb_screen_t& programScreen(xcb_connection_t* connection)
{
    return *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

inline xcb_atom_t programAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The program's window, a shown top-level window named "Plasmor"; none when
// not shown. Asked of the display itself: the waits look several times a
// second, and a shell with xdotool each time cost more than the look.
inline std::optional<xcb_window_t> programWindow()
{
    xcb_connection_t* connection = programDisplay();
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = programScreen(connection).root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return std::nullopt;
    const xcb_atom_t netName = programAtom(connection, "_NET_WM_NAME");
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // All questions first, then all answers: one round trip for the lot.
    std::vector<xcb_get_window_attributes_cookie_t> shown(count);
    std::vector<xcb_get_property_cookie_t> names(count);
    for (int i = 0; i < count; ++i) {
        shown[i] = xcb_get_window_attributes(connection, children[i]);
        names[i] = xcb_get_property(connection, false, children[i], netName, XCB_GET_PROPERTY_TYPE_ANY, 0, 16);
    }
    std::optional<xcb_window_t> found;
    for (int i = 0; i < count; ++i) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection, shown[i], nullptr);
        xcb_get_property_reply_t* name = xcb_get_property_reply(connection, names[i], nullptr);
        if (!found && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && name &&
            std::string_view(static_cast<const char*>(xcb_get_property_value(name)),
                             xcb_get_property_value_length(name)) == "Plasmor")
            found = children[i];
        std::free(attributes);
        std::free(name);
    }
    std::free(tree);
    return found;
}

// The program's window as the display knows it.
inline std::optional<QRect> programWindowFrame()
{
    const std::optional<xcb_window_t> window = programWindow();
    if (!window)
        return std::nullopt;
    xcb_connection_t* connection = programDisplay();
    const xcb_window_t root = programScreen(connection).root;
    const auto sizeAsked = xcb_get_geometry(connection, *window);
    const auto placeAsked = xcb_translate_coordinates(connection, *window, root, 0, 0);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection, sizeAsked, nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(connection, placeAsked, nullptr);
    const QRect frame = size && place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
    std::free(size);
    std::free(place);
    return frame.isValid() ? std::optional<QRect>(frame) : std::nullopt;
}

// The close request a window manager sends when the user closes the window.
inline bool programRequestClose(xcb_window_t window)
{
    xcb_connection_t* connection = programDisplay();
    if (!connection)
        return false;
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = programAtom(connection, "WM_PROTOCOLS");
    request.data.data32[0] = programAtom(connection, "WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    return xcb_flush(connection) > 0;
}

// The screen's pixels, shared with the display: a picture sent over the
// connection cost the test as much processor time as the program it waits
// on.
struct ProgramSharedScreen {
    xcb_shm_seg_t segment = 0;
    const quint32* pixels = nullptr;
    QRect screen;
};

inline const ProgramSharedScreen& programSharedScreen()
{
    static const ProgramSharedScreen shared = [] {
        ProgramSharedScreen made;
        xcb_connection_t* connection = programDisplay();
        if (!connection)
            return made;
        const xcb_screen_t& display = programScreen(connection);
        const QRect screen(0, 0, display.width_in_pixels, display.height_in_pixels);
        const int id = shmget(IPC_PRIVATE, std::size_t(screen.width()) * screen.height() * 4, IPC_CREAT | 0600);
        void* memory = shmat(id, nullptr, SHM_RDONLY);
        shmctl(id, IPC_RMID, nullptr);  // gone once both sides detach
        const bool mapped = memory != reinterpret_cast<void*>(-1);
        const xcb_shm_seg_t segment = xcb_generate_id(connection);
        xcb_generic_error_t* refused =
            mapped ? xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, false)) : nullptr;
        if (!mapped || refused) {
            std::free(refused);
            ADD_FAILURE() << "the display shares no memory for its pictures";
            return made;
        }
        made = {segment, static_cast<const quint32*>(memory), screen};
        return made;
    }();
    return shared;
}

// The frame's pixels; black where it reaches past the screen.
inline QImage programPicture(const QRect& frame)
{
    const ProgramSharedScreen& shared = programSharedScreen();
    const QRect part = frame.intersected(shared.screen);
    if (!shared.pixels || part.isEmpty())
        return {};
    xcb_connection_t* connection = programDisplay();
    const xcb_window_t root = programScreen(connection).root;
    xcb_shm_get_image_reply_t* taken =
        xcb_shm_get_image_reply(connection,
                                xcb_shm_get_image(connection, root, part.x(), part.y(), part.width(), part.height(),
                                                  ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, shared.segment, 0),
                                nullptr);
    if (!taken)
        return {};
    std::free(taken);
    QImage picture(frame.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Rows of the part, four bytes a pixel; the display leaves the fourth
    // byte as it likes, which this format holds opaque.
    const QPoint at = part.topLeft() - frame.topLeft();
    for (int y = 0; y < part.height(); ++y) {
        const quint32* from = shared.pixels + std::size_t(y) * part.width();
        quint32* to = reinterpret_cast<quint32*>(picture.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < part.width(); ++x)
            to[x] = from[x] | 0xff000000u;
    }
    return picture;
}

inline int programColourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The share of pixels that differ clearly from the same pixel of `other`;
// all of them when the sizes differ or a look found no window: a window
// that has gone is no picture that stays the same.
inline double programChangedShare(const QImage& picture, const QImage& other)
{
    if (picture.size() != other.size() || picture.isNull())
        return 1.0;
    long changed = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            changed += programColourDistance(picture.pixel(x, y), other.pixel(x, y)) > 48;
    return double(changed) / ((picture.width() / 2) * (picture.height() / 2));
}

// The figure stands in the middle of the window in light grey; the browser
// and the empty workspace are dark there.
inline bool programShowsFigure(const QImage& picture)
{
    const QRect middle(picture.width() / 3, picture.height() / 4, picture.width() / 3, picture.height() / 2);
    long light = 0;
    for (int y = middle.top(); y < middle.bottom(); y += 2)
        for (int x = middle.left(); x < middle.right(); x += 2)
            light += qGray(picture.pixel(x, y)) > 80;
    return light > (middle.width() / 2) * (middle.height() / 2) / 10;
}

// Something is drawn at the point, where a blank page shows one colour: a
// field's border, a button, a link's text.
inline bool programShowsSomethingAt(const QImage& picture, const QPoint& at)
{
    const QRect box = QRect(at - QPoint(24, 14), QSize(48, 28)).intersected(picture.rect());
    if (box.isEmpty())
        return false;
    const QRgb first = picture.pixel(box.topLeft());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (programColourDistance(picture.pixel(x, y), first) > 96)
                return true;
    return false;
}

inline bool programPixelIs(const QImage& picture, const QPoint& at, QRgb colour)
{
    return picture.valid(at) && programColourDistance(picture.pixel(at), colour) < 24;
}

// The web screens' loading message, a dark box amid the page: the page
// takes no taps while it shows, and a page draws before its load ends.
inline bool programShowsWebLoading(const QImage& picture)
{
    return programPixelIs(picture, QPoint(290, 500), qRgb(0x55, 0x55, 0x55));
}

// The bake's orange button in the skeleton's tool bar, bright while nothing
// stands over the workspace.
const QPoint kBakeButton(703, 980);
inline bool programOffersBake(const QImage& picture)
{
    return programPixelIs(picture, kBakeButton, qRgb(205, 114, 35));
}

// The mesh rooms' tabs, along the bottom once a figure is baked.
inline QPoint programRoomTab(int room)
{
    return {132 + 253 * room, 948};
}

// The mesh rooms' overlay: three tab plates over the menu's ground.
inline bool programShowsRoomOverlay(const QImage& picture)
{
    for (int room = 0; room < 3; ++room) {
        if (!programPixelIs(picture, programRoomTab(room) - QPoint(0, 43), qRgb(70, 72, 78)))
            return false;
    }
    return programPixelIs(picture, QPoint(5, 870), qRgb(36, 37, 41)) && !programOffersBake(picture);
}

[[nodiscard]] inline bool programWaitFor(const std::function<bool()>& done, int milliseconds = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(250);
    }
    return true;
}

// One run of the program, from its start to its quitting.
class ProgramRun {
public:
    /// The program tells on its "plasmor.screen" category what stands over
    /// its screens for a while: its messages go to a file the waits read,
    /// and on to the test's own.
    ProgramRun()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString rules = environment.value(QStringLiteral("QT_LOGGING_RULES"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           (rules.isEmpty() ? QString() : rules + QLatin1Char(';')) +
                               QStringLiteral("plasmor.screen.debug=true"));
        mProcess.setProcessEnvironment(environment);
        EXPECT_TRUE(mMessages.open()) << "a file for the program's messages";
        mProcess.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        mProcess.setStandardErrorFile(mMessages.fileName());
        mProcess.start(QStringLiteral(PLASMOR_PROGRAM));
    }
    ~ProgramRun()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished();
        }
        readMessages();
    }

    /// The window's picture once the figure shows in it, looked at where the
    /// window is at each look.
    std::optional<QImage> waitForFigure(int milliseconds = 120000)
    {
        std::optional<QImage> shown;
        const auto ended = [&] {
            if (const QImage now = picture(); programShowsFigure(now))
                shown = now;
            return shown || mProcess.state() == QProcess::NotRunning;
        };
        return programWaitFor(ended, milliseconds) ? shown : std::nullopt;
    }
    /// A click at a point of the window, once it is there.
    bool clickAt(const QPoint& point)
    {
        return programWaitFor([&] { return bool(mFrame = programWindowFrame()); }, 60000) && input(point, "click 1");
    }
    /// A drag of the mouse across the window's middle.
    void drag()
    {
        // Beside the figure, where a drag turns the camera whatever the tool.
        const QPoint from = mFrame->topLeft() + QPoint(100, 200);
        std::ostringstream command;
        command << "xdotool mousemove " << from.x() << ' ' << from.y() << " mousedown 1";
        for (int step = 1; step <= 10; ++step)
            command << " sleep 0.05 mousemove " << from.x() + 20 * step << ' ' << from.y();
        command << " mouseup 1";
        ASSERT_EQ(vxTest::runCommand(command.str()).first, 0);
    }
    /// Waits for the window to show something other than `before`.
    [[nodiscard]] bool waitForChange(const QImage& before)
    {
        return programWaitFor([&] { return programChangedShare(programPicture(*mFrame), before) > 0.005; }, 30000);
    }
    /// Clicks the point until the window shows what the click was meant
    /// for: a loaded machine takes a click late, and a click that lands on
    /// another screen never shows it.
    [[nodiscard]] bool tapUntil(const QPoint& point, const std::function<bool(const QImage&)>& shown, int attempts = 4,
                  int milliseconds = 20000)
    {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (!clickAt(point))
                return false;
            if (programWaitFor([&] { return shown(picture()); }, milliseconds))
                return true;
        }
        return false;
    }
    /// A stroke down the figure's body, as a finger draws it.
    void stroke(const QPoint& from, const QPoint& to)
    {
        const QPoint start = mFrame->topLeft() + from;
        const QPoint end = mFrame->topLeft() + to;
        std::ostringstream command;
        command << "xdotool mousemove " << start.x() << ' ' << start.y() << " mousedown 1";
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = start + (end - start) * step / 10;
            command << " sleep 0.05 mousemove " << at.x() << ' ' << at.y();
        }
        command << " mouseup 1";
        ASSERT_EQ(vxTest::runCommand(command.str()).first, 0);
    }
    /// The window's picture as it is now.
    QImage picture()
    {
        mFrame = programWindowFrame();
        return mFrame ? programPicture(*mFrame) : QImage();
    }
    /// Whether nothing the program tells of stands over its screens: the
    /// launch picture has gone, no overlay is up and no animation runs. A
    /// still picture alone is no ready screen: on a loaded machine a fade,
    /// or an overlay's spinner between its frames, can stand still for
    /// seconds.
    bool screenAtRest()
    {
        readMessages();
        return mLaunchPictureGone && mOverlaysUp == 0 && !mAnimating;
    }
    /// The window's picture once the screen is at rest and the picture has
    /// stayed the same for `stillFor` milliseconds, showing what `shows`
    /// (if given) looks for; a failure of the test saying what stood in the
    /// way, and the last picture, after a minute without.
    QImage settledPicture(const std::function<bool(const QImage&)>& shows, int stillFor = 1000)
    {
        QImage settled;
        settleInto(settled, stillFor, shows);
        return settled;
    }
    /// The same, whatever the picture shows.
    QImage settledPicture(int stillFor = 1000) { return settledPicture({}, stillFor); }
    /// Whether the window settles, for a step that needs no picture; a
    /// failure of the test, as settledPicture's, when not.
    [[nodiscard]] bool settle()
    {
        QImage settled;
        return settleInto(settled);
    }
    /// Whether the window's picture stays the same for `stillFor`
    /// milliseconds while the screen is at rest and the picture `shows`
    /// (if given) what the caller waits for, within a minute; `settled` is
    /// the last picture. A program that has ended without its window
    /// settles never.
    [[nodiscard]] bool waitForStillPicture(QImage& settled, int stillFor = 1000,
                                           const std::function<bool(const QImage&)>& shows = {})
    {
        settled = picture();
        QElapsedTimer still;
        still.start();
        mUnsettled = "still for less than the time asked";
        bool ended = false;
        const bool waited = programWaitFor(
            [&] {
                const QImage next = picture();
                const std::string unsettled = unrest(next, settled, shows);
                if (!unsettled.empty()) {
                    mUnsettled = unsettled;
                    still.restart();
                }
                settled = next;
                ended = next.isNull() && mProcess.state() == QProcess::NotRunning;
                return ended || still.elapsed() >= stillFor;
            },
            60000);
        if (ended)
            mUnsettled = "no window, the program has ended";
        return waited && !ended;
    }
    /// A web page's picture once settled: on a busy machine a page can stay
    /// blank for over a second while it loads.
    QImage settledPage() { return settledPicture(2000); }
    /// A web page's picture once settled, loaded, with something drawn at
    /// `point`, where the next tap goes: on a busy machine a page can stay
    /// blank under its loading message for longer than any stillness, and a
    /// drawn page takes no taps until its load ends. A followed link leaves
    /// its page shown until the next one draws, and that page may show
    /// something at `point` too: with `left` given, a page that still looks
    /// like it does not count.
    QImage settledPageAt(const QPoint& point, const QImage& left = {})
    {
        QImage page;
        const bool shown = programWaitFor(
            [&] {
                page = settledPage();
                return !programShowsWebLoading(page) && programShowsSomethingAt(page, point) &&
                       (left.isNull() || programChangedShare(page, left) > 0.001);
            },
            120000);
        if (!shown)
            ADD_FAILURE() << "no page loaded in two minutes with something at (" << point.x() << ", " << point.y()
                          << ")" << (programShowsWebLoading(page) ? ": the loading message still up" : "");
        return page;
    }
    /// Resizes the window as a user drags its edge; true once it has.
    bool resize(const QSize& size)
    {
        std::ostringstream command;
        const std::optional<xcb_window_t> window = programWindow();
        if (!window)
            return false;
        command << "xdotool windowsize " << *window << ' ' << size.width() << ' ' << size.height();
        return vxTest::runCommand(command.str()).first == 0 &&
               programWaitFor([&] { return (mFrame = programWindowFrame()) && mFrame->size() == size; }, 30000);
    }
    /// xdotool's words for the mouse or keyboard at a point of the window.
    bool input(const QPoint& point, const std::string& what)
    {
        const QPoint at = mFrame->topLeft() + point;
        std::ostringstream command;
        command << "xdotool mousemove " << at.x() << ' ' << at.y() << ' ' << what;
        return vxTest::runCommand(command.str()).first == 0;
    }
    /// Types the text (letters, digits and blanks) as the keyboard does,
    /// then presses `finalKey` if any, into whatever has the focus.
    bool type(const std::string& text, const std::string& finalKey = {})
    {
        // "type" takes every word after it as text.
        return vxTest::runCommand("xdotool type --delay 40 '" + text + "'").first == 0 &&
               (finalKey.empty() || key(finalKey));
    }
    /// Presses keys as xdotool names them ("Return", "ctrl+a").
    bool key(const std::string& keys) { return vxTest::runCommand("xdotool key " + keys).first == 0; }
    /// The exit code once the program has ended by itself; -1 if it does not.
    int waitForExit()
    {
        const bool ended = mProcess.waitForFinished(120000);
        readMessages();
        if (!ended)
            return -1;
        return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
    }
    /// Quits as the session ending does; the program's exit code.
    int quit()
    {
        mProcess.terminate();
        return waitForExit();
    }
    /// What the program wrote on its error output so far.
    QByteArray messages()
    {
        readMessages();
        return mMessagesText;
    }
    /// Closes the window as the user does; the program's exit code.
    int closeWindow()
    {
        const std::optional<xcb_window_t> window = programWindow();
        if (!window || !programRequestClose(*window))
            return -1;
        return waitForExit();
    }

private:
    bool settleInto(QImage& settled, int stillFor = 1000, const std::function<bool(const QImage&)>& shows = {})
    {
        if (waitForStillPicture(settled, stillFor, shows))
            return true;
        ADD_FAILURE() << "the window did not settle in a minute: " << mUnsettled;
        return false;
    }
    /// What keeps the screen from being at rest with its picture `next` as
    /// it was and showing what `shows` looks for; empty when nothing does.
    std::string unrest(const QImage& next, const QImage& before, const std::function<bool(const QImage&)>& shows)
    {
        std::string found;
        const auto add = [&](const std::string& what) { found += (found.empty() ? "" : ", ") + what; };
        if (programChangedShare(next, before) >= 0.001)
            add(next.isNull() ? "no window" : "the picture changing");
        if (!screenAtRest()) {
            if (!mLaunchPictureGone)
                add("the launch picture up");
            if (mOverlaysUp > 0)
                add(std::to_string(mOverlaysUp) + " overlays up");
            if (mAnimating)
                add("animations running");
        }
        if (shows && !shows(next))
            add("the picture not yet showing what was waited for");
        return found;
    }
    /// The program's messages since the last look, passed on to the test's
    /// own; the screens' lines among them followed.
    void readMessages()
    {
        QFile file(mMessages.fileName());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(mMessagesText.size()))
            return;
        const QByteArray more = file.readAll();
        mMessagesText += more;
        std::fwrite(more.constData(), 1, std::size_t(more.size()), stderr);
        mPartLine += more;
        for (qsizetype end = mPartLine.indexOf('\n'); end >= 0; end = mPartLine.indexOf('\n')) {
            followScreen(QByteArrayView(mPartLine).first(end));
            mPartLine.remove(0, end + 1);
        }
    }
    void followScreen(QByteArrayView line)
    {
        const QByteArrayView category("plasmor.screen: ");
        const qsizetype at = line.indexOf(category);
        if (at < 0)
            return;
        const QByteArrayView told = line.sliced(at + category.size());
        if (told.startsWith("overlay shown"))
            ++mOverlaysUp;
        else if (told.startsWith("overlay gone"))
            mOverlaysUp = std::max(mOverlaysUp - 1, 0);
        else if (told.startsWith("launch picture gone"))
            mLaunchPictureGone = true;
        else if (told.startsWith("animations running"))
            mAnimating = true;
        else if (told.startsWith("animations ended"))
            mAnimating = false;
    }

    QProcess mProcess;
    std::optional<QRect> mFrame;
    QTemporaryFile mMessages;
    QByteArray mMessagesText;
    QByteArray mPartLine;
    bool mLaunchPictureGone = false;
    int mOverlaysUp = 0;
    bool mAnimating = false;
    std::string mUnsettled;
};

// A user who has seen the introduction and answered the analytics question,
// so that neither covers the window.
inline void programAsAReturningUser(const akTestUserFolders& home)
{
    QSettings defaults(home.settingsFile(), QSettings::IniFormat);
    defaults.setValue("SkipStartupSlideshow", true);
    defaults.setValue("ShowSlideshowSetting", false);
    defaults.setValue("analyticsStatus", 1);
}

// A stage of a run, kept under the build's test output for CI, in a folder
// of the run's kind.
inline void programKeepPicture(const QImage& picture, const char* kind, const char* stage)
{
    QDir folder(QStringLiteral(QT_TESTCASE_BUILDDIR "/%1").arg(QLatin1String(kind)));
    folder.mkpath(QStringLiteral("."));
    const QString file = folder.filePath(QStringLiteral("%1.png").arg(QLatin1String(stage)));
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
}

}  // namespace programtest
