// SectionItemSelect, a row that picks one of the parameter's choices from a
// list pushed over the form.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/SectionItem.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelectDetailViewController.h"

#include <QPointer>

class SectionItemSelect : public SectionItem, public SectionItemSelectDetailViewControllerDelegate {
public:
    SectionItemSelect(const QJsonObject& parameter, const QJsonObject& operation, SectionItemDelegate* owner);

    /// The operation key the row edits; empty without one.
    QString opField;
    /// "One" and "Two" for a parameter without choices.
    std::vector<SectionItemChoice> choices;
    /// The chosen choice's value and label; none until known.
    std::optional<QString> value;
    std::optional<QString> name;
    QJsonObject controls;
    /// The screen and row that opened the list, until a pick.
    QPointer<uiTableViewController> saved_controller;
    std::optional<uiIndexPath> saved_indexPath;

    uiTableViewCell* fillCell(uiTableView& table) override;
    /// Asks the screen for the segue "configurableToSelectDetail".
    void didSelect(const uiIndexPath& path, uiTableViewController& controller) override;
    std::optional<QJsonObject> toOpField() override;

    /// The pick is sent, then the row shows it.
    void sectionItemSelectDetailViewController(SectionItemSelectDetailViewController& list, const QString& value,
                                               const QString& label) override;
};
