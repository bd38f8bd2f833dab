/*
 * Launches the delegate against throwaway user folders, directly or through the ShellTest fixture,
 * and checks the window, file names, pixel density, overlays, community settings, fetched pictures
 * and introduction slideshows. The window test sends mouse input and then reads back the
 * translated touch and the frame count. The later tests call the delegate and look at the widgets
 * and user defaults it changed. Much of this finishes in the event loop, so a check made straight
 * after a call proves an immediate effect, while a waited one allows a later turn. The
 * introduction fixtures must choose the kind of start and install the rooms before the base SetUp
 * runs.
 */
#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include "Apps/Plasmor/Qt/scpShellTestSupport.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlideshowViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"
#include "Components/Qt/BladeController/BladeControllerManager.h"
#include "Components/Qt/BladeController/TabButton.h"
#include "Components/Qt/BladeController/TabHandlesViewController.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Framework/Platform/Bridge/akProperty.h"
#include "Framework/Support/akSupportDisplayUnits.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

TEST(AppWindow, OneWindowOnTheFirstDocumentDrawnAndAnsweringTheMouse)
{
    SCP_REQUIRE_DISPLAY();
    // Locals are destroyed in reverse order, so the folders outlast the delegate, whose launch
    // creates the library folder inside them.
    akTestUserFolders home;
    scpAppDelegate delegate(&akUI::initialize);
    delegate.didFinishLaunching();
    ASSERT_NE(delegate.uiApp().getCurrentDocument(), nullptr);
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("Plasmor"))).exists()) << "the library folder";
    EXPECT_EQ(delegate.window()->size(), QSize(768, 1024));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate.window()));
    akGLView& view = *delegate.mainVC()->glView();
    EXPECT_EQ(view.size(), QSize(768, 1024));
    // The exposed window alone is not enough: the framebuffer holds the engine's picture only
    // after a first frame, so grabbing it earlier could read an empty one.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return view.framesDrawn() > 0; }));

    // The engine drew its background into the view's framebuffer.
    const QImage picture = view.grabFramebuffer();
    // Widget sizes are in logical pixels and the framebuffer is in device pixels: at a ratio of 2
    // the picture measures 1536 by 2048.
    ASSERT_EQ(picture.size(), QSize(768, 1024) * view.devicePixelRatio());
    EXPECT_NE(picture.pixelColor(10, 10), QColor(Qt::black));
    if (const char* path = std::getenv("PLASMOR_WINDOW_PICTURE"))
        picture.save(QString::fromLocal8Bit(path));

    // A drag with the mouse turns the camera: the view draws again.
    const int framesBefore = view.framesDrawn();
    // Ten moves of 20 pixels take the pointer from x 384 to 584 at a constant y of 512. The
    // release comes at the last move's position, so it adds no motion of its own.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(384, 512));
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&view, QPoint(384 + 20 * step, 512));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(584, 512));
    // The release was sent last, so the translator's last event must hold touch 0 in its ended
    // phase. Positions arrive in device pixels: y 512 becomes 1024 at a ratio of 2.
    const akEV::TouchEvent* last = view.translator().lastEvent();
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->find(0), nullptr);
    EXPECT_EQ(last->find(0)->getPhase(), akEV::TouchPhase::TouchEnded);
    EXPECT_EQ(last->find(0)->getPosition().y, int(512 * view.devicePixelRatio()));
    // The count was taken before the press, so a frame drawn at any point of the drag satisfies
    // this.
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return view.framesDrawn() > framesBefore; }));
}

// The name is fourteen digits of local date and time followed by four for the offset's hours and
// minutes. 9:32:05 on 13 December 2026 gives 20261213093205, and an offset of 19800 seconds adds
// 0530. Since the sign is dropped, five hours east and five hours west give the same name for the
// same local time, as the last two cases show.
TEST(NewFileName, TheTimesDigitsThenTheZonesOffsetWithoutItsSign)
{
    const struct {
        int offsetSeconds;
        const char* name;
    } cases[] = {
        {0, "202612130932050000.kpf"},
        {3600, "202612130932050100.kpf"},
        {5 * 3600 + 30 * 60, "202612130932050530.kpf"},
        {5 * 3600, "202612130932050500.kpf"},
        {-5 * 3600, "202612130932050500.kpf"},
    };
    for (const auto& c : cases) {
        // With an empty list of taken names no number is ever appended, so the digits are compared
        // alone.
        const QDateTime time(QDate(2026, 12, 13), QTime(9, 32, 5), QTimeZone(c.offsetSeconds));
        EXPECT_EQ(scpAppDelegate::generateNewFileName(time, {}).toStdString(), c.name);
    }
}

