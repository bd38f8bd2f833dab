// The rows that edit one parameter in place or from a list: text field,
// slider and select, in the stand-in page.
#include "FormTestHost.h"

#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSlider.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemTextField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using formtest::HostWindow;
using formtest::json;

namespace {

/// A scripted operation of index 4 with the one parameter, and `values`
/// (JSON members) as its current values.
QJsonArray scriptWith(const char* parameter, const char* values = "")
{
    // The values become members of the operation next to "__params__", with the comma added only
    // if there are any. As the parameter is pasted between brackets, a caller can also pass
    // several objects separated by commas.
    const QByteArray text = QByteArray(R"([{"class": "ScriptOperation", "temp_id": 4, "__params__": [)") + parameter +
                            "]" + (*values ? QByteArray(", ") + values : QByteArray()) + "}]";
    return json(text.constData()).toArray();
}

template <typename Row>
Row& row(HostWindow& shown, int index = 0)
{
    // A cast to a reference throws if the row has another type, so a wrong row ends the test here
    // instead of handing out a null pointer.
    return dynamic_cast<Row&>(shown.host->sections[0]->item(index));
}

void endEditing(QWidget* field)
{
    // The event is sent straight to the field, so it ends the editing even when the window is not
    // active and the field never had the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

void release(QWidget* view)
{
    // The left button is named as the one that changed, while the set of buttons still held is
    // empty, as it is once the button is up. No press comes first.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), view->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
}

}  // namespace

TEST(SectionItemTextField, MaxlengthCountsTheTextAfterTheChangeWithoutLineBreaks)
{
    struct Case {
        int maxlength, length, replaced;
        const char* replacement;
        bool allowed;
    };
    // The length that counts is length - replaced + replacement without line breaks. 3 - 0 + 3 = 6
    // exceeds 5 and is refused, 5 - 2 + 2 = 5 still fits, "a\nb" adds only 2 and "\n\r" adds
    // nothing. A maxlength of 0 sets no limit.
    const Case cases[] = {
        {5, 3, 0, "abc", false}, {5, 3, 0, "ab", true},    {5, 3, 0, "a\nb", true},
        {5, 5, 2, "xy", true},   {0, 90, 0, "long", true}, {5, 4, 0, "\n\r", true},
    };
    for (const Case& c : cases) {
        SectionItemTextField item("Caption", 0, "str", nullptr);
        item.maxlength = c.maxlength;
        EXPECT_EQ(item.shouldChangeCharacters(c.length, c.replaced, c.replacement), c.allowed)
            << c.maxlength << " " << c.length << " " << c.replaced << " " << c.replacement;
    }

    // The field on show keeps to it: a paste that does not fit is refused whole.
    HostWindow shown;
    shown.host->showOperations(scriptWith(R"({"class": "DesignOperationTextParameter", "maxlength": 5,
                                              "controls": {"value": "t"}})"));
    QLineEdit* field = row<SectionItemTextField>(shown).uiField;
    field->insert("abc");
    // This would make six characters. None of them is taken, not even the two that would fit,
    // which the next insert then adds.
    field->insert("xyz");
    EXPECT_EQ(field->text(), "abc");
    field->insert("xy");
    EXPECT_EQ(field->text(), "abcxy");
}

TEST(SectionItemTextField, EveryEndOfEditingSendsTheTextOrTheStartingOne)
{
    HostWindow shown;
    // The first parameter's value is kept under "t" in the operation. The second has no
    // "controls", so there is no name to send its text under.
    shown.host->showOperations(scriptWith(R"({"class": "DesignOperationTextParameter", "description_en": "Name",
                                              "controls": {"value": "t"}},
                                             {"class": "DesignOperationTextParameter"})",
                                          R"("t": "Ann")"));
    auto& item = row<SectionItemTextField>(shown);
    // The starting value appears only as the placeholder, so an empty field means that nothing was
    // typed.
    EXPECT_EQ(item.uiField->placeholderText(), "Ann");
    EXPECT_TRUE(item.uiField->text().isEmpty()) << "the row does not write its value into the field";

    // Never typed in: the starting text.
    endEditing(item.uiField);
    ASSERT_EQ(shown.host->edits.size(), 1u);
    EXPECT_EQ(shown.host->edits[0].operation, 4);
    // The whole object is compared, so this also shows that a text row adds no "__params__"
    // record, unlike the slider and the select.
    EXPECT_EQ(shown.host->edits[0].dict, (QJsonObject{{"t", "Ann"}}));

    // Typed: the text without its line breaks, and again when unchanged.
    QTest::keyClicks(item.uiField, "Bo");
    // Called directly because a one-line field would not deliver a line break by itself. The row
    // has to drop it, so "Bo" is what gets sent.
    item.textChanged("B\no");
    endEditing(item.uiField);
    endEditing(item.uiField);
    // One edit from before and one for each of the two endings: the row does not hold back an
    // unchanged text.
    ASSERT_EQ(shown.host->edits.size(), 3u);
    EXPECT_EQ(shown.host->edits[1].dict, (QJsonObject{{"t", "Bo"}}));
    EXPECT_EQ(shown.host->edits[2].dict, (QJsonObject{{"t", "Bo"}}));
    EXPECT_TRUE(item.modified());

    // Without controls the row edits but sends nothing.
    auto& loose = row<SectionItemTextField>(shown, 1);
    QTest::keyClicks(loose.uiField, "x");
    endEditing(loose.uiField);
    EXPECT_EQ(shown.host->edits.size(), 3u);
    // Without a name there is no object to send, which is told by an empty optional and not by an
    // empty object.
    EXPECT_EQ(loose.toOpField(), std::nullopt);
}

