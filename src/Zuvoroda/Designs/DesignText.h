// The small text readers of the design record.
#pragma once

#include <QString>

#include <array>

/// The text without HTML tags; the text after a tag loses its leading
/// blanks and line breaks. Entities stay as they are.
QString flattenHTML(const QString& text);

/// Reads up to four decimal numbers, separated by blanks and commas, into
/// `values` in order; the first that cannot be read ends the reading and
/// leaves its value and the later ones unchanged.
void readTransform(const QString& text, std::array<float, 4>& values);