TEST(NewFileName, ANameMadeWithinTheSameSecondIsAnother)
{
    const QDateTime time(QDate(2026, 12, 13), QTime(9, 32, 5), QTimeZone(0));
    // Each result joins the taken names before the next call. The plain name counts as the first,
    // so numbering starts at _2, placed before the extension.
    QStringList taken;
    for (const char* expected : {"202612130932050000.kpf", "202612130932050000_2.kpf", "202612130932050000_3.kpf"}) {
        taken.append(scpAppDelegate::generateNewFileName(time, taken));
        EXPECT_EQ(taken.last().toStdString(), expected);
    }

    // The project flow saves a new project under its name at once.
    akTestUserFolders home;
    // Without arguments the name comes from the present time. In the fresh folders nothing is
    // taken yet, so it is 18 digits with no number after them.
    const QString first = scpAppDelegate::generateNewFileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{18}\\.kpf$")).match(first).hasMatch())
        << first.toStdString();
    ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, first, "project"));
    // Holds whether or not the clock has moved on: a later second changes the digits, and within
    // the same second the file just saved makes the plain name taken.
    EXPECT_NE(scpAppDelegate::generateNewFileName(), first);
}

// The delegate keeps one overlay: a new one replaces it without cancelling,
// and a dismissal after a delay takes down the overlay it was asked for.
TEST(ViewportDensity, PointsPerInchByDeviceClassTimesTheScale)
{
    // The base is 132 per unit of scale with the first argument true and 163 with it false: 132
    // times 1.5 is 198, and 163 times 2 is 326.
    EXPECT_EQ(scpAppDelegate::viewportPixelsPerInch(true, 2.0), 264);
    EXPECT_EQ(scpAppDelegate::viewportPixelsPerInch(false, 2.0), 326);
    EXPECT_EQ(scpAppDelegate::viewportPixelsPerInch(true, 1.0), 132);
    EXPECT_EQ(scpAppDelegate::viewportPixelsPerInch(true, 1.5), 198);
}

using ViewportDensityTest = shelltest::ShellTest;

// The view draws at the pixels it covers, which follow the window's size:
// the engine's sizes in inches follow them, in the session and the display
// density.
TEST_F(ViewportDensityTest, TheDensityFollowsThePixelsTheViewIsDrawnAt)
{
    const auto density = [] {
        return akProperty::getSessionProperties().at(QStringLiteral("ak.viewport.pixelsPerInch"))->doubleValue();
    };
    // Read once, since only the window's size changes below. The expected density multiplies this
    // ratio by the size's scale: on a screen of ratio 1 the three rounds expect 264, 66 and 132.
    const double screen = delegate->window()->devicePixelRatioF();
    // Neighbouring rounds use different scales, so the value left by one round cannot satisfy the
    // next.
    for (const double scale : {2.0, 0.5, 1.0}) {
        SCOPED_TRACE(scale);
        delegate->window()->resize(QSize(768, 1024) * scale);
        const int expected = scpAppDelegate::viewportPixelsPerInch(true, screen * scale);
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return density() == expected; }, 10000)) << density();
        // Checked without a wait of its own: the display density must already have changed when
        // the session's value has.
        EXPECT_EQ(akSupport::getDisplayDPI(), expected);
    }
}

using OverlayServiceTest = shelltest::ShellTest;

