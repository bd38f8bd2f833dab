/*
 * Turns the upload's details into compact JSON text, joining each list into one string, so the
 * tags "a" and "b" become "a,b".
 */
#include "Components/Qt/MarketPlace/vxMarketplaceSculptMetadata.h"

#include <QJsonDocument>
#include <QJsonObject>

QString vxMarketplaceSculptMetadata::asJSONString() const
{
    QJsonObject object{
        {QStringLiteral("title"), title},          {QStringLiteral("description"), description},
        {QStringLiteral("tags"), tags.join(u',')}, {QStringLiteral("category"), categories.join(u',')},
        {QStringLiteral("software"), appName},     {QStringLiteral("version"), version},
    };
    // The other keys are written even when their values are empty.
    if (!parentAssetId.isEmpty())
        object.insert(QStringLiteral("parentAssetId"), parentAssetId);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
