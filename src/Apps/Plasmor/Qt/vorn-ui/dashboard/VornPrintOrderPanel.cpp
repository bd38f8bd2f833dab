/*
 * Embeds the print service's panel as a child and hands it the intro page.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornPrintOrderPanel.h"

#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"

VornPrintOrderPanel::VornPrintOrderPanel(VornDetailsViewController& card, unsigned introPage)
    : VornDetailsPanel(card), mPrintPanel(new DetailsZuvorodaViewController(card, this))
{
    // The base constructor has already sized this panel to the card's right side.
    mPrintPanel->setGeometry(rect());
    mPrintPanel->setZuvorodaIntroPage(introPage);
}
