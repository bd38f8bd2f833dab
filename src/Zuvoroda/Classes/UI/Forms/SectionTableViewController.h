// SectionTableViewController, a grouped table screen that shows form
// sections, each under its label, and hands its rows their cells, heights
// and selections.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"

#include <memory>
#include <vector>

class SectionTableViewController : public uiTableViewController {
public:
    SectionTableViewController();
    ~SectionTableViewController() override;

    /// Shown in order; `reloadData` after changing.
    std::vector<std::unique_ptr<Section>> sections;

    int numberOfSectionsInTableView(uiTableView&) override;
    int numberOfRowsInSection(uiTableView&, int section) override;
    std::optional<QString> titleForHeaderInSection(uiTableView&, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<qreal> heightForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    /// The row opens its editor.
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;

protected:
    SectionItem& item(const uiIndexPath& path) const;
};