TEST_F(OverlayServiceTest, TheDelegateKeepsOneOverlay)
{
    int cancelled = 0;
    // The two flags after the text ask for a spinner and a progress bar, in that order. After the
    // rectangle comes the flag for a cancel button, then what to call on cancelling.
    delegate->showAlertOverlay(QStringLiteral("Saving"), true, false, delegate->window()->rect(), true,
                               [&] { ++cancelled; });
    // A QPointer turns null when its widget is deleted, so the test can watch an overlay go
    // without touching freed memory.
    QPointer<AlertOverlay> first = delegate->alertOverlay();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isActive());
    // Asks about visibility relative to the overlay, so the answer does not depend on whether the
    // overlay's own parents are shown.
    EXPECT_TRUE(first->cancelButton()->isVisibleTo(first));

    delegate->showAlertOverlay(QStringLiteral("Converting To Sculpt..."), false, true, QRect(0, 0, 768, 900), false);
    QPointer<AlertOverlay> second = delegate->alertOverlay();
    EXPECT_NE(second, first);
    // The replaced overlay is deleted later, from the event loop. Counting cancellations only
    // after it has gone also catches a cancel call made on its way out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 60000)) << "the replaced overlay goes";
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(second->geometry(), QRect(0, 0, 768, 900));
    EXPECT_TRUE(second->hasProgressBar());
    EXPECT_FALSE(second->hasSpinner());

    delegate->updateAlertOverlayProgress(0.5f);
    EXPECT_FLOAT_EQ(delegate->getAlertOverlayProgress(), 0.5f);
    // This overlay was shown without asking for a cancel button, and its availability is still
    // switched on in place, without a new overlay.
    delegate->updateAlertOverlayCancelAvailability(true);
    EXPECT_TRUE(second->cancelButtonAvailability());

    int after = 0;
    // The delay is in seconds. The checks up to the next wait run before the event loop turns, so
    // they see the overlay as the call itself left it.
    delegate->dismissAlertOverlay(QString(), 0.1, [&] { ++after; });
    EXPECT_EQ(second->message(), QStringLiteral("Converting To Sculpt...")) << "an empty text keeps the message";
    EXPECT_TRUE(second->progressBar()->isVisible()) << "and what goes with it";
    EXPECT_TRUE(second->isActive()) << "not before the delay";
    EXPECT_TRUE(QTest::qWaitFor([&] { return after == 1; }, 60000));
    // By the time the callback has run, the delegate has already let go of the overlay. The
    // widget's deletion may come later and is waited for separately.
    EXPECT_EQ(delegate->alertOverlay(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 60000));
}

// "Save complete." beside a turning spinner, "Conversion cancelled" beside a
// full progress bar, "Export finished" above a greyed "Cancel" that the job's
// end made unavailable: the last words stand alone.
TEST_F(OverlayServiceTest, AnOverlaysLastWordsShowWithoutSpinnerProgressBarOrButton)
{
    // The first round has a spinner and a usable cancel button, the second a full progress bar and
    // a cancel button made unavailable.
    for (const bool progressBar : {false, true}) {
        SCOPED_TRACE(progressBar);
        delegate->showAlertOverlay(QStringLiteral("Working..."), !progressBar, progressBar, delegate->window()->rect(),
                                   true, [] {});
        QPointer<AlertOverlay> overlay = delegate->alertOverlay();
        ASSERT_TRUE(overlay);
        delegate->updateAlertOverlayProgress(1.0f);
        // Establishes that an indicator and the button really are on screen; otherwise the hidden
        // checks after the dismissal would pass without proving anything.
        ASSERT_TRUE(overlay->spinner()->isVisible() || overlay->progressBar()->isVisible());
        ASSERT_TRUE(overlay->cancelButton()->isVisible());
        if (progressBar)
            delegate->updateAlertOverlayCancelAvailability(false);
        // The 0.4 seconds keep the overlay up for its last words. The checks below do not wait, so
        // the other parts must be hidden by this call and not when the delay ends.
        delegate->dismissAlertOverlay(QStringLiteral("Done."), 0.4);
        EXPECT_EQ(overlay->message(), QStringLiteral("Done."));
        EXPECT_FALSE(overlay->spinner()->isVisible());
        EXPECT_FALSE(overlay->progressBar()->isVisible());
        EXPECT_FALSE(overlay->cancelButton()->isVisible());
        EXPECT_TRUE(overlay->label()->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay.isNull(); }, 60000));
    }
}

using LaunchSettingsTest = shelltest::ShellTest;

