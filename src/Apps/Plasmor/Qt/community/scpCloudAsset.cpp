#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"

#include <QJsonObject>

#include <cmath>

namespace {

std::optional<QString> stringOf(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

/// A text as it is, a number as its decimal text; nothing else.
std::optional<QString> textOf(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == std::trunc(number) && std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    return stringOf(value);
}

/// A whole number, or a text holding one in decimal.
std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number != std::trunc(number) || std::abs(number) >= 9.0e15)
            return std::nullopt;
        return qint64(number);
    }
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

/// The service's flags come as booleans, numbers or texts such as "true",
/// "YES" or "1"; anything else, an absent value too, reads false.
bool booleanOf(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    const QString string = value.toString();
    QStringView text = QStringView(string).trimmed();
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    while (text.startsWith(u'0'))
        text = text.mid(1);
    return !text.isEmpty() && QStringLiteral("YyTt123456789").contains(text.front());
}

template <typename T>
void fillOnce(std::optional<T>& field, std::optional<T> value)
{
    if (!field)
        field = std::move(value);
}

}  // namespace

scpCloudAsset::scpCloudAsset(const QJsonObject& assetInfo) : scpCloudAsset()
{
    assignCommonAssetProperties(assetInfo);
    mArtistId = textOf(assetInfo.value(QLatin1String("ARTIST_ID")));
    if (std::optional<QString> thumbnail = stringOf(assetInfo.value(QLatin1String("THUMBNAIL_FILE"))))
        mThumbnailURL = thumbnail->replace(u'\\', u'/');
    mIsMemberFavorite = booleanOf(assetInfo.value(QLatin1String("IS_MEMBER_FAVORITE")));
}

void scpCloudAsset::assignCommonAssetProperties(const QJsonObject& info)
{
    fillOnce(mAssetId, integerOf(info.value(QLatin1String("ASSET_ID"))));
    if (!mIsPublic)
        mIsPublic = booleanOf(info.value(QLatin1String("IS_GALLERY_ASSET")));
    fillOnce(mAssetURL, stringOf(info.value(QLatin1String("CANONICAL_SEO_URL"))));
    fillOnce(mName, textOf(info.value(QLatin1String("ASSET_NAME"))));
}

void scpCloudAsset::extendAssetWithRichAssetInfo(const QJsonObject& info)
{
    assignCommonAssetProperties(info);
    mAssetDescription = textOf(info.value(QLatin1String("DESCRIPTION")));
    mIsPublic = booleanOf(info.value(QLatin1String("IS_GALLERY_ASSET")));
    const QJsonObject artist = info.value(QLatin1String("ARTIST")).toObject();
    mAvatar = stringOf(artist.value(QLatin1String("AVATAR")));
    mArtistName = stringOf(artist.value(QLatin1String("ARTIST_NAME")));
    mAssetDate = stringOf(info.value(QLatin1String("DATE_SUBMITTED")));
    const QJsonValue favoritedBy = info.value(QLatin1String("FAVORITED_BY"));
    mFavoritedByList = favoritedBy.isArray() ? std::optional<QJsonArray>(favoritedBy.toArray()) : std::nullopt;
    mFavoriteCount = integerOf(info.value(QLatin1String("FAVORITE_COUNT")));
    mCommentCount = integerOf(info.value(QLatin1String("COMMENT_COUNT")));
    mKeywords = textOf(info.value(QLatin1String("KEYWORDS")));
    const QJsonArray thumbnails =
        info.value(QLatin1String("THUMBNAILS")).toObject().value(QLatin1String("THUMBNAIL")).toArray();
    mLargeThumbnail = thumbnails.isEmpty()
                          ? std::nullopt
                          : stringOf(thumbnails.at(thumbnails.size() >= 2 ? 1 : 0).toObject().value(
                                QLatin1String("LARGE")));
}
