/*
 * Checks the drawing surface and the geometry behind it with exact coordinates. Touches add points
 * between two fixed corners, smoothCurve() halves that curve and mirrors it into a closed figure,
 * and reset() starts over. The static helpers for crossings, loops and simplifying work on plain
 * points and are tested on their own. Sizes are set before initialize(), since the corners depend
 * on them.
 */
#include "Zuvoroda/Classes/UI/Editors/CurveView.h"

#include "EditorsTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

using Points = QList<QPointF>;

namespace {

/// A surface 400 wide and 600 high: the square spans y 100 .. 500.
struct Surface {
    CurveView view;
    Surface()
    {
        view.resize(400, 600);
        view.initialize();
    }
};

}  // namespace

TEST(CurveViewTest, StartsWithTheSquaresTwoCorners)
{
    Surface s;
    EXPECT_FLOAT_EQ(s.view.decy(), 100);
    EXPECT_EQ(s.view.pointArray(), (Points{{0, 100}, {400, 500}}));
    EXPECT_TRUE(s.view.readTouch());
    EXPECT_FALSE(s.view.drawRorshachCurves() || s.view.rorsharized() || s.view.drawInner());
}

TEST(CurveViewTest, OneFingerInsideTheBandAddsAPointBeforeTheEnd)
{
    struct Case {
        const char* what;
        Points touches;
        bool taken;
    };
    // Only y decides, and the edges at 100 and 500 are themselves outside the band. An x beyond
    // the view is kept unclamped, and two fingers at once add nothing.
    const Case cases[] = {
        {"inside", {{50, 150}}, true},
        {"on the top edge", {{50, 100}}, false},
        {"on the bottom edge", {{50, 500}}, false},
        {"above the square", {{50, 50}}, false},
        {"left of the view", {{-30, 300}}, true},
        {"right of the view", {{430, 300}}, true},
        {"two fingers", {{50, 150}, {60, 160}}, false},
    };
    for (const Case& c : cases) {
        Surface s;
        s.view.touchesBegan(c.touches);
        const Points expected = c.taken ? Points{{0, 100}, c.touches[0], {400, 500}} : Points{{0, 100}, {400, 500}};
        EXPECT_EQ(s.view.pointArray(), expected) << c.what;
    }
}

// Repeated points are kept, and a new stroke joins on where the last one ended. The far corner
// always stays last.
TEST(CurveViewTest, EveryBeginAndMoveAddsAPointAndASecondStrokeContinues)
{
    Surface s;
    s.view.touchesBegan({{10, 120}});
    s.view.touchesMoved({{10, 120}});
    s.view.touchesMoved({{20, 130}});
    s.view.touchesBegan({{200, 300}});
    EXPECT_EQ(s.view.pointArray(), (Points{{0, 100}, {10, 120}, {10, 120}, {20, 130}, {200, 300}, {400, 500}}));
}

