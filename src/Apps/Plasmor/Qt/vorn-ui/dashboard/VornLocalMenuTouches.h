// vornEnableLocalMenu, the local menu's touches given back after a network
// action of the card that left the card open.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"

/// The local menu takes no touches while one of its entries runs; nothing
/// when the card shows another panel.
inline void vornEnableLocalMenu(VornDetailsViewController& card)
{
    if (auto* menu = dynamic_cast<LocalDetailsMenuViewController*>(card.childVCForDetails()))
        menu->localTableView()->setEnabled(true);
}
