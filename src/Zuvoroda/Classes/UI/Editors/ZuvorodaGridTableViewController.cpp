#include "Zuvoroda/Classes/UI/Editors/ZuvorodaGridTableViewController.h"

#include <QtGlobal>

ZuvorodaGridTableViewController::ZuvorodaGridTableViewController(QWidget* parent)
    : uiTableViewController(uiTableViewStyle::Plain, parent)
{
    setZuvorodaGridTableView(new ZuvorodaGridTableView);
}

void ZuvorodaGridTableViewController::setZuvorodaGridTableView(uiTableView* table)
{
    setTableView(table);
    // A programming error, not an input one: stop as the layout's own check would.
    auto* grid = dynamic_cast<ZuvorodaGridTableView*>(table);
    if (!grid)
        qFatal("table view is not of expected class '%s'", "ZuvorodaGridTableView");
    // The controller is the grid's client; the grid stays its table's own.
    grid->setDataSource(this);
    grid->setDelegate(this);
}

ZuvorodaGridTableView* ZuvorodaGridTableViewController::zuvorodaGridTableView() const
{
    return static_cast<ZuvorodaGridTableView*>(tableView());
}
