// The questionnaire editor: its question tables, the rows of each lane, the
// lane choice, validation, the result and its bar chart.
#include "Zuvoroda/Classes/UI/Forms/NameSizeViewController.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Forms/RoduRevData.h"
#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemAnswer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemInput.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSlider.h"
#include "Zuvoroda/Client/Constants.h"
#include "Zuvoroda/Client/zuvorodaClientTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// What one answer adds to its category. Fourteen questions at 1/14 each keep a category's sum at 1
// or below, and rounding to float in the same way as the table allows the exact comparisons below.
constexpr float share = float(1.0 / 14);

/// The visible alert with that title; none without.
QMessageBox* alertTitled(const QString& title)
{
    // A box that has been closed but not yet deleted is still listed among the top-level widgets,
    // hence the visibility test.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->windowTitle() == title)
            return box;
    return nullptr;
}

// ASSERT and FAIL leave only this function: the calling test is marked as failed but goes on. They
// also require it to return void.
void press(QMessageBox* alert, const QString& button)
{
    ASSERT_NE(alert, nullptr);
    for (QAbstractButton* candidate : alert->buttons())
        if (candidate->text() == button) {
            candidate->click();
            // Deferred deletes normally wait for the event loop, which the tests do not enter
            // here; this carries them out at once. The box and its buttons may be gone afterwards,
            // so the loop must not go on.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return;
        }
    FAIL() << "no button " << button.toStdString();
}

}  // namespace

// What the delegate was handed, completion by completion.
struct Finished {
    std::vector<float> values;
    QImage image;
};

class NameSizeRecorder : public NameSizeViewControllerDelegate {
public:
    void nameSizeViewControllerDidFinishWithValues(NameSizeViewController&, const std::vector<float>& values,
                                                   const QImage& image) override
    {
        finished.push_back({values, image});
    }
    // One entry per completion, so an empty list means that no result was handed out. The entries
    // are copies, and an earlier one stays as it was after the next completion.
    std::vector<Finished> finished;
};

TEST(RoduRevData, TablesHoldEveryQuestionWithItsLettersAndScores)
{
    // Each question's answers A to D: category and geek points.
    const char* const table[14] = {"L2 G1 C0 R0", "R0 L0 C1 G2", "C1 R2 G0 L0", "C2 R1 L0 G0", "R1 G1 L0 C0",
                                   "G0 C0 R1 L0", "L2 G1 R1 C0", "C0 G0 L0 R1", "L2 G0 C1 R0", "G0 C0 R0 L0",
                                   "L0 R1 C1 G2", "R0 L2 G1 C0", "R0 G0 C0 L2", "L0 C0 G1 R0"};
    const std::vector<QString>& titles = RoduRevData::sections();
    const std::vector<QString>& answers = RoduRevData::answers();
    const std::vector<RoduRevScore>& scores = RoduRevData::scores();
    ASSERT_EQ(titles.size(), 14u);
    // Each question takes eight strings, a letter and a text for each of A to D, so 14 * 8 = 112.
    // The scores have one entry per answer, 14 * 4 = 56.
    ASSERT_EQ(answers.size(), 112u);
    ASSERT_EQ(scores.size(), 56u);
    EXPECT_EQ(titles[0], "I have named a pet or child");
    EXPECT_EQ(titles[10], "I have never been (but I would love to !)");
    EXPECT_EQ(titles[13], QString::fromUtf8("The end of the world is coming\u2026 :"));
    EXPECT_EQ(answers[1], "after a scientist, inventor, or technical term");
    // The text of an answer is at 8 * question + 2 * answer + 1, counting from zero: 8 * 3 + 2 * 3
    // + 1 = 31 is answer D of the fourth question.
    EXPECT_EQ(answers[8 * 3 + 2 * 3 + 1], "in a cottage by the sea");
    EXPECT_EQ(answers[8 * 12 + 2 * 2 + 1], "almost exactly what you are today");
    EXPECT_EQ(answers[8 * 2 + 2 * 3 + 1], "spent more than $200 for a skirt (or a shirt) and never wear it");

    int highestGeekPoints = 0;
    for (int i = 0; i < 14; ++i) {
        const QStringList marks = QString(table[i]).split(' ');
        int highest = 0;
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(answers[std::size_t(8 * i + 2 * j)], QString(QChar('A' + j)));
            EXPECT_FALSE(answers[std::size_t(8 * i + 2 * j + 1)].isEmpty());
            const RoduRevScore& score = scores[std::size_t(4 * i + j)];
            // A mark such as "L2" splits into the category letter L and 2 geek points.
            const QChar category = marks[j][0];
            const int points = marks[j].mid(1).toInt();
            highest = std::max(highest, points);
            // An answer counts for exactly one of the four categories; the other three must be 0.
            EXPECT_EQ(score.glitter, category == 'G' ? share : 0) << i << j;
            EXPECT_EQ(score.reason, category == 'R' ? share : 0) << i << j;
            EXPECT_EQ(score.classicism, category == 'C' ? share : 0) << i << j;
            EXPECT_EQ(score.love, category == 'L' ? share : 0) << i << j;
            EXPECT_EQ(score.geekscore, float(points / 22.0)) << i << j;
        }
        highestGeekPoints += highest;
    }
    // Taking the best answer of every question gives 2+2+2+2+1+1+2+1+2+0+2+2+2+1 = 22, which is
    // why points are divided by 22: the geekscore then reaches 1 at most. A change to the points
    // in the table has to keep this sum or change the divisor too.
    EXPECT_EQ(highestGeekPoints, 22) << "the summed geekscore could pass 1";
    EXPECT_EQ(&RoduRevData::scores(), &scores) << "built once";
}

