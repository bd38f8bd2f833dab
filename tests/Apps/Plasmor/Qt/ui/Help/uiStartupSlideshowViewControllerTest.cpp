/*
 * Plays the startup slideshows offscreen or on a display and checks how pages, dots, scroll
 * position and the Done button keep together. The page number belongs to the page control: a
 * user's drag, an arrow key or a tap on the dots changes it, and the scroll position follows,
 * partly by animation. Tests therefore read the page directly but wait for the scroll bar to come
 * to rest. Reaching the last page enables Done, and Done hides the screen, runs the completion and
 * lets the event loop delete the slideshow.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiStartupSlideshowViewController.h"

#include "Apps/Plasmor/Qt/ui/Help/SlideEntry.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The application's own resource: every slideshow it plays has pages, and
// every page's two pictures exist in their orientation.
TEST(StartupSlideshowResource, EverySlideshowTheApplicationPlaysHasItsPictures)
{
    for (const char* id : {"StartSlides", "SkeletonSlide", "SculptSlide", "PaintSlide", "RenderSlide"}) {
        const std::optional<SlideEntry> show = SlideEntry::slideEntryWithIdentifier(QLatin1String(id));
        ASSERT_TRUE(show) << id;
        EXPECT_EQ(show->identifier(), QLatin1String(id));
        ASSERT_FALSE(show->content().isEmpty()) << id;
        for (const QVariant& page : show->content()) {
            const QSizeF portrait =
                uiHelpResources::image(page.toMap().value(QStringLiteral("portrait")).toString()).deviceIndependentSize();
            const QSizeF landscape =
                uiHelpResources::image(page.toMap().value(QStringLiteral("landscape")).toString()).deviceIndependentSize();
            EXPECT_EQ(portrait, QSizeF(768, 1024)) << id;
            EXPECT_EQ(landscape, QSizeF(1024, 768)) << id;
        }
    }
    // The rebuilding test below rests on page 3, counted from 0, and so needs four pages.
    EXPECT_GE(SlideEntry::slideEntryWithIdentifier(QStringLiteral("StartSlides"))->content().size(), 4);
    EXPECT_FALSE(SlideEntry::slideEntryWithIdentifier(QStringLiteral("startslides"))) << "compared exactly";
    EXPECT_FALSE(uiHelpResources::image(QStringLiteral("Default-Portrait.png")).isNull()) << "the launch picture";
}

class SlideshowTest : public testing::Test {
protected:
    void show(const QString& id, QSize size = QSize(768, 1024))
    {
        slideshow = new uiStartupSlideshowViewController(id, [this] { ++completions; });
        slideshow->resize(size);
        slideshow->show();
    }
    // A slideshow presented in a test's local window is deleted with that window. The QPointer is
    // null by then, so this does not delete it a second time.
    void TearDown() override { delete slideshow.data(); }

    int page() const { return slideshow->pageControl()->currentPage(); }
    int pageWidth() const { return slideshow->scrollView()->width(); }
    QScrollBar* scroll() const { return slideshow->scrollView()->horizontalScrollBar(); }
    QList<QLabel*> pictures() const
    {
        // Direct children only: each page is one label lying straight on the scrolled widget, and
        // a label nested deeper would spoil the count.
        return slideshow->scrollView()->widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    }
    /// The user's drag to `x`, ending there.
    void dragTo(double x)
    {
        // The two calls around setValue mark the scroll as the user's. Without them the page would
        // stay as it is, as the test of the dots shows.
        slideshow->scrollViewWillBeginDragging();
        scroll()->setValue(int(x));
        slideshow->scrollViewDidEndDecelerating();
    }
    /// A tap on the dots' right half: the next page.
    void tapNextDot()
    {
        uiHelpPageControl* dots = slideshow->pageControl();
        // Five points from the right edge, well inside the half that turns to the next page.
        QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(dots->width() - 5, dots->height() / 2));
    }

    QPointer<uiStartupSlideshowViewController> slideshow;
    int completions = 0;
};

TEST_F(SlideshowTest, DoneBecomesUsableOnTheLastPageAndStaysSo)
{
    show(QStringLiteral("StartSlides"));
    const int pages = int(slideshow->pageData().size());
    ASSERT_EQ(slideshow->pageControl()->numberOfPages(), pages);
    ASSERT_EQ(pictures().size(), pages);
    EXPECT_FALSE(slideshow->doneButton()->isEnabled());

    // A drag past the middle of the next page but one lands on it.
    dragTo(1.6 * pageWidth());
    EXPECT_EQ(page(), 2);
    // The page is the nearest one to the offset. With pages 768 wide, 1.6 pages is offset 1228 and
    // gives page 2, and 1.4 pages is 1075 and gives page 1.
    dragTo(1.4 * pageWidth());
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(slideshow->doneButton()->isEnabled());
    dragTo((pages - 1) * pageWidth());
    EXPECT_EQ(page(), pages - 1);
    EXPECT_TRUE(slideshow->doneButton()->isEnabled());
    dragTo(0);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(slideshow->doneButton()->isEnabled()) << "paging back keeps it";
}

// A drag of the mouse turns one page in its direction, as a swipe does,
// whether quick, slow or long; the pages come to rest on it and the dots
// follow. A click, or a drag back to where it began, stays.
TEST_F(SlideshowTest, AMouseDragTurnsOnePageAsASwipeDoes)
{
    show(QStringLiteral("StartSlides"));
    ASSERT_GE(slideshow->pageData().size(), 5);
    QWidget* viewport = slideshow->scrollView()->viewport();
    const struct {
        const char* drag;
        std::vector<int> moves;
        int pages;
    } drags[] = {
        {"a quick, short one", {-40}, 1},
        {"a quick, short one back", {40}, -1},
        {"one over three pages", {-300, -900, -1500, -2300}, 1},
        {"one back over three pages", {300, 900, 1500, 2300}, -1},
        {"a slow one back", std::vector<int>(12, 5), -1},
        {"a click", {}, 0},
        {"there and back", {-200, 200}, 0},
    };
    dragTo(2 * pageWidth());
    // Each drag starts from where the last one ended: 2, then 3, 2, 3, 2, 1, and 1 for the last
    // two. The run stays clear of both ends, where a page turn would be cut short.
    int expected = 2;
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.drag);
        QPoint at(400, 400);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        for (const int step : drag.moves) {
            // The moves are steps added to the last position, not positions. {-200, 200} goes from
            // 400 to 200 and back to 400, and twelve steps of 5 make a slow drag of 60 points.
            at.rx() += step;
            QTest::mouseMove(viewport, at);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        expected += drag.pages;
        // The pages slide into place after the release, so the offset is polled until it is
        // exactly a whole number of pages.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scroll()->value() == expected * pageWidth(); }, 60000))
            << "at " << scroll()->value() << " of pages " << pageWidth() << " wide";
        EXPECT_EQ(page(), expected);
    }
}

// Left and Right page as the desktop's stand-in for the swipe, from the
// page the pages are on their way to, and no further than the ends.
TEST_F(SlideshowTest, TheArrowKeysPage)
{
    QWidget window;
    window.resize(768, 1024);
    window.show();
    slideshow = new uiStartupSlideshowViewController(QStringLiteral("StartSlides"));
    slideshow->present(&window);
    // focusWidget names the child that holds the focus within the window, even if the window
    // itself is not the active one.
    QWidget* keys = window.focusWidget();
    ASSERT_EQ(keys, slideshow->scrollView()) << "the presented slideshow has the focus";
    const int pages = int(slideshow->pageData().size());
    const auto restsOn = [&](int expected) {
        return QTest::qWaitFor([&] { return scroll()->value() == expected * pageWidth(); }, 60000) && page() == expected;
    };

    QTest::keyClick(keys, Qt::Key_Left);
    EXPECT_TRUE(restsOn(0));
    QTest::keyClick(keys, Qt::Key_Right);
    // Pressed while the first turn may still be sliding. Counting from the offset, still near 0,
    // would end on page 1; counting from the target page gives 2.
    QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_TRUE(restsOn(2));
    QTest::keyClick(keys, Qt::Key_Left);
    EXPECT_TRUE(restsOn(1));
    // Starts on page 1 and presses more often than there are pages. With five pages, six presses
    // would lead to page 7, but paging stops at page 4.
    for (int press = 0; press < pages + 1; ++press)
        QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_TRUE(restsOn(pages - 1));
    EXPECT_TRUE(slideshow->doneButton()->isEnabled());
}

TEST_F(SlideshowTest, TheDotsPageToTheEndAndOnlyTheUsersDragMovesThem)
{
    show(QStringLiteral("SkeletonSlide"));
    ASSERT_EQ(slideshow->pageData().size(), 2);
    tapNextDot();
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(slideshow->doneButton()->isEnabled()) << "reached through the dots";
    // The slide has to be over before the scroll below, or it would move the offset again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll()->value() == pageWidth(); }, 60000)) << "the page slides in";

    // The slide and a scroll of the program's own leave the dots alone.
    scroll()->setValue(0);
    // Offset 0 belongs to page 0, but no drag was begun, so the page control keeps page 1.
    EXPECT_EQ(page(), 1);
}

TEST_F(SlideshowTest, ANewShapeRebuildsThePagesInItsOrientationOnTheSamePage)
{
    show(QStringLiteral("StartSlides"));
    dragTo(3 * pageWidth());
    ASSERT_EQ(page(), 3);

    const struct {
        QSize size;
        bool landscape;
    } shapes[] = {{QSize(1024, 768 + 44), true}, {QSize(800, 800 + 44), false}, {QSize(768, 1024), false}};
    // The second shape, 800 by 844, is not wider than it is high and so takes portrait pictures.
    // The third keeps that orientation but changes the width, so label sizes and offset must be
    // worked out again.
    for (const auto& shape : shapes) {
        slideshow->resize(shape.size);
        // Fetched again after each resize, as labels from before a rebuild may be gone. No event
        // loop runs in between, so the rebuild must be complete when resize returns.
        const QList<QLabel*> shown = pictures();
        ASSERT_EQ(shown.size(), slideshow->pageData().size());
        for (QLabel* picture : shown) {
            const QSizeF drawn = picture->pixmap().deviceIndependentSize();
            EXPECT_EQ(drawn.width() > drawn.height(), shape.landscape) << shape.size.width();
            EXPECT_EQ(picture->size(), slideshow->scrollView()->size());
        }
        EXPECT_EQ(page(), 3);
        // The same page lies at a new offset for each width: page 3 starts at 3072 with pages 1024
        // wide and at 2400 with pages 800 wide.
        EXPECT_EQ(scroll()->value(), 3 * pageWidth()) << "still on the page";
    }
}

TEST_F(SlideshowTest, AnUnknownSlideshowHasNoPagesAndNoDone)
{
    show(QStringLiteral("NoSuchSlides"));
    EXPECT_TRUE(pictures().isEmpty());
    EXPECT_EQ(slideshow->pageControl()->numberOfPages(), 0);
    EXPECT_FALSE(slideshow->doneButton()->isEnabled());
}

TEST_F(SlideshowTest, DoneRunsTheCompletionOnceTheScreenHasGone)
{
    QWidget window;
    window.resize(768, 1024);
    window.show();
    slideshow = new uiStartupSlideshowViewController(QStringLiteral("SkeletonSlide"), [this] {
        ++completions;
        // The completion must run between hiding and deletion: the pointer is still set, but the
        // screen is no longer visible.
        EXPECT_TRUE(slideshow && !slideshow->isVisible()) << "after the dismissal";
    });
    slideshow->present(&window);
    EXPECT_EQ(slideshow->geometry(), window.rect());
    // Turns to the last of the two pages first, since a disabled Done button would ignore the
    // click.
    tapNextDot();
    QTest::mouseClick(slideshow->doneButton(), Qt::LeftButton);
    // A second call while the dismissal is under way must not lead to a second completion. It also
    // needs the slideshow to be alive still after the click.
    slideshow->done();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slideshow.isNull(); }, 60000));
    EXPECT_EQ(completions, 1);
}

}  // namespace
