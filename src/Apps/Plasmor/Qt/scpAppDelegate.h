// scpAppDelegate, the application's delegate: where its projects live, its
// main screen and its property panels.
#pragma once

#include "Apps/Plasmor/Qt/scpRemotePictures.h"
#include "Apps/Plasmor/Qt/scpSplashView.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Framework/Platform/Window/akAppDelegate.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QDateTime;
class QImage;
class QLabel;
class scpMainViewController;

/// The application's projects and the parked project live in its data
/// folder, $XDG_DATA_HOME/Plasmor. The delegate owns the one message overlay:
/// screens show, change and remove it only through it.
class scpAppDelegate : public akAppDelegate, private SplashViewDelegate {
public:
    using akAppDelegate::akAppDelegate;
    ~scpAppDelegate() override;

    /// Null when the application's delegate is another.
    static scpAppDelegate* appDelegate() { return dynamic_cast<scpAppDelegate*>(akAppDelegate::appDelegate()); }

    /// A new project file's name: the local time's digits, year to seconds,
    /// then the zone's offset, then ".kpf", unique in the "Form" folder.
    static QString generateNewFileName();
    /// The name for the time: "20261213213230" "0100" ".kpf"; the offset's
    /// sign is dropped, so "-0500" gives "0500" too. A name among `taken`
    /// (made within the same second, or in the zone as far on the other side
    /// of UTC) gets "_2", "_3", ... before its extension, so that no save
    /// replaces another project.
    static QString generateNewFileName(const QDateTime& time, const QStringList& taken);

    /// The preview stored in the project file `name` of the "Form" folder;
    /// null when the file has none, its header promises bytes it lacks, or
    /// the preview is no picture within the thumbnails' sides.
    /// Any thread.
    static QImage extractThumbnailFromFilePath(const QString& name);

    /// Fetches a remote picture for `imageView` once it is in view: decoded
    /// at the size the view draws it (or in `box` when given: for no view),
    /// passed through `background` when given, and put into the format a
    /// pixmap keeps, on the pictures' workers; then on the main thread
    /// handed to `mainThread` with a callback that puts it into the view, or
    /// put there directly. Only http and https addresses are fetched,
    /// trusting only the authorities of the PEM file `caBundle` when one is
    /// given. Another scheme, a transport error, an empty or undecodable
    /// answer (see scpRemotePictureDecode::weigh), one over 32 MiB, a
    /// picture whose decode costs more than the pictures' budget, or a view
    /// gone or asked for another picture by then leaves the view as it was;
    /// a picture out of view may be let go and asked again (see
    /// scpRemotePictures).
    void getImageAsynchronouslyFromURL(const QString& url, QLabel* imageView,
                                       std::function<QImage(const QImage&)> background = {},
                                       std::function<void(const QImage&, const std::function<void()>& put)> mainThread = {},
                                       const QString& caBundle = {}, const std::optional<scpPictureBox>& box = {});
    /// Shows the picture of `bytes`, a PNG or JPEG the caller holds, in
    /// `imageView` as getImageAsynchronouslyFromURL shows a remote one.
    void showPictureOfBytes(const QByteArray& bytes, QLabel* imageView,
                            std::function<QImage(const QImage&)> background = {});
    /// Every remote picture of both services, within one budget.
    const scpRemotePictures& remotePictures() const { return mRemotePictures; }

    /// Tells the engine the viewport's density first, sends the device's
    /// usage event, then launches; then asks the analytics consent, stores
    /// the version title, and tells of the community's readiness (this
    /// platform offers no push notifications, so none are registered).
    void didFinishLaunching() override;

    /// Stores "<version> Build <short commit id>" under "aboutTitle" for the
    /// settings page, unless the build has no commit id ("000000").
    void updateVersionTitle();

    /// The community service's hosts and the application's identity towards
    /// it, from the settings file (keys "communityDomain",
    /// "communityAPIDomain", "communityUploadDomain", "affiliateCode",
    /// "communityAppId", "communityStaging", "communityStagingCookie"), and
    /// the transport's trust and limits ("communityCABundle": a PEM file,
    /// empty for the system's authorities; "communityAnswerLimit" in bytes;
    /// "communityTimeout" and "communityTransferLimit" in milliseconds of
    /// silence and of a whole exchange), each with its deployment's default.
    struct CommunityConfiguration {
        QString domain, plasticDomain, uploadDomain;
        bool staging = false;
        QString stagingCookieValue;
        QString affiliateCode, appId;
        QString caBundle;
        qint64 answerLimit = 0;
        int timeout = 0, transferLimit = 0;
    };
    CommunityConfiguration communityConfiguration() const;

