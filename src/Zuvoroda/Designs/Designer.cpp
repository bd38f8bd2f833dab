#include "Zuvoroda/Designs/Designer.h"

#include "Zuvoroda/Designs/ZuvorodaJSON.h"

Designer& Designer::fromJSONDict(const QString& key, const QJsonObject& designer_data)
{
    name = ZuvorodaJSON::text(designer_data, QStringLiteral("name"));
    imageURL = ZuvorodaJSON::text(designer_data, QStringLiteral("picture"));
    descr = ZuvorodaJSON::text(designer_data, QStringLiteral("description"));
    user_id = key.toInt();
    return *this;
}

QList<vx::Reference<Designer>> Designer::fromJSONResponse(const QString& reply)
{
    QList<vx::Reference<Designer>> designers;
    const auto dictionary = ZuvorodaJSON::object(reply);
    if (!dictionary)
        return designers;
    for (auto entry = dictionary->begin(); entry != dictionary->end(); ++entry) {
        vx::Reference<Designer> designer(new Designer);
        designer->fromJSONDict(entry.key(), entry.value().toObject());
        designers.append(designer);
    }
    return designers;
}
