// scpProjectCard, the project card as the workspace and the browser drive it.
#pragma once

#include "Apps/Plasmor/Qt/scpLocalAsset.h"
#include "Components/Qt/ZelkDashboard/DetailsViewController.h"

#include <QVariantMap>

#include <functional>

/// The card shows one project over the whole screen, with a picture frame
/// into which the workspace flies its live view (a tap on that view is the
/// frame's handleTapInOverlay). The card's screens rank above the shell, so
/// the program installs their maker (scpMainViewController::
/// setProjectCardMaker). Main thread only.
class scpProjectCard : public DetailsViewController {
public:
    using DetailsViewController::DetailsViewController;

    /// The card's states, each with its own panel; a new card is in none.
    enum State {
        NoState = 0,
        /// A project of this machine, from the browser.
        BrowserLocalProjectMenu = 1,
        /// The open project, from the workspace.
        LocalProjectMenu = 2,
        CommunityMenu = 3,
        UploadForm = 4,
        Comments = 5,
        /// An item of the member's private cloud area.
        MyCornerMenu = 6,
        PrintOrder = 7,
        MeshExport = 8,
    };

    virtual void setAsset(const scpLocalAsset& asset) = 0;
    /// Fills the card for a project of this machine; `completion` may be empty.
    virtual void prepareLocalViewWithCompletion(std::function<void()> completion) = 0;
    /// Where the workspace's view goes, in the card's coordinates.
    virtual QRect pictureFrame() const = 0;
    /// Lets what lies under the card show through its picture frame (the
    /// workspace's live view), except where the card has buttons there.
    virtual void setPictureShowsThrough(bool through) = 0;
    virtual int getVornDetailsState() const = 0;
    /// Switches to `state` and its panel; `arg` is read by the print order only.
    virtual void setVornDetailsState(int state, const QVariantMap& arg = {}) = 0;
    /// Takes down whatever panel the card shows, before the card goes.
    virtual void removeDetailsSubviewController() = 0;
};
