/*
 * Exercises a form row that shows a design's pictures as pages in a scrolling strip, with a page
 * indicator kept in step. showStrip builds the design and shows the row; the tests then call the
 * row's tap, pan and page-change methods directly and read back the scroll offset, the indicator,
 * the labels made in the strip and the segues recorded by the page. changePage leaves a state
 * behind that lasts until scrollViewDidEndDecelerating, so the order of those calls matters.
 */
#include "Zuvoroda/Classes/UI/Forms/SectionItemPictureScroll.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpPageControl.h"
#include "Zuvoroda/Classes/UI/Forms/FormItemsTestSupport.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

struct TapRecorder : SectionItemPictureScrollDelegate {
    std::vector<int> pages;
    void sectionItemPictureScrollDidTapOnPage(SectionItemPictureScroll&, int page) override { pages.push_back(page); }
};

}  // namespace

class SectionItemPictureScrollTest : public formitemstest::FormItemsTest {
protected:
    // The header is set before the row is added, so it already counts as a page when the row is
    // first filled. The fixture's reference keeps the design alive while the row uses it.
    SectionItemPictureScroll& showStrip(int pictures, bool header = false)
    {
        design = new Design;
        QStringList urls;
        for (int i = 0; i < pictures; ++i)
            urls << QStringLiteral("http://x/%1.png").arg(i);
        design->imageUrls = urls;
        formitemstest::RowsPage& rows = showPage();
        auto* item = new SectionItemPictureScroll(*design);
        if (header)
            item->headerView = new QWidget;
        rows.add(item);
        return *item;
    }
    /// The centre of the strip in the cell.
    static QPointF stripCentre(SectionItemPictureScroll& item)
    {
        QScrollArea* strip = item.strip();
        return QPointF(strip->mapTo(item.cell(), strip->rect().center()));
    }
    int offset(SectionItemPictureScroll& item) { return item.strip()->horizontalScrollBar()->value(); }
    /// The places in the strip of the picture pages made so far.
    static std::set<int> madePages(SectionItemPictureScroll& item)
    {
        const QRect frame = SectionItemPictureScroll::templateFrame();
        std::set<int> made;
        // Inverts the layout x = frame.x() + place * (width + gap); the remainder check catches a
        // label off that grid, which the division would hide. Only labels directly in the strip's
        // widget count, so a header that is a plain QWidget leaves place 0 out.
        for (const QLabel* picture :
             item.strip()->widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_EQ(picture->geometry().size(), frame.size());
            EXPECT_EQ((picture->x() - frame.x()) % (frame.width() + SectionItemPictureScroll::gap), 0);
            made.insert((picture->x() - frame.x()) / (frame.width() + SectionItemPictureScroll::gap));
        }
        return made;
    }

    vx::Reference<Design> design;
};

TEST_F(SectionItemPictureScrollTest, PagesFollowTheTemplateAndATapOpensTheGalleryAtItsPage)
{
    SectionItemPictureScroll& item = showStrip(3);
    const QRect frame = SectionItemPictureScroll::templateFrame();
    ASSERT_GT(frame.width(), 0);
    EXPECT_EQ(item.pageControl()->numberOfPages(), 3);
    // The left inset, three pages and the two gaps between them; nothing is added after the last
    // page.
    EXPECT_EQ(item.strip()->widget()->width(), frame.x() + 3 * frame.width() + 2 * SectionItemPictureScroll::gap);
    EXPECT_EQ(page->tableView()->cellForRowAtIndexPath({0, 0})->height(), int(SectionItemPictureScroll::height));
    savePicture("pictureScrollRow");

    // The indicator's page 1 scrolls the strip there and a tap opens it.
    item.pageControl()->setCurrentPage(1);
    item.changePage();
    EXPECT_TRUE(item.pageControlIsChangingPage);
    EXPECT_GT(offset(item), 0);
    item.tapGesture(stripCentre(item));
    EXPECT_EQ(item.numImage, 1);
    ASSERT_EQ(page->segues.size(), 1u);
    EXPECT_EQ(page->segues[0].identifier, "fromConfigToGallery");
    EXPECT_EQ(page->segues[0].sender, &item);

    // A click on the strip is such a tap.
    QTest::mouseClick(item.strip()->viewport(), Qt::LeftButton, {}, item.strip()->viewport()->rect().center());
    ASSERT_EQ(page->segues.size(), 2u);
    EXPECT_EQ(page->segues[1].identifier, "fromConfigToGallery");
    // Drops the click's segue, so the checks below expect just the one from the first tap.
    page->segues.pop_back();

    // On the indicator itself a tap does nothing.
    const QWidget* dots = item.pageControl();
    item.tapGesture(QPointF(dots->mapTo(item.cell(), dots->rect().center())));
    EXPECT_EQ(page->segues.size(), 1u);

    // A delegate that answers takes the tap instead.
    TapRecorder recorder;
    item.pictureDelegate = &recorder;
    item.didTapOnPage(2);
    EXPECT_EQ(recorder.pages, std::vector<int>{2});
    EXPECT_EQ(item.numImage, 2);
    EXPECT_EQ(page->segues.size(), 1u);
}

