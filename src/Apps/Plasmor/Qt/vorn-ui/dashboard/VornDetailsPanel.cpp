#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

VornDetailsPanel::VornDetailsPanel(VornDetailsViewController& card) : mDetailsDelegate(&card)
{
    // It fills the card's right side.
    resize(card.rightSideContainerView()->size());
}