TEST(RoduRevData, EachLaneBuildsItsRowsInOrder)
{
    struct Input {
        const char* caption;
        int type;
        float ratio;
        const char* placeHolder;
        int parameter;
    };
    // In row order, which is not parameter order: height comes second but is parameter 3, and
    // followers come before tweets but are parameter 5. Parameters count from 1, so parameter 3
    // ends up in values[2].
    const Input inputs[] = {
        {"What\u2019s your age ?", SectionItemInput::Number, 100, "years", 1},
        {"What\u2019s your height ?", SectionItemInput::Height, 210, "", 3},
        {"What\u2019s your weight ?", SectionItemInput::Weight, 200, "", 2},
        {"How many followers have you got on Twitter ?", SectionItemInput::Number, 1000000, "count", 5},
        {"How many tweets did you post ?", SectionItemInput::Number, 1000000, "count", 4},
        {"How many friends do you have on Facebook ?", SectionItemInput::Number, 5000, "friends", 6},
    };
    // Shared by the three section builders, which all start with the same six rows. An ASSERT in
    // here ends the lambda only, not the test.
    auto expectCommon = [&](const Section& section) {
        EXPECT_EQ(section.label, QString("Tell us about you"));
        EXPECT_EQ(section.sectionId, 0);
        for (int row = 0; row < 6; ++row) {
            const auto* input = dynamic_cast<const SectionItemInput*>(&section.item(row));
            ASSERT_NE(input, nullptr) << row;
            EXPECT_EQ(input->label, QString::fromUtf8(inputs[row].caption));
            EXPECT_EQ(input->inputType, inputs[row].type);
            EXPECT_EQ(input->ratio, inputs[row].ratio);
            EXPECT_EQ(input->placeHolder, inputs[row].placeHolder);
            EXPECT_EQ(input->forParameter, inputs[row].parameter);
        }
    };

    const auto common = RoduRevData::commonSection();
    ASSERT_EQ(common.size(), 1u);
    ASSERT_EQ(common[0]->nbItems(), 6);
    expectCommon(*common[0]);

    const auto fast = RoduRevData::fastLaneSections();
    ASSERT_EQ(fast.size(), 1u);
    ASSERT_EQ(fast[0]->nbItems(), 11);
    expectCommon(*fast[0]);
    const char* const sliders[] = {"Geekscore", "Classicism", "Reason", "Love", "Glitter"};
    for (int k = 0; k < 5; ++k) {
        // The sliders follow the six common rows, and their parameters 7 to 11 follow those of the
        // inputs.
        const auto* slider = dynamic_cast<SectionItemSlider*>(&fast[0]->item(6 + k));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->label, sliders[k]);
        EXPECT_EQ(slider->forParameter, 7 + k);
    }

    const auto discovery = RoduRevData::discoveryLaneSections();
    // The common section and one section per question, so question section i has its title at
    // sections()[i - 1].
    ASSERT_EQ(discovery.size(), 15u);
    expectCommon(*discovery[0]);
    for (std::size_t i = 1; i < discovery.size(); ++i) {
        const Section& question = *discovery[i];
        EXPECT_EQ(question.label, RoduRevData::sections()[i - 1]);
        EXPECT_EQ(question.sectionId, 0);
        ASSERT_EQ(question.nbItems(), 4);
        for (int j = 0; j < 4; ++j) {
            const auto* answer = dynamic_cast<const SectionItemAnswer*>(&question.item(j));
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(answer->num, QString(QChar('A' + j)));
            EXPECT_EQ(answer->label, RoduRevData::answers()[8 * (i - 1) + 2 * std::size_t(j) + 1]);
            EXPECT_EQ(answer->section, &question);
            EXPECT_FALSE(answer->checked);
        }
    }
    // The first result is still held here, so its address cannot be given to the new section and
    // make the two look alike.
    EXPECT_NE(RoduRevData::commonSection()[0].get(), common[0].get()) << "fresh rows on every call";
}

