/*
 * Drives the family editor inside a navigation stack and checks its scale, rotation angle, age and
 * the position of the hand picture. Input arrives in two ways: as synthetic touches sent to the
 * screen, or as direct calls of the gesture handlers, which allow exact factors and angles.
 * Completing hands the delegate, here a recorder, the accumulated scale times 14.414414. The
 * fixture sets the delegate and the button type before it shows a new screen, and the gestures of
 * a test add up on that screen.
 */
#include "Zuvoroda/Classes/UI/Editors/FamilyViewController.h"

#include "EditorsTestSupport.h"
#include "Zuvoroda/Classes/UI/Editors/FamilyHandView.h"

#include <QDateEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace familytest {

// Keeps the reported sizes in order, so a test can check how often completion fired as well as
// what it gave.
struct Recorder : FamilyViewControllerDelegate {
    std::vector<float> sizes;
    void familyViewControllerDidFinishWithHandSize(FamilyViewController&, float size) override
    {
        sizes.push_back(size);
    }
};

}  // namespace familytest

namespace {

constexpr double pi = std::numbers::pi;

}  // namespace

class FamilyViewControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        screen = FamilyViewController::familyViewController();
        screen->setDelegate(&recorder);
        screen->setCompletionButtonType(1);
        navigation = editorstest::showInNavigation(screen);
        hand = screen->familyView();
    }
    // Converting to QRectF first keeps half pixels: a width of 375 gives 187.5, where
    // QRect::center() would give a whole number.
    QPointF middle() const { return QRectF(screen->rect()).center(); }

    // Declared before navigation and so destroyed after it: the delegate given to the screen is
    // still alive while the stack is torn down.
    familytest::Recorder recorder;
    FamilyViewController* screen = nullptr;
    std::unique_ptr<uiNavigationController> navigation;
    FamilyHandView* hand = nullptr;
};

TEST_F(FamilyViewControllerTest, LoadingShowsTheHandAtScaleOneTurnedHalfway)
{
    EXPECT_FALSE(hand->image().isNull());
    EXPECT_FLOAT_EQ(screen->scale(), 1);
    EXPECT_FLOAT_EQ(screen->rotationAngle(), 3.1415927f);
    EXPECT_EQ(screen->age(), 20);
    EXPECT_TRUE(screen->datePicker()->isHidden());
    // With today as the latest date, no birth date in the future can be picked.
    EXPECT_EQ(screen->datePicker()->maximumDate(), QDate::currentDate());
    EXPECT_TRUE(screen->gesturesEnabled());
}

TEST_F(FamilyViewControllerTest, CompletingWithoutAPinchGivesTheFactor)
{
    screen->navigationButtonClicked();
    // Comparing the whole vector also demands exactly one report; at scale 1 the size is the bare
    // factor.
    EXPECT_EQ(recorder.sizes, std::vector<float>{14.414414f});
}

TEST_F(FamilyViewControllerTest, PinchesMultiplyWhateverTurnsAndMovesHappenBetween)
{
    const QPointF m = middle();
    // Spread from 100 to 200 apart: a pinch by 2, while turning a little.
    editorstest::twoFingers(screen, {m - QPointF(50, 0), m + QPointF(50, 0)},
                            {m - QPointF(100, 10), m + QPointF(100, 10)});
    // The fingers end 200 apart across and 20 down, so their spacing is hypot(200, 20) ≈ 201 and
    // the scale about 2.01 rather than 2.
    EXPECT_NEAR(screen->scale(), 2 * std::hypot(200, 20) / 200, 1e-4);
    screen->onRotationGesture(0.7);
    screen->onPanGesture({30, -20});
    // Dividing by the same excess cancels it: 2 × 1.005 × 1.5 / 1.005 = 3, a round value to expect
    // despite the turn and the pan in between.
    screen->onPinchGesture(1.5 / (std::hypot(200, 20) / 200));
    EXPECT_NEAR(screen->scale(), 3, 1e-5);
    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.sizes.size(), 1u);
    EXPECT_NEAR(recorder.sizes[0], 3 * 14.414414f, 1e-4);
    // The picture grew by the same factor.
    EXPECT_NEAR(std::hypot(hand->transform().m11(), hand->transform().m12()), 3, 1e-5);
}

TEST_F(FamilyViewControllerTest, PanningMovesThePictureWithTheFinger)
{
    struct Case {
        const char* what;
        double rotation, pinch;
    };
    const Case cases[] = {
        {"untouched", 0, 1},
        {"a quarter turn", pi / 2, 1},
        {"a quarter turn back, scaled", -pi / 2, 2.5},
        {"turned and shrunk", 2.2, 0.4},
    };
    for (const Case& c : cases) {
        // Turns and pinches accumulate, so each case starts from a new screen.
        auto* fresh = FamilyViewController::familyViewController();
        auto stack = editorstest::showInNavigation(fresh);
        fresh->onRotationGesture(c.rotation);
        fresh->onPinchGesture(c.pinch);
        const QPointF before = fresh->familyView()->center();
        // The offset must come out unchanged in view coordinates; applied along the picture's own
        // axes, a quarter turn would swap the 12 and the 7.
        fresh->onPanGesture({12, -7});
        const QPointF moved = fresh->familyView()->center() - before;
        EXPECT_NEAR(moved.x(), 12, 1e-4) << c.what;
        EXPECT_NEAR(moved.y(), -7, 1e-4) << c.what;
    }
}

