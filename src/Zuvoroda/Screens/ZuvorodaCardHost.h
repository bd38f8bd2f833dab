// ZuvorodaCardHost, what the print panel needs of the project card that
// shows it. The card ranks above the print screens, so it implements this.
#pragma once

#include <QString>

class QLabel;
class QWidget;

/// Main thread only. The card outlives the panel it shows.
class ZuvorodaCardHost {
public:
    virtual ~ZuvorodaCardHost() = default;

    /// The card's root view.
    virtual QWidget* view() = 0;
    /// The project's picture.
    virtual QLabel* leftSideImageView() const = 0;
    virtual QWidget* cardContainerView() const = 0;
    /// The card was shown by the project browser, not by the workspace.
    virtual bool isShownByBrowser() const = 0;

    virtual bool hasSeenZuvorodaTutorial() const = 0;
    virtual void setHasSeenZuvorodaTutorial(bool seen) = 0;

    /// Keeps the application running while network work goes on.
    virtual void beginBackgroundNetworkTransaction() = 0;
    virtual void endBackgroundNetworkTransaction() = 0;

    /// Exports the project's sculpt mesh as the zip archive `fileName`; for
    /// the print panel the archive lands at `zuvorodaExportPath()` and the
    /// card calls the panel's `performZuvorodaUploadProcess` once it is
    /// there.
    virtual void exportMeshWithFileName(const QString& fileName, bool viaEmail) = 0;
    /// Closes the panel.
    virtual void popSubVC() = 0;
};
