/*
 * Builds the query for a page of assets and turns the client's answer or error into one completion
 * call.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceAssetPage.h"

scpMarketplaceAssetPage::scpMarketplaceAssetPage(int page, const QVariantMap& options, Completion completion)
    : scpMarketplaceRequest(Delivery::AtOnce),
      mOptions{
          {QStringLiteral("media_type_id"), QStringLiteral("35")},
          {QStringLiteral("page_size"), QString::number(assetsPerFullPage)},
          {QStringLiteral("page_num"), QString::number(page)},
          {QStringLiteral("thumbnail_size"), QStringLiteral("thumb_256")},
          {QStringLiteral("sort_order"), QStringLiteral("desc")},
          {QStringLiteral("thumbnail_index"), QStringLiteral("2")},
      },
      mCompletion(std::move(completion))
{
    // Q_ASSERT does nothing in release builds, so callers must ensure this themselves.
    Q_ASSERT(mCompletion);
    // Inserted after the defaults so that the caller wins: a "page_size" of "10" replaces "52".
    mOptions.insert(options);
}

void scpMarketplaceAssetPage::succeed(const QVariant& answer)
{
    complete([this, answer] {
        mCompletion(vxMarketplace::assetsFromResults(answer), vxMarketplace::totalPageCountFromResults(answer),
                    std::nullopt);
    });
}

void scpMarketplaceAssetPage::fail(const vxMarketplaceError& error)
{
    // An answer without a list also gives an invalid QVariant, so only the error tells a failure
    // apart.
    complete([this, error] { mCompletion(QVariant(), 0, error); });
}
