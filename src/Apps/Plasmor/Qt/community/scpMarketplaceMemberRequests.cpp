/*
 * Sends the token through begin; an empty token calls the completion directly, without taking the
 * client's delegate.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"

void scpMarketplaceRegisterDeviceForPush::start()
{
    if (mToken.isEmpty()) {
        if (completion())
            completion()(QVariant(), std::nullopt);
        return;
    }
    begin([this](vxMarketplace& client) { client.registerDeviceForPush(mToken); });
}
