// scpSettingsDialog, the application's settings on the desktop.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class scpAppDelegate;

/// What the tablet kept for the application in its system settings, here a
/// window over the application's, as its file dialogs are: the version
/// title ("aboutTitle"), whether the introduction plays again
/// ("ShowSlideshowSetting": each room's slideshow the next time the room
/// opens, until the application goes away, which ends the introduction as
/// it does the first start's) and whether usage data goes
/// ("ToggleAnalyticsOn", from now on and at every start). Main thread only.
class scpSettingsDialog : public QDialog {
public:
    scpSettingsDialog(scpAppDelegate& app, QWidget* parent);

    /// Opens the settings over `parent`'s window; while they show, they are
    /// raised instead. Null without the application's delegate.
    static scpSettingsDialog* present(QWidget* parent);

    QLabel* versionLabel() const { return mVersion; }
    QCheckBox* slideshowSwitch() const { return mSlideshows; }
    QCheckBox* analyticsSwitch() const { return mAnalytics; }

private:
    QLabel* mVersion;
    QCheckBox* mSlideshows;
    QCheckBox* mAnalytics;
};