TEST_F(SectionItemPictureScrollTest, AHeaderPageComesFirst)
{
    SectionItemPictureScroll& item = showStrip(2, true);
    EXPECT_EQ(item.pageControl()->numberOfPages(), 3);
    // The header takes place 0, so two pictures fill places 1 and 2. numImage counts pictures, not
    // pages: page 0 gives 0 - 1 = -1, which stands for the header.
    EXPECT_EQ(madePages(item), (std::set<int>{1, 2}));
    item.didTapOnPage(0);
    EXPECT_EQ(item.numImage, -1);
    page->tableView()->reloadData();
    EXPECT_NE(item.headerView, nullptr) << "kept when the row is filled again";
    EXPECT_EQ(item.pageControl()->numberOfPages(), 3);
}

TEST_F(SectionItemPictureScrollTest, PansStopAtBothEndsAndMoveTheIndicator)
{
    SectionItemPictureScroll& item = showStrip(3);
    QScrollArea* strip = item.strip();
    // The greatest offset the strip can reach. It must be above 0, or the checks at both ends
    // would compare the same position.
    const int last = strip->widget()->width() - strip->viewport()->width();
    ASSERT_GT(last, 0);

    item.panBegan(QPointF(400, 100));
    // Moving 5400 to the left asks for more than the strip has, so the offset is held at its end
    // and the third page becomes current.
    item.panChanged(QPointF(-5000, 100));
    EXPECT_EQ(offset(item), last);
    EXPECT_EQ(item.pageControl()->currentPage(), 2);
    item.panBegan(QPointF(100, 100));
    item.panChanged(QPointF(5000, 100));
    EXPECT_EQ(offset(item), 0);
    EXPECT_EQ(item.pageControl()->currentPage(), 0);

    // While the indicator is changing the page, scrolling leaves it alone
    // until a drag ends.
    item.pageControl()->setCurrentPage(1);
    item.changePage();
    item.panBegan(QPointF(100, 100));
    // This pan runs to the left end, yet the indicator keeps page 1 because changePage still holds
    // it.
    item.panChanged(QPointF(5000, 100));
    EXPECT_EQ(item.pageControl()->currentPage(), 1);
    item.scrollViewDidEndDecelerating();
    item.panBegan(QPointF(100, 100));
    item.panChanged(QPointF(-5000, 100));
    EXPECT_EQ(item.pageControl()->currentPage(), 2);
}

TEST_F(SectionItemPictureScrollTest, PagesAreMadeAsTheyComeNextToTheView)
{
    // A design with its most pictures: the strip is as wide as all of them,
    // but only the pages in view and next to it are made.
    SectionItemPictureScroll& item = showStrip(64);
    const QRect frame = SectionItemPictureScroll::templateFrame();
    EXPECT_EQ(item.pageControl()->numberOfPages(), 64);
    EXPECT_EQ(item.strip()->widget()->width(), frame.x() + 64 * frame.width() + 63 * SectionItemPictureScroll::gap);
    EXPECT_EQ(madePages(item), (std::set<int>{0, 1, 2})) << "the first in view, the second partly, the third next";

    // Paging on makes the pages that come near; those made stay.
    item.pageControl()->setCurrentPage(10);
    item.changePage();
    // Two pages on each side of 10 are made but 3 to 7 are not: the strip jumps to its new offset
    // without filling the pages it passes.
    EXPECT_EQ(madePages(item), (std::set<int>{0, 1, 2, 8, 9, 10, 11, 12}));
    // Without this the indicator would stay at 10, where changePage left it, during the pan below.
    item.scrollViewDidEndDecelerating();
    item.panBegan(QPointF(400, 100));
    item.panChanged(QPointF(-100000, 100));
    EXPECT_EQ(item.pageControl()->currentPage(), 63);
    EXPECT_EQ(madePages(item), (std::set<int>{0, 1, 2, 8, 9, 10, 11, 12, 61, 62, 63}));
}
