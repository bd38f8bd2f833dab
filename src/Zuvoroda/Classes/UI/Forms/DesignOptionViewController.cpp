/*
 * Edits one design's printing options in a table of two sections, settings and printing
 * parameters. The cell factories create the controls and store them in guarded pointers; the
 * update methods write the current values into whichever of them exist. User actions go the other
 * way: they change the shared options object or the stored settings, then refresh the rows that
 * depend on the change. Choosing a material goes through a pushed list that calls back into this
 * class, and the Done button hands the options to the delegate before dismissing the screen.
 */
#include "Zuvoroda/Classes/UI/Forms/DesignOptionViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Zuvoroda/Classes/UI/Forms/DesignMaterialViewController.h"
#include "Zuvoroda/Classes/UI/Forms/uiFloatSlider.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Designs/Design.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

/// A cell of one caption and the row's own views.
uiTableViewCell* makeRow(const QString& identifier, const QString& caption, std::initializer_list<QWidget*> views)
{
    auto* cell = new uiTableViewCell(identifier);
    auto* layout = new QHBoxLayout(cell->contentView());
    layout->addWidget(uiPlainLabel(caption));
    layout->addStretch(1);
    for (QWidget* view : views)
        layout->addWidget(view);
    cell->setSelectionStyle(uiTableViewCellSelectionStyle::None);
    return cell;
}

// Inserting at the current count appends, so segment indexes follow the order of the titles; those
// indexes are what the settings store. Each title gets 60 pixels, which makes the two units 120
// wide and the three currencies 180.
SegmentedControl* makeSegments(const QStringList& titles)
{
    auto* control = new SegmentedControl;
    // Light segments on the white rows, the chosen one filled.
    control->setStyleSheet(QStringLiteral("QToolButton { color: #2f6fd0; background: white;"
                                          " border: 1px solid #2f6fd0; }"
                                          " QToolButton:checked { color: white; background: #2f6fd0; }"));
    for (const QString& title : titles)
        control->insertSegment(title, control->numberOfSegments());
    control->setFixedWidth(60 * int(titles.size()));
    return control;
}

}  // namespace

DesignOptionViewController::DesignOptionViewController() : uiTableViewController(uiTableViewStyle::Grouped) {}

// Defined here rather than in the header, where Design is only declared: releasing the references
// may need the complete types.
DesignOptionViewController::~DesignOptionViewController() = default;

DesignOptionViewController* designOptionViewController()
{
    return new DesignOptionViewController;
}

// Needs printingOptions to be set, since the material update reads it unconditionally. A null
// design is tolerated here and leaves the size text empty and the slider as it is.
void DesignOptionViewController::viewDidLoad()
{
    if (uiNavigationController* stack = navigationController()) {
        uiNavigationItem& item = stack->navigationItem(this);
        item.title = QStringLiteral("Options");
        item.rightBarButtonItem =
            uiBarButtonItem(QStringLiteral("Done"), uiBarButtonStyle::Done, this, [this] { doneClicked(); });
        stack->updateBars();
    }
    // The row views are created when the table asks for its cells, so the reload has to come
    // before the fills. Anything still null at that point is skipped.
    tableView()->reloadData();
    updateMaterialUI();
    updateBboxSizeUI();
    updateBboxSliderUI();
    // When this changes the box's state, the toggled signal runs showBoundingBoxAction(), which
    // stores the value just read once more.
    if (boundingBoxSwitch)
        boundingBoxSwitch->setChecked(Constants::getBBoxSettings());
    if (unitSystemControl)
        unitSystemControl->setSelectedSegmentIndex(Constants::getUnitSettings());
    if (currencyControl)
        currencyControl->setSelectedSegmentIndex(Constants::getCurrencySettings());
}

int DesignOptionViewController::numberOfSectionsInTableView(uiTableView& /*table*/)
{
    return 2;
}

std::optional<QString> DesignOptionViewController::titleForHeaderInSection(uiTableView& /*table*/, int section)
{
    return section == SettingsSection ? QStringLiteral("Settings") : QStringLiteral("3D Printing Parameters");
}

