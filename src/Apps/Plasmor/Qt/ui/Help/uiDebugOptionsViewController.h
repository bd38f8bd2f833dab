// uiDebugOptionsViewController, the developer's screen of the engine's debug
// channels and actions.
#pragma once

#include "Framework/Platform/Bridge/akDebugCode.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;

/// "Debug Controls": a table of the engine's debug channels with a switch
/// each, the debug actions with a "Go" button each, and "Skip Startup
/// Slideshow", which sets the user default the first-start slideshow reads
/// (left unset, the next start shows it). A channel's switch shows the
/// channel's state when its row is made (reloadData makes them again). The
/// engine is reached only through akDebugCode and akDebugAction. Main
/// thread only.
class uiDebugOptionsViewController : public QWidget {
public:
    explicit uiDebugOptionsViewController(QWidget* parent = nullptr);

    /// Opens the screen in a form sheet over the controller's window.
    static uiDebugOptionsViewController* presentDebugInController(QWidget* controller);
    /// Dismisses the sheet the screen is in.
    void done();
    /// Makes the channel and action rows again.
    void reloadData();

    const std::vector<akDebugCode>& codes() const { return mCodes; }
    const std::vector<akDebugAction>& actions() const { return mActions; }
    QTableWidget* tableView() const { return mTable; }
    QCheckBox* codeSwitch(int row) const;
    QPushButton* actionButton(int row) const;
    QCheckBox* slideshowSwitch() const { return mSlideshowSwitch; }

private:
    /// Switches the channel to the opposite of its state, whatever the
    /// switch shows.
    void switchToggled(int row);
    void buttonPressed(int row);
    /// Sets the user default; it is written out with the others later.
    void toggleStartupSlideshow(bool skip);

    std::vector<akDebugCode> mCodes;
    std::vector<akDebugAction> mActions;
    QTableWidget* mTable;
    QCheckBox* mSlideshowSwitch;  // its row is made once
};