// The version title names the build's commit; the community's hosts and the
// affiliate code are settings with the deployment's defaults.
TEST_F(LaunchSettingsTest, TheVersionTitleAndTheCommunitysConfiguration)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // A recognisable old title shows whether the update wrote anything: with the commit 000000 it
    // must stay, while a commit such as a1b2c3 must turn it into "1.0 Build a1b2c3".
    delegate->userDefaults().setValue(QStringLiteral("aboutTitle"), QStringLiteral("earlier"));
    delegate->updateVersionTitle();
    const QString commit = call("getVersionInfo").toMap().value(QStringLiteral("shortCommitID")).toString();
    EXPECT_EQ(delegate->userDefaults().value(QStringLiteral("aboutTitle")).toString(),
              commit == QLatin1String("000000") ? QStringLiteral("earlier") : QStringLiteral("1.0 Build ") + commit);

    scpAppDelegate::CommunityConfiguration configuration = delegate->communityConfiguration();
    EXPECT_EQ(configuration.affiliateCode, QStringLiteral("PLSM19"));
    EXPECT_EQ(configuration.appId, QStringLiteral("19"));
    EXPECT_FALSE(configuration.staging);
    delegate->userDefaults().setValue(QStringLiteral("affiliateCode"), QStringLiteral("AB12CD"));
    delegate->userDefaults().setValue(QStringLiteral("communityUploadDomain"), QStringLiteral("up.example.org"));
    // The configuration is asked for again because the earlier one was filled before the two
    // settings changed. Settings that are present win over the defaults.
    configuration = delegate->communityConfiguration();
    EXPECT_EQ(configuration.affiliateCode, QStringLiteral("AB12CD"));
    EXPECT_EQ(configuration.uploadDomain, QStringLiteral("up.example.org"));

    // The launch hands the settings to the community client.
    delegate->userDefaults().setValue(QStringLiteral("communityStaging"), true);
    delegate->userDefaults().setValue(QStringLiteral("communityCABundle"), QStringLiteral("/etc/test-ca.pem"));
    delegate->userDefaults().setValue(QStringLiteral("communityAnswerLimit"), 1000);
    int ready = 0;
    delegate->prepareMarketplace([&] { ++ready; });
    // No events are processed in between, so the callback has to run within the call, and once.
    EXPECT_EQ(ready, 1);
    const vxMarketplace& marketplace = vxMarketplace::sharedInstance();
    // The expected hosts were read before staging was switched on, so this also checks that
    // staging leaves the domains as they were.
    EXPECT_EQ(marketplace.domain(), configuration.domain);
    EXPECT_EQ(marketplace.plasticDomain(), configuration.plasticDomain);
    EXPECT_EQ(marketplace.uploadDomain(), QStringLiteral("up.example.org"));
    EXPECT_EQ(marketplace.affiliateCode(), QStringLiteral("AB12CD"));
    EXPECT_EQ(marketplace.appId(), QStringLiteral("19"));
    EXPECT_TRUE(marketplace.staging());
    EXPECT_EQ(marketplace.stagingCookieValue(), QStringLiteral("r4tq8bxn"));
    EXPECT_EQ(marketplace.caBundle(), QStringLiteral("/etc/test-ca.pem"));
    EXPECT_EQ(marketplace.answerLimit(), 1000);
}

// A web server on this machine: each path answers as the table says.
class PictureServer : public QTcpServer {
public:
    // Encodes one 8 by 4 red picture up front and serves it for every path except those starting
    // with broken or missing. The answers are sent from the event loop, so a test must process
    // events after asking.
    PictureServer()
    {
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer png(&mPicture);
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        // No port is named, so the system picks a free one; url() reads it back through
        // serverPort().
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = nextPendingConnection();
            // The socket is the context of its own handler, so the connection ends with it and the
            // captured pointer cannot outlive the socket.
            connect(client, &QTcpSocket::readyRead, client, [this, client] {
                const QByteArray request = client->readAll();
                QByteArray status = "200 OK", body = mPicture;
                // The two failures differ in kind: this one succeeds as a request and fails when
                // the body is read as a picture, while the other fails by its status.
                if (request.startsWith("GET /broken"))
                    body = "not a picture";
                else if (request.startsWith("GET /missing"))
                    status = "404 Not Found", body = "gone";
                client->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                // Closes only after the pending bytes are written, so the answer queued just above
                // still goes out whole.
                client->disconnectFromHost();
            });
        });
    }
    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(path); }

private:
    QByteArray mPicture;
};

using RemoteImageTest = shelltest::ShellTest;

