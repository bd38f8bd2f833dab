/*
 * Copies the service's maps into the record's fields through the scpAnswerValues readers. Both
 * forms pass through assignCommonAssetProperties, which only fills gaps, and then assign their own
 * fields outright. Extending a record again therefore clears a description or count that the newer
 * answer lacks, but leaves its id, address and name alone.
 */
#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"

#include "Apps/Plasmor/Qt/community/scpAnswerValues.h"

using namespace scpAnswerValues;

namespace {

// Only absence is tested: an empty text counts as filled and blocks later values, while an absent
// value leaves the field open for the next answer.
template <typename T>
void fillOnce(std::optional<T>& field, std::optional<T> value)
{
    if (!field)
        field = std::move(value);
}

}  // namespace

scpCloudAsset::scpCloudAsset(const QVariantMap& assetInfo) : scpCloudAsset()
{
    assignCommonAssetProperties(assetInfo);
    mArtistId = text(assetInfo.value(QStringLiteral("ARTIST_ID")));
    if (std::optional<QString> thumbnail = string(assetInfo.value(QStringLiteral("THUMBNAIL_FILE"))))
        mThumbnailURL = thumbnail->replace(u'\\', u'/');
    mIsMemberFavorite = boolean(assetInfo.value(QStringLiteral("IS_MEMBER_FAVORITE")));
}

void scpCloudAsset::assignCommonAssetProperties(const QVariantMap& info)
{
    fillOnce(mAssetId, integer(info.value(QStringLiteral("ASSET_ID"))));
    // This step can turn the flag on but not off; the long form assigns it again afterwards, so
    // there a missing value makes the asset non-public.
    if (!mIsPublic)
        mIsPublic = boolean(info.value(QStringLiteral("IS_GALLERY_ASSET")));
    fillOnce(mAssetURL, string(info.value(QStringLiteral("CANONICAL_SEO_URL"))));
    fillOnce(mName, text(info.value(QStringLiteral("ASSET_NAME"))));
}

void scpCloudAsset::extendAssetWithRichAssetInfo(const QVariantMap& info)
{
    assignCommonAssetProperties(info);
    mAssetDescription = text(info.value(QStringLiteral("DESCRIPTION")));
    mIsPublic = boolean(info.value(QStringLiteral("IS_GALLERY_ASSET")));
    const QVariantMap artist = map(info.value(QStringLiteral("ARTIST")));
    mAvatar = string(artist.value(QStringLiteral("AVATAR")));
    mArtistName = string(artist.value(QStringLiteral("ARTIST_NAME")));
    mAssetDate = string(info.value(QStringLiteral("DATE_SUBMITTED")));
    const QVariant favoritedBy = info.value(QStringLiteral("FAVORITED_BY"));
    // The type is tested here instead of calling list(), which would make a missing list look like
    // an empty one.
    mFavoritedByList =
        favoritedBy.typeId() == QMetaType::QVariantList ? std::optional(favoritedBy.toList()) : std::nullopt;
    mFavoriteCount = integer(info.value(QStringLiteral("FAVORITE_COUNT")));
    mCommentCount = integer(info.value(QStringLiteral("COMMENT_COUNT")));
    mKeywords = text(info.value(QStringLiteral("KEYWORDS")));
    const QVariantList thumbnails =
        list(map(info.value(QStringLiteral("THUMBNAILS"))).value(QStringLiteral("THUMBNAIL")));
    // Three entries give index 1, a single one index 0. If the chosen entry has no "LARGE" text
    // the field is absent; the other entries are not tried.
    mLargeThumbnail = thumbnails.isEmpty()
                          ? std::nullopt
                          : string(map(thumbnails.at(thumbnails.size() >= 2 ? 1 : 0)).value(QStringLiteral("LARGE")));
}
