/*
 * Fills a reusable table cell with one styled button and connects its click to a method looked up
 * by name on the target. Title, colours and connection are set anew at every fill, so a change to
 * enabled, destructive or title shows after the next fillCell().
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemButton.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int buttonTag = 1;

uiTableViewCell* makeButtonCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("buttonCell"));
    auto* layout = new QHBoxLayout(cell->contentView());
    // With the row height of 96, the vertical margins leave 96 - 2 * 16 = 64 for the button.
    layout->setContentsMargins(40, 16, 40, 16);
    auto* button = new QPushButton(cell->contentView());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    uiSetTag(button, buttonTag);
    layout->addWidget(button);
    return cell;
}

}  // namespace

SectionItemButton::SectionItemButton(const QString& buttonTitle, QObject* buttonTarget, const QByteArray& name)
    : title(buttonTitle), target(buttonTarget), action(name)
{
}

qreal SectionItemButton::rowHeight(uiTableView& /*table*/)
{
    return 96;
}

uiTableViewCell* SectionItemButton::fillCell(uiTableView& table)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("buttonCell"), makeButtonCell);
    auto* button = uiViewWithTag<QPushButton>(cell, buttonTag);
    button->setText(title);
    button->setEnabled(enabled);
    // Disabled takes precedence over destructive.
    const QString colours = !enabled      ? QStringLiteral("color: rgb(64, 64, 64); background: rgb(184, 184, 189);")
                            : destructive ? QStringLiteral("color: white; background: rgb(227, 0, 13);")
                                          : QStringLiteral("color: white; background: rgb(20, 51, 171);");
    button->setStyleSheet(
        QStringLiteral("QPushButton { %1 border-radius: 8px; font-size: 16pt; font-weight: bold; }").arg(colours));
    // A reused button is still connected to its earlier row; without this, one click would run
    // both actions.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    // Passing this as context ends the connection when the row is destroyed, and the QPointer
    // target turns null when its object is.
    if (enabled)
        connect(button, &QPushButton::clicked, this, [this] {
            if (target)
                QMetaObject::invokeMethod(target, action.constData(), Qt::DirectConnection);
        });
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}
