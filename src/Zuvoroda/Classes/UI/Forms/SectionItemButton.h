// SectionItemButton, a row that is one wide button calling an operation of
// its target by name.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"

#include <QByteArray>
#include <QPointer>

class SectionItemButton : public SectionItem {
public:
    /// `action` names an invokable operation of `target` without arguments.
    SectionItemButton(const QString& title, QObject* target, const QByteArray& action);

    QString title;
    QPointer<QObject> target;
    QByteArray action;
    bool enabled = true;
    bool destructive = false;

    qreal rowHeight(uiTableView& table) override;
    /// A disabled button is grey and calls nothing.
    uiTableViewCell* fillCell(uiTableView& table) override;
};
