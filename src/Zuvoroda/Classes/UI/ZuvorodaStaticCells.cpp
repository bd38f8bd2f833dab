/*
 * Builds rows for tables whose content is fixed in code. Both row functions ask the table for a
 * reusable cell and construct one only inside the lambda they pass. The label row writes its text
 * and accessory on each call, while the control row fills itself once, at creation.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaStaticCells.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>

uiTableViewCell* zuvorodaLabelCell(uiTableView& table, const QString& identifier, const QString& text,
                                   uiTableViewCellAccessoryType accessory)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(identifier, [identifier] { return new uiTableViewCell(identifier); });
    cell->textLabel()->setText(text);
    cell->setAccessoryType(accessory);
    return cell;
}

uiTableViewCell* zuvorodaControlCell(uiTableView& table, const QString& identifier, const QString& label,
                                     const std::function<QWidget*(QWidget*)>& makeControl)
{
    // A reused cell comes back as it was built: `label` and `makeControl` count at creation only,
    // so rows with different controls need different identifiers.
    return table.dequeueReusableCellWithIdentifier(identifier, [&] {
        auto* cell = new uiTableViewCell(identifier);
        cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
        auto* row = new QHBoxLayout(cell->contentView());
        QLabel* title = uiPlainLabel(label, cell->contentView());
        title->setMinimumWidth(160);
        row->addWidget(title);
        // Stretch 1 against the title's 0 gives the control the spare width.
        row->addWidget(makeControl(cell->contentView()), 1);
        return cell;
    });
}

SegmentedControl* zuvorodaSegments(QWidget* parent, const QStringList& titles)
{
    auto* control = new SegmentedControl(parent);
    // The control's own look is for dark backgrounds; the table is light.
    control->setStyleSheet(QStringLiteral("QToolButton { color: #2a62b8; background: white;"
                                          " border: 1px solid #2a62b8; padding: 4px 12px; }"
                                          " QToolButton:checked { color: white; background: #2a62b8; }"));
    // Inserting at the current count appends, which keeps the segments in the order of `titles`.
    for (const QString& title : titles)
        control->insertSegment(title, control->numberOfSegments());
    return control;
}
