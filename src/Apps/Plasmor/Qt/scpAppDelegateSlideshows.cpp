// The application delegate's launch picture and introduction slideshows.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlideshowViewController.h"

#include <QSettings>

namespace {

// Each key is both the settings flag that says a room's slideshow is due and the identifier passed
// to presentStartupSlideshow.
const QStringList& slideshowRoomKeys()
{
    static const QStringList keys = {QStringLiteral("SkeletonSlide"), QStringLiteral("SculptSlide"),
                                     QStringLiteral("PaintSlide"), QStringLiteral("RenderSlide")};
    return keys;
}

}  // namespace

void scpAppDelegate::setSlideshowFlags(const QStringList& keys, bool value)
{
    for (const QString& key : keys)
        userDefaults().setValue(key, value);
    // One sync after the loop writes the whole group out together.
    userDefaults().sync();
}

// The browser calls this whenever it appears; only the launch's first
// screen may start the introduction, or it would replay over the browser
// for the rest of the first session.
void scpAppDelegate::dismissSplashView(std::function<void()> then)
{
    if (!mSplashScreenView || mSplashScreenView->isFading()) {
        if (then)
            then();
        return;
    }
    const QSettings& defaults = userDefaults();
    // An unset key reads as false, so a first launch passes the first test. SkipStartupSlideshow
    // is then set below, and later launches come in through ShowSlideshowSetting alone.
    if (!defaults.value(QStringLiteral("SkipStartupSlideshow")).toBool() ||
        defaults.value(QStringLiteral("ShowSlideshowSetting")).toBool()) {
        setSlideshowFlags(QStringList{QStringLiteral("ShowSlideshowSetting")} + slideshowRoomKeys() +
                              QStringList{QStringLiteral("SkipStartupSlideshow")},
                          true);
        // The slideshow takes over `then`, so this branch must not call it as well.
        presentStartupSlideshow(QStringLiteral("StartSlides"), std::move(then));
    } else if (then) {
        then();
    }
    mSplashScreenView->animateSplashView();
}

void scpAppDelegate::onSplashViewFadeout()
{
    // With the pointer cleared, later calls of dismissSplashView return early and just run their
    // callback.
    mSplashScreenView = nullptr;
}

void scpAppDelegate::presentStartupSlideshow(const QString& identifier, std::function<void()> completion)
{
    // Without a main view there is nothing to present on; the completion still runs, so that a
    // waiting caller goes on.
    if (!mainView()) {
        if (completion)
            completion();
        return;
    }
    (new uiStartupSlideshowViewController(identifier, std::move(completion)))->present(mainView());
}

void scpAppDelegate::setShowSlideshows(bool show)
{
    setSlideshowFlags(QStringList{QStringLiteral("ShowSlideshowSetting")} + slideshowRoomKeys(), show);
}

void scpAppDelegate::applicationDidEnterBackground()
{
    // SkipStartupSlideshow stays set: with ShowSlideshowSetting cleared, the next launch shows no
    // introduction unless setShowSlideshows(true) came in between.
    if (userDefaults().value(QStringLiteral("ShowSlideshowSetting")).toBool())
        setSlideshowFlags(QStringList{QStringLiteral("ShowSlideshowSetting")} + slideshowRoomKeys(), false);
}

void scpAppDelegate::applicationWillEnterForeground()
{
    if (userDefaults().value(QStringLiteral("ShowSlideshowSetting")).toBool())
        setSlideshowFlags(slideshowRoomKeys(), true);
}
