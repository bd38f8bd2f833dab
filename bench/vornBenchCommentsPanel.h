// The project card's comments panel as the card shows it, for the
// benchmarks of what its comments and their pictures cost: on a card of the
// asset in the benchmark's window, with the card's fonts and sizes.
#pragma once

#include "vxBenchSteps.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"

#include <QScrollArea>

#include <functional>

namespace vxBench {

/// A launcher asked for nothing: the card opens and closes at once.
class NoLauncher : public ProjectLauncherDelegate {
public:
    void showDetailsWithCompletionBlock(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    void hideDetails(QWidget*, int, std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
    void startNewProject() override {}
    bool loadExistingProject(const scpLocalAsset&) override { return false; }
    void loadProjectForSkeletonRevert(const scpLocalAsset&, const QString&) override {}
    bool saveFile() override { return false; }
    bool saveAsAction() override { return false; }
    void showDashboard(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }
};

struct PanelOnCard {
    NoLauncher launcher;
    VornDetailsViewController card{launcher};
    /// The card's, once shown.
    DetailsCommentsViewController* panel = nullptr;
    PanelOnCard()
    {
        card.setAsset(scpCloudAsset({{"ASSET_ID", qint64(6)}, {"ARTIST_ID", qint64(7)}}));
        inWindow(&card)->show();
    }
    void showPanel()
    {
        panel = new DetailsCommentsViewController(card);
        panel->setParent(card.rightSideContainerView());
        panel->show();
    }
    QScrollArea& list() const { return *panel->commentsViewCommentsTable(); }
};

}  // namespace vxBench
