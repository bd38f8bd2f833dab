/*
 * Shows a client's cells several to a row by standing between the client and the base table. The
 * table is the base's data source and delegate itself, and keeps the client's apart. In a section
 * with more than one cell per row, the base counts grid rows while the client counts cells, and
 * the methods here convert between the two. Other sections pass through with their index paths
 * unchanged.
 */
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridTableView.h"

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridCell.h"

#include <algorithm>

ZuvorodaGridTableView::ZuvorodaGridTableView(uiTableViewStyle style, QWidget* parent) : uiTableView(style, parent)
{
    // Qualified because this class's own setters store a client; the base must be given the table
    // itself.
    uiTableView::setDataSource(this);
    uiTableView::setDelegate(this);
}

void ZuvorodaGridTableView::setDataSource(ZuvorodaGridTableViewDataSource* dataSource)
{
    mDataSource = dataSource;
    // The base is handed this table again, never the client, so its questions still pass through
    // the conversion.
    uiTableView::setDataSource(this);
}

void ZuvorodaGridTableView::setDelegate(uiTableViewDelegate* delegate)
{
    mDelegate = delegate;
    uiTableView::setDelegate(this);
}

int ZuvorodaGridTableView::cellsPerRow(int section)
{
    // No client or no answer gives 0, which the callers treat like 1: a plain list.
    if (!mDataSource)
        return 0;
    return mDataSource->zuvorodaGridTableViewNumberOfCellsPerRowInSection(*this, section).value_or(0);
}

int ZuvorodaGridTableView::clientCount(int section)
{
    return mDataSource ? mDataSource->numberOfRowsInSection(*this, section) : 0;
}

void ZuvorodaGridTableView::reloadRowsAtIndexPaths(const QList<uiIndexPath>& paths, bool animated)
{
    QList<uiIndexPath> rows;
    // With three per row, cell 7 reloads grid row 2. The lower bound of 1 avoids dividing by zero
    // and leaves plain rows as they are.
    for (const uiIndexPath& path : paths)
        rows.append({path.section, path.row / std::max(cellsPerRow(path.section), 1)});
    uiTableView::reloadRowsAtIndexPaths(rows, animated);
}

void ZuvorodaGridTableView::scrollToRowAtIndexPath(const uiIndexPath& path, uiTableViewScrollPosition position,
                                                   bool animated)
{
    const int n = cellsPerRow(path.section);
    uiTableView::scrollToRowAtIndexPath(n > 1 ? uiIndexPath{path.section, path.row / n} : path, position, animated);
}

int ZuvorodaGridTableView::numberOfRowsInSection(uiTableView&, int section)
{
    const int n = cellsPerRow(section);
    const int count = clientCount(section);
    // Rounds up so a part-filled last row counts: at three per row, 7 cells give 9 / 3 = 3 rows, 6
    // give 8 / 3 = 2, and none give 0.
    return n > 1 ? (n + count - 1) / n : count;
}

uiTableViewCell* ZuvorodaGridTableView::cellForRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    const int n = cellsPerRow(path.section);
    if (n <= 1)
        return mDataSource ? mDataSource->cellForRowAtIndexPath(*this, path) : nullptr;
    // The cast holds only while this identifier is used for ZuvorodaGridCell alone.
    auto* cell = static_cast<ZuvorodaGridCell*>(dequeueReusableCellWithIdentifier(ZuvorodaGridCell::identifier, [] {
        auto* made = new ZuvorodaGridCell;
        made->setAccessoryType(uiTableViewCellAccessoryType::None);
        made->setSelectionStyle(uiTableViewCellSelectionStyle::None);
        return made;
    }));
    // A reused cell still carries its former row's values, so the fields are set before
    // `reloadStrip` reads them. At three per row, row 2 starts at cell 6.
    cell->offset = n * path.row;
    cell->section = path.section;
    cell->count = n;
    cell->dataSource = mDataSource;
    cell->delegate = mDelegate;
    cell->reloadStrip();
    return cell;
}

std::optional<bool> ZuvorodaGridTableView::canEditRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    // A grid row stands for several cells, so it is not edited as one.
    if (cellsPerRow(path.section) > 1)
        return false;
    return mDataSource ? mDataSource->canEditRowAtIndexPath(*this, path).value_or(true) : true;
}

std::optional<bool> ZuvorodaGridTableView::canMoveRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    if (cellsPerRow(path.section) > 1)
        return false;
    return mDataSource ? mDataSource->canMoveRowAtIndexPath(*this, path).value_or(true) : true;
}

bool ZuvorodaGridTableView::commitEditingStyle(uiTableView&, uiTableViewCellEditingStyle style,
                                               const uiIndexPath& path)
{
    if (cellsPerRow(path.section) > 1 || !mDataSource)
        return false;
    return mDataSource->commitEditingStyle(*this, style, path);
}

std::optional<qreal> ZuvorodaGridTableView::heightForRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    const int n = cellsPerRow(path.section);
    if (n <= 1) {
        // A plain row without a height from the client takes the table's row height.
        const std::optional<qreal> height = mDelegate ? mDelegate->heightForRowAtIndexPath(*this, path) : std::nullopt;
        return height.value_or(rowHeight());
    }
    if (!mDelegate)
        return rowHeight();
    const int count = clientCount(path.section);
    qreal tallest = 0;
    // The upper bound leaves out the blanks after the last cell: with 7 cells at three per row,
    // row 2 asks for cell 6 only.
    for (int cell = n * path.row; cell < std::min(n * path.row + n, count); ++cell) {
        const std::optional<qreal> height = mDelegate->heightForRowAtIndexPath(*this, {path.section, cell});
        // One cell without a height gives the whole row the default, whatever the others said.
        if (!height)
            return rowHeight();
        tallest = std::max(tallest, *height);
    }
    return tallest;
}

bool ZuvorodaGridTableView::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    // In grid sections ZuvorodaGridCell reports the tap to the client with the cell's own index;
    // forwarding it here would add a grid row's index.
    if (cellsPerRow(path.section) > 1 || !mDelegate)
        return false;
    return mDelegate->didSelectRowAtIndexPath(*this, path);
}

std::optional<uiTableViewCellEditingStyle> ZuvorodaGridTableView::editingStyleForRowAtIndexPath(uiTableView&,
                                                                                               const uiIndexPath& path)
{
    if (cellsPerRow(path.section) > 1 || !mDelegate)
        return uiTableViewCellEditingStyle::None;
    return mDelegate->editingStyleForRowAtIndexPath(*this, path).value_or(uiTableViewCellEditingStyle::None);
}
