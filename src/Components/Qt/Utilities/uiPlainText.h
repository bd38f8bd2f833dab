// uiPlainText, text from outside (a service's answers and errors, members'
// names and descriptions, a script's messages) shown as it is: a label left
// to guess its format takes text that looks like markup for rich text, and
// rich text loads the pictures it names, local files too.
#pragma once

#include <QString>

class QLabel;
class QWidget;

/// A label that shows every text it is given as it is, never as markup:
/// for texts that come from outside, or hold some of it.
QLabel* uiPlainLabel(QWidget* parent = nullptr);
QLabel* uiPlainLabel(const QString& text, QWidget* parent = nullptr);

/// The most characters of a message an alert shows: a few lines of its box.
constexpr qsizetype uiAlertTextLength = 500;

/// `text` cut to uiAlertTextLength characters, ending in an ellipsis when cut
/// (a character of two code units is kept whole or left out).
QString uiAlertText(const QString& text);

/// A tooltip's text that shows `text` as it is, whatever markup it holds:
/// tooltips guess their format and cannot be told it.
QString uiPlainToolTip(const QString& text);
