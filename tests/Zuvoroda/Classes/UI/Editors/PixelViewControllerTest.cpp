/*
 * Drives a pixel editor's screen and its drawing view with synthetic touches, toolbar actions and
 * direct calls, then checks the geometry, the grid, the redraw queue and the exported picture. The
 * layout tests give the view a plain grid as delegate, so they can pick any size; the screen tests
 * show the real controller, whose own grid the touches change. The view turns a point into cell
 * indices and passes them to its delegate's setActivePixel. Tests that aim at cells call
 * updateSizers first, because getRect relies on sizes derived from the view's size and column
 * count.
 */
#include "Zuvoroda/Classes/UI/Editors/PixelViewController.h"

#include "EditorsTestSupport.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace pixeltest {

// Keeps what the last completion handed over. The grid is held as a pointer, so a test can tell
// the controller's own cells from a copy; it must not be read once the controller is gone.
struct Recorder : PixelViewControllerDelegate {
    int calls = 0;
    const PixelGrid* pixels = nullptr;
    QImage image;
    void pixelViewControllerDidFinishWithPixels(PixelViewController&, const PixelGrid& p, const QImage& i) override
    {
        ++calls;
        pixels = &p;
        image = i;
    }
};

/// A grid owner of its own: a view sized freely, without a screen.
struct Grid : PixelViewDelegate {
    PixelGrid cells;
    int columns, rows;
    // Cells are indexed column first, cells[x][y]: the outer vector has c entries and the inner
    // ones r.
    Grid(int c, int r) : cells(c, std::vector<int>(r, 0)), columns(c), rows(r) {}
    bool setActivePixel(int x, int y) override
    {
        // There is no bounds check, so the view has to drop touches beside the grid before
        // calling, or this would write outside the vectors.
        cells[x][y] = 1;
        return true;
    }
    const PixelGrid& getActivePixels() const override { return cells; }
    int width() const override { return columns; }
    void setWidth(int w) override { columns = w; }
    int height() const override { return rows; }
    void setHeight(int h) override { rows = h; }
};

}  // namespace pixeltest

TEST(PixelViewLayoutTest, CellsFillTheWidthAndAreCentredAtMostHalfAsHighAsWide)
{
    struct Case {
        int width, height, columns;
    };
    // In the 700 by 100 view the width gives cells of about 49.4, and twelve rows of half that,
    // 24.7, cannot fit into 100, so the height has to fall below the limit there.
    for (const Case c : {Case{700, 1000, 24}, Case{700, 100, 12}, Case{365, 365, 36}}) {
        pixeltest::Grid grid(c.columns, c.columns);
        PixelView view;
        view.resize(c.width, c.height);
        view.initWithDelegate(&grid);
        view.updateSizers();
        // n cells of width w and n + 1 gaps of w / 6 fill the view, so w * (7n + 1) / 6 equals its
        // width. For 700 and 24 columns that is 4200 / 169, about 24.85, with gaps of about 4.14.
        const float w = float(6.0 * c.width / (7.0 * c.columns + 1));
        EXPECT_FLOAT_EQ(view.cellWidth(), w);
        EXPECT_FLOAT_EQ(view.paddingX(), w / 6);
        // The spacer is the pitch from the start of one cell to the start of the next, not the gap
        // alone.
        EXPECT_FLOAT_EQ(view.spacerX(), w + w / 6);
        EXPECT_LE(view.cellHeight(), w * 0.5f + 1e-4f);
        EXPECT_FLOAT_EQ(view.spacerY(), view.cellHeight() + view.cellHeight() / 6);
        const QRectF first = view.getRect(0, 0), last = view.getRect(c.columns - 1, c.columns - 1);
        // The last column ends a gap before the right edge; rows are centred.
        EXPECT_NEAR(c.width - last.right(), w / 6, 1e-3);
        EXPECT_NEAR(first.top(), c.height - last.bottom(), 1e-3);
    }
    // Tall: the height is clipped to half the width.
    pixeltest::Grid grid(24, 24);
    PixelView view;
    view.resize(700, 1000);
    view.initWithDelegate(&grid);
    view.updateSizers();
    EXPECT_FLOAT_EQ(view.cellHeight(), view.cellWidth() * 0.5f);
}

