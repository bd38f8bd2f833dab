// The questionnaire's rows: typed numbers in the client's units, the unit
// switch and the answers of a question.
#include "FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemAnswer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemInput.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemUnitSystem.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>

#include <gtest/gtest.h>

using formtest::HostWindow;

// Settings of its own; a page showing one section of the rows added.
class QuestionnaireTest : public zuvorodatest::ClientTest {
protected:
    // Each call appends a new section, so the rows of a test's first call are found in section 0.
    void show(std::initializer_list<SectionItem*> items)
    {
        shown.host->sections.push_back(std::make_unique<Section>(std::nullopt, 0, items));
        shown.host->tableView()->reloadData();
    }
    HostWindow shown;
};

namespace {

// These are both the values of the unit setting and the positions of the segments in the unit
// switch.
constexpr int imperial = 0, metric = 1;

}  // namespace

TEST_F(QuestionnaireTest, TypedNumbersBecomeTheirShareOfTheRatioAtMostOne)
{
    // The stored value is the number in centimetres or kilograms divided by the ratio, held to 1
    // at most. 5 feet 10 inches is 70 * 2.54 = 177.8, and 177.8 / 210 = 0.84667; 250 / 210 would
    // be 1.19 and becomes 1. There is no lower bound, so -20 / 10 stays -2, and an empty field
    // counts as 0.
    struct Case {
        int units;
        int inputType;
        float ratio;
        const char* main;
        const char* feet;
        float stored;
    };
    const Case cases[] = {
        {imperial, SectionItemInput::Height, 210, "10", "5", 0.84667f},
        {metric, SectionItemInput::Height, 210, "250", "", 1.0f},
        {imperial, SectionItemInput::Weight, 200, "150", "", 0.34019f},
        {metric, SectionItemInput::Weight, 100, "68", "", 0.68f},
        {metric, SectionItemInput::Number, 100, "42", "", 0.42f},
        {imperial, SectionItemInput::Number, 10, "", "", 0.0f},
        {metric, SectionItemInput::Number, 10, "-20", "", -2.0f},
    };
    for (const Case& c : cases) {
        Constants::setUnitSettings(c.units);
        // The last argument is a position counted from one: 2 writes params[1].
        auto* input = new SectionItemInput("Height", c.inputType, c.ratio, "number", 2);
        show({input});
        input->mainField->setText(c.main);
        // An input need not have a second field, so it is checked before use.
        if (input->secondField)
            input->secondField->setText(c.feet);
        // Starting from 0.5 shows that the row replaces its own value instead of adding to it, and
        // leaves its neighbours alone.
        std::vector<float> params{0.5f, 0.5f, 0.5f};
        input->contributeToParams(params);
        EXPECT_NEAR(params[1], c.stored, 1e-5) << c.units << " " << c.inputType << " " << c.main;
        EXPECT_EQ(params[0], 0.5f);
        EXPECT_EQ(params[2], 0.5f);
        shown.host->sections.clear();
    }
}

TEST_F(QuestionnaireTest, FieldsFollowTheUnitsAndTheSwitchChangesThem)
{
    Constants::setUnitSettings(imperial);
    auto* units = new SectionItemUnitSystem;
    auto* height = new SectionItemInput("Height", SectionItemInput::Height, 210, "", 1);
    auto* weight = new SectionItemInput("Weight", SectionItemInput::Weight, 200, "", 2);
    auto* number = new SectionItemInput("Age", SectionItemInput::Number, 100, "years", 3);
    show({units, height, weight, number});
    EXPECT_TRUE(height->modified());
    EXPECT_EQ(height->mainField->placeholderText(), "inches");
    EXPECT_EQ(height->secondField->placeholderText(), "feet");
    EXPECT_TRUE(height->secondField->isVisible());
    EXPECT_EQ(weight->mainField->placeholderText(), "pounds");
    EXPECT_EQ(number->mainField->placeholderText(), "years");

    auto* segments = uiViewWithTag<QTabBar>(shown.host->cell(0, 0), 2);
    EXPECT_EQ(segments->currentIndex(), imperial);
    // Changing the segment stores the setting and updates the rows already shown; the test does
    // not reload the table.
    segments->setCurrentIndex(metric);
    EXPECT_EQ(Constants::getUnitSettings(), metric);
    EXPECT_TRUE(units->modified());
    EXPECT_EQ(height->mainField->placeholderText(), "cm");
    EXPECT_FALSE(height->secondField->isVisible());
    // The feet have no use in centimetres, so their field is disabled as well as hidden.
    EXPECT_FALSE(height->secondField->isEnabled());
    EXPECT_EQ(weight->mainField->placeholderText(), "kg");
}

