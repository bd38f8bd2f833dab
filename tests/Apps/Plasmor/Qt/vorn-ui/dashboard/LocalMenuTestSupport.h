// Tapping a row of the project card's local menu, as a finger would, and
// the card of a local project filled or picked in the browser.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"
#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"
#include "Framework/Platform/Bridge/akBridgeTestSupport.h"

#include <QTest>

namespace localmenutest {

/// The card's local menu; null while it shows another panel.
inline LocalDetailsMenuViewController* localMenu(const VornDetailsViewController& card)
{
    return dynamic_cast<LocalDetailsMenuViewController*>(card.childVCForDetails());
}

/// Once the menu shows the row and takes touches, taps it; false when it
/// never did.
inline bool tapRow(const VornDetailsViewController& card, const QString& title)
{
    DetailsViewCell* cell = nullptr;
    if (!bridgetest::processEventsUntil([&] {
            LocalDetailsMenuViewController* menu = localMenu(card);
            cell = menu && menu->isVisible() && menu->localTableView()->isEnabled()
                       ? menu->localTableView()->findChild<DetailsViewCell*>(title)
                       : nullptr;
            return cell != nullptr;
        }))
        return false;
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    return true;
}

/// Fills the card of a local project, once it has read the project's file.
inline bool prepareLocalCard(VornDetailsViewController& card)
{
    bool filled = false;
    card.prepareLocalViewWithCompletion([&] { filled = true; });
    return bridgetest::processEventsUntil([&] { return filled; });
}

/// Picks the browser's local project `item` as a tap does; its card, once
/// it has read the project's file and set out, or null.
inline VornDetailsViewController* pickLocalProject(VornDashboardViewController& browser, int item)
{
    browser.collectionViewDidSelectItemAtIndexPath(*browser.projectsCollectionView(), {0, item});
    VornDetailsViewController* card = nullptr;
    return bridgetest::processEventsUntil([&] {
               card = browser.vornDetailsVC();
               return card && card->isVisible();
           })
               ? card
               : nullptr;
}

}  // namespace localmenutest
