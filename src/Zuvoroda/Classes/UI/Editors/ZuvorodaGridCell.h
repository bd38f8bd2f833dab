// ZuvorodaGridCell, one row of a grid section: `count` cells of equal width
// in cell order, blank cells after the client's last.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"

class ZuvorodaGridCell : public uiTableViewCell {
public:
    static constexpr char identifier[] = "ZuvorodaGridCell";

    ZuvorodaGridCell();
    ~ZuvorodaGridCell() override;

    int section = 0;
    /// Cell index of the row's first cell.
    int offset = 0;
    /// Cells per row of the section.
    int count = 0;
    /// The grid table's client data source and delegate; not owned.
    uiTableViewDataSource* dataSource = nullptr;
    uiTableViewDelegate* delegate = nullptr;

    /// Builds the strip anew from the fields.
    void reloadStrip();
    /// The strip's cell showing slot i; none past `count`.
    uiTableViewCell* stripCell(int slot) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    uiTableViewCell* makeStripCell(int slot);

    /// The table the client dequeues the row's cells from.
    uiTableView* mStrip = nullptr;
    QList<uiTableViewCell*> mCells;
};
