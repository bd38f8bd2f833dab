// scpProjectCard, the project card as the workspace and the browser drive it.
#pragma once

#include "Apps/Plasmor/Qt/scpLocalAsset.h"
#include "Components/Qt/ZelkDashboard/DetailsViewController.h"

/// The card shows one project over the whole screen, with a picture frame
/// into which the workspace flies its live view (a tap on that view is the
/// frame's handleTapInOverlay). The card's screens rank above the shell, so
/// the program installs their maker (scpMainViewController::
/// setProjectCardMaker). Main thread only.
class scpProjectCard : public DetailsViewController {
public:
    using DetailsViewController::DetailsViewController;

    /// The card's states: the local project's menu as the browser opens it
    /// and as the workspace opens it.
    enum State { BrowserLocalProjectMenu = 1, LocalProjectMenu = 2 };

    virtual void setAsset(const scpLocalAsset& asset) = 0;
    /// Fills the card for a project of this machine.
    virtual void prepareLocalView() = 0;
    /// Where the workspace's view goes, in the card's coordinates.
    virtual QRect pictureFrame() const = 0;
    virtual void setVornDetailsState(State state) = 0;
    /// Takes down whatever page the card shows, before the card goes.
    virtual void removeDetailsSubviewController() = 0;
};
