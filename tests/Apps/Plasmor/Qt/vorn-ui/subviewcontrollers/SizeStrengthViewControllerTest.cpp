/*
 * Checks how the size and strength sliders and the symmetry button exchange values with the
 * session. A revealed blade binds its sliders to the shown properties when updateProperties is
 * posted; a tap then writes through that binding at once, while a drag is passed on in coarse
 * steps and completed at its end. Symmetry is tied to one session property of its own, read when
 * the blade is built.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/SizeStrengthViewController.h"

#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"
#include "vornPanelsTestSupport.h"

#include <QTest>

namespace {

using panelstest::PanelsTest;

// The blade, revealed, bound to the wax brush's properties.
class SizeStrengthTest : public PanelsTest {
protected:
    // The blade is revealed before the post because a concealed one ignores it, and the properties
    // are shown first so that the post finds them.
    SizeStrengthTest()
    {
        blade.show();
        blade.bladeWasRevealed();
        showProperties({"ak.tools.WaxBrush.size", "ak.tools.WaxBrush.strength"});
        akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    }

    // The value's share of its property's range, the same scale the sliders use.
    static double fractionOf(const char* name) { return session(name)->doubleValueFraction(); }

    SizeStrengthViewController blade;
};

TEST_F(SizeStrengthTest, ATapSetsTheToolsSizeToItsShareOfTheRange)
{
    TappableSlider* size = blade.sizeSlider();
    // Multiplying before dividing keeps the integer arithmetic from turning 3 / 4 into 0.
    const QPoint threeQuarters(size->width() * 3 / 4, size->height() / 2);
    QTest::mousePress(size, Qt::LeftButton, {}, threeQuarters);
    const std::unique_ptr<akProperty> waxSize = session("ak.tools.WaxBrush.size");
    // The share is mapped onto the property's own range: one from 0 to 2 would give 1.5.
    EXPECT_NEAR(waxSize->doubleValue(),
                waxSize->doubleValueMin() + 0.75 * (waxSize->doubleValueMax() - waxSize->doubleValueMin()), 1e-6)
        << "at once, before the release";
    QTest::mouseRelease(size, Qt::LeftButton, {}, threeQuarters);

    // The sliders show their property's share of its range, and follow the
    // tool: the same blade serves the paint room.
    EXPECT_FLOAT_EQ(size->value(), 0.75f);
    EXPECT_FLOAT_EQ(blade.opacitySlider()->value(), float(fractionOf("ak.tools.WaxBrush.strength")));
    showProperties({"ak.tools.PaintBrush.size", "ak.tools.PaintBrush.strength", "ak.tools.PaintBrush.color"});
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    EXPECT_EQ(uiViewPty::pty(size)->name(), QStringLiteral("ak.tools.PaintBrush.size"));
    EXPECT_FLOAT_EQ(size->value(), float(fractionOf("ak.tools.PaintBrush.size")));

    // Concealed, the blade no longer follows.
    blade.bladeWasConcealed();
    showProperties({"ak.tools.WaxBrush.size"});
    akNotificationCenter::defaultCenter().post(QStringLiteral("updateProperties"));
    EXPECT_EQ(uiViewPty::pty(size)->name(), QStringLiteral("ak.tools.PaintBrush.size"));
}

// A move is passed on only when it is more than 0.1 from the last value sent. From 0.50, the moves
// 0.55 and 0.58 are held back and 0.62 goes through; 0.65 is then only 0.03 away and waits for the
// end of the drag, which sends the final value whatever the distance.
TEST_F(SizeStrengthTest, ADragReachesTheEngineInStepsOfMoreThanATenth)
{
    const struct {
        const char* what;
        std::vector<double> moves;
        double end;
        std::vector<double> seen;  // the engine's fraction after each move, then at the end
    } drags[] = {
        {"a small drag", {0.52, 0.55}, 0.55, {0.50, 0.50, 0.55}},
        {"a longer one", {0.55, 0.58, 0.62, 0.65}, 0.65, {0.50, 0.50, 0.62, 0.62, 0.65}},
        {"back down", {0.45, 0.38, 0.30}, 0.30, {0.50, 0.38, 0.38, 0.30}},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.what);
        std::vector<double> seen;
        // The start writes its value too: the drag before ended elsewhere, yet 0.50 is expected
        // after the first small move.
        blade.sliderTouchesBeganWithValue(0.5, SizeStrengthViewController::kStrengthTag);
        for (const double move : drag.moves) {
            blade.sliderTouchesMovedWithValue(move, SizeStrengthViewController::kStrengthTag);
            seen.push_back(fractionOf("ak.tools.WaxBrush.strength"));
        }
        blade.sliderTouchesEndedWithValue(drag.end, SizeStrengthViewController::kStrengthTag);
        seen.push_back(fractionOf("ak.tools.WaxBrush.strength"));
        // Equal lengths are required before the loop indexes both lists.
        ASSERT_EQ(seen.size(), drag.seen.size());
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], drag.seen[i], 1e-6) << i;
    }
}

TEST_F(SizeStrengthTest, SymmetryFollowsTheSessionPropertyBothWays)
{
    // The property is fetched anew on each call, so a check sees the session's present value.
    const auto symmetry = [] { return session("ak.sculpt.symmetry")->boolValue(); };
    ASSERT_TRUE(symmetry()) << "the property file's default";
    EXPECT_TRUE(blade.symmetryButton()->isSelected()) << "shown on loading";

    QTest::mouseClick(blade.symmetryButton(), Qt::LeftButton);
    EXPECT_FALSE(blade.symmetryButton()->isSelected());
    EXPECT_FALSE(symmetry());
    // The argument is the sender, and any control but the symmetry button leaves the property as
    // it was.
    blade.toggleSymmetry(blade.sizeSlider());
    EXPECT_FALSE(symmetry()) << "only the toggle's own taps count";
    QTest::mouseClick(blade.symmetryButton(), Qt::LeftButton);
    EXPECT_TRUE(symmetry());

    // Set before the second blade is built, which shows that the button takes its state in
    // construction, with no reveal or update.
    session("ak.sculpt.symmetry")->setBool(false);
    SizeStrengthViewController loaded;
    EXPECT_FALSE(loaded.symmetryButton()->isSelected());
}

}  // namespace
