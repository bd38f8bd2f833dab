// scpAppDelegate, the application's delegate: where its projects live, its
// main screen and its property panels.
#pragma once

#include "Framework/Platform/Window/akAppDelegate.h"

class scpMainViewController;

/// The application's projects and the parked project live in its data
/// folder, $XDG_DATA_HOME/Plasmor.
class scpAppDelegate : public akAppDelegate {
public:
    using akAppDelegate::akAppDelegate;

    static scpAppDelegate* appDelegate() { return static_cast<scpAppDelegate*>(akAppDelegate::appDelegate()); }

    /// Null before the launch.
    scpMainViewController* mainVC() const { return mMainVC; }

protected:
    QWidget* mainViewControllerWithApp(akUI::Application& application) override;
    std::unique_ptr<akPropertyToolbarDelegate> createPropertyToolbarDelegate() override;
    QString getLibraryAppDir() override;

private:
    scpMainViewController* mMainVC = nullptr;  // the window's
};
