#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"


#include <cmath>

namespace {

std::optional<QString> stringOf(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

/// Beyond 2^53 a double holds no exact whole number.
bool isWhole(double number)
{
    return number == std::trunc(number) && std::abs(number) < 9.0e15;
}

/// A text as it is, a number as its decimal text; nothing else.
std::optional<QString> textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        return isWhole(number) ? QString::number(qint64(number)) : QString::number(number, 'g', 17);
    }
    if (isNumber(value))
        return value.toString();
    return stringOf(value);
}

/// A whole number, or a text holding one in decimal.
std::optional<qint64> integerOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double)
        return isWhole(value.toDouble()) ? std::optional<qint64>(qint64(value.toDouble())) : std::nullopt;
    if (!isNumber(value) && value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

/// The service's flags come as booleans, numbers or texts such as "true",
/// "YES" or "1"; anything else, an absent value too, reads false.
bool booleanOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString string = value.toString();
    QStringView text = QStringView(string).trimmed();
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    while (text.startsWith(u'0'))
        text = text.mid(1);
    return !text.isEmpty() && QStringLiteral("YyTt123456789").contains(text.front());
}

QVariantMap mapOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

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
    mArtistId = textOf(assetInfo.value(QStringLiteral("ARTIST_ID")));
    if (std::optional<QString> thumbnail = stringOf(assetInfo.value(QStringLiteral("THUMBNAIL_FILE"))))
        mThumbnailURL = thumbnail->replace(u'\\', u'/');
    mIsMemberFavorite = booleanOf(assetInfo.value(QStringLiteral("IS_MEMBER_FAVORITE")));
}

void scpCloudAsset::assignCommonAssetProperties(const QVariantMap& info)
{
    fillOnce(mAssetId, integerOf(info.value(QStringLiteral("ASSET_ID"))));
    if (!mIsPublic)
        mIsPublic = booleanOf(info.value(QStringLiteral("IS_GALLERY_ASSET")));
    fillOnce(mAssetURL, stringOf(info.value(QStringLiteral("CANONICAL_SEO_URL"))));
    fillOnce(mName, textOf(info.value(QStringLiteral("ASSET_NAME"))));
}

void scpCloudAsset::extendAssetWithRichAssetInfo(const QVariantMap& info)
{
    assignCommonAssetProperties(info);
    mAssetDescription = textOf(info.value(QStringLiteral("DESCRIPTION")));
    mIsPublic = booleanOf(info.value(QStringLiteral("IS_GALLERY_ASSET")));
    const QVariantMap artist = mapOf(info.value(QStringLiteral("ARTIST")));
    mAvatar = stringOf(artist.value(QStringLiteral("AVATAR")));
    mArtistName = stringOf(artist.value(QStringLiteral("ARTIST_NAME")));
    mAssetDate = stringOf(info.value(QStringLiteral("DATE_SUBMITTED")));
    const QVariant favoritedBy = info.value(QStringLiteral("FAVORITED_BY"));
    mFavoritedByList = favoritedBy.typeId() == QMetaType::QVariantList ? std::optional(favoritedBy.toList())
                                                                       : std::nullopt;
    mFavoriteCount = integerOf(info.value(QStringLiteral("FAVORITE_COUNT")));
    mCommentCount = integerOf(info.value(QStringLiteral("COMMENT_COUNT")));
    mKeywords = textOf(info.value(QStringLiteral("KEYWORDS")));
    const QVariant thumbnails = mapOf(info.value(QStringLiteral("THUMBNAILS"))).value(QStringLiteral("THUMBNAIL"));
    const QVariantList list =
        thumbnails.typeId() == QMetaType::QVariantList ? thumbnails.toList() : QVariantList();
    mLargeThumbnail = list.isEmpty() ? std::nullopt
                                     : stringOf(mapOf(list.at(list.size() >= 2 ? 1 : 0)).value(QStringLiteral("LARGE")));
}