TEST(PixelViewLayoutTest, ATouchHitsTheCellOrTheGapAfterIt)
{
    pixeltest::Grid grid(12, 12);
    PixelView view;
    view.resize(700, 700);
    view.initWithDelegate(&grid);
    view.updateSizers();
    const QRectF cell = view.getRect(3, 5);
    const double y = cell.center().y(), pitch = view.spacerX();
    struct Case {
        const char* what;
        QPointF at;
        int column;  ///< -1: nothing hit
    };
    // Counted in pitches of about 57.6 from the first cell's left edge, -0.9 still hits column 0,
    // as a quotient truncated toward zero would, while -1.1 gives -1 and misses. The last point
    // lies about 12.9 pitches in, which would be column 12, one past the end.
    const Case cases[] = {
        {"the cell's left edge", {cell.left(), y}, 3},
        {"the gap to its right", {cell.right() + 1, y}, 3},
        {"left of the grid by less than a pitch", {view.paddingX() - pitch * 0.9, y}, 0},
        {"left of the grid by more than a pitch", {view.paddingX() - pitch * 1.1, y}, -1},
        {"beyond the last column", {view.getRect(11, 0).right() + pitch, y}, -1},
    };
    for (const Case& c : cases) {
        // Assigning in place clears the cells but keeps the object's address, so the view's
        // delegate pointer stays valid.
        grid = pixeltest::Grid(12, 12);
        // Two cases in a row hit column 3. Without ending the touch the view would still hold that
        // cell as current and skip the second hit.
        view.touchesEnded();
        view.touchesBegan({c.at});
        int hit = -1;
        for (int x = 0; x < 12; ++x)
            if (grid.cells[x][5])
                hit = x;
        EXPECT_EQ(hit, c.column) << c.what;
    }
}

class PixelViewControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        screen = PixelViewController::pixelViewController();
        screen->setDelegate(&recorder);
        screen->setCompletionButtonType(1);
        navigation = editorstest::showInNavigation(screen);
        view = screen->drawView();
    }
    QPointF centre(int x, int y) const { return view->getRect(x, y).center(); }
    int painted() const
    {
        int count = 0;
        for (const std::vector<int>& column : screen->getActivePixels())
            for (int cell : column)
                count += cell;
        return count;
    }

    // Declared before the navigation and so destroyed after it: the screen's delegate pointer
    // stays valid during teardown.
    pixeltest::Recorder recorder;
    PixelViewController* screen = nullptr;
    std::unique_ptr<uiNavigationController> navigation;
    PixelView* view = nullptr;
};

