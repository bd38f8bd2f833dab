// ZuvorodaGridTableView, a table that can show a section's cells side by
// side, several to a row, the number per row chosen by its data source. The
// client speaks in cell index paths (section, cell index); the table shows
// row index paths (section, row) and translates both ways. A section with 0
// or 1 cells per row is plain: its rows are the client's cells.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"

class ZuvorodaGridTableView;

/// A table data source that may ask for a grid.
class ZuvorodaGridTableViewDataSource : public uiTableViewDataSource {
public:
    /// None when the data source does not answer.
    virtual std::optional<int> zuvorodaGridTableViewNumberOfCellsPerRowInSection(ZuvorodaGridTableView& /*table*/,
                                                                                int /*section*/)
    {
        return std::nullopt;
    }
};

/// Its own data source and delegate always: the client's are held apart.
/// Set them through this class (a set through the base class would replace
/// the grid's own and is undone by the grid's controller).
class ZuvorodaGridTableView : public uiTableView, private uiTableViewDataSource, private uiTableViewDelegate {
public:
    explicit ZuvorodaGridTableView(uiTableViewStyle style = uiTableViewStyle::Plain, QWidget* parent = nullptr);

    /// Neither is owned.
    void setDataSource(ZuvorodaGridTableViewDataSource* dataSource);
    void setDelegate(uiTableViewDelegate* delegate);
    ZuvorodaGridTableViewDataSource* clientDataSource() const { return mDataSource; }
    uiTableViewDelegate* clientDelegate() const { return mDelegate; }

    using uiTableView::cellForRowAtIndexPath;
    using uiTableView::numberOfRowsInSection;

    /// n for the section: 0 without an answer.
    int cellsPerRow(int section);

    /// Cell index paths; a path in a grid section reloads the row holding it.
    void reloadRowsAtIndexPaths(const QList<uiIndexPath>& paths, bool animated);
    /// A cell index path; in a grid section the row holding it.
    void scrollToRowAtIndexPath(const uiIndexPath& path, uiTableViewScrollPosition position, bool animated);

private:
    /// The client's count of cells in the section; 0 without a data source.
    int clientCount(int section);

    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<bool> canEditRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<bool> canMoveRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool commitEditingStyle(uiTableView& table, uiTableViewCellEditingStyle style, const uiIndexPath& path) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<uiTableViewCellEditingStyle> editingStyleForRowAtIndexPath(uiTableView& table,
                                                                            const uiIndexPath& path) override;

    ZuvorodaGridTableViewDataSource* mDataSource = nullptr;
    uiTableViewDelegate* mDelegate = nullptr;
};