TEST(CurveViewTest, SyntheticTouchesReachTheSurface)
{
    CurveView view;
    view.resize(400, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.initialize();
    // The first position arrives as a begin and the second as a move, and each adds one point.
    editorstest::drag(&view, {{100, 200}, {150, 250}});
    EXPECT_EQ(view.pointArray(), (Points{{0, 100}, {100, 200}, {150, 250}, {400, 500}}));
}

TEST(CurveViewTest, HalvingKeepsTheStartAndMovesTheEndToTheCentre)
{
    Surface s;
    s.view.touchesBegan({{200, 200}});
    s.view.smoothCurve();
    // Distances from the start corner (0, 100) are halved: (200, 200) becomes (100, 150), and the
    // far corner (400, 500) lands on the view's centre.
    EXPECT_EQ(s.view.resizedCurve(), (Points{{0, 100}, {100, 150}, {200, 300}}));
    EXPECT_TRUE(s.view.drawRorshachCurves());
    EXPECT_TRUE(s.view.rorsharized());
}

TEST(CurveViewTest, TheFigureRunsRoundFourMirroredQuarters)
{
    Surface s;
    s.view.touchesBegan({{200, 200}});
    s.view.smoothCurve();
    // A: (200,100) (300,150) [(400,300)]; B back: (400,300) (300,450) [(200,500)];
    // C: (200,500) (100,450) [(0,300)]; D back: (0,300) (100,150) [(200,100)].
    EXPECT_EQ(s.view.fullCurve(),
              (Points{{200, 100}, {300, 150}, {400, 300}, {300, 450}, {200, 500}, {100, 450}, {0, 300}, {100, 150}}));
}

TEST(CurveViewTest, ResetKeepsTheLastFigureButRestartsTheCurve)
{
    Surface s;
    s.view.touchesBegan({{200, 200}});
    s.view.smoothCurve();
    s.view.setReadTouch(false);
    // The new height shows that reset() measures again: (500 - 400) / 2 = 50.
    s.view.resize(400, 500);
    s.view.reset();
    EXPECT_FLOAT_EQ(s.view.decy(), 50);
    EXPECT_EQ(s.view.pointArray(), (Points{{0, 50}, {400, 450}}));
    EXPECT_TRUE(s.view.resizedCurve().isEmpty());
    EXPECT_EQ(s.view.fullCurve().size(), 8);
    EXPECT_TRUE(s.view.readTouch());
    EXPECT_FALSE(s.view.rorsharized());
}

TEST(CurveViewTest, SegmentsCrossOnlyAwayFromTheirEnds)
{
    struct Case {
        const char* what;
        QPointF p1, p2, p3, p4;
        std::optional<QPointF> crossing;
    };
    // A crossing must lie more than 1 in x from the segments' ends, so neighbours that share a
    // point do not count. In the fourth case the lines meet at (0.8, 0.8), too close to x = 0. A
    // vertical segment always fails this, as its ends have the crossing's x. The nearly parallel
    // pair would meet at about x = 4.4, but its determinant is -0.9.
    const Case cases[] = {
        {"an X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, QPointF(5, 5)},
        {"steep but not vertical", {0, 0}, {20, 0}, {8, 10}, {12, -10}, QPointF(10, 0)},
        {"consecutive segments", {0, 0}, {10, 10}, {10, 10}, {20, 0}, std::nullopt},
        {"crossing within 1 of one end's x", {0, 0}, {10, 10}, {-5, 6.6}, {5, -3.4}, std::nullopt},
        {"a vertical segment", {0, 0}, {10, 0}, {5, -5}, {5, 5}, std::nullopt},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, std::nullopt},
        {"nearly parallel, |den| < 1", {0, 0}, {10, 0.05}, {0, 0.04}, {10, 0}, std::nullopt},
        {"apart", {0, 0}, {10, 10}, {20, 0}, {30, 10}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveView::segmentIntersecting(c.p1, c.p2, c.p3, c.p4), c.crossing) << c.what;
}

TEST(CurveViewTest, LoopSuppressingJumpsFromTheCrossingPastTheLoop)
{
    // Right along y 0, up, back left, then down across the first segment.
    Points path{{0, 0}, {20, 0}, {20, 10}, {8, 10}, {12, -10}, {12, -20}};
    CurveView::loopSuppressing(path);
    // The segment from (8, 10) to (12, -10) cuts the first one at (10, 0). That point replaces the
    // three between, and the path goes on from (12, -10).
    EXPECT_EQ(path, (Points{{0, 0}, {10, 0}, {12, -10}, {12, -20}}));

    Points plain{{0, 0}, {10, 5}, {20, 0}};
    CurveView::loopSuppressing(plain);
    EXPECT_EQ(plain, (Points{{0, 0}, {10, 5}, {20, 0}}));
    // A single point forms no segment and must pass through unchanged.
    Points single{{3, 4}};
    CurveView::loopSuppressing(single);
    EXPECT_EQ(single, (Points{{3, 4}}));
}

TEST(CurveViewTest, SimplifyingKeepsTheLastPointOfEachCellAtItsCentre)
{
    // Cells of 10, truncated toward zero: (-5, 5) shares cell (0, 0).
    Points path{{1, 1}, {5, 5}, {15, 2}, {-5, 5}, {3, 8}, {25, 25}};
    CurveView::simplifyCurve(path, 10);
    // Cell (0, 0) is hit by four points, the last being (3, 8), which comes after (15, 2). Its
    // centre (5, 5) therefore follows (15, 5): the order is that of the last visits, not the
    // first.
    EXPECT_EQ(path, (Points{{15, 5}, {5, 5}, {25, 25}}));
}