int DesignOptionViewController::numberOfRowsInSection(uiTableView& /*table*/, int section)
{
    return section == SettingsSection ? 3 : 2;
}

std::optional<qreal> DesignOptionViewController::heightForRowAtIndexPath(uiTableView& /*table*/,
                                                                         const uiIndexPath& /*path*/)
{
    return SectionItemPrintingSize::height;
}

// Every row has its own cell identifier and a factory that stores the new views in the members,
// through which the actions and update methods reach them. The values are not set here, so a newly
// made cell stays blank or at its defaults until an update method runs. Since the members are
// QPointers, they turn null when their widgets are deleted.
uiTableViewCell* DesignOptionViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    if (path.section == SettingsSection && path.row == 0) {
        return table.dequeueReusableCellWithIdentifier(QStringLiteral("unitCell"), [this] {
            unitSystemControl = makeSegments({QStringLiteral("in"), QStringLiteral("cm")});
            unitSystemControl->valueChanged = [this](SegmentedControl&) { unitSystemAction(); };
            return makeRow(QStringLiteral("unitCell"), QStringLiteral("Unit System"), {unitSystemControl});
        });
    }
    if (path.section == SettingsSection && path.row == 1) {
        return table.dequeueReusableCellWithIdentifier(QStringLiteral("currencyCell"), [this] {
            currencyControl = makeSegments({QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")});
            currencyControl->valueChanged = [this](SegmentedControl&) { currencyAction(); };
            return makeRow(QStringLiteral("currencyCell"), QStringLiteral("Currency"), {currencyControl});
        });
    }
    // Rows 0 and 1 have returned above, which leaves row 2 of the settings.
    if (path.section == SettingsSection) {
        return table.dequeueReusableCellWithIdentifier(QStringLiteral("boundingBoxCell"), [this] {
            boundingBoxSwitch = new QCheckBox;
            // Passing this as the context ends the connection when the controller is destroyed, so
            // the lambda cannot run on a dead object.
            QObject::connect(boundingBoxSwitch, &QCheckBox::toggled, this, [this] { showBoundingBoxAction(); });
            return makeRow(QStringLiteral("boundingBoxCell"), QStringLiteral("Show Bounding Box"), {boundingBoxSwitch});
        });
    }
    if (path.row == SizeRow) {
        return table.dequeueReusableCellWithIdentifier(QStringLiteral("sizeCell"), [this] {
            bboxSlider = new uiFloatSlider;
            bboxSlider->setMinimumWidth(300);
            bboxSlider->floatValueChanged = [this](float) { bboxSlideAction(); };
            bboxLabel = uiPlainLabel();
            bboxLabelFixed = uiPlainLabel();
            return makeRow(QStringLiteral("sizeCell"), QStringLiteral("Size"), {bboxSlider, bboxLabel, bboxLabelFixed});
        });
    }
    // Only the material row is left at this point.
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("materialCell"), [this] {
        materialLabel = uiPlainLabel();
        materialImage = new QLabel;
        materialImage->setFixedSize(48, 48);
        materialImage->setScaledContents(true);
        return makeRow(QStringLiteral("materialCell"), QStringLiteral("Material"), {materialLabel, materialImage});
    });
    // Assigned outside the factory so that a reused cell is remembered as well as a new one;
    // updateMaterialUI() sets the accessory and selection style through it.
    materialCell = cell;
    return cell;
}

bool DesignOptionViewController::didSelectRowAtIndexPath(uiTableView& /*table*/, const uiIndexPath& path)
{
    // With one material or none there is nothing to choose between, and the tap has no effect.
    if (path.section == PrintSection && path.row == MaterialRow && printingOptions->availableMaterials.size() > 1)
        performSegueWithIdentifier(QStringLiteral("chooseMaterial"), this);
    return true;
}

void DesignOptionViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    uiNavigationController* stack = navigationController();
    // Other identifiers, and a controller that is not on a navigation stack, are left to the base
    // class.
    if (identifier != QLatin1String("chooseMaterial") || !stack) {
        uiTableViewController::performSegueWithIdentifier(identifier, sender);
        return;
    }
    DesignMaterialViewController* list = designMaterialViewController();
    // The list's fields are plain members that do not refresh its table, so the reload comes after
    // they are filled. Setting this as the delegate brings the choice back through
    // designMaterialSelected().
    list->delegate = this;
    list->materials = printingOptions->availableMaterials;
    list->selectedMaterial = printingOptions->orderMaterial;
    stack->pushViewController(list, true);
    list->tableView()->reloadData();
}

void DesignOptionViewController::updateMaterialUI()
{
    const bool choice = printingOptions->availableMaterials.size() != 1;
    if (materialCell) {
        materialCell->setAccessoryType(choice ? uiTableViewCellAccessoryType::DisclosureIndicator
                                              : uiTableViewCellAccessoryType::None);
        materialCell->setSelectionStyle(choice ? uiTableViewCellSelectionStyle::Blue
                                               : uiTableViewCellSelectionStyle::None);
    }
    // The material may be null before one is chosen; the label is then emptied and the picture
    // routine gets the null pointer. A material without a name also shows empty text.
    const OrderMaterial* material = printingOptions->orderMaterial.get();
    if (materialLabel)
        materialLabel->setText(material ? material->name.value_or(QString()) : QString());
    if (materialImage)
        SectionItemPrintingMaterial::showMaterialPicture(*materialImage, material);
}

// Writes the same text into both labels and leaves the slider alone, which lets bboxSlideAction()
// call it while the user is dragging.
void DesignOptionViewController::updateBboxSizeUI()
{
    const QString size = design ? SectionItemPrintingSize::sizeText(*design, *printingOptions, 2) : QString();
    if (bboxLabel)
        bboxLabel->setText(size);
    if (bboxLabelFixed)
        bboxLabelFixed->setText(size);
}

// Does nothing unless the design and all three views exist, because showScale() takes them by
// reference.
void DesignOptionViewController::updateBboxSliderUI()
{
    if (design && bboxSlider && bboxLabel && bboxLabelFixed)
        SectionItemPrintingSize::showScale(*design, *printingOptions, *bboxSlider, *bboxLabel, *bboxLabelFixed);
}

// Called by the material list and needs a design, whose three bounding box sizes go to the options
// along with the new material. The options must be updated first, as the three refreshes read the
// material, size and scale back from them.
void DesignOptionViewController::designMaterialSelected(OrderMaterial& material)
{
    printingOptions->updateMaterial(&material, design->bbox_x, design->bbox_y, design->bbox_z);
    updateMaterialUI();
    updateBboxSizeUI();
    updateBboxSliderUI();
    // Removes the highlight left by the tap that opened the list.
    if (materialCell)
        materialCell->setSelected(false, false);
}

// The slider is the source of the new scale, so only the size text is refreshed and its own
// position is not set again.
void DesignOptionViewController::bboxSlideAction()
{
    printingOptions->scale = double(bboxSlider->floatValue());
    updateBboxSizeUI();
}

void DesignOptionViewController::unitSystemAction()
{
    // Read before the setting is stored: afterwards currentUnit() would answer the new unit, and
    // updateUnit() would be given the same one twice. The slider is refreshed too, since the
    // options may hold different numbers after the change of unit.
    const QString unit = Constants::currentUnit();
    Constants::setUnitSettings(unitSystemControl->selectedSegmentIndex());
    printingOptions->updateUnit(unit, Constants::currentUnit());
    updateBboxSizeUI();
    updateBboxSliderUI();
}

void DesignOptionViewController::showBoundingBoxAction()
{
    Constants::setBboxSettings(boundingBoxSwitch->isChecked());
}

// No row on this screen shows a price, so nothing needs redrawing.
void DesignOptionViewController::currencyAction()
{
    Constants::setCurrencySettings(currencyControl->selectedSegmentIndex());
}

// The options object has been edited in place all along, so this passes on the same object, not a
// copy of the edits. The delegate hears of it before the screen starts to close.
void DesignOptionViewController::doneClicked()
{
    if (delegate)
        delegate->setPrintingOptions(*printingOptions);
    if (uiNavigationController* stack = navigationController())
        stack->dismiss(true);
}
