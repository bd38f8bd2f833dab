// The keys every parameter row reads from its parameter dictionary.
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace SectionItemParameterKeys {

/// "description_en", or `fallback` when that is null, empty or not a text.
QString caption(const QJsonObject& dict, const QString& fallback);
/// The "controls" entry naming one operation key; none when absent.
std::optional<QString> controlName(const QJsonObject& controls, const QString& key);

}  // namespace SectionItemParameterKeys