TEST_F(FamilyViewControllerTest, FingersTurnAndMoveThePicture)
{
    const QPointF m = middle();
    // Two fingers turned a quarter about the middle.
    const QList<QPointF> start{m - QPointF(80, 0), m + QPointF(80, 0)};
    QTest::touchEvent(screen, editorstest::touchDevice()).press(0, start[0].toPoint()).press(1, start[1].toPoint());
    for (int step = 1; step <= 6; ++step) {
        // Six steps of 15° carry the fingers round at a constant 160 apart, so the scale should
        // stay 1. Rounding the positions to whole pixels is why 0.02 is allowed below.
        const double angle = pi / 2 * step / 6;
        const QPointF half(80 * std::cos(angle), 80 * std::sin(angle));
        QTest::touchEvent(screen, editorstest::touchDevice())
            .move(0, (m - half).toPoint())
            .move(1, (m + half).toPoint());
    }
    QTest::touchEvent(screen, editorstest::touchDevice())
        .release(0, (m - QPointF(0, 80)).toPoint())
        .release(1, (m + QPointF(0, 80)).toPoint());
    // The picture starts at π, so a quarter turn ends at 3π/2 ≈ 4.712.
    EXPECT_NEAR(screen->rotationAngle(), pi + pi / 2, 0.02);
    EXPECT_NEAR(screen->scale(), 1, 0.02);

    // Then one finger drags by (60, 40): the picture follows.
    const QPointF before = hand->center();
    editorstest::drag(screen, {m, m + QPointF(20, 10), m + QPointF(60, 40)});
    const QPointF moved = hand->center() - before;
    EXPECT_NEAR(moved.x(), 60, 0.5);
    EXPECT_NEAR(moved.y(), 40, 0.5);
}

TEST_F(FamilyViewControllerTest, ATwistJoinsARunningPinch)
{
    const QPointF m = middle();
    // Spread first, then turn a quarter while spreading on.
    const QPointF a(60, 0), b(120, 0), c(0, 180);
    // The offsets count from the middle, so the spacing goes 120, 240, 360: twice, then 1.5 times
    // together with the quarter turn. Being whole numbers, they round alike for both fingers,
    // which keeps the ratios exact.
    QTest::touchEvent(screen, editorstest::touchDevice()).press(0, (m - a).toPoint()).press(1, (m + a).toPoint());
    QTest::touchEvent(screen, editorstest::touchDevice()).move(0, (m - b).toPoint()).move(1, (m + b).toPoint());
    QTest::touchEvent(screen, editorstest::touchDevice()).move(0, (m - c).toPoint()).move(1, (m + c).toPoint());
    QTest::touchEvent(screen, editorstest::touchDevice()).release(0, (m - c).toPoint()).release(1, (m + c).toPoint());
    EXPECT_NEAR(screen->scale(), 3, 1e-4);
    EXPECT_NEAR(screen->rotationAngle(), pi + pi / 2, 1e-4);
}

TEST_F(FamilyViewControllerTest, TheAgeCountsWholeYears)
{
    struct Case {
        QDate birth, today;
        int years;
    };
    // A year counts from the birthday itself: 10 May gives 26 and 9 May still 25, as does 30
    // April, whose higher day number must not outweigh the earlier month. For a birth on 29
    // February the year is complete by 1 March.
    const Case cases[] = {
        {{2000, 5, 10}, {2026, 5, 10}, 26}, {{2000, 5, 10}, {2026, 5, 9}, 25}, {{2000, 5, 10}, {2026, 4, 30}, 25},
        {{2000, 2, 29}, {2026, 3, 1}, 26},  {{2026, 1, 1}, {2026, 12, 15}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FamilyViewController::yearsBetween(c.birth, c.today), c.years) << c.birth.toString().toStdString();
    // Counting back from the current date keeps the expected 7 independent of the day the test
    // runs on.
    screen->onAgeValueChanged(QDate::currentDate().addYears(-7));
    EXPECT_EQ(screen->age(), 7);
}

TEST_F(FamilyViewControllerTest, Picture)
{
    screen->onPinchGesture(0.8);
    screen->onRotationGesture(0.3);
    screen->onPanGesture({-40, 30});
    editorstest::savePicture(*navigation, "familyEditor");
    const QImage shown = hand->grab().toImage();
    // Skin where the moved hand's palm now is, white far from it.
    EXPECT_NE(shown.pixelColor(hand->center().toPoint()), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::white));
}
