// The percent coding of texts the storefront's records travel in.
#pragma once

#include <QString>

#include <optional>

/// "+" read as a blank, then the escapes decoded as UTF-8; none when they do
/// not form valid UTF-8.
std::optional<QString> percentDecodeString(const QString& text);
/// Every character outside the unreserved ones of an address, and also
/// ";/?:@&=$+{}<>,.|()*", escaped as UTF-8.
QString percentEncodeString(const QString& text);
