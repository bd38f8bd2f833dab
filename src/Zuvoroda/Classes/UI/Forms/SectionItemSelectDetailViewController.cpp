/*
 * Serves the table straight from the choices vector, with the row number as index, so the vector
 * has to be filled before the table asks for rows.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelectDetailViewController.h"

#include <QLabel>

SectionItemSelectDetailViewController::SectionItemSelectDetailViewController()
{
    setObjectName(QStringLiteral("SelectViewController"));
}

int SectionItemSelectDetailViewController::numberOfRowsInSection(uiTableView&, int)
{
    return int(choices.size());
}

uiTableViewCell* SectionItemSelectDetailViewController::cellForRowAtIndexPath(uiTableView& table,
                                                                              const uiIndexPath& path)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(
        QStringLiteral("Cell"), [] { return new uiTableViewCell(QStringLiteral("Cell")); });
    const SectionItemChoice& choice = choices[std::size_t(path.row)];
    cell->textLabel()->setText(choice.first);
    // An unset selectedValue equals no choice, not even one with an empty value. Both outcomes are
    // written because a reused cell may still carry a checkmark.
    cell->setAccessoryType(selectedValue == choice.second ? uiTableViewCellAccessoryType::Checkmark
                                                          : uiTableViewCellAccessoryType::None);
    return cell;
}

bool SectionItemSelectDetailViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    // Copied, so the strings handed to the delegate stay valid even if it changes the choices
    // during the call. The selection is stored first, so the delegate can read it from the list
    // too.
    const SectionItemChoice choice = choices[std::size_t(path.row)];
    selectedLabel = choice.first;
    selectedValue = choice.second;
    if (delegate)
        delegate->sectionItemSelectDetailViewController(*this, choice.second, choice.first);
    return true;
}

SectionItemSelectDetailViewController* sectionItemSelectDetailViewController()
{
    return new SectionItemSelectDetailViewController;
}
