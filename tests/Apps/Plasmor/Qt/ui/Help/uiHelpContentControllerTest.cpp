/*
 * Tests the paged help viewer, which keeps views only for pages near the current one. A page can
 * be reached by dragging the scroll view or through the page control, and the two behave
 * differently: a drag settles the page when it comes to rest, while the control builds its target
 * first and then scrolls there. The helpers imitate a drag and report which pages have views at
 * the moment, and the tests compare that set after each move.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpContentController.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpTestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Page p owns the tags 3p + 1 to 3p + 3 for title, picture and text, so page 0 has 1 to 3 and page
// 5 has 16 to 18. Finding the title's tag is taken as proof that the page is built.
std::set<int> builtPages(const uiHelpContentController& pages)
{
    std::set<int> built;
    for (int page = 0; page < pages.helpData().size(); ++page)
        if (pages.viewWithTag(3 * page + 1))
            built.insert(page);
    return built;
}

// One drag that comes to rest at `page`, scrolling a quarter page at a time.
void dragTo(uiHelpContentController& pages, int page)
{
    pages.scrollViewWillBeginDragging();
    QScrollBar& offset = *pages.helpPageScrollView()->horizontalScrollBar();
    // The page must lie within the scroll bar's range. The bar limits values to its range, so the
    // loop would never reach a target beyond it.
    const int target = page * pages.helpPageScrollView()->width();
    const int step = pages.helpPageScrollView()->width() / 4;
    // Moves in quarter pages so that the controller sees positions between pages, as in a real
    // drag. The min and max cut the last step short, so the offset lands exactly on the target.
    while (offset.value() != target)
        offset.setValue(offset.value() < target ? std::min(target, offset.value() + step)
                                                : std::max(target, offset.value() - step));
    // Reports that the scrolling has come to rest, as the end of a real drag would.
    pages.scrollViewDidEndDecelerating();
}

TEST(HelpPages, BuildOnlyTheCurrentPageAndItsNeighbours)
{
    uiHelpContentController single(helptest::pages(1), QStringLiteral("One"));
    EXPECT_EQ(builtPages(single), std::set<int>{0});

    uiHelpContentController pages(helptest::pages(6), QStringLiteral("Six"));
    pages.show();
    EXPECT_EQ(pages.helpPageControl()->numberOfPages(), 6);
    EXPECT_EQ(builtPages(pages), (std::set<int>{0, 1}));
    // The page's three views: the title above the picture above the text.
    QWidget* title = pages.viewWithTag(1);
    QWidget* picture = pages.viewWithTag(2);
    QWidget* text = pages.viewWithTag(3);
    ASSERT_TRUE(title && picture && text);
    EXPECT_LT(title->geometry().bottom(), picture->y());
    EXPECT_LT(picture->geometry().bottom(), text->y());
    // Page 0 starts at offset 0, so its picture's centre can be compared with half the view's
    // width directly. The tolerance of 1 allows for whole-pixel rounding.
    EXPECT_NEAR(picture->geometry().center().x(), pages.helpPageScrollView()->width() / 2, 1);

    dragTo(pages, 1);
    EXPECT_EQ(pages.currentPage(), 1);
    EXPECT_EQ(builtPages(pages), (std::set<int>{0, 1, 2}));
    // Back to page 0 asks for page -1, which is nothing.
    dragTo(pages, 0);
    EXPECT_EQ(pages.helpPageControl()->currentPage(), 0);
    EXPECT_EQ(builtPages(pages), (std::set<int>{0, 1}));

    for (int page = 1; page <= 3; ++page)
        dragTo(pages, page);
    EXPECT_EQ(pages.helpPageControl()->currentPage(), 3);
    // Pages 0 and 1 had views earlier in the test, so this also shows that pages left behind are
    // taken down.
    EXPECT_EQ(builtPages(pages), (std::set<int>{2, 3, 4}));
}

// A drag moves the page control by one page at most, however far it goes.
TEST(HelpPages, ADragMovesThePageControlOnePageAtMost)
{
    uiHelpContentController pages(helptest::pages(6), QStringLiteral("Six"));
    pages.show();
    // The scroll view rests at page 4, yet the drag counts as a single step from 0 to 1, and the
    // built pages follow the control.
    dragTo(pages, 4);
    EXPECT_EQ(pages.helpPageControl()->currentPage(), 1);
    EXPECT_EQ(pages.currentPage(), 1);
    EXPECT_EQ(builtPages(pages), (std::set<int>{0, 1, 2}));
}

TEST(HelpPages, ThePageControlBuildsThePageAndItsNeighboursThenScrollsThere)
{
    uiHelpContentController pages(helptest::pages(6), QStringLiteral("Six"));
    pages.show();
    // Goes page by page, because one long drag would advance the control only once.
    for (int page = 1; page <= 3; ++page)
        dragTo(pages, page);
    uiHelpPageControl& control = *pages.helpPageControl();
    QScrollBar& offset = *pages.helpPageScrollView()->horizontalScrollBar();
    const int width = pages.helpPageScrollView()->width();

    // A tap right of the middle: the next page.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(control.width() - 5, control.height() / 2));
    EXPECT_EQ(control.currentPage(), 4);
    // Page 4 brings its neighbours 3 and 5. Page 2 is left from the time on page 3 and is not
    // removed by this route.
    EXPECT_EQ(builtPages(pages), (std::set<int>{2, 3, 4, 5}));
    EXPECT_TRUE(pages.pageControlIsChangingPage());
    // The control has already changed but the scrolling has not arrived, and the flag above marks
    // this interval.
    EXPECT_NE(offset.value(), 4 * width);
    EXPECT_TRUE(QTest::qWaitFor([&] { return offset.value() == 4 * width; }, 60000));
    // Arriving by way of the control leaves currentPage() at 3, although the control itself says
    // 4.
    EXPECT_EQ(pages.currentPage(), 3);

    // Choosing again builds nothing twice.
    pages.changeHelpPage();
    // Tags 7 to 18 belong to pages 2 to 5 (3 * 2 + 1 = 7, 3 * 5 + 3 = 18). Each must be found
    // exactly once after the repeated choice.
    for (int tag = 7; tag <= 18; ++tag)
        EXPECT_EQ(pages.findChildren<QWidget*>(QStringLiteral("helpTag%1").arg(tag)).size(), 1) << tag;
}

TEST(HelpPages, WithoutPagesOrTheFirstPictureNothingIsBuilt)
{
    uiHelpContentController empty({}, QStringLiteral("None"));
    EXPECT_EQ(empty.helpPageControl()->numberOfPages(), 0);

    QVariantList pictureless = helptest::pages(3);
    // Only the first page's picture is replaced by a missing one, and that alone keeps every page
    // from being built. The page count still comes from the list.
    pictureless[0] = helptest::page(QStringLiteral("Lost"), QStringLiteral("NoSuchPicture.png"));
    uiHelpContentController pages(pictureless, QStringLiteral("Lost"));
    EXPECT_EQ(pages.helpPageControl()->numberOfPages(), 3);
    EXPECT_TRUE(builtPages(pages).empty());
    // changeHelpPage() works from the control's page, so the control is set first. Choosing
    // another page does not get round the missing first picture.
    pages.helpPageControl()->setCurrentPage(1);
    pages.changeHelpPage();
    EXPECT_TRUE(builtPages(pages).empty());
}

}  // namespace
