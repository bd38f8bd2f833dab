// CreateToolsViewController, the skeleton room's tools panel.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolsPanel.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <functional>
#include <optional>

/// Five skeleton tools (create limbs, move, shape, pose, scale) and the
/// Bake Skeleton button, which hands the bake to the workspace. Tool
/// buttons fire when the finger goes down, the bake button on release.
/// Entering the room re-invokes the tool picked last (the create tool the
/// first time) a tenth of a second later, and records it at once as the
/// tab's tool; a tool change here never rebuilds blades. When the project
/// browser closes, the room's tap callback replays its introduction, once.
/// Main thread only.
class CreateToolsViewController : public vornToolsPanel {
public:
    explicit CreateToolsViewController(QWidget* parent = nullptr);
    ~CreateToolsViewController() override;

    /// Runs the bake; holds what it needs weakly. None: the bake button does nothing.
    void setConvertToSculptAction(std::function<void()> action) { mConvertToSculpt = std::move(action); }

    void selectCurrentOrDefaultTool() override;
    void removeNotificationObservers() override;

    vornToolButton* bakeButton() const { return mBakeButton; }
    void presentTutorial();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// After the tools, in the row's last place, its own size.
    void placeBakeButton();
    void covertToSculpt();

    std::function<void()> mConvertToSculpt;
    vornToolButton* mBakeButton = nullptr;
    std::optional<akNotificationCenter::Token> mDashboardDismissed;
};
