/*
 * Brings the application up and serves its screens: it sets the viewport density, builds the main
 * view controller, configures the community client from the user's settings and chooses between
 * the project browser and the restored project. It also names new project files and passes picture
 * requests on to mRemotePictures. Long work reports through one message overlay held in
 * mAlertOverlay, which each new overlay replaces. Much of the work is queued on timers bound to
 * the window or the workspace, so it runs from the event loop and lapses when they go.
 */
#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include "Apps/Plasmor/Qt/analytics/AnalyticsConsent.h"
#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/scpPropertyToolbarDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiApplicationUtilities.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// An overlay that has left the screen is of no further use.
void scpDismissAndDelete(AlertOverlay* overlay, std::function<void()> then = {})
{
    // With nothing on screen there is no fade to wait for, so `then` runs before this returns.
    // Callers must be ready for both timings.
    if (!overlay || !overlay->isActive()) {
        delete overlay;
        if (then)
            then();
        return;
    }
    // deleteLater() and not delete, because this callback may be running inside the overlay's own
    // code.
    overlay->dismiss([overlay, then = std::move(then)] {
        overlay->deleteLater();
        if (then)
            then();
    });
}

// A static inside a function exists from its first use, so the refresher can be set before any
// delegate has been built.
std::function<void()>& keptSessionRefresher()
{
    static std::function<void()> refresher;
    return refresher;
}

}  // namespace

// The overlay goes before the window that holds it.
scpAppDelegate::~scpAppDelegate()
{
    // The QPointer reads null if the overlay has already been deleted, and deleting null does
    // nothing.
    delete mAlertOverlay.data();
}

void scpAppDelegate::setKeptSessionRefresher(std::function<void()> refresher)
{
    keptSessionRefresher() = std::move(refresher);
}

void scpAppDelegate::didFinishLaunching()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the scale counts as 1, which gives 132. The resize handler set up in
    // mainViewControllerWithApp() corrects the value once the view has its own ratio.
    const int density = viewportPixelsPerInch(true, screen ? screen->devicePixelRatio() : 1.0);
    akDynamicDispatch::tryCallFunction(QStringLiteral("setViewportPixelsPerInch"), {density});
    // Decided by the consent as the previous launch left it.
    AnalyticsEvent::sendDeviceInfo();
    // The launch builds the window through mainViewControllerWithApp(), which sets mMainVC. The
    // splash, the consent step and the timers below use it or its view, so they must come after
    // this call.
    akAppDelegate::didFinishLaunching();
    // The start-up above only scheduled its first screen: the splash is up first.
    mSplashScreenView = new scpSplashView(mainView());
    mSplashScreenView->setDelegate(this);
    AnalyticsConsent::runConsentStep(userDefaults(), mMainVC);
    uiNetworkAccess();
    updateVersionTitle();
    // As when the platform refuses push registration: the browser still
    // hears that it may talk to the community.
    prepareMarketplace([this] {
        if (keptSessionRefresher())
            keptSessionRefresher()();
        // prepareMarketplace() runs this block before it returns, so the refresher goes first and
        // the notice follows 100 ms later. The timer is bound to mMainVC and is dropped if that
        // goes sooner.
        QTimer::singleShot(100, mMainVC, [] {
            akNotificationCenter::defaultCenter().post(QStringLiteral("readyForMarketplaceRequests"));
        });
    });
}

void scpAppDelegate::updateVersionTitle()
{
    const QString commit = akDynamicDispatch::tryCallFunction(QStringLiteral("getVersionInfo"))
                               .toMap()
                               .value(QStringLiteral("shortCommitID"))
                               .toString();
    // Returning here leaves any title stored earlier as it is. Otherwise version "2.0" with commit
    // "abc1234" is stored as "2.0 Build abc1234".
    if (commit.isEmpty() || commit == QLatin1String("000000"))
        return;
    userDefaults().setValue(QStringLiteral("aboutTitle"),
                            QStringLiteral("%1 Build %2").arg(QCoreApplication::applicationVersion(), commit));
    userDefaults().sync();
}

