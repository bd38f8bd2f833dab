#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridCell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

ZuvorodaGridCell::ZuvorodaGridCell() : uiTableViewCell(QString::fromLatin1(identifier))
{
    // The strip only lends the client a table to dequeue from; the row's
    // cells are shown side by side in the content view.
    mStrip = new uiTableView(uiTableViewStyle::Plain, this);
    mStrip->hide();
    auto* layout = new QHBoxLayout(contentView());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ZuvorodaGridCell::~ZuvorodaGridCell() = default;

void ZuvorodaGridCell::reloadStrip()
{
    qDeleteAll(mCells);
    mCells.clear();
    auto* layout = static_cast<QHBoxLayout*>(contentView()->layout());
    for (int slot = 0; slot < count; ++slot) {
        uiTableViewCell* cell = makeStripCell(slot);
        cell->setParent(contentView());
        // Equal widths, W / count, whatever the cells would like.
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cell->setMinimumWidth(0);
        layout->addWidget(cell, 1);
        cell->installEventFilter(this);
        cell->show();
        mCells.append(cell);
        if (delegate)
            delegate->willDisplayCell(*mStrip, *cell, {section, offset + slot});
    }
}

uiTableViewCell* ZuvorodaGridCell::stripCell(int slot) const
{
    return slot >= 0 && slot < mCells.size() ? mCells[slot] : nullptr;
}

uiTableViewCell* ZuvorodaGridCell::makeStripCell(int slot)
{
    const int index = offset + slot;
    if (dataSource && index < dataSource->numberOfRowsInSection(*mStrip, section)) {
        if (uiTableViewCell* cell = dataSource->cellForRowAtIndexPath(*mStrip, {section, index})) {
            cell->setAccessoryType(uiTableViewCellAccessoryType::None);
            cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
            return cell;
        }
    }
    uiTableViewCell* blank = mStrip->dequeueReusableCellWithIdentifier(
        QStringLiteral("emptyCell"), [] { return new uiTableViewCell(QStringLiteral("emptyCell")); });
    blank->setAccessoryType(uiTableViewCellAccessoryType::None);
    blank->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return blank;
}

// A tap on one of the row's cells reports that cell's own index path.
bool ZuvorodaGridCell::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && delegate) {
        // A cell being destroyed is no longer one, yet still gets a release
        // that was under way.
        const int slot = mCells.indexOf(dynamic_cast<uiTableViewCell*>(watched));
        auto* release = static_cast<QMouseEvent*>(event);
        if (slot >= 0 && mCells[slot]->rect().contains(release->position().toPoint()))
            delegate->didSelectRowAtIndexPath(*mStrip, {section, offset + slot});
    }
    return uiTableViewCell::eventFilter(watched, event);
}
