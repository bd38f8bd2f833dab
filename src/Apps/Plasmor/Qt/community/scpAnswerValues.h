// scpAnswerValues, reading single values of the community's parsed answers.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

/// The service's values arrive as the client parses JSON: texts, numbers,
/// booleans, lists, maps. Each reader answers nothing (or false, or an empty
/// map) for a value of another type, so a wrong type reads as absent.
namespace scpAnswerValues {

/// A text as it is.
std::optional<QString> string(const QVariant& value);
/// A text as it is, a number as its decimal text.
std::optional<QString> text(const QVariant& value);
/// A whole number, or a text holding one in decimal.
std::optional<qint64> integer(const QVariant& value);
/// Flags come as booleans, numbers or texts such as "true", "YES" or "1"; an
/// absent value reads false.
bool boolean(const QVariant& value);
QVariantMap map(const QVariant& value);
QVariantList list(const QVariant& value);

}  // namespace scpAnswerValues