scpAppDelegate::CommunityConfiguration scpAppDelegate::communityConfiguration() const
{
    const QSettings& settings = userDefaults();
    // The fallback stands in only for a missing key; a key stored with an empty text stays empty.
    auto value = [&settings](const char* key, const char* fallback) {
        return settings.value(QLatin1String(key), QLatin1String(fallback)).toString();
    };
    CommunityConfiguration configuration;
    configuration.domain =
        value(uiApplicationUtilities::communityDomainKey, uiApplicationUtilities::defaultCommunityDomain);
    configuration.plasticDomain = value("communityAPIDomain", "api.community.plasmor.app");
    configuration.uploadDomain = value("communityUploadDomain", "upload.community.plasmor.app");
    configuration.affiliateCode = value("affiliateCode", "PLSM19");
    configuration.appId = value("communityAppId", "19");
    configuration.staging = settings.value(QStringLiteral("communityStaging"), false).toBool();
    configuration.stagingCookieValue = value("communityStagingCookie", "r4tq8bxn");
    configuration.caBundle = value("communityCABundle", "");
    // The defaults are 67108864 bytes for an answer, 30 seconds for the timeout and 10 minutes for
    // the transfer limit.
    configuration.answerLimit = settings.value(QStringLiteral("communityAnswerLimit"), 64 * 1024 * 1024).toLongLong();
    configuration.timeout = settings.value(QStringLiteral("communityTimeout"), 30000).toInt();
    configuration.transferLimit = settings.value(QStringLiteral("communityTransferLimit"), 600000).toInt();
    return configuration;
}

void scpAppDelegate::prepareMarketplace(const std::function<void()>& ready)
{
    const CommunityConfiguration configuration = communityConfiguration();
    vxMarketplace& marketplace = vxMarketplace::sharedInstance();
    marketplace.setDomain(configuration.domain);
    marketplace.setPlasticDomain(configuration.plasticDomain);
    marketplace.setUploadDomain(configuration.uploadDomain);
    marketplace.setStaging(configuration.staging);
    marketplace.setStagingCookieValue(configuration.stagingCookieValue);
    marketplace.setAffiliateCode(configuration.affiliateCode);
    marketplace.setAppId(configuration.appId);
    marketplace.setCABundle(configuration.caBundle);
    marketplace.setAnswerLimit(configuration.answerLimit);
    marketplace.setTimeouts(configuration.timeout, configuration.transferLimit);
    // Runs within this call and after every setter, so a request started from `ready` already
    // meets the configured hosts and limits.
    if (ready)
        ready();
}

int scpAppDelegate::viewportPixelsPerInch(bool tablet, double scale)
{
    // The conversion to int cuts the fraction off: a tablet at scale 1.5 gives 198, and a phone at
    // 1.25 gives 203 from 203.75.
    return int(float(tablet ? 132 : 163) * float(scale));
}

// Without the project browser on screen at the last departure, the workspace
// takes the reopened project up at once.
void scpAppDelegate::startupWithRestore()
{
    // A missing key reads as false, so without a stored state the restored project is loaded.
    if (userDefaults().value(QStringLiteral("DashboardStateActive")).toBool())
        startupWithoutRestore();
    else {
        mMainVC->loadRestoredProject();
        // The introduction may play before the inner block runs, and the window may close
        // meanwhile, so the workspace is held by a QPointer and checked again. The room's
        // slideshow starts only after the introduction has gone, so the two do not overlap.
        QTimer::singleShot(100, window(), [this, workspace = QPointer(mMainVC)] {
            dismissSplashView([workspace] {
                if (workspace)
                    workspace->playHeldRoomSlide();
            });
        });
    }
}

void scpAppDelegate::applicationWillParkDocument()
{
    // mMainVC is null until the launch has built the window; a call before that has nothing to
    // park.
    if (mMainVC)
        mMainVC->parkWorkspace();
}

void scpAppDelegate::applicationDidParkDocument()
{
    if (mMainVC)
        mMainVC->resumeAfterParking();
}

void scpAppDelegate::tellPaintNotParked()
{
    showBlockAlertView(mMainVC, QStringLiteral("Paint Not Kept"),
                       QStringLiteral("When Plasmor last closed, paint could not be read back from the graphics card, "
                                      "so the project was not set aside: it is as it was last saved."),
                       QStringLiteral("OK"));
}