TEST_F(PixelViewControllerTest, CompletingAfterLoadingGivesAnEmptyGridAndABlackPicture)
{
    EXPECT_EQ(navigation->navigationItem(screen).title, "Pixel Editor");
    screen->navigationButtonClicked();
    ASSERT_EQ(recorder.calls, 1);
    // The delegate receives the controller's own grid by reference, not a copy.
    EXPECT_EQ(recorder.pixels, &screen->getActivePixels());
    EXPECT_EQ(*recorder.pixels, PixelGrid(24, std::vector<int>(24, 0)));
    // The completion picture uses 5 by 2 pixels for a cell, so 24 by 24 cells give 120 by 48.
    ASSERT_EQ(recorder.image.size(), QSize(120, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(recorder.image.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
}

TEST_F(PixelViewControllerTest, APaintedCellIsTransparentInThePicture)
{
    screen->setSize12();
    // The column count has just changed from 24 to 12, so the sizes must be computed anew before
    // centre() is used.
    view->updateSizers();
    view->touchesBegan({centre(2, 1)});
    view->touchesEnded();
    const QImage picture = screen->drawPixels(12, 12, 5, 2);
    EXPECT_EQ(picture.size(), QSize(60, 24));
    // At 5 by 2 pixels a cell, cell (2, 1) covers x 10 to 14 and y 2 to 3. Its two opposite
    // corners are tested here, then the first pixel to the right and the first below, which belong
    // to unpainted cells.
    EXPECT_EQ(picture.pixelColor(10, 2).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(14, 3).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(15, 2), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(10, 4), QColor(Qt::black));
}

TEST_F(PixelViewControllerTest, AFingerChangesEachCellOnceAndTheEraserClears)
{
    view->updateSizers();
    // Across a row, resting twice in each cell.
    QList<QPointF> across;
    for (int x = 0; x < 5; ++x)
        across << centre(x, 3) << centre(x, 3) + QPointF(2, 1);
    editorstest::drag(view, across);
    EXPECT_EQ(painted(), 5);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(screen->getActivePixels()[x][3], 1);

    screen->eraserAction();
    editorstest::drag(view, {centre(4, 3), centre(3, 3), centre(2, 3)});
    // Columns 4, 3 and 2 of the five painted ones are cleared, which leaves columns 0 and 1.
    EXPECT_EQ(painted(), 2);

    // Leaving a cell and coming back applies the tool again.
    screen->writeAction();
    view->touchesBegan({centre(3, 3)});
    // The tool changes while the finger is down, so the return to (3, 3) shows in the grid: it was
    // written first and must now be cleared.
    screen->eraserAction();
    view->touchesMoved({centre(3, 4)});
    view->touchesMoved({centre(3, 3)});
    EXPECT_EQ(screen->getActivePixels()[3][3], 0);
    view->touchesEnded();

    // Lifting and touching the same cell again applies it again.
    screen->writeAction();
    view->touchesBegan({centre(0, 0)});
    view->touchesEnded();
    screen->eraserAction();
    view->touchesBegan({centre(0, 0)});
    EXPECT_EQ(screen->getActivePixels()[0][0], 0);
    EXPECT_EQ(view->currentX(), 0);
    view->touchesEnded();
    // -1 means that no cell is current, which lets the next touch act on the same cell again.
    EXPECT_EQ(view->currentX(), -1);
}

TEST_F(PixelViewControllerTest, ChangedCellsAreQueuedUntilTheNextRedraw)
{
    view->updateSizers();
    view->touchesBegan({centre(1, 1)});
    view->touchesMoved({centre(2, 1)});
    ASSERT_EQ(view->thingsToDraw().size(), 2);
    EXPECT_EQ(view->thingsToDraw()[0].rect, view->getRect(1, 1));
    EXPECT_TRUE(view->thingsToDraw()[0].active);
    // repaint() paints at once rather than through the event loop, so the queue can be checked on
    // the next line.
    view->repaint();
    EXPECT_TRUE(view->thingsToDraw().isEmpty());
}

TEST_F(PixelViewControllerTest, APartAskedForAgainIsRepaintedFromTheGrid)
{
    view->updateSizers();
    view->touchesBegan({centre(5, 5)});
    view->touchesEnded();
    view->repaint();
    // The window system asks for the cell alone, nothing queued.
    const QRect cell = view->getRect(5, 5).toAlignedRect();
    QImage part(view->size(), QImage::Format_ARGB32);
    part.fill(Qt::red);
    // The offset equals the region's top left corner, so a pixel of the picture has the same
    // coordinates as in the view.
    view->render(&part, cell.topLeft(), QRegion(cell), QWidget::RenderFlags());
    // A painted cell is drawn at 0.9 of full brightness, about 229.5. The red fill has no green,
    // so the green check proves that the cell really was drawn over it.
    EXPECT_NEAR(part.pixelColor(cell.center()).red(), 0.9 * 255, 2);
    EXPECT_NEAR(part.pixelColor(cell.center()).green(), 0.9 * 255, 2);
}

TEST_F(PixelViewControllerTest, CellsOutsideTheGridChangeNothing)
{
    // Valid indices run from 0 to 23, so 24 is the first one past the end in either direction.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {24, 0}, {0, 24}, {-100, -100}})
        EXPECT_FALSE(screen->setActivePixel(x, y)) << x << "," << y;
    EXPECT_EQ(painted(), 0);
    EXPECT_TRUE(screen->setActivePixel(23, 23));
    screen->eraserAction();
    // False does not always mean that the call was ignored: the eraser did clear this cell, as the
    // count below shows.
    EXPECT_FALSE(screen->setActivePixel(23, 23));
    EXPECT_EQ(painted(), 0);
}

TEST_F(PixelViewControllerTest, SizesAndResetClearTheGridAndTheToolIsMarked)
{
    // A cell is painted before each size change and before the reset, otherwise the comparison
    // with an empty grid would prove nothing.
    screen->setActivePixel(1, 1);
    screen->size12Button()->trigger();
    EXPECT_EQ(screen->getActivePixels(), PixelGrid(12, std::vector<int>(12, 0)));
    EXPECT_EQ(screen->width(), 12);
    screen->setActivePixel(1, 1);
    screen->size36Button()->trigger();
    EXPECT_EQ(screen->getActivePixels(), PixelGrid(36, std::vector<int>(36, 0)));
    screen->setActivePixel(1, 1);
    screen->resetButton()->trigger();
    EXPECT_EQ(screen->getActivePixels(), PixelGrid(36, std::vector<int>(36, 0)));

    // Writing is the tool at the start, and the tool in use is marked by the Done style.
    EXPECT_EQ(uiBarButtonItemStyle(*screen->writeBarButton()), uiBarButtonStyle::Done);
    EXPECT_EQ(uiBarButtonItemStyle(*screen->eraserBarButton()), uiBarButtonStyle::Bordered);
    screen->eraserBarButton()->trigger();
    EXPECT_FALSE(screen->write());
    EXPECT_EQ(uiBarButtonItemStyle(*screen->writeBarButton()), uiBarButtonStyle::Bordered);
    EXPECT_EQ(uiBarButtonItemStyle(*screen->eraserBarButton()), uiBarButtonStyle::Done);
}

TEST_F(PixelViewControllerTest, TheToolsShowOnlyWhileTheEditorIsOnTop)
{
    EXPECT_FALSE(navigation->isToolbarHidden());
    EXPECT_EQ(navigation->navigationItem(screen).toolbarItems.size(), 8);
    navigation->pushViewController(new QWidget, false);
    EXPECT_TRUE(navigation->isToolbarHidden());
    navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(navigation->isToolbarHidden());
}

TEST_F(PixelViewControllerTest, Picture)
{
    view->updateSizers();
    // A diagonal and a row, then one cell erased.
    for (int i = 0; i < 24; ++i)
        editorstest::drag(view, {centre(i, i)});
    QList<QPointF> row;
    for (int x = 0; x < 24; ++x)
        row << centre(x, 12);
    editorstest::drag(view, row);
    screen->eraserAction();
    editorstest::drag(view, {centre(12, 12)});
    // The diagonal and the row share cell (12, 12), so they paint 24 + 23 = 47 cells, and erasing
    // the shared one leaves 46.
    EXPECT_EQ(painted(), 24 + 23 - 1);
    editorstest::savePicture(*navigation, "pixelEditor");
    const QImage shown = view->grab().toImage();
    const double grey = 0.9 * 255;
    EXPECT_NEAR(shown.pixelColor(centre(3, 3).toPoint()).red(), grey, 2);
    EXPECT_NEAR(shown.pixelColor(centre(12, 12).toPoint()).red(), 0.2 * 255, 2);
}
