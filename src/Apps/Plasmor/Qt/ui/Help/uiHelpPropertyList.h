// uiHelpPropertyList, reading the help's XML property lists.
#pragma once

#include <QVariantList>
#include <QVariantMap>

class QByteArray;
class QString;

/// An XML property list whose root element is a dictionary, as Qt values:
/// <dict> as QVariantMap, <array> as QVariantList, <string> as QString,
/// <integer> as qint64, <real> as double, <true/> and <false/> as bool
/// (the render room's presets read these lists too). Any other element is
/// an error. A repeated key keeps its
/// last value.
namespace uiHelpPropertyList {

/// Deeper nesting of dictionaries and arrays is an error: the help's
/// searches descend recursively.
inline constexpr int maxDepth = 32;
/// A larger file is refused unread.
inline constexpr qint64 maxFileSize = 1 << 20;

/// The root dictionary; empty, with `error` saying what and on which line,
/// when the bytes are not such a list. `error` is cleared on success.
QVariantMap read(const QByteArray& bytes, QString& error);

/// `read` of a file; a missing, unreadable or oversized file is an error too.
QVariantMap readFile(const QString& path, QString& error);

/// The same for a list whose root element is an array.
QVariantList readArrayFile(const QString& path, QString& error);

}  // namespace uiHelpPropertyList
