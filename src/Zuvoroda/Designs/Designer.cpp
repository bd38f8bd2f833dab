/*
 * Builds Designer records from a JSON object that maps user ids to details. A reply that is not
 * such an object counts as an empty one and gives an empty list, not a failure.
 */
#include "Zuvoroda/Designs/Designer.h"

#include "Zuvoroda/Designs/ZuvorodaJSON.h"

#include <QJsonDocument>

Designer& Designer::fromJSONDict(const QString& key, const QJsonObject& designer_data)
{
    name = ZuvorodaJSON::text(designer_data, QStringLiteral("name"));
    imageURL = ZuvorodaJSON::text(designer_data, QStringLiteral("picture"));
    descr = ZuvorodaJSON::text(designer_data, QStringLiteral("description"));
    // A key that is not a whole number gives user id 0.
    user_id = key.toInt();
    return *this;
}

QList<vx::Reference<Designer>> Designer::fromJSONResponse(const QString& reply)
{
    // Too many designers also end up as an empty list here.
    return fromJSON(reply.toUtf8()).value_or(QList<vx::Reference<Designer>>());
}

std::optional<QList<vx::Reference<Designer>>> Designer::fromJSON(const QByteArray& reply)
{
    const QJsonObject dictionary = QJsonDocument::fromJson(reply).object();
    // Checked before any record is made.
    if (dictionary.size() > MaxDesigners)
        return std::nullopt;
    QList<vx::Reference<Designer>> designers;
    for (auto entry = dictionary.begin(); entry != dictionary.end(); ++entry) {
        vx::Reference<Designer> designer(new Designer);
        designer->fromJSONDict(entry.key(), entry.value().toObject());
        designers.append(designer);
    }
    return designers;
}
