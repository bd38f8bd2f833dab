// VornPrintOrderPanel, the card's panel of the print order: the print
// service's panel, filling the card's right side.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

class DetailsZuvorodaViewController;

class VornPrintOrderPanel : public VornDetailsPanel {
public:
    /// The print panel opens on the page after `introPage`.
    VornPrintOrderPanel(VornDetailsViewController& card, unsigned introPage);

    DetailsZuvorodaViewController& printPanel() const { return *mPrintPanel; }

private:
    DetailsZuvorodaViewController* mPrintPanel;
};
