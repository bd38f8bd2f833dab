// The card's community and private cloud items: loading, download and open.
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

VornDetailsPanel* VornDetailsViewController::makeCommunityMenu()
{
    return nullptr;
}

void VornDetailsViewController::prepareCloudViewWithCompletion(std::function<void()> completion)
{
    if (completion)
        completion();
}

void VornDetailsViewController::prepareMyCornerViewWithCompletion(std::function<void()> completion)
{
    prepareOverlayButton();
    if (completion)
        completion();
}

void VornDetailsViewController::didGetDownloadServer(vxMarketplace&, const QVariant&) {}

void VornDetailsViewController::getDownloadServerFailed(vxMarketplace&, const vxMarketplaceError& error)
{
    handleMarketplaceError(error);
}

void VornDetailsViewController::downloadProgress(vxMarketplace&, int) {}

void VornDetailsViewController::didDownloadFile(vxMarketplace&, const QByteArray&) {}

void VornDetailsViewController::downloadFileFailed(vxMarketplace&, const vxMarketplaceError& error)
{
    handleMarketplaceError(error);
}
