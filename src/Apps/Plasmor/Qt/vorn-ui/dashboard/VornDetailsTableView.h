// VornDetailsTableView, a one-section table of card rows.
#pragma once

#include <QList>
#include <QScrollArea>

class DetailsViewCell;

/// What a table asks of its owner: how many rows, how high, what each
/// shows, and what a tap on one does.
class VornDetailsTableSource {
public:
    virtual ~VornDetailsTableSource() = default;
    virtual int numberOfRows() const = 0;
    virtual qreal heightForRow(int row) const = 0;
    virtual void configureCell(DetailsViewCell& cell, int row) = 0;
    virtual void didSelectRow(int row) = 0;
};

/// Rows stacked from the top, scrolling when they outgrow the table. A tap
/// (press and release on the same row) selects it; a disabled table takes
/// no touches. Main thread only.
class VornDetailsTableView : public QScrollArea {
public:
    /// The source outlives the table.
    VornDetailsTableView(VornDetailsTableSource& source, QWidget* parent);

    /// Asks the source again for every row.
    void reloadData();
    /// Moves the rows to the source's heights now, animated.
    void updateRowHeights();
    /// The row's cell; null past the last row.
    DetailsViewCell* cellForRow(int row) const;
    int numberOfRows() const { return int(mCells.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowAt(int y) const;
    void layoutRows(bool animated);

    VornDetailsTableSource& mSource;
    QList<DetailsViewCell*> mCells;
    int mPressedRow = -1;
};