TEST_F(RemoteImageTest, APictureReachesItsViewAndAFailureLeavesTheViewAlone)
{
    PictureServer server;
    QLabel plain, passed, broken, missing;
    // A picture comes to a view in view.
    for (QLabel* view : {&plain, &passed, &broken, &missing}) {
        // The views are larger than the 8 by 4 picture, so the pixmap sizes checked below come
        // from the picture and not from the view.
        view->resize(16, 16);
        view->show();
    }
    delegate->getImageAsynchronouslyFromURL(server.url("figure.png"), &plain);
    bool handedOver = false;
    // The first function changes the fetched picture, here halving 8 by 4 to 4 by 2. The second
    // receives the changed picture together with a function that puts it into the view, and
    // decides when to call that.
    delegate->getImageAsynchronouslyFromURL(
        server.url("figure.png"), &passed, [](const QImage& image) { return image.scaled(4, 2); },
        [&](const QImage& image, const std::function<void()>& put) {
            handedOver = image.size() == QSize(4, 2);
            put();
        });
    delegate->getImageAsynchronouslyFromURL(server.url("broken"), &broken);
    delegate->getImageAsynchronouslyFromURL(server.url("missing"), &missing);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !plain.pixmap().isNull() && handedOver; }));
    EXPECT_EQ(plain.pixmap().size(), QSize(8, 4));
    EXPECT_EQ(passed.pixmap().size(), QSize(4, 2));
    // A failure gives no signal to wait for, so the two bad answers get some extra time to do harm
    // before their views are checked.
    QTest::qWait(200);
    EXPECT_TRUE(broken.pixmap().isNull());
    EXPECT_TRUE(missing.pixmap().isNull());
}

// An address from outside names a picture on the network: a local file is
// never read.
TEST_F(RemoteImageTest, OnlyNetworkAddressesAreFetched)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("local.png"));
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The file must be a readable picture; otherwise the empty view at the end could be explained
    // by a failed load.
    ASSERT_TRUE(picture.save(path, "PNG"));
    PictureServer server;
    QLabel local, remote;
    local.show();
    remote.show();
    // The local address is asked for first, and the network picture serves as the yardstick: its
    // arrival shows that fetching works and that events have been processed since both requests.
    delegate->getImageAsynchronouslyFromURL(QUrl::fromLocalFile(path).toString(), &local);
    delegate->getImageAsynchronouslyFromURL(server.url("figure.png"), &remote);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !remote.pixmap().isNull(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(local.pixmap().isNull());
}

}  // namespace

// The introduction's flags over a first start, leaving and coming back.
namespace {

const char* const introductionRoomKeys[] = {"SkeletonSlide", "SculptSlide", "PaintSlide", "RenderSlide"};

class IntroductionTest : public shelltest::ShellTest {
protected:
    // GoogleTest runs SetUp after construction, so the choice made here is in place before the
    // base fixture's SetUp.
    IntroductionTest() { firstStart = true; }

    // A key that was never written reads as false, so the tests do not tell a cleared flag from an
    // absent one.
    bool flag(const char* key) const { return delegate->userDefaults().value(QLatin1String(key)).toBool(); }
    int roomFlagsSet() const
    {
        return int(std::count_if(std::begin(introductionRoomKeys), std::end(introductionRoomKeys),
                                 [this](const char* key) { return flag(key); }));
    }
    // Searches the main view's descendants at any depth and picks slideshows by their C++ type. A
    // slideshow counts until it leaves the widget tree, which is how the tests notice that it has
    // gone.
    QList<uiStartupSlideshowViewController*> slideshows() const
    {
        QList<uiStartupSlideshowViewController*> shown;
        for (QWidget* child : delegate->mainView()->findChildren<QWidget*>())
            if (auto* slideshow = dynamic_cast<uiStartupSlideshowViewController*>(child))
                shown.append(slideshow);
        return shown;
    }
    [[nodiscard]] bool waitForSplashToGo() const
    {
        // Allows three seconds beyond the fade itself. On a timeout the result is false, which the
        // caller has to check.
        return QTest::qWaitFor([this] { return !delegate->splashScreenView(); }, scpSplashView::fadeMilliseconds + 3000);
    }
};

TEST_F(IntroductionTest, TheFirstStartPlaysStartSlidesArmsTheRoomsAndLeavingDropsThem)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return !slideshows().isEmpty(); }, 60000));
    EXPECT_EQ(slideshows().first()->identifier(), QStringLiteral("StartSlides"));
    EXPECT_EQ(slideshows().first()->geometry(), delegate->mainView()->rect());
    // Set although the slides have only just begun, so the introduction counts as played from its
    // start and not from its end.
    EXPECT_TRUE(flag("SkipStartupSlideshow"));
    EXPECT_TRUE(flag("ShowSlideshowSetting"));
    EXPECT_EQ(roomFlagsSet(), 4);
    // The slides are already there while the splash is still fading: the two overlap and do not
    // follow one another.
    ASSERT_TRUE(delegate->splashScreenView());
    EXPECT_TRUE(delegate->splashScreenView()->isFading());
    ASSERT_TRUE(waitForSplashToGo());

    // The browser appearing again later starts no second introduction.
    delegate->mainVC()->showDashboard();
    delegate->dismissSplashView();
    // A second introduction could appear only in a later turn of the event loop, so it is given a
    // moment before the count. The one still shown is the first.
    QTest::qWait(50);
    EXPECT_EQ(slideshows().size(), 1);

    // Leaving clears the setting as well as the four room flags, so the return that follows finds
    // it off and arms nothing.
    delegate->didEnterBackground();
    EXPECT_FALSE(flag("ShowSlideshowSetting"));
    EXPECT_EQ(roomFlagsSet(), 0) << "the unplayed room slideshows are dropped";
    EXPECT_TRUE(flag("SkipStartupSlideshow"));
    delegate->willEnterForeground();
    EXPECT_EQ(roomFlagsSet(), 0) << "with the setting off nothing changes";

    // The user switches the introduction on: coming back arms the rooms again.
    delegate->didEnterBackground();
    // Written after going to the background, because that step clears the setting; written before
    // it, the value would be lost by the time the application returns.
    delegate->userDefaults().setValue(QStringLiteral("ShowSlideshowSetting"), true);
    delegate->willEnterForeground();
    EXPECT_EQ(roomFlagsSet(), 4);
}

