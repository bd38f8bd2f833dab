// Pictures of every simple row kind and of the choice list, in the
// stand-in page on the virtual display, saved under the build folder's
// "pictures" to be looked at.
#include "FormTestHost.h"

#include "WebServer/akTestWaitFor.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemAnswer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemButton.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesignRows.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemInput.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemUnitSystem.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

using formtest::HostWindow;
using formtest::json;

namespace {

/// A picture that is more than a blank window: several colours.
bool showsSomething(const QString& path)
{
    const QImage picture(path);
    // A file that is missing or cannot be read gives a null image, so a failed save also counts as
    // showing nothing.
    if (picture.isNull())
        return false;
    // Every seventh pixel in both directions is enough: a picture 700 wide and 700 high needs
    // 10000 lookups instead of 490000.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7)
            colours.insert(picture.pixel(x, y));
    // Plain text on a flat background already gives some shades from smoothed edges, so a handful
    // of colours is not taken as proof.
    return colours.size() > 8;
}

}  // namespace

// Builds three sections, one from operations and two by hand, takes a picture of the top and of
// the end, then opens the choice list from its row. The checks only tell that something was drawn;
// whether it looks right is left to a person.
TEST(FormPictures, EveryRowKindAndTheChoiceList)
{
    HostWindow shown;
    // These operations make rows 0 to 3 of the first section: the engraving, the slider with a
    // range, the slider without one, and the select row. The value 15 lies halfway between 10 and
    // 20, and "b" stands for the choice "Round".
    shown.host->showOperations(json(R"([
        {"class": "WriteTextDesignOperation", "temp_id": 1, "description_en": "Engraving", "str": "Ann"},
        {"class": "ScriptOperation", "temp_id": 2, "s": 15, "v": "b", "__params__": [
          {"class": "DesignOperationSliderParameter", "description_en": "Height", "min": 10, "max": 20,
           "controls": {"value": "s"}, "optional": true, "price": "$2.00"},
          {"class": "DesignOperationSliderParameter", "description_en": "No range", "controls": {"value": "s"}},
          {"class": "DesignOperationSelectParameter", "description_en": "Shape", "name": "Round",
           "choices": [["Square", "a"], ["Round", "b"]], "controls": {"value": "v"}, "optional": true}]}])")
                                   .toArray());
    // One design is shared by the three rows below through counted references.
    vx::Reference<Design> design = new Design;
    design->rating = 3.5f;
    auto page = std::make_unique<Section>(QStringLiteral("Design"), 6);
    page->addItem(new SectionItemCustomize(design, nullptr));
    page->addItem(new SectionItemShare(design, nullptr));
    page->addItem(new SectionItemRate(design, nullptr));
    page->addItem(new SectionItemButton("Buy", nullptr, "buyButtonClicked"));
    auto* deleteButton = new SectionItemButton("Delete", nullptr, "deleteButtonClicked");
    deleteButton->destructive = true;
    page->addItem(deleteButton);
    // The same button as above but switched off, so both looks can be compared in one picture.
    auto* disabled = new SectionItemButton("Buy", nullptr, "buyButtonClicked");
    disabled->enabled = false;
    page->addItem(disabled);
    shown.host->sections.push_back(std::move(page));
    auto questions = std::make_unique<Section>(QStringLiteral("Questionnaire"), 0);
    auto* units = new SectionItemUnitSystem;
    units->label = "Units";
    questions->addItem(units);
    questions->addItem(new SectionItemInput("Age", SectionItemInput::Number, 100, "years", 1));
    questions->addItem(new SectionItemInput("Height", SectionItemInput::Height, 210, "", 2));
    // The answers keep to the section they are given by plain pointer. Moving the unique_ptr into
    // the page later does not move the Section itself, so that address stays good.
    auto* answer = new SectionItemAnswer("Red", questions.get(), {}, "1.");
    answer->check();
    questions->addItem(answer);
    questions->addItem(new SectionItemAnswer("Blue", questions.get(), {}, "2."));
    shown.host->sections.push_back(std::move(questions));
    // Two sections were added behind the table's back, so it must read them before it can draw or
    // scroll to them.
    shown.host->tableView()->reloadData();
    EXPECT_TRUE(showsSomething(shown.savePicture("formRows")));
    // Section 2, row 4 is the answer "Blue", the last row of all: units, age, height and "Red"
    // come before it.
    shown.host->tableView()->scrollToRowAtIndexPath({2, 4}, uiTableViewScrollPosition::Bottom, false);
    EXPECT_TRUE(showsSomething(shown.savePicture("formRowsEnd")));

    // Row 3 is the select row "Shape"; its didSelect() is called directly, with the page as the
    // second argument.
    shown.host->sections[0]->item(3).didSelect({0, 3}, *shown.host);
    QWidget* list = shown.navigation->topViewController();
    // The list slides in from the side. Waiting for x to reach 0 keeps the picture from catching
    // it halfway.
    ASSERT_TRUE(webtest::waitFor([list] { return list->isVisible() && list->x() == 0; })) << "slid in";
    EXPECT_TRUE(showsSomething(shown.savePicture("formChoiceList")));
}
