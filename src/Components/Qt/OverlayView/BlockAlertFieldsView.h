// showBlockAlertFieldsView, an alert that asks for a few lines of text.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

struct BlockAlertField {
    QString placeholder;
    /// What the field holds when the alert opens.
    QString text;
    /// Shows bullets in place of the characters (passwords).
    bool secure = false;
};

/// As showBlockAlertView with two buttons, and below the message one line
/// edit per field; each button's callback gets the fields' texts in order.
/// The field `focused` has the keyboard focus once the alert shows (the
/// first one when out of range). Answers the alert, which deletes itself
/// once closed. Main thread only.
QWidget* showBlockAlertFieldsView(QWidget* parent, const QString& title, const QString& message,
                                  const std::vector<BlockAlertField>& fields, int focused, const QString& cancelButton,
                                  std::function<void(const QStringList&)> cancelled, const QString& otherButton,
                                  std::function<void(const QStringList&)> done);
