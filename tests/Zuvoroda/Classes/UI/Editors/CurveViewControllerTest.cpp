/*
 * Checks the screen on which a curve is drawn, mirrored into a closed figure and handed to a
 * delegate as float arrays. The outline tests feed figures from a CurveView, or made by hand,
 * straight into CurveViewController::outline() and examine the points and normals. The fixture's
 * tests show the whole screen in a navigation controller and follow its state through drawing,
 * mirroring, completion, reset and reappearance. Coordinates are the view's own, with y growing
 * downward, and the drawing square is centred vertically, decy below the top.
 */
#include "Zuvoroda/Classes/UI/Editors/CurveViewController.h"

#include "EditorsTestSupport.h"
#include "Zuvoroda/Classes/UI/Editors/CurveView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using Points = QList<QPointF>;
using Floats = std::vector<float>;

namespace curvetest {

// Copies what each completion delivers and counts the calls. imageNull starts as false, so finding
// it true also proves that the delegate was called.
struct Recorder : CurveViewControllerDelegate {
    int calls = 0;
    Floats curve, normals;
    bool imageNull = false;
    void curveViewControllerDidFinishWithCurve(CurveViewController&, const Floats& c, const Floats& n,
                                               const QImage& image) override
    {
        ++calls;
        curve = c;
        normals = n;
        imageNull = image.isNull();
    }
};

}  // namespace curvetest

namespace {

/// The figure of an undrawn curve on a surface of that size.
Points undrawnFigure(int width, int height)
{
    CurveView view;
    // The size must be set before initialize(), which places the two corner points by it.
    view.resize(width, height);
    view.initialize();
    view.smoothCurve();
    return view.fullCurve();
}

/// Point i's x, y (first copy) of a curve array.
QPointF curvePoint(const Floats& curve, int i)
{
    // Each point takes six floats: its x and y three times over, one copy for each of its three
    // normals.
    return {curve[6 * i], curve[6 * i + 1]};
}

/// Normal k (0 .. 2) of point i.
QPointF normal(const Floats& normals, int i, int k)
{
    // The three normals of a point are, in order, that of the edge coming in, the average, and
    // that of the edge going out.
    return {normals[6 * i + 2 * k], normals[6 * i + 2 * k + 1]};
}

void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

const double r = std::sqrt(0.5);

}  // namespace

TEST(CurveOutlineTest, AnUndrawnCurveGivesTheDiamondWithSplitNormals)
{
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{400, 400}, Case{400, 600}}) {
        const Points figure = undrawnFigure(c.width, c.height);
        // For 400 by 600 the square starts at (600 - 400) / 2 = 100, so the diamond's top is (200,
        // 100) and its bottom (200, 500).
        const double decy = (c.height - c.width) / 2.0;
        ASSERT_EQ(figure, (Points{{c.width / 2.0, decy},
                                  {double(c.width), c.height / 2.0},
                                  {c.width / 2.0, c.height - decy},
                                  {0, c.height / 2.0}}));
        const CurveViewController::Outline outline = CurveViewController::outline(figure, QSizeF(c.width, c.height));
        ASSERT_EQ(outline.curve.size(), 24u);
        ASSERT_EQ(outline.normals.size(), 24u);
        // Each axis is measured from the view's centre and divided by its own half size. At 400 by
        // 600 the top point's y becomes (100 - 300) / 300 = -2/3, so a view that is not square
        // squeezes the diamond.
        const double k = double(c.width) / c.height;
        const Points normalised{{0, -k}, {1, 0}, {0, k}, {-1, 0}};
        for (int i = 0; i < 4; ++i) {
            for (int copy = 0; copy < 3; ++copy)
                expectNear({outline.curve[6 * i + 2 * copy], outline.curve[6 * i + 2 * copy + 1]}, normalised[i],
                           "point");
            // Every point is a corner: its in and out normals differ.
            EXPECT_NE(normal(outline.normals, i, 0), normal(outline.normals, i, 2)) << i;
        }
    }
    // The square's top point: the normals of its two edges and their mean.
    const CurveViewController::Outline square = CurveViewController::outline(undrawnFigure(400, 400), {400, 400});
    // The edge from (-1, 0) to (0, -1) comes in and the one from (0, -1) to (1, 0) goes out. Their
    // normals point outward, and the sideways parts cancel in the average.
    expectNear(normal(square.normals, 0, 0), {-r, -r}, "in");
    expectNear(normal(square.normals, 0, 1), {0, -1}, "average");
    expectNear(normal(square.normals, 0, 2), {r, -r}, "out");
    expectNear(normal(square.normals, 1, 1), {1, 0}, "right point's average");
}

