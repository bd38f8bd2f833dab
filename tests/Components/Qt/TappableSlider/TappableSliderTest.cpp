/*
 * Drives a slider 400 pixels wide with synthetic mouse and touch events and compares what it tells
 * its delegate, and the value it ends at, with exact expectations. The fixture shows the window,
 * and a recording delegate turns each callback into one report, so a test compares a whole ordered
 * list at once. A position maps to a value as x / 400, which makes the expected numbers easy to
 * derive.
 */
#include "Components/Qt/TappableSlider/TappableSlider.h"

#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct SliderReport {
    std::string kind;
    double value;
    int tag;
    bool operator==(const SliderReport&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SliderReport& report)
{
    return out << report.kind << "(" << report.value << ", " << report.tag << ")";
}

// Deleted by one test while the slider still lives; the slider's delegate pointer is then expected
// to read null.
class RecordingOwner : public QObject, public TappableSliderDelegate {
public:
    // This callback carries no value, so 0 is recorded in its place.
    void setControlFromPropertyForViewWithTag(int tag) override { reports.push_back({"property", 0, tag}); }
    void sliderTouchesBeganWithValue(double value, int tag) override { reports.push_back({"began", value, tag}); }
    void sliderTouchesMovedWithValue(double value, int tag) override { reports.push_back({"moved", value, tag}); }
    void sliderTouchesEndedWithValue(double value, int tag) override { reports.push_back({"ended", value, tag}); }
    std::vector<SliderReport> reports;
};

// One 400-point slider filling the top of its window, tagged 7.
class TappableSliderTest : public testing::Test {
protected:
    TappableSliderTest()
    {
        window.resize(400, 100);
        slider->setGeometry(0, 0, 400, 34);
        slider->setTag(7);
        slider->setSliderDelegate(owner.get());
        window.show();
    }

    // The slider sits at the window's origin, so one point serves both the mouse events sent to
    // the slider and the touch events sent to the window. 17 is half its height of 34.
    QPoint at(int x) const { return {x, 17}; }

    // Declared first and so destroyed last: the owner goes before the window, which then deletes
    // the slider as its child.
    QWidget window;
    TappableSlider* slider = new TappableSlider(&window);
    std::unique_ptr<RecordingOwner> owner = std::make_unique<RecordingOwner>();
    std::unique_ptr<QPointingDevice> screen{QTest::createTouchDevice()};
};

TEST_F(TappableSliderTest, APressJumpsToItsShareOfTheWidthClampedToTheRange)
{
    const struct {
        int x;
        float value;
    } cases[] = {{0, 0}, {100, 0.25f}, {400, 1}, {460, 1}, {-30, 0}};
    for (const auto& c : cases) {
        owner->reports.clear();
        // No case expects 0.5, so a press that left the value alone would fail. The reports were
        // cleared just before, so the exact list below also shows that setValue() itself reports
        // nothing.
        slider->setValue(0.5f);
        QTest::mousePress(slider, Qt::LeftButton, {}, at(c.x));
        EXPECT_EQ(slider->value(), c.value) << c.x;
        EXPECT_TRUE(slider->touchesStarted());
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at(c.x));
        EXPECT_FALSE(slider->touchesStarted());
        EXPECT_EQ(owner->reports, (std::vector<SliderReport>{{"began", c.value, 7}, {"ended", c.value, 7}})) << c.x;
    }
}

TEST_F(TappableSliderTest, MovesReportTheValueBeforeTheMoveAndTheEndTheLastOne)
{
    // A mouse drag and a one-finger drag are the same touch to the owner.
    const std::vector<SliderReport> expected = {
        {"began", 0.25, 7}, {"moved", 0.25, 7}, {"moved", 0.5, 7}, {"ended", 0.75, 7}};

    // The press at 100 sets 0.25 and reports it. The move to 200 reports 0.25 and sets 0.5, the
    // move to 300 reports 0.5 and sets 0.75, and the release reports 0.75.
    QTest::mousePress(slider, Qt::LeftButton, {}, at(100));
    QTest::mouseMove(slider, at(200));
    QTest::mouseMove(slider, at(300));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(300));
    EXPECT_EQ(owner->reports, expected) << "mouse";

    owner->reports.clear();
    // Each statement sends one event, because the temporary sequence commits when it is destroyed.
    // The point keeps id 1 throughout, which makes the events one finger's drag.
    QTest::touchEvent(&window, screen.get()).press(1, at(100));
    QTest::touchEvent(&window, screen.get()).move(1, at(200));
    QTest::touchEvent(&window, screen.get()).move(1, at(300));
    QTest::touchEvent(&window, screen.get()).release(1, at(300));
    EXPECT_EQ(owner->reports, expected) << "touch";
    EXPECT_EQ(slider->value(), 0.75f);
    EXPECT_FALSE(slider->touchesStarted());
}

TEST_F(TappableSliderTest, ATouchOfTwoFingersNeitherMovesTheThumbNorReports)
{
    slider->setValue(0.5f);
    // Followed singly, the fingers would set 0.25 or 0.75, then 0.375 or 0.875. None of these is
    // 0.5, so following either one would show in the value.
    QTest::touchEvent(&window, screen.get()).press(1, at(100)).press(2, at(300));
    QTest::touchEvent(&window, screen.get()).move(1, at(150)).move(2, at(350));
    QTest::touchEvent(&window, screen.get()).release(1, at(150)).release(2, at(350));
    EXPECT_EQ(slider->value(), 0.5f);
    EXPECT_FALSE(slider->touchesStarted());
    EXPECT_TRUE(owner->reports.empty());
}

TEST_F(TappableSliderTest, WithItsOwnerGoneTheThumbStillMovesAndNothingIsSent)
{
    // Under the address sanitizer a call to the deleted owner would fail.
    owner.reset();
    EXPECT_EQ(slider->sliderDelegate(), nullptr);
    QTest::mousePress(slider, Qt::LeftButton, {}, at(100));
    QTest::mouseMove(slider, at(200));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at(200));
    EXPECT_EQ(slider->value(), 0.5f);
}

TEST_F(TappableSliderTest, ABoundPropertyIsHandedToTheOwnerOnceByTag)
{
    // The slider is made its own property delegate before the property is set, so the setting can
    // reach it and be passed on to the owner with tag 7.
    uiViewPty::setPtyDelegate(slider, slider);
    uiViewPty::setPty(slider, std::make_shared<akProperty>(nullptr));
    EXPECT_EQ(owner->reports, (std::vector<SliderReport>{{"property", 0, 7}}));
}

TEST_F(TappableSliderTest, AnAnimatedValueIsTheSliderValueAtOnce)
{
    slider->setValue(2.0f, true);
    EXPECT_EQ(slider->value(), 1.0f) << "clamped, and not waiting for the thumb";
    slider->setValue(0.3f, true);
    EXPECT_EQ(slider->value(), 0.3f);
}

}  // namespace
