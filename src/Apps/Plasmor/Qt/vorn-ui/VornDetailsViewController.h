// VornDetailsViewController, the project card of a project on this machine.
#pragma once

#include "Apps/Plasmor/Qt/scpExportObj.h"
#include "Apps/Plasmor/Qt/scpProjectCard.h"

class ProjectLauncherDelegate;
class QLabel;
class QPushButton;

/// A card over the workspace: the project's title and date, its picture
/// frame (where the workspace's live view stands while the card shows) and
/// the local project menu: "Continue Editing", "My Projects", "New Vexling
/// from Skeleton" and "Export". A tap on the picture closes the card. The
/// export writes the project's zip archive into the application's
/// "Downloads" folder, under the message overlay's progress. Main thread only.
class VornDetailsViewController : public scpProjectCard, public scpExportObjDelegate {
public:
    explicit VornDetailsViewController(ProjectLauncherDelegate& detailsRootDelegate, QWidget* parent = nullptr);

    void setAsset(const scpLocalAsset& asset) override;
    void prepareLocalView() override;
    QRect pictureFrame() const override;
    void setVornDetailsState(State state) override;
    void handleTapInOverlay() override;
    void removeDetailsSubviewController() override;

    /// The menu's actions.
    void continueEditing();
    void showProjects();
    /// Takes a copy of the project back to its skeleton as a new project.
    void modelFromSkeleton();
    void exportProject();

    void exportZipSavediTunes(const QString& path) override;
    void exportZipFailed(bool cancelled) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectLauncherDelegate& mDetailsRootDelegate;
    scpLocalAsset mAsset;
    QLabel* mTitle;
    QLabel* mDate;
    QWidget* mMenu;
};
