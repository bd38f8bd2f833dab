// scpCloudAsset, the project browser's record of a community asset.
#pragma once

#include "Apps/Plasmor/Qt/DashboardAsset.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

/// Filled from the service's answers (as the community client parses them): first from the short form of an asset
/// page, later extended with the long form of a single-asset answer. Every
/// field is absent until filled; a value of the wrong type counts as
/// absent. The name, id and address keep the first value they get, so the
/// short form wins over the long one for them.
class scpCloudAsset : public DashboardAsset {
public:
    scpCloudAsset() : DashboardAsset(Cloud) {}
    /// The short form: the common fields, then "ARTIST_ID", "THUMBNAIL_FILE"
    /// (its backslashes turned into slashes) and "IS_MEMBER_FAVORITE".
    explicit scpCloudAsset(const QVariantMap& assetInfo);

    /// "ASSET_ID", "IS_GALLERY_ASSET" (only while the flag is off),
    /// "CANONICAL_SEO_URL" and "ASSET_NAME" (a number as its decimal text).
    void assignCommonAssetProperties(const QVariantMap& info);
    /// The long form: the common fields, then the description, the public
    /// flag (always), the artist's "AVATAR" and "ARTIST_NAME", the date,
    /// the favourites and counts, the keywords, and the large thumbnail: the
    /// "LARGE" of the second "THUMBNAILS"/"THUMBNAIL" entry, or of the
    /// first when there is only one.
    void extendAssetWithRichAssetInfo(const QVariantMap& info);

    const std::optional<QString>& name() const { return mName; }
    const std::optional<qint64>& assetId() const { return mAssetId; }
    bool isPublic() const { return mIsPublic; }
    const std::optional<QString>& assetURL() const { return mAssetURL; }
    const std::optional<QString>& artistId() const { return mArtistId; }
    const std::optional<QString>& thumbnailURL() const { return mThumbnailURL; }
    bool isMemberFavorite() const { return mIsMemberFavorite; }
    void setIsMemberFavorite(bool favorite) { mIsMemberFavorite = favorite; }
    const std::optional<QString>& assetDescription() const { return mAssetDescription; }
    const std::optional<QString>& avatar() const { return mAvatar; }
    const std::optional<QString>& artistName() const { return mArtistName; }
    const std::optional<QString>& assetDate() const { return mAssetDate; }
    const std::optional<QVariantList>& favoritedByList() const { return mFavoritedByList; }
    const std::optional<qint64>& favoriteCount() const { return mFavoriteCount; }
    const std::optional<qint64>& commentCount() const { return mCommentCount; }
    const std::optional<QString>& keywords() const { return mKeywords; }
    const std::optional<QString>& largeThumbnail() const { return mLargeThumbnail; }
    /// Set by the project card from the long form.
    const std::optional<qint64>& fileId() const { return mFileId; }
    void setFileId(std::optional<qint64> fileId) { mFileId = fileId; }

private:
    std::optional<QString> mName;
    std::optional<qint64> mAssetId;
    bool mIsPublic = false;
    std::optional<QString> mAssetURL;
    std::optional<QString> mArtistId;
    std::optional<QString> mThumbnailURL;
    bool mIsMemberFavorite = false;
    std::optional<QString> mAssetDescription;
    std::optional<QString> mAvatar;
    std::optional<QString> mArtistName;
    std::optional<QString> mAssetDate;
    std::optional<QVariantList> mFavoritedByList;
    std::optional<qint64> mFavoriteCount;
    std::optional<qint64> mCommentCount;
    std::optional<QString> mKeywords;
    std::optional<QString> mLargeThumbnail;
    std::optional<qint64> mFileId;
};
