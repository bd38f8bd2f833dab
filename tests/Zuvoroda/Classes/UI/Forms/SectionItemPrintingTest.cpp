/*
 * Exercises the form rows and screens through which a design's print size and material are chosen.
 * They share one PrintingOptions object: the size row and the unit switch change its scale, and
 * choosing a material replaces orderMaterial and may lower the scale to what that material allows.
 * The fixture prepares a 10 x 5 x 2.5 design with three materials, and a recorder stands in for
 * the delegates that hear of changes. The unit setting is global, so it is set anew before each
 * test.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemPrinting.h"
#include "Zuvoroda/Classes/UI/Forms/DesignMaterialViewController.h"
#include "Zuvoroda/Classes/UI/Forms/DesignOptionViewController.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"
#include "Zuvoroda/Classes/UI/Forms/FormItemsTestSupport.h"
#include "Zuvoroda/Classes/UI/Forms/uiFloatSlider.h"
#include "Zuvoroda/Client/Constants.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmapCache>
#include <QTest>

#include <gtest/gtest.h>

// Makes a material whose limit is the same along all three axes, so the design's longest side
// alone decides the greatest scale.
static vx::Reference<OrderMaterial> material(int identifier, const char* name, double limit)
{
    vx::Reference<OrderMaterial> made = new OrderMaterial;
    made->identifier = identifier;
    made->name = QString(name);
    made->max_x = made->max_y = made->max_z = limit;
    return made;
}

// One recorder for three delegate interfaces, so a single object can be handed to the size row,
// the material row and the option screen.
struct PrintingTold : SectionItemPrintingSizeDelegate, SectionItemPrintingMaterialDelegate, DesignOptionDelegate {
    std::vector<float> scales;
    std::vector<OrderMaterial*> materials;
    int optionsSet = 0;
    void designDidModifyScale(Design&, float scale) override { scales.push_back(scale); }
    void designDidModifyMaterial(Design&, OrderMaterial& chosen) override { materials.push_back(&chosen); }
    void setPrintingOptions(PrintingOptions&) override { ++optionsSet; }
};

class SectionItemPrintingTest : public formitemstest::FormItemsTest {
protected:
    void SetUp() override
    {
        FormItemsTest::SetUp();
        Constants::setUnitSettings(1);
        design = new Design;
        design->bbox_x = 10;
        design->bbox_y = 5;
        design->bbox_z = 2.5;
        design->printingOptions->scale = 1;
        // With a longest side of 10, these limits allow scales up to 50 / 10 = 5 for plastic, 10 /
        // 10 = 1 for steel and 100 / 10 = 10 for glass. The tests below rely on steel being the
        // tight one.
        design->printingOptions->availableMaterials = {material(1, "Plastic", 50), material(2, "Steel", 10),
                                                       material(3, "Glass", 100)};
        design->printingOptions->orderMaterial = design->printingOptions->availableMaterials[0];
    }

    /// A stack in the window, `screen` pushed over its first screen.
    uiNavigationController* pushed(QWidget* screen)
    {
        // The empty first screen gives the stack something to fall back to when the pushed screen
        // closes itself.
        auto* stack = new uiNavigationController(new QWidget, window.get());
        window->layout()->addWidget(stack);
        stack->show();
        stack->pushViewController(screen, false);
        return stack;
    }

    vx::Reference<Design> design;
    PrintingTold told;
};

TEST_F(SectionItemPrintingTest, SizeTextsInTheCurrentUnit)
{
    // The text is each side times the scale, with the unit as a mere suffix: at scale 0.5 the 10
    // becomes 5.00in, with no conversion between inches and centimetres.
    const struct {
        int unit;
        double scale;
        int decimals;
        const char* text;
    } cases[] = {
        {1, 1, 1, "10.0cm x 5.0cm x 2.5cm"},
        {1, 1, 2, "10.00cm x 5.00cm x 2.50cm"},
        {0, 0.5, 2, "5.00in x 2.50in x 1.25in"},
        {1, 2, 1, "20.0cm x 10.0cm x 5.0cm"},
    };
    for (const auto& c : cases) {
        Constants::setUnitSettings(c.unit);
        design->printingOptions->scale = c.scale;
        EXPECT_EQ(SectionItemPrintingSize::sizeText(*design, *design->printingOptions, c.decimals), c.text);
    }
    // One missing side is enough to leave the whole text empty.
    design->bbox_z.reset();
    EXPECT_EQ(SectionItemPrintingSize::sizeText(*design, *design->printingOptions, 1), QString());
}

TEST_F(SectionItemPrintingTest, SizeRowSlidesTheScaleAndTellsThePageWhenTheDragEnds)
{
    formitemstest::RowsPage& rows = showPage();
    rows.add(new SectionItemPrintingSize(*design, &told));
    uiTableViewCell* cell = rows.cell(0);
    // The row's parts are found by tag: 1 is the size text beside the slider, 2 the slider and 3
    // the text shown in their place when the size is fixed.
    auto* slider = uiViewWithTag<uiFloatSlider>(cell, 2);
    auto* size = uiViewWithTag<QLabel>(cell, 1);
    ASSERT_TRUE(slider && size);
    EXPECT_EQ(cell->height(), 63);
    EXPECT_EQ(size->text(), "10.0cm x 5.0cm x 2.5cm");
    EXPECT_TRUE(slider->isVisible());
    EXPECT_FALSE(uiViewWithTag<QLabel>(cell, 3)->isVisible());
    EXPECT_FLOAT_EQ(slider->maximumValue(), 5) << "the plastic's 50 cm over the longest 10";
    EXPECT_FLOAT_EQ(slider->floatValue(), 1);
    savePicture("printSizeRow");

    // Marking the slider as held makes the next value change part of a drag, and letting go ends
    // it. The scale and the text follow during the drag, but the delegate is told just once, at
    // the end.
    slider->setSliderDown(true);
    // The slider works in whole steps over a range up to the maximum scale, so two fifths of the
    // steps give 2/5 * 5 = 2.0.
    slider->setValue(uiFloatSlider::steps * 2 / 5);
    EXPECT_EQ(design->printingOptions->scale, 2.0);
    // The text has two decimals while dragging but one when the row is filled, as the checks
    // before and after this show.
    EXPECT_EQ(size->text(), "20.00cm x 10.00cm x 5.00cm");
    EXPECT_TRUE(told.scales.empty()) << "only the end of the drag tells";
    slider->setSliderDown(false);
    EXPECT_EQ(told.scales, std::vector<float>{2.0f});

    design->printingOptions->hasConstraint = true;
    rows.tableView()->reloadData();
    // The cell is fetched again after the reload, and not reused from before it.
    cell = rows.cell(0);
    EXPECT_FALSE(uiViewWithTag<uiFloatSlider>(cell, 2)->isVisible());
    EXPECT_FALSE(uiViewWithTag<QLabel>(cell, 1)->isVisible());
    EXPECT_TRUE(uiViewWithTag<QLabel>(cell, 3)->isVisible());
    EXPECT_EQ(uiViewWithTag<QLabel>(cell, 3)->text(), "20.0cm x 10.0cm x 5.0cm");
}

TEST_F(SectionItemPrintingTest, MaterialRowOpensTheListOnlyWithAChoice)
{
    formitemstest::RowsPage& rows = showPage();
    auto* item = rows.add(new SectionItemPrintingMaterial(*design, &told));
    EXPECT_EQ(item->type(), SectionItem::Pushed);
    uiTableViewCell* cell = rows.cell(0);
    EXPECT_EQ(uiViewWithTag<QLabel>(cell, 1)->text(), "Plastic");
    EXPECT_EQ(cell->accessoryType(), uiTableViewCellAccessoryType::DisclosureIndicator);
    savePicture("printMaterialRow");
    rows.tap(0);
    ASSERT_EQ(rows.segues.size(), 1u);
    EXPECT_EQ(rows.segues[0].identifier, "chooseMaterial");

    // Choosing steel, whose limit is below the scale's, lowers the scale.
    design->printingOptions->scale = 3;
    // The greatest scale for steel is 10 / 10 = 1, so 3 is cut to 1. The delegate hears of the new
    // material once.
    item->designMaterialSelected(*design->printingOptions->availableMaterials[1]);
    EXPECT_EQ(design->printingOptions->orderMaterial->name, "Steel");
    EXPECT_EQ(design->printingOptions->scale, 1);
    ASSERT_EQ(told.materials.size(), 1u);

    // With a single material left there is nothing to choose: the row loses its arrow, its
    // selection and its black text, and a tap adds no segue to the one recorded above.
    design->printingOptions->availableMaterials = {design->printingOptions->orderMaterial};
    rows.tableView()->reloadData();
    cell = rows.cell(0);
    EXPECT_EQ(cell->accessoryType(), uiTableViewCellAccessoryType::None);
    EXPECT_EQ(cell->selectionStyle(), uiTableViewCellSelectionStyle::None);
    EXPECT_NE(uiViewWithTag<QLabel>(cell, 1)->palette().color(QPalette::WindowText), QColor(Qt::black));
    rows.tap(0);
    EXPECT_EQ(rows.segues.size(), 1u) << "no list for one material";
}

TEST_F(SectionItemPrintingTest, MaterialListHasAHeadingAndChoosesByRow)
{
    auto* list = designMaterialViewController();
    uiNavigationController* stack = pushed(list);
    list->materials = design->printingOptions->availableMaterials;
    // A separate object with another name but the identifier of the glass, so the check mark can
    // only come from comparing identifiers.
    list->selectedMaterial = material(3, "Glass copy", 100);
    struct Chosen : DesignMaterialViewControllerDelegate {
        std::vector<QString> names;
        void designMaterialSelected(OrderMaterial& chosen) override { names.push_back(*chosen.name); }
    } chosen;
    list->delegate = &chosen;
    // The materials were set after the list was pushed, so the table has to be told to read them.
    list->tableView()->reloadData();
    uiTableView& table = *list->tableView();
    // Three materials and the heading in row 0, so a material's place in the list is its row less
    // one.
    ASSERT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_EQ(uiViewWithTag<QLabel>(table.cellForRowAtIndexPath({0, 0}), 1)->text(), "Choose Material");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->selectionStyle(), uiTableViewCellSelectionStyle::None);
    const std::vector<uiTableViewCellAccessoryType> marks = {uiTableViewCellAccessoryType::None,
                                                             uiTableViewCellAccessoryType::None,
                                                             uiTableViewCellAccessoryType::Checkmark};
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(table.cellForRowAtIndexPath({0, row})->accessoryType(), marks[size_t(row - 1)])
            << "by identifier: row " << row;
    savePicture("materialList");

    list->didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_TRUE(chosen.names.empty());
    EXPECT_EQ(stack->topViewController(), list);
    // Row 2 is the material at index 1, steel. The delegate is told and the list then leaves the
    // stack, whereas the heading's tap did neither.
    list->didSelectRowAtIndexPath(table, {0, 2});
    EXPECT_EQ(chosen.names, std::vector<QString>{"Steel"});
    EXPECT_NE(stack->topViewController(), list) << "the list closed itself";
}

// The most materials a design's information brings: rows made as they come
// into view, each showing the one plastic picture, read once, whatever Qt
// drops from its own cache of pictures meanwhile.
TEST_F(SectionItemPrintingTest, AMaterialListMakesTheRowsInViewThatShareTheResourcePicture)
{
    auto* list = designMaterialViewController();
    pushed(list);
    for (int identifier = 1; identifier <= 256; ++identifier)
        list->materials.append(material(identifier, "Plastic", 50));
    list->tableView()->reloadData();
    uiTableView& table = *list->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 257);
    // Far fewer cells than the 257 rows may exist. The count is repeated after scrolling to the
    // end, to show that cells do not pile up on the way.
    EXPECT_LT(table.findChildren<QWidget*>("uiTableViewCell").size(), 40);
    // Copies of a pixmap share its cache key, while a picture read again gets a new one, so equal
    // keys show that the rows share one loaded picture.
    const qint64 plastic = uiViewWithTag<QLabel>(table.cellForRowAtIndexPath({0, 1}), 2)->pixmap().cacheKey();
    // Steps of 15 from row 1 land exactly on the last row, 256.
    for (int row = 1; row <= 256; row += 15) {
        // Emptied before each scroll, so a row that leaned on Qt's cache would have to load the
        // picture again and show another key.
        QPixmapCache::clear();
        table.scrollToRowAtIndexPath({0, row}, uiTableViewScrollPosition::Top, false);
        EXPECT_EQ(uiViewWithTag<QLabel>(table.cellForRowAtIndexPath({0, row}), 2)->pixmap().cacheKey(), plastic)
            << row;
    }
    EXPECT_LT(table.findChildren<QWidget*>("uiTableViewCell").size(), 40);
}

TEST_F(SectionItemPrintingTest, OptionScreenSwitchesUnitsAndHandsItsOptionsWhenDone)
{
    Constants::setUnitSettings(0);
    design->printingOptions->scale = 0.5;
    auto* options = designOptionViewController();
    options->design = design;
    // The screen works on the design's own options object, so its changes can be read from the
    // design before it is done.
    options->printingOptions = design->printingOptions;
    options->delegate = &told;
    auto* stack = new uiNavigationController(options);
    stack->present(window.get(), false);
    options->viewDidLoad();
    ASSERT_TRUE(options->bboxLabel && options->unitSystemControl && options->materialLabel);
    EXPECT_EQ(options->bboxLabel->text(), "5.00in x 2.50in x 1.25in");
    EXPECT_EQ(options->unitSystemControl->selectedSegmentIndex(), 0);
    EXPECT_EQ(options->materialLabel->text(), "Plastic");
    savePicture("optionScreen");

    options->unitSystemControl->setSelectedSegmentIndex(1);
    // The action is called by hand after the segment is set. It keeps the physical size by scaling
    // the number: 0.5 * 2.54 = 1.27, so 10 becomes 12.70cm and 5 becomes 6.35cm.
    options->unitSystemAction();
    EXPECT_EQ(Constants::getUnitSettings(), 1);
    EXPECT_DOUBLE_EQ(*design->printingOptions->scale, 0.5 * 2.54);
    // The last side is 2.5 * 1.27 = 3.175, a tie at two decimals, so the text is compared only up
    // to 3.1.
    EXPECT_TRUE(options->bboxLabel->text().startsWith("12.70cm x 6.35cm x 3.1"))
        << options->bboxLabel->text().toStdString();
    EXPECT_EQ(options->bboxLabelFixed->text(), options->bboxLabel->text());

    options->currencyControl->setSelectedSegmentIndex(2);
    options->currencyAction();
    EXPECT_EQ(Constants::getCurrencySettings(), 2);
    // Set to the opposite of the stored setting, because a check box signals nothing when its
    // state does not change.
    options->boundingBoxSwitch->setChecked(!Constants::getBBoxSettings());
    EXPECT_EQ(Constants::getBBoxSettings(), options->boundingBoxSwitch->isChecked());

    // The material row pushes the list, which answers the screen.
    options->didSelectRowAtIndexPath(
        *options->tableView(), {DesignOptionViewController::PrintSection, DesignOptionViewController::MaterialRow});
    auto* list = dynamic_cast<DesignMaterialViewController*>(stack->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->materials.size(), 3);
    // Steel allows a scale of 1 at most, so the 1.27 left by the unit switch is lowered as well.
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 2});
    EXPECT_EQ(options->materialLabel->text(), "Steel");
    EXPECT_LE(*design->printingOptions->scale, 1.0);

    options->doneClicked();
    EXPECT_EQ(told.optionsSet, 1);
}
