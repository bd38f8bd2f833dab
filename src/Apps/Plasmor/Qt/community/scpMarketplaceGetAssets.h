// scpMarketplaceGetAssets, one page of community assets or of the member's own.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceAssetPage.h"

/// A community page goes with the member's session when one is known, else
/// with a guest session; the member's own assets with the member's session.
class scpMarketplaceGetAssets : public scpMarketplaceAssetPage {
public:
    static std::shared_ptr<scpMarketplaceGetAssets> getAssetsOnPage(int page, const QVariantMap& options,
                                                                    Completion completion);
    static std::shared_ptr<scpMarketplaceGetAssets> getMemberAssetsOnPage(int page, const QVariantMap& options,
                                                                          Completion completion);

    scpMarketplaceGetAssets(int page, const QVariantMap& options, bool privateAssets, Completion completion)
        : scpMarketplaceAssetPage(page, options, std::move(completion)), mGetPrivateAssets(privateAssets)
    {
    }

    bool getPrivateAssets() const { return mGetPrivateAssets; }
    void start();

private:
    void didGetAssets(vxMarketplace&, const QVariant& answer) override { succeed(answer); }
    void getAssetsFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
    void didGetMemberAssets(vxMarketplace&, const QVariant& answer) override { succeed(answer); }
    void getMemberAssetsFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }

    bool mGetPrivateAssets;
};