    /// Configures the community client from `communityConfiguration()`, then
    /// runs `ready` (may be empty): the community's requests may start.
    void prepareMarketplace(const std::function<void()>& ready);
    /// Runs at launch once the community client is configured: the program
    /// refreshes the member of a kept session through it, as the member
    /// profile stands above the shell.
    static void setKeptSessionRefresher(std::function<void()> refresher);
    /// Pixels per inch of the viewport: 132 points per inch on a tablet, 163
    /// on a phone, times the view's pixels per point (the screen's scale
    /// times the layout's), truncated. The application is laid out as the
    /// tablet.
    static int viewportPixelsPerInch(bool tablet, double scale);

    /// Null before the launch.
    scpMainViewController* mainVC() const { return mMainVC; }

    /// Replaces the overlay on screen, if any (its cancel callback does not
    /// run), by a new one over `rect` of the window: a spinner or a progress
    /// bar, the message, and a "Cancel" button that runs `cancel` at most once.
    void showAlertOverlay(const QString& message, bool spinner, bool progressBar, const QRect& rect,
                          bool obscuringBackground, std::function<void()> cancel = {});
    void updateAlertOverlayMessage(const QString& message);
    /// Then runs `then`, if any.
    void updateAlertOverlayProgress(float value, const std::function<void()>& then = {});
    float getAlertOverlayProgress() const;
    /// From now on the button shows exactly when `available`.
    void updateAlertOverlayCancelAvailability(bool available);
    /// A non-empty `message` replaces the shown one, alone: the spinner, the
    /// progress bar and the button go. After `delay` seconds (at once when
    /// not above 0) the overlay goes and `then` runs.
    void dismissAlertOverlay(const QString& message, double delay, std::function<void()> then = {});
    /// Null while none is shown.
    AlertOverlay* alertOverlay() const { return mAlertOverlay; }
    /// A save that ends by calling its argument with whether it saved.
    using Saving = std::function<void(std::function<void(bool saved)> done)>;
    /// Shows "Saving..." over the workspace and starts `saving` on the next
    /// turn, once the overlay can be drawn. A save that succeeds shows "Save
    /// complete." for 0.4 s, not before "Saving..." has grown into view
    /// however soon it ended, then runs `ended` with true; one that fails
    /// ends the overlay at once without a word, the saver having said why,
    /// and runs `ended` with false.
    void saveWithOverlay(Saving saving, std::function<void(bool saved)> ended = {});

    // The launch picture and the introduction slideshows. Six user defaults
    // decide when a slideshow plays: "SkipStartupSlideshow" (the first-start
    // slideshow was offered), "ShowSlideshowSetting" (the introduction plays:
    // set at the first start or by the user, cleared on leaving), and one per
    // room, "SkeletonSlide", "SculptSlide", "PaintSlide", "RenderSlide" (its
    // slideshow is still to play).
    /// Once the first screen is up: on the first start, or when the user
    /// asked for the introduction, arms every slideshow and plays
    /// "StartSlides"; then the launch picture fades. Once per launch. `then`
    /// (may be empty) runs once "StartSlides" has gone, or at once when it
    /// does not play.
    void dismissSplashView(std::function<void()> then = {});
    /// The slideshow of that identifier over the whole window; `completion`
    /// (may be empty) runs once it has gone, or at once before the launch.
    void presentStartupSlideshow(const QString& identifier, std::function<void()> completion = {});
    /// Null once it has faded.
    scpSplashView* splashScreenView() const { return mSplashScreenView; }
    /// The user's asking for the introduction again, from the settings: on
    /// arms every room's slideshow, off drops those not played yet.
    void setShowSlideshows(bool show);

protected:
    QWidget* mainViewControllerWithApp(akUI::Application& application) override;
    std::unique_ptr<akPropertyToolbarDelegate> createPropertyToolbarDelegate() override;
    QString getLibraryAppDir() override;
    void startupWithRestore() override;
    /// The project browser, 0.1 s after the launch.
    void startupWithoutRestore() override;
    /// Leaving ends the introduction the user asked for: the rooms' unplayed
    /// slideshows are dropped.
    void applicationDidEnterBackground() override;
    /// While the introduction is on, every room's slideshow plays again.
    void applicationWillEnterForeground() override;
    /// The workspace keeps its room and symmetry and parks the scene as it
    /// is outside the render room's tool.
    void applicationWillParkDocument() override;
    void applicationDidParkDocument() override;
    /// An alert over the workspace.
    void tellPaintNotParked() override;

private:
    void onSplashViewFadeout() override;
    void setSlideshowFlags(const QStringList& keys, bool value);

    scpMainViewController* mMainVC = nullptr;  // the window's
    // The window's, until it has faded.
    QPointer<scpSplashView> mSplashScreenView;
    // Shown in the window, which owns it; deleted once dismissed.
    QPointer<AlertOverlay> mAlertOverlay;
    // Answers that arrive after the delegate has gone reach nobody.
    scpRemotePictures mRemotePictures;
};
