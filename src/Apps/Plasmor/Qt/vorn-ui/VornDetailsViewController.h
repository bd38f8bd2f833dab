// VornDetailsViewController, the project card of a project on this machine.
#pragma once

#include "Apps/Plasmor/Qt/scpExportObj.h"
#include "Apps/Plasmor/Qt/scpProjectCard.h"

class ProjectLauncherDelegate;
class QLabel;
class QPushButton;

/// A card over the workspace or the browser: the project's title and date
/// in the card's right side, its picture on the left (where the workspace's
/// live view stands while the card shows over it) and the local project
/// menu: "Continue Editing", "My Projects", "New Vexling from Skeleton" and
/// "Export". Over the workspace "Continue Editing" and a tap on the picture
/// close the card, and "My Projects" goes to the browser; over the browser
/// they open the project, and "My Projects" closes the card. The export
/// writes the project's zip archive into the application's "Downloads"
/// folder, under the message overlay's progress. Main thread only.
class VornDetailsViewController : public scpProjectCard, public scpExportObjDelegate {
public:
    /// The launcher is also the card's root delegate; it outlives the card.
    explicit VornDetailsViewController(ProjectLauncherDelegate& launcher, QWidget* parent = nullptr);

    void setAsset(const scpLocalAsset& asset) override;
    void prepareLocalView() override;
    QRect pictureFrame() const override;
    void setVornDetailsState(State state) override;
    void handleTapOnAssetImage() override;
    void removeDetailsSubviewController() override;

    /// The menu's actions.
    void continueEditing();
    void showProjects();
    /// Takes a copy of the project back to its skeleton as a new project.
    void modelFromSkeleton();
    void exportProject();

    void exportZipSavediTunes(const QString& path) override;
    void exportZipFailed(bool cancelled) override;

private:
    ProjectLauncherDelegate& mLauncher;
    State mState = LocalProjectMenu;
    scpLocalAsset mAsset;
    QLabel* mTitle;
    QLabel* mDate;
    QWidget* mMenu;
};
