// scpMarketplaceGetFavorites, one page of the member's favourite assets.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceAssetPage.h"

// Requests a page of the member's favourites: start passes the base's options to the client, whose
// callback hands the answer to succeed or the error to fail.
class scpMarketplaceGetFavorites : public scpMarketplaceAssetPage {
public:
    static std::shared_ptr<scpMarketplaceGetFavorites> getMemberFavoritesOnPage(int page, const QVariantMap& options,
                                                                                Completion completion)
    {
        // The shared_ptr must exist before start, since begin calls shared_from_this.
        return std::make_shared<scpMarketplaceGetFavorites>(page, options, std::move(completion));
    }

    scpMarketplaceGetFavorites(int page, const QVariantMap& options, Completion completion)
        : scpMarketplaceAssetPage(page, options, std::move(completion))
    {
    }

    void start()
    {
        // With the client busy this lambda is dropped, and fail gets Busy on a later pass.
        begin([this](vxMarketplace& client) { client.getMemberFavorites(options()); });
    }

private:
    void didGetMemberFavorites(vxMarketplace&, const QVariant& answer) override { succeed(answer); }
    void getMemberFavoritesFailed(vxMarketplace&, const vxMarketplaceError& error) override { fail(error); }
};