// Return sends the text once: in the active window (where the focus leaving
// ends the edit too), in one that takes keys without being active, and in a
// graphics scene.
TEST(SectionItemTextField, ReturnSendsTheTextOnceWhereverTheWindowStands)
{
    // In an active window Return could send the text twice, once for the key and once for the
    // focus that leaves after it. Without activation no focus event comes to end the edit, so
    // Return has to do it alone.
    enum Place { inactive, active, inScene };
    for (const Place place : {inactive, active, inScene}) {
        SCOPED_TRACE(place);
        HostWindow shown;
        shown.host->showOperations(scriptWith(R"({"class": "DesignOperationTextParameter", "controls": {"value": "t"}})"));
        QLineEdit* field = row<SectionItemTextField>(shown).uiField;
        QGraphicsScene scene;
        QGraphicsView view(&scene);
        QGraphicsProxyWidget* proxy = nullptr;
        if (place == inScene) {
            // From here on the proxy owns the window, which is nevertheless a member of a local
            // object.
            proxy = scene.addWidget(&shown.window);
            view.show();
        }
        if (place != inactive) {
            // A window inside a scene cannot be made active by the system, so the view that shows
            // the scene is activated in its place.
            QWidget* top = place == inScene ? static_cast<QWidget*>(&view) : &shown.window;
            top->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        }
        field->setFocus();
        // In an inactive window setFocus() only marks the field as the one to get the focus later,
        // so hasFocus() is still false. The key events below are sent to the field itself and
        // arrive all the same.
        ASSERT_EQ(field->hasFocus(), place != inactive);
        QTest::keyClicks(field, "Zoe");
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(shown.host->edits.size(), 1u);
        if (!shown.host->edits.empty()) {
            EXPECT_EQ(shown.host->edits[0].dict, (QJsonObject{{"t", "Zoe"}}));
        }
        EXPECT_FALSE(field->hasFocus());
        // The window stays the test's.
        if (proxy)
            proxy->setWidget(nullptr);
    }
}

TEST(SectionItemTextField, AReusedFieldShowsWhatWasTypedInItsOwnRowOnly)
{
    HostWindow shown;
    shown.host->showOperations(scriptWith(R"({"class": "DesignOperationTextParameter", "controls": {"value": "a"}},
                                             {"class": "DesignOperationTextParameter", "controls": {"value": "b"}})",
                                          R"("a": "start")"));
    auto& typed = row<SectionItemTextField>(shown);
    QTest::keyClicks(typed.uiField, "hello");

    // A new row above takes the first cell put back, the typed row another.
    auto above = std::make_unique<Section>(std::nullopt, 0);
    // The new row stands in a section of its own, inserted in front, which moves the typed row
    // from section 0 to section 1.
    above->addOpDict(json(R"({"class": "WriteTextDesignOperation", "str": "new"})"), shown.host);
    shown.host->sections.insert(shown.host->sections.begin(), std::move(above));
    shown.host->tableView()->reloadData();
    // The field is asked for again at each call, because the reload may give a row another cell
    // and with it another field.
    auto field = [&](int section, int index) {
        return dynamic_cast<SectionItemTextField&>(shown.host->sections[std::size_t(section)]->item(index)).uiField;
    };
    EXPECT_EQ(field(0, 0)->text(), "");
    EXPECT_EQ(field(0, 0)->placeholderText(), "new");
    // The typed text follows its row, and neither the new row nor the untouched neighbour shows
    // it, whichever cells they were given.
    EXPECT_EQ(field(1, 0)->text(), "hello");
    EXPECT_EQ(field(1, 1)->text(), "");
}

