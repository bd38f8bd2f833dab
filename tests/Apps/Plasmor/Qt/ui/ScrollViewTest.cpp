/*
 * Tests a scrolling view of picture tiles: where tiles are placed, which ones the visible band
 * gets, how pictures and captions arrive, and how taps turn into selections. A test calls
 * makeView, which builds a view from the fixture's config and numbered items, and then a layout
 * call where it needs tiles. Pictures and lone taps complete later through the event loop, so
 * checks on them wait. Taps come back to the fixture's owner, which outlives every view it is
 * given to.
 */
#include "Apps/Plasmor/Qt/ui/ScrollView.h"

#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/akUIInitialize.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps reports in order of arrival, so back() is the newest. The bool in picks is the tile's
// state after the tap: a second tap on a selected tile gives false.
class ScrollViewTestOwner : public ScrollViewDelegate {
public:
    void itemPicked(const QString& name, bool selected) override { picks.push_back({name, selected}); }
    void itemDoubleTapped(const QString& name) override { doubleTaps.push_back(name); }
    std::vector<std::pair<QString, bool>> picks;
    QStringList doubleTaps;
};

/// A grid of 90-point tiles 10 apart, 5 from the side, over a launched
/// application (the loader's cache needs its document) and a folder of pictures.
class ScrollViewTest : public ::testing::Test {
protected:
    // The body runs once all members exist, so the application has finished launching before a
    // test can make a view. Size and spacing give a pitch of 90 + 10 = 100 points, on which the
    // expected numbers rest.
    ScrollViewTest()
    {
        app.didFinishLaunching();
        config.thumbSize = QSizeF(90, 90);
        config.thumbSpacing = 10;
        config.sideMargin = 5;
        config.thumbFrameLandscape = QStringLiteral("frameL");
        config.thumbFramePortrait = QStringLiteral("frameP");
        config.thumbSelectedFrameLandscape = QStringLiteral("borderL");
        config.thumbSelectedFramePortrait = QStringLiteral("borderP");
    }
    /// `count` items "i0", "i1", ... whose pictures are the files "p0.png", ... (absent until written).
    void makeView(int count, QSize size = {320, 250}, int selectable = 0)
    {
        QStringList names, pictures;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("i%1").arg(i);
            pictures << folder.filePath(QStringLiteral("p%1.png").arg(i));
        }
        // The new view is made before reset deletes the old one. A test that calls makeView again
        // must fetch its tiles again too, since pointers taken from the old view no longer count.
        view.reset(ScrollView::createScrollView(QRect(QPoint(), size)));
        view->setThumbConfig(config);
        view->setItems(names, pictures);
        // With 0 taps are reported but select nothing, with 1 a single tile stays selected, with 2
        // several can be.
        view->setItemsSelectable(selectable);
        view->setTapDelegate(&owner);
        view->show();
    }
    // A failed ASSERT leaves only this helper and marks the test as failed; the caller goes on.
    // The file name has to match the one makeView builds for the same index.
    void writePicture(int item, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("p%1.png").arg(item))));
    }
    /// The items whose tiles are on the view, in order.
    QStringList shownItems() const
    {
        // Asks by name for i0 to i99, so the order is that of the indexes, and items past 99 would
        // be missed. A name with no tile gives null; a tile that was scrolled off still exists but
        // is hidden. Both are left out.
        QStringList shown;
        for (int i = 0; i < 100; ++i)
            if (ThumbnailView* thumb = view->thumbnail(QStringLiteral("i%1").arg(i)); thumb && !thumb->isHidden())
                shown << thumb->name();
        return shown;
    }
    // Watches the frame name and not the picture, because a load that finds no file still sets the
    // frame. The tile's pointer is not checked, so a layout must have made it first. Gives false
    // after 60 seconds.
    bool pictureArrives(const QString& name)
    {
        return QTest::qWaitFor([&] { return !view->thumbnail(name)->backPlateImageName().isEmpty(); }, 60000);
    }

    // The order of these members matters: they are destroyed from last to first, so the view goes
    // before the owner it reports to, the folder with its pictures and the application, and home
    // is there before app and after it.
    akTestUserFolders home;
    akAppDelegate app{&akUI::initializeFramework};
    QTemporaryDir folder;
    ThumbnailConfig config;
    ScrollViewTestOwner owner;
    std::unique_ptr<ScrollView> view;
};

