// ProjectLauncherDelegate, what the project browser and card ask of the
// screen that presents them.
#pragma once

#include "Apps/Plasmor/Qt/scpLocalAsset.h"

/// Launches projects for the browser: a new one from the starting skeleton,
/// or a stored one, answering whether it opened.
class ProjectLauncherDelegate {
public:
    virtual ~ProjectLauncherDelegate() = default;
    virtual void startNewProject() = 0;
    virtual bool loadExistingProject(const scpLocalAsset& asset) = 0;
};
