// scpProjectCard, the project card as the workspace drives it.
#pragma once

#include "Apps/Plasmor/Qt/scpLocalAsset.h"

#include <QWidget>

/// The card shows one project over the workspace, with a picture frame into
/// which the workspace flies its live view. The card's screens rank above the
/// shell, so the program installs their maker (scpMainViewController::
/// setProjectCardMaker). Main thread only.
class scpProjectCard : public QWidget {
public:
    using QWidget::QWidget;

    /// The card's states; the local project's menu is the one the workspace opens.
    enum State { LocalProjectMenu = 2 };

    virtual void setAsset(const scpLocalAsset& asset) = 0;
    /// Fills the card for a project of this machine.
    virtual void prepareLocalView() = 0;
    /// Where the workspace's view goes, in the card's coordinates.
    virtual QRect pictureFrame() const = 0;
    virtual void setVornDetailsState(State state) = 0;
    /// A tap on the workspace's view inside the frame.
    virtual void handleTapInOverlay() = 0;
    /// Takes down whatever page the card shows, before the card goes.
    virtual void removeDetailsSubviewController() = 0;
};
