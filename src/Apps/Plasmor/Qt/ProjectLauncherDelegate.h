// ProjectLauncherDelegate, what the project browser and card ask of the
// screen that presents them.
#pragma once

#include "Apps/Plasmor/Qt/scpLocalAsset.h"
#include "Components/Qt/ZelkDashboard/DetailsViewController.h"

#include <functional>

class QString;

/// Launches projects for the browser and the card: a new one from the
/// starting skeleton, a stored one (answering whether it opened), or a copy
/// of one reverted to its skeleton; saves the open one; shows and hides the
/// project card (see DetailsViewManagerDelegate).
class ProjectLauncherDelegate : public DetailsViewManagerDelegate {
public:
    virtual void startNewProject() = 0;
    virtual bool loadExistingProject(const scpLocalAsset& asset) = 0;
    /// Opens `copy`, a private copy of the project file `asset` names.
    virtual void loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy) = 0;
    /// Saves the open project, its file written in the background; `saved`
    /// (may be empty) then runs with whether it is saved: it had no changes,
    /// or they are now written.
    virtual void saveFile(std::function<void(bool saved)> saved = {}) = 0;
    /// The same under a new name.
    virtual void saveAsAction(std::function<void(bool saved)> saved = {}) = 0;
    /// The browser over the workspace; `completion` (may be empty) runs once
    /// its gallery is open.
    virtual void showDashboard(std::function<void()> completion = {}) = 0;
};
