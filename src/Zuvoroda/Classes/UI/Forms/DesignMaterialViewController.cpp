/*
 * Lists the printing materials under a fixed heading row, so the material at index i sits in row i
 * + 1. The owner fills the materials, the selection and the delegate, then reloads the table.
 * Tapping a material row tells the delegate first and then pops the screen.
 */
#include "Zuvoroda/Classes/UI/Forms/DesignMaterialViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiViewTag.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// The tags 1 for the name and 2 for the picture are how cellForRowAtIndexPath() finds the two
// labels again in a reused cell, so both places must agree on them.
uiTableViewCell* makeMaterialCell()
{
    auto* cell = new uiTableViewCell(QStringLiteral("MaterialCell"));
    auto* layout = new QHBoxLayout(cell->contentView());
    auto* picture = new QLabel;
    uiSetTag(picture, 2);
    picture->setFixedSize(40, 40);
    picture->setScaledContents(true);
    QLabel* name = uiPlainLabel();
    uiSetTag(name, 1);
    layout->addWidget(picture);
    layout->addWidget(name, 1);
    return cell;
}

}  // namespace

DesignMaterialViewController::DesignMaterialViewController() : uiTableViewController(uiTableViewStyle::Grouped)
{
    tableView()->setRowHeight(56);
}

DesignMaterialViewController* designMaterialViewController()
{
    return new DesignMaterialViewController;
}

int DesignMaterialViewController::numberOfRowsInSection(uiTableView& /*table*/, int /*section*/)
{
    return int(materials.size()) + 1;
}

uiTableViewCell* DesignMaterialViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("MaterialCell"), &makeMaterialCell);
    auto* name = uiViewWithTag<QLabel>(cell, 1);
    auto* picture = uiViewWithTag<QLabel>(cell, 2);
    if (!name || !picture)
        return cell;
    // The heading shares its cell kind with the material rows. Each branch therefore sets the
    // text, picture visibility, selection style and accessory anew, or a reused cell would keep
    // those of its former row.
    if (path.row == 0) {
        name->setText(QStringLiteral("Choose Material"));
        picture->hide();
        cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
        cell->setAccessoryType(uiTableViewCellAccessoryType::None);
        return cell;
    }
    const OrderMaterial& material = *materials.at(path.row - 1);
    picture->show();
    SectionItemPrintingMaterial::showMaterialPicture(*picture, &material);
    name->setText(material.name.value_or(QString()));
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::Blue);
    // Identifiers are compared, not object addresses, so a different object for the same material
    // still gets the checkmark. Without a selection no row has one.
    const bool chosen = selectedMaterial && material.identifier == selectedMaterial->identifier;
    cell->setAccessoryType(chosen ? uiTableViewCellAccessoryType::Checkmark : uiTableViewCellAccessoryType::None);
    return cell;
}

bool DesignMaterialViewController::didSelectRowAtIndexPath(uiTableView& /*table*/, const uiIndexPath& path)
{
    // With three materials, rows 1 to 3 pass and reach indexes 0 to 2.
    if (path.row == 0 || path.row > materials.size())
        return true;
    // Holding a reference of its own keeps the material alive during the delegate call, even if
    // the list is changed there.
    const vx::Reference<OrderMaterial> material = materials.at(path.row - 1);
    if (delegate)
        delegate->designMaterialSelected(*material);
    if (uiNavigationController* stack = navigationController())
        stack->popViewControllerAnimated(true);
    return true;
}