class LaterStartTest : public IntroductionTest {
protected:
    // Base constructors run first, so this overrides the first start chosen by IntroductionTest,
    // still ahead of SetUp.
    LaterStartTest() { firstStart = false; }
};

TEST_F(LaterStartTest, WithTheSettingOffNoSlideshowPlaysAndTheSplashOnlyFades)
{
    // The wait comes first so that the absence of a slideshow is judged after the splash has gone,
    // and not before one had time to appear.
    ASSERT_TRUE(waitForSplashToGo());
    EXPECT_TRUE(slideshows().isEmpty());
    EXPECT_EQ(roomFlagsSet(), 0);
}

// A room entered while its flag is set plays its slideshow first, once.
class RoomIntroductionTest : public IntroductionTest {
protected:
    void SetUp() override
    {
        // Installed before the base SetUp so that the rooms are already there for whatever it
        // starts. TearDown goes the other way round: the base finishes first, then the pointer is
        // withdrawn.
        scpWorkspaceRooms::install(&rooms);
        IntroductionTest::SetUp();
    }
    void TearDown() override
    {
        IntroductionTest::TearDown();
        // The installed object is a member of this fixture and dies with it, so the pointer must
        // not stay behind for the next test.
        scpWorkspaceRooms::install(nullptr);
    }

    vornWorkspaceRooms rooms;
};

TEST_F(RoomIntroductionTest, TheRoomContinuesWhenItsSlideshowHasGone)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return !slideshows().isEmpty(); }, 60000));
    // The start slides have to be finished and gone first, so that the slideshow counted later can
    // only be the room's.
    slideshows().first()->done();
    ASSERT_TRUE(QTest::qWaitFor([this] { return slideshows().isEmpty(); }, 60000));
    delegate->mainVC()->updateUIOverlay();
    QList<TabButton*> tabs = BladeControllerManager::instance().tabHandlesVC()->tabs();
    ASSERT_EQ(tabs.size(), 1);
    ASSERT_TRUE(tabs.first()->tapBlock());

    int opened = 0;
    // The tab's block takes the continuation that opens the room. With the flag set it plays the
    // slideshow and keeps the continuation until that has gone; here the continuation just counts.
    tabs.first()->tapBlock()([&] { ++opened; });
    EXPECT_FALSE(flag("SkeletonSlide")) << "cleared as it plays";
    // Playing one room's slideshow uses up that room's flag alone; the other rooms stay armed.
    EXPECT_TRUE(flag("SculptSlide"));
    ASSERT_EQ(slideshows().size(), 1);
    EXPECT_EQ(slideshows().first()->identifier(), QStringLiteral("SkeletonSlide"));
    EXPECT_EQ(opened, 0) << "the room waits for the slideshow";
    slideshows().first()->done();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 60000));

    // The same tab again, now with its flag clear: the continuation runs inside the call, so the
    // count is 2 without a wait.
    tabs.first()->tapBlock()([&] { ++opened; });
    EXPECT_EQ(opened, 2) << "with the flag clear the room opens at once";
    EXPECT_TRUE(slideshows().isEmpty());
}

}  // namespace
