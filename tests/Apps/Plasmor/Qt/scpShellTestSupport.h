// The application shell under test: a display, a user of its own, the
// delegate launched and its first frame drawn.
#pragma once

#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Framework/Platform/Bridge/akBridgeTestSupport.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/startup/akUIStartup.h"
#include "vxTestTools.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QVariant>

/// Skips the test without a display, or fails it under CI, which runs it
/// under xvfb-run. Use in a test body or in SetUp.
#define SCP_REQUIRE_DISPLAY()                                                                                          \
    do {                                                                                                               \
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {                                                 \
            if (vxTest::inCI())                                                                                        \
                FAIL() << "the window needs a display: run the test under xvfb-run";                                   \
            GTEST_SKIP() << "no display";                                                                              \
        }                                                                                                              \
    } while (false)

namespace shelltest {

/// The delegate's overlay's last words once it has gone; a bake under the
/// sanitizers on a loaded machine may take minutes. The overlay is followed
/// until the object itself goes, after its fade, as a loaded machine may
/// look only after the delegate has let it go.
inline QString overlaysLastWords(const scpAppDelegate& delegate, int milliseconds = 180000)
{
    QString last;
    QPointer<AlertOverlay> seen;
    const bool gone = bridgetest::processEventsUntil(
        [&] {
            if (AlertOverlay* overlay = delegate.alertOverlay())
                seen = overlay;
            if (seen)
                last = seen->message();
            return !delegate.alertOverlay() && !seen;
        },
        milliseconds);
    EXPECT_TRUE(gone) << "the overlay still up, saying \"" << last.toStdString() << '"';
    return last;
}

/// Collects the delegate's overlays' messages in order until `until` holds;
/// false if it did not within `milliseconds`. An overlay let go of is
/// followed while it fades with its last words: on a loaded machine its
/// dismissal came before the next look at the delegate's.
inline bool followOverlays(const scpAppDelegate& delegate, QStringList& messages, const std::function<bool()>& until,
                           int milliseconds = 60000)
{
    QPointer<AlertOverlay> followed;
    return bridgetest::processEventsUntil(
        [&] {
            if (AlertOverlay* overlay = delegate.alertOverlay())
                followed = overlay;
            if (followed && (messages.isEmpty() || messages.last() != followed->message()))
                messages << followed->message();
            return until();
        },
        milliseconds);
}

/// The launched application, its GL context made.
class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        SCP_REQUIRE_DISPLAY();
        {
            // The browser asks the community for its preview as the launch
            // ends: nothing may leave the machine, so it asks a closed port.
            QSettings defaults(home.settingsFile(), QSettings::IniFormat);
            for (const char* key : {"communityDomain", "communityAPIDomain", "communityUploadDomain"}) {
                if (!defaults.contains(QLatin1String(key)))
                    defaults.setValue(QLatin1String(key), QStringLiteral("127.0.0.1:9"));
            }
        }
        delegate = std::make_unique<scpAppDelegate>(&akUI::initialize);
        if (!firstStart) {
            // The introduction would stand over everything.
            delegate->userDefaults().setValue(QStringLiteral("SkipStartupSlideshow"), true);
            delegate->userDefaults().setValue(QStringLiteral("ShowSlideshowSetting"), false);
        }
        beforeLaunch();
        delegate->didFinishLaunching();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
        akGLView& view = *delegate->mainVC()->glView();
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return view.framesDrawn() > 0; }, 60000));
    }
    void TearDown() override { delegate.reset(); }
    /// The delegate is made, its settings may be written.
    virtual void beforeLaunch() {}

    /// The alerts on screen now.
    static QList<QMessageBox*> alerts()
    {
        QList<QMessageBox*> found;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* alert = qobject_cast<QMessageBox*>(widget))
                found << alert;
        return found;
    }
    /// The alert on screen, once one shows; null when none does.
    static QMessageBox* waitForAlert()
    {
        QMessageBox* shown = nullptr;
        const auto found = [&] {
            for (QMessageBox* alert : alerts())
                if (alert->isVisible())
                    shown = alert;
            return shown != nullptr;
        };
        return bridgetest::processEventsUntil(found) ? shown : nullptr;
    }
    /// A named engine function with no argument or one.
    static QVariant call(const char* name, const QVariant& argument = {})
    {
        return argument.isValid() ? akDynamicDispatch::callFunction(QString::fromLatin1(name), argument)
                                  : akDynamicDispatch::callFunction(QString::fromLatin1(name));
    }

    akTestUserFolders home;
    /// The user's first start, with its introduction; else a later one
    /// without it.
    bool firstStart = false;
    std::unique_ptr<scpAppDelegate> delegate;
};

}  // namespace shelltest