TEST(NameSizeChart, BarsStandOnTheBottomEdgeFifteenApart)
{
    NameSizeViewController* screen = NameSizeViewController::nameSizeViewController();
    const QImage zeros = screen->drawHistogram();
    // Eleven bars at 15 pixels each make the width of 165. A new controller starts with all values
    // at zero.
    EXPECT_EQ(zeros.size(), QSize(165, 100));
    bool anyInk = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 165; ++x)
            anyInk = anyInk || qAlpha(zeros.pixel(x, y)) != 0;
    EXPECT_FALSE(anyInk) << "eleven zeros draw nothing";

    screen->setParameters({1, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0.1f});
    const QImage chart = screen->drawHistogram();
    struct Case {
        int x, y;
        bool ink;
    };
    // Bar k covers x from 15k to 15k + 9, followed by a gap of 5. Its height is its value times
    // 100, measured from the bottom: 0.5 starts at y = 50, so (15, 50) is ink and (20, 49) is not,
    // and the last bar, 0.1 at x = 150, starts at y = 90.
    const Case cases[] = {
        {0, 0, true},   {9, 99, true},   {10, 99, false}, {14, 50, false}, {15, 50, true},  {20, 49, false},
        {30, 75, true}, {35, 74, false}, {49, 99, false}, {150, 90, true}, {159, 95, true}, {155, 89, false},
    };
    for (const Case& c : cases) {
        const QRgb pixel = chart.pixel(c.x, c.y);
        // Compares the whole pixel, so a half-transparent or smoothed edge would fail too.
        EXPECT_EQ(pixel, c.ink ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0)) << c.x << "," << c.y;
    }
    // This screen was never given to a navigation controller, so the test has to delete it.
    delete screen;
}

// The editor on a stack in a tablet window, with metric units.
class NameSizeTest : public zuvorodatest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Constants::setUnitSettings(1);
        screen->setDelegate(&recorder);
        screen->setCompletionButtonType(1);
        window.resize(768, 1024);
        window.show();
        // Presenting brings up the lane question, so the units, the delegate and the button type
        // are set before it.
        navigation->present(&window, false);
    }
    void TearDown() override
    {
        // Happens while the window and the recorder, the screen's delegate, still exist, as
        // members outlive TearDown.
        delete navigation;
        ClientTest::TearDown();
    }

    void chooseLane(const QString& button)
    {
        QMessageBox* alert = alertTitled("Choose your lane");
        ASSERT_NE(alert, nullptr);
        press(alert, button);
    }
    SectionItem& item(int section, int row) const { return screen->sections()[std::size_t(section)]->item(row); }
    // Takes the six numbers in row order: age, height, weight, followers, tweets, friends. The
    // cast holds because both lanes begin with these six input rows.
    void typeNumbers(const std::vector<const char*>& numbers)
    {
        for (int row = 0; row < 6; ++row)
            static_cast<SectionItemInput&>(item(0, row)).mainField->setText(numbers[std::size_t(row)]);
    }
    // Calls the selection handler directly, so rows scrolled out of sight can be tapped as well.
    void tap(int section, int row) { screen->didSelectRowAtIndexPath(*screen->tableView(), {section, row}); }

    QWidget window;
    NameSizeViewController* screen = NameSizeViewController::nameSizeViewController();
    // Uses screen, so it must stay declared after it: members are initialised in the order of
    // declaration.
    uiNavigationController* navigation = new uiNavigationController(screen);
    NameSizeRecorder recorder;
};