TEST(SectionItemSlider, SitsOnItsTrackByTheRangeAndShowsItsValue)
{
    struct Case {
        const char* parameter;
        const char* values;
        int position;  // in thousandths of the track
        const char* text;
    };
    // The position is (value - min) / (max - min): 15 between 10 and 20 gives 500 thousandths, and
    // 12.5 gives 250. A bound given as a text counts as its number and a missing minimum as 0. A
    // missing or unreadable value becomes 0.5, which is 250 on a track from 0 to 2 and 750 on one
    // from -1 to 1.
    const Case cases[] = {
        {R"({"class": "DesignOperationSliderParameter", "min": 10, "max": 20, "controls": {"value": "s"}})",
         R"("s": 15)", 500, "15.00"},
        {R"({"class": "DesignOperationSliderParameter", "min": "10", "max": 20, "controls": {"value": "s"}})",
         R"("s": 12.5)", 250, "12.50"},
        {R"({"class": "DesignOperationSliderParameter", "max": 2, "controls": {"value": "s"}})", "", 250, "0.50"},
        {R"({"class": "DesignOperationSliderParameter", "min": -1, "max": 1, "controls": {"value": "s"}})",
         R"("s": "wrong")", 750, "0.50"},
    };
    for (const Case& c : cases) {
        HostWindow shown;
        shown.host->showOperations(scriptWith(c.parameter, c.values));
        auto& item = row<SectionItemSlider>(shown);
        EXPECT_TRUE(item.slider->isEnabled());
        // Dividing by the slider's own maximum keeps the check independent of how many steps its
        // track has.
        EXPECT_EQ(qRound(double(item.slider->value()) / item.slider->maximum() * 1000), c.position) << c.parameter;
        EXPECT_EQ(item.percentLabel->text(), c.text) << c.parameter;
    }

    // The questionnaire's: a percentage.
    formtest::HostWindow shown;
    auto section = std::make_unique<Section>(std::nullopt, 0);
    // Made from a label and an index, without a parameter, the slider starts at 0.5 and shows a
    // percentage instead of two decimals.
    section->addItem(new SectionItemSlider("Happiness", 2));
    shown.host->sections.push_back(std::move(section));
    shown.host->tableView()->reloadData();
    auto& questionnaire = row<SectionItemSlider>(shown);
    EXPECT_EQ(questionnaire.percentLabel->text(), "50%");
    // The braces make a vector with the one element 9, not nine elements. It stands for an entry
    // already there, behind which the slider has to append its own.
    std::vector<float> params{9};
    questionnaire.setValue(0.25f);
    questionnaire.contributeToParams(params);
    EXPECT_EQ(params, (std::vector<float>{9, 0.25f}));
}

TEST(SectionItemSlider, AReleaseSendsTheValueWithTheParametersRecord)
{
    HostWindow shown;
    shown.host->showOperations(scriptWith(
        R"({"class": "DesignOperationSliderParameter", "min": 10, "max": 20, "controls": {"value": "s", "k": 1}})",
        R"("s": 15)"));
    auto& item = row<SectionItemSlider>(shown);
    // Three quarters of the track from 10 to 20 is 17.5. The multiplication comes first, as 3 / 4
    // alone would be 0 in whole numbers.
    item.slider->setValue(item.slider->maximum() * 3 / 4);
    EXPECT_EQ(item.percentLabel->text(), "17.50");
    EXPECT_TRUE(item.modified());
    EXPECT_TRUE(shown.host->edits.empty()) << "only the end of a drag sends";
    release(item.slider);
    ASSERT_EQ(shown.host->edits.size(), 1u);
    // The extra member "k" of "controls" has to come back in the record, next to the value under
    // its name "s".
    EXPECT_EQ(shown.host->edits[0].dict, json(R"({"s": 17.5, "__params__": [
        {"controls": {"value": "s", "k": 1}, "modified": true}]})")
                                             .toObject());
}