TEST_F(ScrollViewTest, GridAndRowFramesAndContentSize)
{
    // A first tile at (15, 17) is the spacing of 10 plus the side margin of 5, and the spacing of
    // 10 plus this top margin of 7.
    config.topMargin = 7;
    makeView(7);
    // cols = (320 - 10 - 10) / 100 = 3
    EXPECT_EQ(view->computeFrame(0), QRect(15, 17, 90, 90));
    EXPECT_EQ(view->computeFrame(2), QRect(215, 17, 90, 90));
    EXPECT_EQ(view->computeFrame(3), QRect(15, 117, 90, 90)) << "the second row";
    // Seven items in 3 columns take 3 rows, and 14 is the top margin counted twice.
    EXPECT_EQ(view->computeContentSize(), QSize(320, 10 + 14 + 3 * 100)) << "a partly filled last row is whole";

    view->setLayoutType(ScrollView::Row);
    // A row does not wrap: item 4 lies 4 * 100 points along. The content is as wide as 7 pitches
    // plus the spacing and both side margins, and as high as the view.
    EXPECT_EQ(view->computeFrame(4), QRect(15 + 400, 17, 90, 90));
    EXPECT_EQ(view->computeContentSize(), QSize(10 + 10 + 7 * 100, 250));

    // No room for a column still gives one; no pitch lays out nothing.
    view->setLayoutType(ScrollView::Grid);
    // 320 - 400 - 10 is negative, so the column count has to be raised to one; item 1 then starts
    // the second row at 17 + 100.
    config.sideMargin = 200;
    view->setThumbConfig(config);
    EXPECT_EQ(view->computeFrame(1).y(), 117);
    // Size and spacing of 0 make the pitch 0, which the column and row sums would otherwise divide
    // by.
    config.thumbSize = QSizeF(0, 0);
    config.thumbSpacing = 0;
    view->setThumbConfig(config);
    view->createLayout();
    EXPECT_TRUE(shownItems().isEmpty());
}

TEST_F(ScrollViewTest, OnlyTheVisibleBandIsLaidOutAndTilesAreReused)
{
    config.topMargin = 5;
    makeView(30);
    view->createLayout();
    // Band 0..250: rows ceil(-5/100) = 0 to ceil(245/100) = 3.
    EXPECT_EQ(shownItems().size(), 9);
    EXPECT_EQ(view->thumbData().size(), 9);
    // Kept to compare later: the same pointer must come back after the tile was scrolled off and
    // on again.
    ThumbnailView* first = view->thumbnail(QStringLiteral("i0"));

    // Row 2 covers y 215 to 305, so 5 points of it still show at offset 300. This is why the band
    // begins one row before the rounded-up 3.
    view->verticalScrollBar()->setValue(300);
    view->updateLayout();
    // Band 300..550: from row 3 - 1 to row ceil(545/100) = 6.
    QStringList expected;
    for (int i = 6; i < 18; ++i)
        expected << QStringLiteral("i%1").arg(i);
    EXPECT_EQ(shownItems(), expected);
    EXPECT_EQ(view->thumbData().size(), 12) << "the loads of the items that left are dropped";
    EXPECT_TRUE(first->isHidden());

    view->verticalScrollBar()->setValue(0);
    view->updateLayout();
    EXPECT_EQ(view->thumbnail(QStringLiteral("i0")), first) << "a tile is made once per name";
    EXPECT_FALSE(first->isHidden());

    // The last rows: the band's end is cut to the items.
    view->scrollToItemName(QStringLiteral("i29"));
    // The band is now 770 to 1020, whose end would be row ceil(1015 / 100) = 11, while 30 items
    // fill only 10 rows.
    view->updateLayout();
    EXPECT_EQ(shownItems().last(), QStringLiteral("i29"));
}