void scpAppDelegate::startupWithoutRestore()
{
    QPointer<scpMainViewController> workspace(mMainVC);
    // Queued so that the browser does not open before didFinishLaunching() has put up the splash,
    // which it does after the base class's start-up returns.
    QTimer::singleShot(100, mMainVC, [workspace] {
        if (workspace)
            workspace->showDashboard();
    });
}

QWidget* scpAppDelegate::mainViewControllerWithApp(akUI::Application& application)
{
    mMainVC = new scpMainViewController(application);
    // The view's pixels per point follow the window's size: the engine's
    // sizes in inches follow its framebuffer, told before its new size.
    akGLView* view = mMainVC->glView();
    // The view is also the connection's context, so the handler ends with it. The ratio is read at
    // each resize, because moving the window to another screen can change it: 1 gives 132, 2 gives
    // 264.
    QObject::connect(view, &QOpenGLWidget::resized, view, [view] {
        akDynamicDispatch::tryCallFunction(QStringLiteral("setViewportPixelsPerInch"),
                                           {viewportPixelsPerInch(true, view->devicePixelRatioF())});
    });
    return mMainVC;
}

std::unique_ptr<akPropertyToolbarDelegate> scpAppDelegate::createPropertyToolbarDelegate()
{
    return std::make_unique<scpPropertyToolbarDelegate>();
}

QString scpAppDelegate::getLibraryAppDir()
{
    const QString library = FileIO::getLibraryAppDir();
    // The folder is made on the first call only. mkpath() also succeeds when the folder already
    // exists, so the warning means that it could not be made. The path is returned either way.
    if (!libraryAppDirCreated()) {
        if (!QDir().mkpath(library))
            qWarning() << "The library folder" << library << "cannot be made";
        setLibraryAppDirCreated();
    }
    return library;
}

QString scpAppDelegate::generateNewFileName()
{
    // Reads the folder's contents at this moment; the name is not reserved, so it is unique only
    // until another file is written there.
    return generateNewFileName(QDateTime::currentDateTime(), FileIO::contentsOfDirectory(FileIO::FormFolder));
}

