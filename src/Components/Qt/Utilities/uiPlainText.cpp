/*
 * Fixes labels to plain text, shortens long messages and escapes tooltips.
 */
#include "Components/Qt/Utilities/uiPlainText.h"

#include <QLabel>
#include <QTextDocument>

QLabel* uiPlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* uiPlainLabel(const QString& text, QWidget* parent)
{
    QLabel* label = uiPlainLabel(parent);
    label->setText(text);
    return label;
}

QString uiAlertText(const QString& text)
{
    if (text.size() <= uiAlertTextLength)
        return text;
    // One place goes to the ellipsis: 600 code units become 499 and the ellipsis, or 498 when the
    // 499th is the first half of a pair.
    qsizetype kept = uiAlertTextLength - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

QString uiPlainToolTip(const QString& text)
{
    // Escaped and set in a paragraph, which a tooltip takes for markup.
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
