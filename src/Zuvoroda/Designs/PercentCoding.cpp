/*
 * Converts texts to and from percent coding by way of their UTF-8 bytes.
 */
#include "Zuvoroda/Designs/PercentCoding.h"

#include <QByteArray>
#include <QStringDecoder>

std::optional<QString> percentDecodeString(const QString& text)
{
    QString plus = text;
    // Blanks are restored before the escapes are decoded, so a plus sign sent as "%2B" stays a
    // plus.
    plus.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QByteArray bytes = QByteArray::fromPercentEncoding(plus.toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString percentEncodeString(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding({}, ";/?:@&=$+{}<>,.|()*"));
}
