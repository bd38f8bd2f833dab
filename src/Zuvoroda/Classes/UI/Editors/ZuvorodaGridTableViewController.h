// ZuvorodaGridTableViewController, the base of the list screens whose table
// is a grid table; the screen is the grid's client.
#pragma once

#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridTableView.h"

class ZuvorodaGridTableViewController : public uiTableViewController, public ZuvorodaGridTableViewDataSource {
public:
    explicit ZuvorodaGridTableViewController(QWidget* parent = nullptr);

    /// Stops the program with "table view is not of expected class
    /// 'ZuvorodaGridTableView'" when `table` is not a grid table.
    void setZuvorodaGridTableView(uiTableView* table);
    ZuvorodaGridTableView* zuvorodaGridTableView() const;

    int numberOfRowsInSection(uiTableView&, int) override { return 0; }
    uiTableViewCell* cellForRowAtIndexPath(uiTableView&, const uiIndexPath&) override { return nullptr; }
};