// n counts the two fixed corners, so n - 2 touches are made. Each of the four mirrored quarters
// leaves out its last point, with which the next one starts. For n = 3 that gives 4 * 2 = 8 points
// and 48 floats in each array.
TEST(CurveOutlineTest, ADrawnCurveOfNPointsGivesFourTimesNMinusOnePoints)
{
    for (int n : {2, 3, 7}) {
        CurveView view;
        view.resize(400, 600);
        view.initialize();
        for (int i = 1; i < n - 1; ++i)
            view.touchesBegan({{40.0 * i, 100 + 50.0 * i}});
        view.smoothCurve();
        ASSERT_EQ(view.fullCurve().size(), 4 * (n - 1)) << n;
        const CurveViewController::Outline outline = CurveViewController::outline(view.fullCurve(), {400, 600});
        EXPECT_EQ(outline.curve.size(), size_t(24 * (n - 1))) << n;
        EXPECT_EQ(outline.normals.size(), size_t(24 * (n - 1))) << n;
    }
}

TEST(CurveOutlineTest, OnlyLeftTurningInteriorPointsSplitTheirNormals)
{
    // Points in a 200 by 200 view; the tested point is index 1.
    struct Case {
        const char* what;
        Points outline;
        bool corner;
    };
    // The determinant of the previous, tested and next point decides. Only a positive one keeps
    // the two edge normals apart; otherwise all three normals of the point are the average.
    const Case cases[] = {
        {"collinear (orientation 0)", {{100, 0}, {150, 50}, {200, 100}, {100, 200}}, false},
        {"turning one way (orientation > 0)", {{100, 0}, {200, 100}, {100, 200}, {0, 100}}, true},
        {"turning the other way (orientation < 0)", {{100, 0}, {0, 100}, {100, 200}, {200, 100}}, false},
    };
    for (const Case& c : cases) {
        const CurveViewController::Outline made = CurveViewController::outline(c.outline, {200, 200});
        if (c.corner) {
            EXPECT_NE(normal(made.normals, 1, 0), normal(made.normals, 1, 2)) << c.what;
        } else {
            for (int k : {0, 2})
                EXPECT_EQ(normal(made.normals, 1, k), normal(made.normals, 1, 1)) << c.what;
        }
    }
    // These are the points of the corner case after normalising: (0, -1), (1, 0) and (0, 1). Three
    // points on one line give 0.
    EXPECT_FLOAT_EQ(CurveViewController::determinant(0, -1, 1, 0, 0, 1), 2);
    EXPECT_FLOAT_EQ(CurveViewController::determinant(0, 0, 1, 1, 2, 2), 0);
}

TEST(CurveOutlineTest, ARepeatedPointGivesFiniteNormals)
{
    // A finger resting on one spot adds the same point twice.
    CurveView view;
    view.resize(400, 400);
    view.initialize();
    view.touchesBegan({{100, 100}});
    view.touchesMoved({{100, 100}});
    view.smoothCurve();
    const CurveViewController::Outline outline = CurveViewController::outline(view.fullCurve(), {400, 400});
    // The edge between equal points has length zero and no direction, and dividing by that length
    // would put NaN into the normals.
    for (float value : outline.normals)
        ASSERT_TRUE(std::isfinite(value));
}

// Shows a fresh screen with a recording delegate for each test. The recorder is declared before
// the navigation controller and so is destroyed after it, which keeps the delegate alive while the
// screen is taken down.
class CurveViewControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        screen = CurveViewController::curveViewController();
        screen->setDelegate(&recorder);
        screen->setCompletionButtonType(1);
        navigation = editorstest::showInNavigation(screen);
        view = screen->curveView();
    }
    /// A point in the middle of the drawing square.
    QPointF inside(double fx, double fy) const { return {view->width() * fx, view->decy() + view->width() * fy}; }

    curvetest::Recorder recorder;
    CurveViewController* screen = nullptr;
    std::unique_ptr<uiNavigationController> navigation;
    CurveView* view = nullptr;
};

// The corners depend on the view's size, so they must be computed once the layout has given the
// final one. Corners from an earlier size would not match the view's width and decy here.
TEST_F(CurveViewControllerTest, AppearingLaysTheSquareOutInTheViewsFinalSize)
{
    EXPECT_GT(view->width(), 300);
    EXPECT_FLOAT_EQ(view->decy(), (view->height() - view->width()) / 2.0f);
    EXPECT_EQ(view->pointArray(), (Points{{0, view->decy()}, {double(view->width()), view->height() - view->decy()}}));
}

// Completion mirrors the curve itself if that has not been done, so even the two untouched corners
// yield a figure. The delegate gets a null image with it.
TEST_F(CurveViewControllerTest, CompletingWithoutDrawingDeliversTheDiamond)
{
    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.curve.size(), 24u);
    EXPECT_EQ(recorder.normals.size(), 24u);
    EXPECT_TRUE(recorder.imageNull);
    expectNear(curvePoint(recorder.curve, 1), {1, 0}, "right point");
    EXPECT_TRUE(screen->designExist());
    EXPECT_TRUE(view->rorsharized());
    EXPECT_TRUE(view->drawRorshachCurves());
}