TEST_F(NameSizeTest, TheLaneIsAskedOnceAndItsAnswerFillsTheTable)
{
    EXPECT_EQ(navigation->navigationItem(screen).title, "Your data");
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    ASSERT_NE(navigation->navigationItem(screen).rightBarButtonItem, nullptr);
    EXPECT_EQ(navigation->navigationItem(screen).rightBarButtonItem->text(), "Done");

    QMessageBox* alert = alertTitled("Choose your lane");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Do you know everything about you? Take the fast lane!\n\n"
                             "Would you like to learn more about yourself? Take the discovery lane!");
    ASSERT_EQ(alert->buttons().size(), 2);
    // Buttons are told apart by text because their order in a message box depends on the
    // platform's style.
    for (QAbstractButton* button : alert->buttons())
        EXPECT_EQ(alert->buttonRole(button),
                  button->text() == "Fast Lane" ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    chooseLane("Fast Lane");
    EXPECT_EQ(screen->lane(), NameSizeViewController::FastLane);
    EXPECT_EQ(uiTag(screen->tableView()), 1);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 1);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 11);

    screen->hide();
    screen->show();
    EXPECT_EQ(alertTitled("Choose your lane"), nullptr) << "once per load";

    // The same lane again keeps what was typed; the other lane starts anew.
    typeNumbers({"1", "2", "3", "4", "5", "6"});
    // Calls the handler as a click would: index 0 is the fast lane and index 1 the discovery lane.
    screen->alertViewClickedButtonAtIndex(0);
    EXPECT_EQ(static_cast<SectionItemInput&>(item(0, 0)).mainField->text(), "1");
    screen->alertViewClickedButtonAtIndex(1);
    EXPECT_EQ(screen->lane(), NameSizeViewController::DiscoveryLane);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 15);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(static_cast<SectionItemInput&>(item(0, row)).mainField->text(), "") << "a reused cell's text";
}

TEST_F(NameSizeTest, TheFastLaneGivesTheNumbersAndTheSlidersAtOneHalf)
{
    chooseLane("Fast Lane");
    // Age, height, weight, followers, tweets, friends; the height twice its
    // ratio counts as 1.
    typeNumbers({"42", "420", "80", "250000", "1000", "500"});
    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.finished.size(), 1u);
    // In parameter order, each number divided by its row's ratio: age 42 / 100, weight 80 / 200,
    // height 420 / 210 = 2 cut to 1, tweets 1000 / 1000000, followers 250000 / 1000000, friends
    // 500 / 5000. The five untouched sliders follow at 0.5.
    const std::vector<float> expected{0.42f, 0.4f, 1.0f, 0.001f, 0.25f, 0.1f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    ASSERT_EQ(recorder.finished[0].values.size(), 11u);
    for (std::size_t k = 0; k < 11; ++k)
        EXPECT_NEAR(recorder.finished[0].values[k], expected[k], 1e-6) << k;
    EXPECT_EQ(screen->parameters(), recorder.finished[0].values);
    EXPECT_EQ(recorder.finished[0].image, screen->drawHistogram());
    EXPECT_EQ(recorder.finished[0].image.size(), QSize(165, 100));

    // A second completion recomputes from the rows as they stand.
    static_cast<SectionItemSlider&>(item(0, 10)).setValue(1);
    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.finished.size(), 2u);
    // Row 10 is the Glitter slider with parameter 11, hence values[10]. The geekscore at index 6
    // must not move with it.
    EXPECT_EQ(recorder.finished[1].values[10], 1.0f);
    EXPECT_EQ(recorder.finished[1].values[6], 0.5f);
}

TEST_F(NameSizeTest, TheDiscoveryLaneSumsTheCheckedAnswers)
{
    chooseLane("Discovery Lane");
    typeNumbers({"30", "170", "60", "10", "10", "10"});
    // Starts at 1 because section 0 holds the personal data; question n is section n.
    for (int question = 1; question <= 14; ++question)
        tap(question, 1);
    // A second answer of a question replaces the first.
    for (int question = 1; question <= 14; ++question)
        tap(question, 0);
    EXPECT_FALSE(static_cast<SectionItemAnswer&>(item(1, 1)).checked);
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath({1, 0})->accessoryType(),
              uiTableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath({1, 1})->accessoryType(), uiTableViewCellAccessoryType::None);

    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.finished.size(), 1u);
    const std::vector<float>& values = recorder.finished[0].values;
    EXPECT_NEAR(values[0], 0.3f, 1e-6);
    // Answer A of every question, the first column of the score table: its points
    // 2+0+1+2+1+0+2+0+2+0+0+0+0+0 make 10 of 22. The same column has three C, four R, five L and
    // two G, which together account for all fourteen questions.
    EXPECT_NEAR(values[6], 10.0 / 22, 1e-6) << "geekscore";
    EXPECT_NEAR(values[7], 3.0 / 14, 1e-6) << "classicism";
    EXPECT_NEAR(values[8], 4.0 / 14, 1e-6) << "reason";
    EXPECT_NEAR(values[9], 5.0 / 14, 1e-6) << "love";
    EXPECT_NEAR(values[10], 2.0 / 14, 1e-6) << "glitter";
}

