/*
 * Passes each question of the table on to the section or row it concerns, so that the rows
 * themselves decide on their cells, heights and selections.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionTableViewController.h"

SectionTableViewController::SectionTableViewController() : uiTableViewController(uiTableViewStyle::Grouped) {}

SectionTableViewController::~SectionTableViewController() = default;

// The path is not checked against `sections`, so it must come from a table loaded with the present
// ones.
SectionItem& SectionTableViewController::item(const uiIndexPath& path) const
{
    return sections[std::size_t(path.section)]->item(path.row);
}

int SectionTableViewController::numberOfSectionsInTableView(uiTableView&)
{
    return int(sections.size());
}

int SectionTableViewController::numberOfRowsInSection(uiTableView&, int section)
{
    return sections[std::size_t(section)]->nbItems();
}

std::optional<QString> SectionTableViewController::titleForHeaderInSection(uiTableView&, int section)
{
    return sections[std::size_t(section)]->label;
}

uiTableViewCell* SectionTableViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    // The row builds its cell first; configureCell then works on the finished cell and is left out
    // when there is none.
    uiTableViewCell* cell = item(path).fillCell(table);
    if (cell)
        item(path).configureCell(*cell);
    return cell;
}

std::optional<qreal> SectionTableViewController::heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    const qreal height = item(path).rowHeight(table);
    // A row height of 0 or less means the row asks for no height of its own.
    return height > 0 ? std::optional<qreal>(height) : std::nullopt;
}

bool SectionTableViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    item(path).didSelect(path, *this);
    return true;
}
