// SectionItemSelectDetailViewController, the list of a select row's
// choices with the chosen one marked; it tells its delegate of a pick and
// leaves closing to whoever opened it.
#pragma once

#include "Components/Qt/Utilities/uiTableView.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class SectionItemSelectDetailViewController;

/// One choice: the label shown, then the value stored.
using SectionItemChoice = std::pair<QString, QString>;

class SectionItemSelectDetailViewControllerDelegate {
public:
    virtual ~SectionItemSelectDetailViewControllerDelegate() = default;
    virtual void sectionItemSelectDetailViewController(SectionItemSelectDetailViewController& list,
                                                       const QString& value, const QString& label) = 0;
};

class SectionItemSelectDetailViewController : public uiTableViewController {
public:
    SectionItemSelectDetailViewController();

    /// Not owned; cleared by its owner when it goes.
    SectionItemSelectDetailViewControllerDelegate* delegate = nullptr;
    std::optional<QString> selectedLabel;
    /// The choice of this value is marked; none marks none.
    std::optional<QString> selectedValue;
    std::vector<SectionItemChoice> choices;

    int numberOfRowsInSection(uiTableView&, int) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
};

/// A new choice list.
SectionItemSelectDetailViewController* sectionItemSelectDetailViewController();
