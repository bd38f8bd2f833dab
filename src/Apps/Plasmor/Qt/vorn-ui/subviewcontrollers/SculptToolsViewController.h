// SculptToolsViewController, the sculpt room's tools panel.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolsPanel.h"

/// Six sculpt brushes, firing when the finger goes down. A pick is told to
/// the manager, which only records it: the sculpt tab's blades do not
/// change with its brush. Entering the room invokes the brush picked last
/// (the first, "Sculpt Out", at first) at once. Main thread only.
class SculptToolsViewController : public vornToolsPanel {
public:
    explicit SculptToolsViewController(QWidget* parent = nullptr);

    void selectCurrentOrDefaultTool() override;

    /// The brush button's action: the pick, told to the manager.
    void toolTapped(vornToolButton* button);
};