TEST_F(NameSizeTest, AnInvalidRowBlocksTheResultAndIsScrolledTo)
{
    chooseLane("Discovery Lane");
    struct Case {
        const char* age;
        int unanswered;  // the question left open; 0 for none
        const char* message;
        int topSection;
    };
    const Case cases[] = {
        {"", 0, "Please input a valid natural number", 0},
        {"4x", 0, "Please input a valid natural number", 0},
        {"40", 12, "Please give an answer", 12},
    };
    for (const Case& c : cases) {
        typeNumbers({c.age, "170", "60", "10", "10", "10"});
        for (int question = 1; question <= 14; ++question)
            if (question != c.unanswered)
                tap(question, 2);
        // Away from where the row should come.
        QScrollBar* bar = screen->tableView()->verticalScrollBar();
        bar->setValue(c.topSection == 0 ? bar->maximum() : 0);
        screen->navigationButtonClicked();
        EXPECT_TRUE(recorder.finished.empty()) << c.age;
        ASSERT_NE(screen->validationAlert(), nullptr) << c.age;
        const std::vector<zuvorodatest::Alert> alerts = takeAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "Validation fail");
        EXPECT_EQ(alerts[0].message, c.message);
        // The row at the top, under its section's header.
        const uiTableViewCell* row = screen->tableView()->cellForRowAtIndexPath({c.topSection, 0});
        // Without room to scroll, the position checks below would prove nothing.
        ASSERT_GT(bar->maximum(), 0);
        const int offset = row->y() - bar->value();
        EXPECT_GE(offset, 0) << c.age;
        // Less than one row's height below the top leaves space for the section header. A row near
        // the end of the table may not get that far up, so a bar at its maximum is accepted as
        // well.
        EXPECT_TRUE(offset < row->height() || bar->value() == bar->maximum()) << c.age << ": the row is at " << offset;
        EXPECT_EQ(bar->value() == 0, c.topSection == 0) << c.age;
        // Switching to the fast lane and back builds fresh rows, as choosing the current lane
        // would keep them. Without it question 12 would still be answered from the earlier cases
        // and the last case would not be blocked.
        screen->alertViewClickedButtonAtIndex(0);
        screen->alertViewClickedButtonAtIndex(1);
    }
}

// Pictures of both lanes and of the chart, saved under the build folder's
// "pictures" to be looked at.
TEST(FormPictures, TheQuestionnaireLanesAndChart)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    for (const QString& lane : {QStringLiteral("Fast Lane"), QStringLiteral("Discovery Lane")}) {
        QWidget window;
        window.resize(768, 1024);
        window.show();
        NameSizeViewController* screen = NameSizeViewController::nameSizeViewController();
        screen->setCompletionButtonType(2);
        auto* navigation = new uiNavigationController(screen);
        navigation->present(&window, false);
        // Both passes write to the same file, so the picture from the second one remains.
        alertTitled("Choose your lane")->grab().save(folder + QStringLiteral("/questionnaireLaneAlert.png"));
        press(alertTitled("Choose your lane"), lane);
        auto& age = static_cast<SectionItemInput&>(screen->sections()[0]->item(0));
        age.mainField->setText("42");
        if (screen->lane() == NameSizeViewController::DiscoveryLane) {
            // Checks answer C of the first question and scrolls to that question, so that the
            // picture shows a checkmark.
            screen->didSelectRowAtIndexPath(*screen->tableView(), {1, 2});
            screen->tableView()->scrollToRowAtIndexPath({1, 0}, uiTableViewScrollPosition::Top, false);
        }
        const QString name =
            screen->lane() == NameSizeViewController::FastLane ? "questionnaireFastLane" : "questionnaireDiscoveryLane";
        const QImage picture = window.grab().toImage();
        EXPECT_TRUE(picture.save(folder + "/" + name + ".png"));
        // Has to come before the end of the pass, where the window it was presented in is
        // destroyed.
        delete navigation;
    }
    NameSizeViewController* screen = NameSizeViewController::nameSizeViewController();
    screen->setParameters({0.42f, 0.4f, 1, 0.001f, 0.25f, 0.1f, 0.5f, 0.3f, 0.7f, 0.9f, 0.2f});
    const QImage chart = screen->drawHistogram();
    EXPECT_TRUE(chart.save(folder + QStringLiteral("/questionnaireChart.png")));
    delete screen;
}
