/*
 * Reads single values out of parsed JSON by looking at the stored type first, because QVariant's
 * own conversions would quietly turn one type into another. The optional readers keep "absent"
 * apart from an empty text or a zero, while the flag, map and list readers fall back to false or
 * an empty container.
 */
#include "Apps/Plasmor/Qt/community/scpAnswerValues.h"

#include <cmath>

namespace scpAnswerValues {
namespace {

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

/// Beyond 2^53 a double holds no exact whole number.
bool isWhole(double number)
{
    // NaN fails the first test, as it never equals itself; infinity passes it and is stopped by
    // the size limit, which also keeps the later casts to qint64 in range.
    return number == std::trunc(number) && std::abs(number) < 9.0e15;
}

}  // namespace

std::optional<QString> string(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QString> text(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // 35.0 reads "35"; other numbers get 17 significant digits, enough to restore the same
        // double.
        return isWhole(number) ? QString::number(qint64(number)) : QString::number(number, 'g', 17);
    }
    if (isNumber(value))
        return value.toString();
    return string(value);
}

std::optional<qint64> integer(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double)
        return isWhole(value.toDouble()) ? std::optional<qint64>(qint64(value.toDouble())) : std::nullopt;
    if (!isNumber(value) && value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    // Integers take the same path as texts: " 42 " gives 42, while "4.5" or an unsigned number too
    // large for qint64 gives nothing.
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool boolean(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString string = value.toString();
    QStringView text = QStringView(string).trimmed();
    // One sign and the leading zeros are skipped, then the first character left decides: "-007" is
    // true through its 7, "0" leaves nothing and is false, "no" is false.
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    while (text.startsWith(u'0'))
        text = text.mid(1);
    return !text.isEmpty() && QStringLiteral("YyTt123456789").contains(text.front());
}

QVariantMap map(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList list(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

}  // namespace scpAnswerValues
