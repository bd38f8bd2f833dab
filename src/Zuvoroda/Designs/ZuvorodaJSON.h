// How the designs read the print service's JSON: a missing key or the JSON
// null is none, and a value of the wrong kind counts as missing.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace ZuvorodaJSON {

/// The reply's top-level dictionary; none when it is not JSON or not one.
std::optional<QJsonObject> object(const QByteArray& reply);
std::optional<QJsonObject> object(const QString& reply);
std::optional<QString> text(const QJsonObject& object, const QString& key);
/// A number, or a text holding one.
std::optional<double> number(const QJsonObject& object, const QString& key);
/// A number or a text read as an integer; 0 otherwise.
int integer(const QJsonValue& value);
/// true, a non-zero number or a text read so; false otherwise.
bool boolean(const QJsonValue& value);

}  // namespace ZuvorodaJSON
