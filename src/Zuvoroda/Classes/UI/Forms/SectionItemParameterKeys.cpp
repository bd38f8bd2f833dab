/*
 * Lookups in a parameter's JSON that turn a missing or wrongly typed entry into a fallback or into
 * none, so callers need no type checks.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemParameterKeys.h"

namespace SectionItemParameterKeys {

QString caption(const QJsonObject& dict, const QString& fallback)
{
    const QString text = dict.value(QStringLiteral("description_en")).toString();
    return text.isEmpty() ? fallback : text;
}

std::optional<QString> controlName(const QJsonObject& controls, const QString& key)
{
    const QJsonValue name = controls.value(key);
    if (!name.isString())
        return std::nullopt;
    return name.toString();
}

}  // namespace SectionItemParameterKeys
