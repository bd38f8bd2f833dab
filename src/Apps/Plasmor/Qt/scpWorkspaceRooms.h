// The rooms along the workspace's bottom edge, as the workspace sees them.
#pragma once

#include <QList>
#include <QString>

class QWidget;
class scpMainViewController;

/// The tabs, tools panels and blades of the rooms. Their panels rank above
/// the shell, so they install one of these at start-up; without one the
/// workspace has no rooms. Main thread only.
class scpWorkspaceRooms {
public:
    virtual ~scpWorkspaceRooms() = default;

    /// Not owned; must outlive the workspace. Null uninstalls.
    static void install(scpWorkspaceRooms* rooms);
    static scpWorkspaceRooms* installed();

    /// The workspace builds rooms only while there are none.
    virtual int numberOfTabs() const = 0;
    /// Builds the rooms of the workspace's current stage over its view:
    /// "Create" at the skeleton stage, in compact mode; the mesh rooms
    /// otherwise, under their overlay. Undo and redo keep clear of the blades.
    virtual void buildRooms(scpMainViewController& workspace) = 0;
    /// Before the stage changes.
    virtual void removeBladesAndTabs() = 0;
    /// The workspace goes: its rooms go first, and nothing of them stays in
    /// its view.
    virtual void releaseWorkspace(scpMainViewController& workspace) = 0;
    /// The height of the tool bar along the bottom edge; 0 before it exists.
    virtual int toolsViewHeight() const = 0;

    // While the project card covers the workspace.
    /// Closes the current room's blades, if it has any, and dims the tool bar.
    virtual void coverForProjectCard() = 0;
    /// Undims the tool bar.
    virtual void unDimTools() = 0;
    /// Reopens the current room's blades and reselects its tool.
    virtual void restoreRoomAfterProjectCard() = 0;
    /// The workspace views the current room keeps hidden.
    virtual QList<QWidget*> hiddenViews() const = 0;

    /// The name of the room the user chose last ("Create", "Sculpt", ...),
    /// open or sliding in; empty while the room overlay is up or coming back.
    virtual QString currentRoom() const = 0;
    /// Opens the room from the overlay as its tab does; nothing for a name
    /// no tab has or while no overlay is up.
    virtual void openRoom(const QString& room) = 0;
};