TEST_F(QuestionnaireTest, OnlyWholeNumbersPassAndTheFeetAreCheckedFirst)
{
    struct Case {
        const char* text;
        bool whole;
    };
    // An empty text is no number, but 0 is accepted.
    const Case cases[] = {{"12", true}, {"12.5", false}, {"", false}, {"12a", false}, {"0", true}};
    for (const Case& c : cases) {
        QLineEdit field(c.text);
        EXPECT_EQ(SectionItemInput::validateNumber(&field), c.whole) << c.text;
    }

    Constants::setUnitSettings(imperial);
    auto* height = new SectionItemInput("Height", SectionItemInput::Height, 210, "", 1);
    show({height});
    height->mainField->setText("x");
    height->secondField->setText("5.5");
    QWidget* alert = height->validate();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Validation fail");
    EXPECT_EQ(static_cast<QMessageBox*>(alert)->text(), "Please input a valid natural number");
    // Takes the alert away, so the empty result at the end proves that the valid input raised
    // none.
    takeAlerts();

    height->secondField->setText("5");
    height->mainField->setText("10");
    EXPECT_EQ(height->validate(), nullptr);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(QuestionnaireTest, OneAnswerOfAGroupIsCheckedAndAddsItsScore)
{
    auto group = std::make_unique<Section>(std::nullopt, 0);
    // Each answer gets a pointer to its group, through which it can reach the others. The group is
    // later moved into the host by its unique_ptr, so its address stays the same and the pointers
    // hold.
    auto* first = new SectionItemAnswer("Red", group.get(), {1, 2, 3, 4, 5}, "1");
    auto* second = new SectionItemAnswer("Blue", group.get(), {0.5f, 0, 0, 0, -1}, "2");
    group->addItem(first);
    group->addItem(second);

    QWidget* alert = second->validate();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(static_cast<QMessageBox*>(alert)->text(), "Please give an answer");
    takeAlerts();

    first->check();
    second->check();
    EXPECT_FALSE(first->checked);
    EXPECT_TRUE(second->checked);
    // The unchecked answer passes too, because validation asks whether the group has an answer,
    // not whether this row is it.
    EXPECT_EQ(first->validate(), nullptr);

    std::vector<float> params(11, 1.0f);
    first->contributeToParams(params);
    EXPECT_EQ(params, std::vector<float>(11, 1.0f)) << "an unchecked answer adds nothing";
    second->contributeToParams(params);
    // The scores are added from the end backwards: the first, 0.5, goes to index 10 and gives 1.5,
    // and the fifth, -1, goes to index 6 and gives 0.
    EXPECT_EQ(params, (std::vector<float>{1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1.5f}));
    // A list that is too short is grown to 11 values before the scores are added.
    std::vector<float> fewer;
    second->contributeToParams(fewer);
    EXPECT_EQ(fewer.size(), 11u);

    shown.host->sections.push_back(std::move(group));
    shown.host->tableView()->reloadData();
    // The answer was checked before its cell existed, so the mark comes from the row's own state
    // when the cell is filled.
    EXPECT_EQ(shown.host->cell(0, 1)->accessoryType(), uiTableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(shown.host->cell(0, 0)->accessoryType(), uiTableViewCellAccessoryType::None);
    EXPECT_EQ(uiViewWithTag<QLabel>(shown.host->cell(0, 1), 2)->text(), "2");
}
