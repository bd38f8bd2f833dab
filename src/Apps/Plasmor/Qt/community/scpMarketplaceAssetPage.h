// scpMarketplaceAssetPage, what the requests for a page of assets share.
#pragma once

#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"

#include <QVariantMap>

/// A page of community assets, numbered from 1. The query sends
/// "media_type_id" "35", "page_size" "52", "page_num", "thumbnail_size"
/// "thumb_256", "sort_order" "desc" and "thumbnail_index" "2", each replaced
/// by the caller's option of the same key, plus the caller's other options.
/// The completion runs inside the client's callback with the answer's
/// "ASSETS"/"ASSET" list (invalid when absent) and its "TOTAL_PAGE_COUNT"
/// (0 when absent), or with no list, 0 and the error.
class scpMarketplaceAssetPage : public scpMarketplaceRequest {
public:
    using Completion = std::function<void(const QVariant& assets, qint64 pageCount, const Error& error)>;

    static constexpr int assetsPerFullPage = 52;

    const QVariantMap& options() const { return mOptions; }

protected:
    /// `completion` must be set.
    scpMarketplaceAssetPage(int page, const QVariantMap& options, Completion completion);
    void succeed(const QVariant& answer);
    void fail(const vxMarketplaceError& error) override;

private:
    QVariantMap mOptions;
    Completion mCompletion;
};
