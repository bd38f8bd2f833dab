/*
 * Shows the stored unit setting as two tabs and writes it back when the user picks the other one.
 * fillCell sets the tab from Constants and connects it to switchAction, which stores the choice
 * and reloads the table around the control, so that its rows are filled again under the new
 * setting.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemUnitSystem.h"

#include "Components/Qt/Utilities/uiTableView.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemCells.h"
#include "Zuvoroda/Client/Constants.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTabBar>

namespace {

constexpr int segmentsTag = 2;

uiTableViewCell* makeUnitSystemCell()
{
    uiTableViewCell* cell = makeFormCell(QStringLiteral("unitSystemCell"));
    auto* segments = new QTabBar(cell->contentView());
    // The tab's index is the stored value, 0 for Imperial and 1 for Metric, so the order of the
    // tabs must not change.
    segments->addTab(QStringLiteral("Imperial"));
    segments->addTab(QStringLiteral("Metric"));
    segments->setDrawBase(false);
    uiSetTag(segments, segmentsTag);
    formCellControls(*cell)->addWidget(segments);
    return cell;
}

}  // namespace

uiTableViewCell* SectionItemUnitSystem::fillCell(uiTableView& table)
{
    uiTableViewCell* cell =
        table.dequeueReusableCellWithIdentifier(QStringLiteral("unitSystemCell"), makeUnitSystemCell);
    uiViewWithTag<QLabel>(cell, captionTag)->setText(label);
    auto* segments = uiViewWithTag<QTabBar>(cell, segmentsTag);
    {
        // Without the blocker, setting the tab of a reused control could run switchAction in the
        // middle of filling the table.
        const QSignalBlocker quiet(segments);
        segments->setCurrentIndex(Constants::getUnitSettings() == 1 ? 1 : 0);
    }
    reconnect(segments, &QTabBar::currentChanged, this,
              [this, segments](int segment) { switchAction(segment, segments); });
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

void SectionItemUnitSystem::switchAction(int segment, QWidget* control)
{
    Constants::setUnitSettings(segment);
    mModified = true;
    for (QWidget* view = control; view; view = view->parentWidget())
        if (auto* table = dynamic_cast<uiTableView*>(view)) {
            table->reloadData();
            break;
        }
}