TEST_F(ScrollViewTest, ScrollingToAnItemStopsAtTheEnds)
{
    config.topMargin = 5;
    makeView(30);  // content height 10 + 10 + 10 * 100 = 1020
    // Starts away from the top, so that reaching 0 takes a real move.
    view->verticalScrollBar()->setValue(400);
    view->scrollToItemName(QStringLiteral("i1"));
    EXPECT_EQ(view->contentOffset().y(), 0) << "the first row";
    view->scrollToItemName(QStringLiteral("i13"));
    // Item 13 is in row 13 / 3 = 4, and 4 * 100 + 5 leaves the spacing of 10 above its tile at y
    // 415.
    EXPECT_EQ(view->contentOffset().y(), 405) << "row 4 at the top";
    view->scrollToItemName(QStringLiteral("i27"));
    // Row 9 would ask for 905, past the largest offset of 770.
    EXPECT_EQ(view->contentOffset().y(), 1020 - 250) << "the last screenful stops at the content's end";
}

TEST_F(ScrollViewTest, PicturesArriveWithTheFrameOfTheirOrientation)
{
    writePicture(0, {40, 20});
    writePicture(1, {20, 40});
    writePicture(2, {30, 30});
    makeView(4);  // item 3 has no file
    view->createLayout();
    const auto thumb = [&](int i) { return view->thumbnail(QStringLiteral("i%1").arg(i)); };
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(pictureArrives(thumb(i)->name())) << i;
    EXPECT_EQ(thumb(0)->picture().size(), QSize(40, 20));
    struct Case {
        int item;
        const char *frame, *border;
    };
    // Only a picture taller than it is wide takes the portrait names; the square one and the one
    // without a file take the landscape names.
    for (const Case& c : {Case{0, "frameL", "borderL"}, Case{1, "frameP", "borderP"}, Case{2, "frameL", "borderL"},
                          Case{3, "frameL", "borderL"}}) {
        EXPECT_EQ(thumb(c.item)->backPlateImageName(), QLatin1String(c.frame)) << c.item;
        EXPECT_EQ(thumb(c.item)->borderImageName(), QLatin1String(c.border)) << c.item;
    }
    EXPECT_TRUE(thumb(3)->picture().isNull()) << "an unreadable picture shows none";

    // Released, the band's pictures go; the next layout loads them again.
    view->releaseThumbRequests();
    EXPECT_TRUE(thumb(0)->picture().isNull());
    EXPECT_TRUE(thumb(0)->isHidden());
    view->createLayout();
    // Waits for the picture itself, which was just seen to be null, so only a fresh load can end
    // the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !thumb(0)->picture().isNull(); }, 60000));
}

TEST_F(ScrollViewTest, CaptionsArePlacedByAlignment)
{
    writePicture(0, {40, 20});
    config.thumbSize = QSizeF(100, 100);
    config.thumbContentLeftGap = config.thumbContentRightGap = 10;  // the picture fits 80 x 40
    config.labelSize = QSizeF(51, 21);
    config.labelBottomOffset = 4;
    config.labelFont = QFont();
    // An odd size loses a point; the caption is placed as it arrives and
    // again with its tile, so the even size counts: x for alignment 0 is
    // (100 - 80) / 2, for 1 (100 - 50) / 2, for 2 (100 + 80) / 2 - 50.
    for (const auto& [alignment, x] : {std::pair{0, 10}, {1, 25}, {2, 40}}) {
        config.labelAlignment = alignment;
        makeView(1);
        // Sets the items again because makeView passes no captions.
        view->setItems({QStringLiteral("i0")}, {folder.filePath(QStringLiteral("p0.png"))}, {QStringLiteral("Cap")});
        view->createLayout();
        // Alignments 0 and 2 follow the edges of the fitted picture, 10 and 90, so the geometry is
        // read only after the picture has arrived.
        ASSERT_TRUE(pictureArrives(QStringLiteral("i0")));
        const QLabel* label = view->thumbnail(QStringLiteral("i0"))->label();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Cap"));
        EXPECT_EQ(label->geometry(), QRect(x, 100 - (20 + 4), 50, 20)) << alignment;
    }
}