QString scpAppDelegate::generateNewFileName(const QDateTime& time, const QStringList& taken)
{
    // The zone's offset without its sign: west and east of UTC alike.
    const int offsetMinutes = std::abs(time.offsetFromUtc() / 60);
    // Both parts are padded to two digits: an offset of -12600 seconds is 210 minutes here and
    // gives "0330".
    const QString zone = QStringLiteral("%1%2")
                             .arg(offsetMinutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(offsetMinutes % 60, 2, 10, QLatin1Char('0'));
    const QString stem = time.toString(QStringLiteral("yyyyMMddHHmmss")) + zone;
    QString name = stem + QLatin1String(".kpf");
    // Each try is built from the stem, so suffixes do not pile up: with the plain name and "_2"
    // taken, the result ends in "_3.kpf". The loop ends because `taken` is finite and every try is
    // a new name.
    for (int copy = 2; taken.contains(name); ++copy)
        name = QStringLiteral("%1_%2.kpf").arg(stem).arg(copy);
    return name;
}

void scpAppDelegate::showAlertOverlay(const QString& message, bool spinner, bool progressBar, const QRect& rect,
                                      bool obscuringBackground, std::function<void()> cancel)
{
    // The old overlay may still be fading when the new one appears. mAlertOverlay moves on to the
    // new one below, so later updates no longer reach the old.
    scpDismissAndDelete(mAlertOverlay);
    auto* overlay = new AlertOverlay;
    overlay->setHasProgressBar(progressBar);
    overlay->setHasSpinner(spinner);
    overlay->setSpinnerActive(spinner);
    overlay->setMessage(message);
    overlay->setCancelBlock(std::move(cancel));
    if (!obscuringBackground)
        overlay->setBackgroundColor(Qt::transparent);
    mAlertOverlay = overlay;
    if (mainView())
        overlay->showOver(mainView(), rect);
    else
        overlay->showInWindowForRect(rect);
}

void scpAppDelegate::updateAlertOverlayMessage(const QString& message)
{
    if (mAlertOverlay)
        mAlertOverlay->setMessage(message);
}

void scpAppDelegate::updateAlertOverlayProgress(float value, const std::function<void()>& then)
{
    if (mAlertOverlay)
        mAlertOverlay->setProgressValue(value);
    // Runs even when no overlay is shown, so work chained through `then` goes on regardless.
    if (then)
        then();
}

float scpAppDelegate::getAlertOverlayProgress() const
{
    return mAlertOverlay ? mAlertOverlay->progressValue() : 0.0f;
}

void scpAppDelegate::updateAlertOverlayCancelAvailability(bool available)
{
    if (mAlertOverlay)
        mAlertOverlay->setCancelButtonAvailability(available);
}

void scpAppDelegate::dismissAlertOverlay(const QString& message, double delay, std::function<void()> then)
{
    // Remembers the overlay shown now, because another may have replaced it by the time the delay
    // is over.
    QPointer<AlertOverlay> overlay = mAlertOverlay;
    // The last words tell how the work ended: nothing beside them may say it
    // still runs or offer to stop it.
    if (overlay && !message.isEmpty())
        overlay->showOutcome(message);
    auto dismissal = [this, overlay, then = std::move(then)]() mutable {
        // Forgets the overlay only if it is still the current one; a newer one stays up and stays
        // reachable. `then` runs in either case.
        if (mAlertOverlay == overlay)
            mAlertOverlay = nullptr;
        scpDismissAndDelete(overlay, std::move(then));
    };
    // The delay needs the window to hang its timer on. Without a window the overlay goes at once,
    // so that `then` is not lost.
    if (delay > 0 && window())
        performBlockAfterDelay(window(), std::move(dismissal), delay);
    else
        dismissal();
}

void scpAppDelegate::saveWithOverlay(Saving saving, std::function<void(bool)> ended)
{
    showAlertOverlay(QStringLiteral("Saving..."), true, false, mMainVC ? mMainVC->geometry() : QRect(0, 0, 768, 1024),
                     true);
    // Counts from the moment the overlay is asked to show, not from the start of the save, since
    // the overlay's growth is what has to be waited for. The block below keeps its own copy of the
    // running timer.
    QElapsedTimer shown;
    shown.start();
    // Meant to be called once, when the save has ended, whether within `saving` or later: on
    // success it moves `ended` out of itself.
    auto done = [this, shown, ended = std::move(ended)](bool saved) mutable {
        if (!saved) {
            dismissAlertOverlay(QString(), 0);
            if (ended)
                ended(false);
            return;
        }
        // What is left of the overlay's growth, in seconds. If growing took 300 ms, a save that
        // ended after 120 ms would wait 0.18 s, and one that ended after 500 ms would not wait,
        // the negative rest being raised to 0.
        const double growing = std::max<qint64>(0, AlertOverlay::appearingMilliseconds() - shown.elapsed()) / 1000.0;
        performBlockAfterDelay(
            window(),
            [this, ended = std::move(ended)]() mutable {
                dismissAlertOverlay(QStringLiteral("Save complete."), 0.4, [ended = std::move(ended)] {
                    if (ended)
                        ended(true);
                });
            },
            growing);
    };
    QTimer::singleShot(0, window(), [saving = std::move(saving), done = std::move(done)]() mutable {
        saving(std::move(done));
    });
}

QImage scpAppDelegate::extractThumbnailFromFilePath(const QString& name)
{
    return readProjectHeader(FileIO::getPathInDir(FileIO::FormFolder, name)).preview;
}

void scpAppDelegate::getImageAsynchronouslyFromURL(
    const QString& url, QLabel* imageView, std::function<QImage(const QImage&)> background,
    std::function<void(const QImage&, const std::function<void()>& put)> mainThread, const QString& caBundle,
    const std::optional<scpPictureBox>& box)
{
    // fetch() takes the box ahead of the callbacks, unlike this method, which has it last.
    mRemotePictures.fetch(url, imageView, box, std::move(background), std::move(mainThread), caBundle);
}

void scpAppDelegate::showPictureOfBytes(const QByteArray& bytes, QLabel* imageView,
                                        std::function<QImage(const QImage&)> background)
{
    // Takes no main-thread callback, so a caller can change the picture only through `background`.
    mRemotePictures.show(bytes, imageView, std::move(background));
}
