// vornWorkspaceRooms, the workspace's rooms over the tab and blade manager.
#pragma once

#include "Apps/Plasmor/Qt/scpWorkspaceRooms.h"

/// The skeleton stage's "Create" room, in compact mode; the sculpt stage's
/// "Sculpt" room (its brushes, then the size and strength blade), "Paint"
/// room (its tools, then the same blade and the swatch palette) and "Render"
/// room (its panel, then its preset strip), under the room overlay. A room's
/// tap callback opens it at once. Main thread only.
class vornWorkspaceRooms : public scpWorkspaceRooms {
public:
    int numberOfTabs() const override;
    void buildRooms(scpMainViewController& workspace) override;
    void removeBladesAndTabs() override;
    void releaseWorkspace(scpMainViewController& workspace) override;
    int toolsViewHeight() const override;
    void coverForProjectCard() override;
    void unDimTools() override;
    void restoreRoomAfterProjectCard() override;
    QList<QWidget*> hiddenViews() const override;
    QString currentRoom() const override;
    void openRoom(const QString& room) override;
};
