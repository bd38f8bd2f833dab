// The card's upload of a local project, public or private.
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

VornDetailsPanel* VornDetailsViewController::makeUploadForm()
{
    return nullptr;
}

void VornDetailsViewController::upload(bool) {}

void VornDetailsViewController::onCancel()
{
    mStopUpload = true;
    vxMarketplace::sharedInstance().cancelRequest();
}
