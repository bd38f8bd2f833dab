// scpAppDelegate, the application's delegate: where its projects live, its
// main screen and its property panels.
#pragma once

#include "Framework/Platform/Window/akAppDelegate.h"

#include <QStringList>

class QDateTime;
class scpMainViewController;

/// The application's projects and the parked project live in its data
/// folder, $XDG_DATA_HOME/Plasmor.
class scpAppDelegate : public akAppDelegate {
public:
    using akAppDelegate::akAppDelegate;

    static scpAppDelegate* appDelegate() { return static_cast<scpAppDelegate*>(akAppDelegate::appDelegate()); }

    /// A new project file's name: the local time's digits, year to seconds,
    /// then the zone's offset, then ".kpf", unique in the "Form" folder.
    static QString generateNewFileName();
    /// The name for the time: "20261213213230" "0100" ".kpf". A zone west of
    /// UTC keeps its sign ("20261213163230-0500.kpf"), so it never names the
    /// file of the zone as far east. A name among `taken` (made within the
    /// same second) gets "_2", "_3", ... before its extension.
    static QString generateNewFileName(const QDateTime& time, const QStringList& taken);

    /// Null before the launch.
    scpMainViewController* mainVC() const { return mMainVC; }

protected:
    QWidget* mainViewControllerWithApp(akUI::Application& application) override;
    std::unique_ptr<akPropertyToolbarDelegate> createPropertyToolbarDelegate() override;
    QString getLibraryAppDir() override;

private:
    scpMainViewController* mMainVC = nullptr;  // the window's
};
