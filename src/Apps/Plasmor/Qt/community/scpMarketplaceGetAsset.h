// scpMarketplaceGetAsset, one community asset in its long form.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"

/// The completion, on a later pass, gets the answer's "ASSET" value or the
/// error.
class scpMarketplaceGetAsset : public scpMarketplaceReplyRequest {
public:
    static std::shared_ptr<scpMarketplaceGetAsset> getAssetById(qint64 assetId, Completion completion)
    {
        return std::make_shared<scpMarketplaceGetAsset>(assetId, std::move(completion));
    }

    scpMarketplaceGetAsset(qint64 assetId, Completion completion)
        : scpMarketplaceReplyRequest(Delivery::Posted, std::move(completion)), mAssetId(assetId)
    {
    }

    qint64 assetId() const { return mAssetId; }
    /// With a fresh guest session, or with the member's.
    void startAsGuest(bool asGuest)
    {
        begin([this, asGuest](vxMarketplace& client) { client.getAsset(mAssetId, asGuest); });
    }

private:
    void didGetAsset(vxMarketplace&, const QVariant& answer) override
    {
        succeed(vxMarketplace::assetFromResults(answer));
    }
    void getAssetFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    qint64 mAssetId;
};