TEST(SectionItemSlider, WithoutARangeItShowsItsValueDisabledAndSendsNothing)
{
    // There is no range either when both bounds are missing or when they are equal. Equal bounds
    // would put a zero under the division that gives the position.
    for (const char* range : {"", R"("min": 3, "max": 3,)"}) {
        HostWindow shown;
        const QByteArray parameter =
            QByteArray(R"({"class": "DesignOperationSliderParameter", )") + range + R"( "controls": {"value": "s"}})";
        shown.host->showOperations(scriptWith(parameter.constData(), R"("s": 7)"));
        auto& item = row<SectionItemSlider>(shown);
        EXPECT_FALSE(item.slider->isEnabled()) << range;
        EXPECT_EQ(item.percentLabel->text(), "7.00") << range;
        // A disabled slider receives no mouse input, so the move and the end of a drag are called
        // directly. The value has to stay at 7, and no edit may go out even then.
        item.slider->setValue(10);
        item.sliderActionDone();
        EXPECT_EQ(item.value(), 7.0f) << range;
        EXPECT_TRUE(shown.host->edits.empty()) << range;
    }
}

TEST(SectionItemSelect, ChoosingFromTheListSendsTheChoiceAndShowsIt)
{
    HostWindow shown;
    // The parameter lists no choices, so the row offers its two built-in ones, "One" and "Two".
    shown.host->showOperations(scriptWith(R"({"class": "DesignOperationSelectParameter", "description_en": "Shape",
                                              "controls": {"value": "v"}})"));
    auto& item = row<SectionItemSelect>(shown);
    EXPECT_EQ(item.type(), SectionItem::Pushed);
    QTest::mouseClick(uiViewWithTag<QLabel>(shown.host->cell(0, 0), 1), Qt::LeftButton);
    EXPECT_EQ(shown.host->segues, QStringList{"configurableToSelectDetail"});

    // The list is taken from the top of the navigation stack. The cast gives null if the click has
    // not opened it.
    auto* list = dynamic_cast<SectionItemSelectDetailViewController*>(shown.navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Shape");
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "One");
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "Two");
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 1})->accessoryType(), uiTableViewCellAccessoryType::None)
        << "no value, no mark";

    QTest::mouseClick(list->tableView()->cellForRowAtIndexPath({0, 1})->textLabel(), Qt::LeftButton);
    ASSERT_EQ(shown.host->edits.size(), 1u);
    EXPECT_EQ(shown.host->edits[0].operation, 4);
    // The value sent is the text "2" and not a number. The record adds the name of the choice,
    // which the row then shows in its cell.
    EXPECT_EQ(shown.host->edits[0].dict, json(R"({"v": "2", "__params__": [
        {"controls": {"value": "v"}, "name": "Two", "modified": true}]})")
                                             .toObject());
    EXPECT_EQ(shown.navigation->topViewController(), shown.host) << "the page closed the list";
    EXPECT_EQ(uiViewWithTag<QLabel>(shown.host->cell(0, 0), 2)->text(), "Two");
    // The row has let go of the list's controller, so it keeps no pointer to a page that has been
    // closed.
    EXPECT_EQ(item.saved_controller, nullptr);
}

TEST(SectionItemSelect, TheListMarksTheRowOfTheValueOnlyAndSkipsBrokenChoices)
{
    HostWindow shown;
    // A usable choice is a pair whose first part is a text. The plain text, the pair with a null
    // name and the array of one are left out, so four of the seven remain.
    shown.host->showOperations(scriptWith(R"({"class": "DesignOperationSelectParameter", "name": "Big",
        "controls": {"value": "v"},
        "choices": [["Small", "s"], ["Big", 2], "broken", [null, "x"], ["Huge"], ["Tall", "t"], ["Tenth", 0.1]]})",
                                          R"("v": 2)"));
    auto& item = row<SectionItemSelect>(shown);
    EXPECT_EQ(uiViewWithTag<QLabel>(shown.host->cell(0, 0), 2)->text(), "Big");
    // Values given as numbers are kept as texts, 2 as "2" and 0.1 as "0.1", without the digits
    // that binary rounding could add.
    EXPECT_EQ(item.choices,
              (std::vector<SectionItemChoice>{{"Small", "s"}, {"Big", "2"}, {"Tall", "t"}, {"Tenth", "0.1"}}));
    item.didSelect({0, 0}, *shown.host);
    auto* list = dynamic_cast<SectionItemSelectDetailViewController*>(shown.navigation->topViewController());
    ASSERT_NE(list, nullptr);
    std::vector<uiTableViewCellAccessoryType> marks;
    for (int i = 0; i < 4; ++i)
        marks.push_back(list->tableView()->cellForRowAtIndexPath({0, i})->accessoryType());
    // The operation holds the number 2 and the choice the text "2", yet they count as equal. Just
    // that row is marked.
    EXPECT_EQ(marks, (std::vector<uiTableViewCellAccessoryType>{
                         uiTableViewCellAccessoryType::None, uiTableViewCellAccessoryType::Checkmark,
                         uiTableViewCellAccessoryType::None, uiTableViewCellAccessoryType::None}));
}