TEST_F(CurveViewControllerTest, FingersOnTheScreenAroundTheSurfaceDraw)
{
    // Left of the surface, at the height of the square's middle.
    const QPointF onScreen(view->x() - 2, view->y() + inside(0.5, 0.5).y());
    editorstest::drag(screen, {onScreen});
    ASSERT_EQ(view->pointArray().size(), 3);
    EXPECT_LT(view->pointArray()[1].x(), 0);
}

TEST_F(CurveViewControllerTest, TheMirrorToggleStopsDrawingUntilReset)
{
    view->touchesBegan({inside(0.3, 0.3)});
    screen->onPushRorshachize();
    EXPECT_TRUE(view->drawRorshachCurves());
    // The touch and the two corners make three points, hence 4 * (3 - 1) = 8 in the figure.
    EXPECT_EQ(view->fullCurve().size(), 8);
    screen->onPushRorshachize();
    EXPECT_FALSE(view->drawRorshachCurves());
    view->touchesBegan({inside(0.6, 0.6)});
    // Hiding the figure does not reopen the surface: the second touch is dropped and the count
    // stays at three.
    EXPECT_EQ(view->pointArray().size(), 3);

    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    view->touchesBegan({inside(0.6, 0.6)});
    // Three again, but for another reason: the reset went back to the two corners, and this touch
    // was accepted.
    EXPECT_EQ(view->pointArray().size(), 3);
    EXPECT_FALSE(view->rorsharized());
}

TEST_F(CurveViewControllerTest, DrawingAfterACompletionLeavesTheNextResultAlone)
{
    view->touchesBegan({inside(0.2, 0.3)});
    screen->navigationButtonClicked();
    const Floats first = recorder.curve;
    // Unlike the mirror toggle, a completion leaves the surface open, so these touches do extend
    // the curve to five points. The figure already made is not computed again, so the second call
    // delivers the same arrays.
    view->touchesBegan({inside(0.7, 0.8)});
    view->touchesBegan({inside(0.8, 0.9)});
    screen->navigationButtonClicked();
    EXPECT_EQ(recorder.calls, 2);
    EXPECT_EQ(recorder.curve, first);
    EXPECT_EQ(view->pointArray().size(), 5);
}

TEST_F(CurveViewControllerTest, ADeliveredDrawingSurvivesReappearingUntilAMemoryWarning)
{
    view->touchesBegan({inside(0.2, 0.3)});
    screen->navigationButtonClicked();
    screen->hide();
    screen->show();
    EXPECT_EQ(view->pointArray().size(), 3);
    EXPECT_TRUE(view->rorsharized());

    // The warning drops the kept drawing, and the next appearance starts again from the two
    // corners. Without it, reappearing leaves both the points and the mirrored state alone.
    screen->didReceiveMemoryWarning();
    screen->hide();
    screen->show();
    EXPECT_EQ(view->pointArray().size(), 2);
    EXPECT_FALSE(view->rorsharized());
}

TEST_F(CurveViewControllerTest, AHandedOverDesignShowsItsHintOnce)
{
    vx::Reference<Design> design(new Design);
    design->descr = QStringLiteral("Draw the profile.");
    // Handing over a design arms the hint through pushed(), and the next appearance shows it.
    // Pressing Continue disarms it.
    screen->didSelectDesign(design);
    EXPECT_TRUE(screen->pushed());
    screen->hide();
    screen->show();
    auto* alert = screen->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "How to proceed");
    EXPECT_EQ(alert->text(), "Draw the profile.");
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons()[0]->text(), "Continue");
    alert->buttons()[0]->click();
    EXPECT_FALSE(screen->pushed());

    // The page's path sets the design and arms nothing.
    QTest::qWait(0);
    // The wait above lets a pending deletion of the clicked alert run, so an alert found below
    // would be a new one.
    screen->setDesign(design);
    screen->hide();
    screen->show();
    EXPECT_FALSE(screen->findChild<QMessageBox*>());
}

TEST_F(CurveViewControllerTest, Picture)
{
    editorstest::drag(view, {inside(0.1, 0.05), inside(0.3, 0.1), inside(0.45, 0.3), inside(0.5, 0.6),
                             inside(0.7, 0.75), inside(0.9, 0.9)});
    // Six positions of the drag plus the two corners; the release adds no point.
    EXPECT_EQ(view->pointArray().size(), 8);
    const QImage drawing = view->grab().toImage();
    editorstest::savePicture(*navigation, "curveEditorDrawing");
    screen->onPushRorshachize();
    // Compares the surface before and after mirroring, so a figure that is computed but never
    // painted would fail here.
    EXPECT_NE(view->grab().toImage(), drawing);
    editorstest::savePicture(*navigation, "curveEditorFigure");
}
