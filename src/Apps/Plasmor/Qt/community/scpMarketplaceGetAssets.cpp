/*
 * Builds requests for a page of community assets or of the member's own; the flag each factory
 * passes decides which client call start makes, and that call's callbacks in the header end the
 * request.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssets.h"

std::shared_ptr<scpMarketplaceGetAssets> scpMarketplaceGetAssets::getAssetsOnPage(int page, const QVariantMap& options,
                                                                                  Completion completion)
{
    return std::make_shared<scpMarketplaceGetAssets>(page, options, false, std::move(completion));
}

std::shared_ptr<scpMarketplaceGetAssets>
scpMarketplaceGetAssets::getMemberAssetsOnPage(int page, const QVariantMap& options, Completion completion)
{
    return std::make_shared<scpMarketplaceGetAssets>(page, options, true, std::move(completion));
}

void scpMarketplaceGetAssets::start()
{
    // Capturing `this` is enough: begin runs the operation before it returns, or not at all.
    begin([this](vxMarketplace& client) {
        if (mGetPrivateAssets)
            client.getMemberAssets(options());
        else
            client.getAssets(options());
    });
}
