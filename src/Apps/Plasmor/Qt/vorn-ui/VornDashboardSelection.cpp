// The browser's project card, the member profile and the launches.
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"

#include "Components/Qt/MarketPlace/vxMarketplace.h"

void VornDashboardViewController::passSignInGate(std::function<void()> then)
{
    if (!vxMarketplace::sharedInstance().userID().isEmpty())
        then();
}

QPixmap VornDashboardViewController::workspaceProfileImage() const
{
    return {};
}
