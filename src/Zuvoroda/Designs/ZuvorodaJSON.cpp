/*
 * Reads values from the service's JSON leniently, accepting numbers and switches that arrive as
 * text.
 */
#include "Zuvoroda/Designs/ZuvorodaJSON.h"

namespace ZuvorodaJSON {

std::optional<QJsonObject> object(const QByteArray& reply)
{
    // Qt's reader refuses nesting past its own depth limit.
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonObject> object(const QString& reply)
{
    return object(reply.toUtf8());
}

std::optional<QString> text(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> number(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    // A value that is neither number nor text gives an empty string here, which does not parse and
    // so yields none; the text "12.5" yields 12.5.
    const double parsed = value.toString().toDouble(&ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

int integer(const QJsonValue& value)
{
    // Fractions are not rounded: both 12.5 and "12.5" give 0.
    if (value.isDouble())
        return value.toInt();
    return value.toString().toInt();
}

bool boolean(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    const QString text = value.toString().trimmed().toLower();
    // Texts count as whole numbers only, so "2" is true but "0.5" is false, while the JSON number
    // 0.5 is true.
    return text == QLatin1String("true") || text == QLatin1String("yes") || text.toInt() != 0;
}

}  // namespace ZuvorodaJSON