TEST_F(ScrollViewTest, TapsAreReportedAfterTheDoubleTapWindowAndDoubleTapsAtOnce)
{
    makeView(3, {320, 250}, 2);
    view->createLayout();
    ThumbnailView* thumb = view->thumbnail(QStringLiteral("i1"));
    // A finished load would bring the border name, but this test waits for none, so it is set by
    // hand.
    thumb->setBorderImageName(QStringLiteral("borderL"));
    // Sends the event straight to the tile and returns after it was handled. A release reports no
    // button held, as the platform does.
    const auto touch = [thumb](QEvent::Type type) {
        QMouseEvent event(type, QPointF(5, 5), thumb->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &event);
    };
    touch(QEvent::MouseButtonPress);
    touch(QEvent::MouseButtonRelease);
    EXPECT_TRUE(owner.picks.empty()) << "a lone tap waits 0.4 s for a second";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !owner.picks.empty(); }, 60000));
    EXPECT_EQ(owner.picks.back(), std::pair(QStringLiteral("i1"), true));
    EXPECT_TRUE(thumb->isSelected());

    // The platform's order for two taps: the second press comes as a double click.
    touch(QEvent::MouseButtonPress);
    touch(QEvent::MouseButtonRelease);
    touch(QEvent::MouseButtonDblClick);
    touch(QEvent::MouseButtonRelease);
    EXPECT_EQ(owner.doubleTaps, QStringList{QStringLiteral("i1")});
    EXPECT_EQ(thumb->numTaps(), 2);
    // Longer than the 0.4 s window, so a tap action still pending would have added a second pick
    // by now.
    QTest::qWait(600);
    EXPECT_EQ(owner.picks.size(), 1u) << "the double tap cancelled the first tap's action";
}

TEST_F(ScrollViewTest, SelectionRules)
{
    config.topMargin = 5;
    // Single selection: a pick clears every other made tile, off screen too.
    makeView(30, {320, 250}, 1);
    view->createLayout();
    view->selectThumb(QStringLiteral("i0"));
    EXPECT_TRUE(view->thumbnail(QStringLiteral("i0"))->isSelected()) << "given the landscape border";
    // The band from 600 begins at row 6 - 1 = 5, so i20 in row 6 has a tile and i0 is hidden.
    view->verticalScrollBar()->setValue(600);
    view->updateLayout();
    ASSERT_TRUE(view->thumbnail(QStringLiteral("i0"))->isHidden());
    // Calling tapAction directly skips the wait for a second tap.
    view->thumbnail(QStringLiteral("i20"))->tapAction();
    EXPECT_FALSE(view->thumbnail(QStringLiteral("i0"))->isSelected());
    EXPECT_TRUE(view->thumbnail(QStringLiteral("i20"))->isSelected());
    view->deselectAll();
    EXPECT_FALSE(view->thumbnail(QStringLiteral("i20"))->isSelected());

    // Multiple selection keeps the others; a second tap deselects.
    makeView(3, {320, 250}, 2);
    view->createLayout();
    view->thumbnail(QStringLiteral("i0"))->tapAction();
    view->thumbnail(QStringLiteral("i1"))->tapAction();
    view->thumbnail(QStringLiteral("i1"))->tapAction();
    EXPECT_TRUE(view->thumbnail(QStringLiteral("i0"))->isSelected());
    EXPECT_FALSE(view->thumbnail(QStringLiteral("i1"))->isSelected());
    // The owner is shared by all the views of this test, so picks keeps growing and only its last
    // entry belongs to the last tap.
    EXPECT_EQ(owner.picks.back(), std::pair(QStringLiteral("i1"), false));

    // Not selectable: reported as not selected.
    makeView(3);
    view->createLayout();
    view->thumbnail(QStringLiteral("i2"))->tapAction();
    EXPECT_EQ(owner.picks.back(), std::pair(QStringLiteral("i2"), false));
    EXPECT_FALSE(view->thumbnail(QStringLiteral("i2"))->isSelected());
}

TEST_F(ScrollViewTest, AViewGoingWithLoadsPendingHearsNothingMore)
{
    for (int i = 0; i < 9; ++i)
        writePicture(i, {64, 64});
    makeView(9);
    view->createLayout();
    // Nine tiles fill the three visible rows, so loads for all nine were asked for just before the
    // view goes.
    view.reset();
    // Runs the event loop so that late results get their chance to be delivered. Nothing is
    // asserted: the test passes by getting through this wait.
    QTest::qWait(300);  // the loader drops what it read for the cancelled loads
}

}  // namespace
