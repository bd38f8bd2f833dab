/*
 * Two scanners that move a position forward through text and report no error: input they cannot
 * read is dropped or ends the reading. flattenHTML builds new text, while readTransform writes
 * into the caller's array as it goes.
 */
#include "Zuvoroda/Designs/DesignText.h"

#include <cctype>

namespace {

// The characters a default scanner steps over before each read.
void skipWhitespace(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
}

}  // namespace

// Blanks before a tag stay and those after it go: "a <b> c" becomes "a c". A "<" that is never
// closed drops the rest, so "a < b" leaves "a ".
QString flattenHTML(const QString& text)
{
    QString flat;
    qsizetype pos = 0;
    skipWhitespace(text, pos);
    while (pos < text.size()) {
        qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            open = text.size();
        flat += QStringView(text).sliced(pos, open - pos);
        pos = open;
        skipWhitespace(text, pos);
        qsizetype close = text.indexOf(QLatin1Char('>'), pos);
        pos = close < 0 ? text.size() : close + 1;
        skipWhitespace(text, pos);
    }
    return flat;
}

void readTransform(const QString& text, std::array<float, 4>& values)
{
    const QByteArray bytes = text.toLatin1();
    qsizetype pos = 0;
    for (float& value : values) {
        // Runs of separators count as one, so "1,,2" reads as 1 and 2.
        while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == ','))
            ++pos;
        // The longest prefix that reads as a number: sign, digits, point,
        // digits, exponent.
        qsizetype end = pos;
        if (end < bytes.size() && (bytes[end] == '+' || bytes[end] == '-'))
            ++end;
        qsizetype digits = 0;
        while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])))
            ++end, ++digits;
        if (end < bytes.size() && bytes[end] == '.') {
            ++end;
            while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])))
                ++end, ++digits;
        }
        // Digits count on both sides of the point: ".5" and "5." are numbers, a lone "-" or "." is
        // not.
        if (digits == 0)
            return;
        // The exponent is tried on its own position and kept only if a digit follows, so "1e"
        // reads as 1 and the next read stops at the "e".
        qsizetype exponent = end;
        if (exponent < bytes.size() && (bytes[exponent] == 'e' || bytes[exponent] == 'E')) {
            ++exponent;
            if (exponent < bytes.size() && (bytes[exponent] == '+' || bytes[exponent] == '-'))
                ++exponent;
            if (exponent < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[exponent]))) {
                while (exponent < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[exponent])))
                    ++exponent;
                end = exponent;
            }
        }
        value = bytes.sliced(pos, end - pos).toFloat();
        pos = end;
    }
}
