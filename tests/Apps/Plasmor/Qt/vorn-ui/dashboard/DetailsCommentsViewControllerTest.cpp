/*
 * Tests the comments panel of a community card: paging, the making and size of rows, the text
 * field with its Post or Done button, and posting. openComments() leads a new card to its comments
 * and returns once the first page is laid out; most tests start there. Comments come from the test
 * server's assets or from JSON pages a test serves itself. The panel works through a shared
 * comments manager, whose page number and total outlast a card, so the helpers set the total
 * before opening and watch the page number to see a page arrive.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommunityCardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"
#include "Components/Qt/MarketPlace/vxMarketplaceSignInViewController.h"
#include "WebServer/akTestPNG.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestWebServer.h"
#include "vxAllocationWatch.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

using Panel = DetailsCommentsViewController;

/// The comments panel of a community asset's card, over the community's
/// model on this machine.
class DetailsCommentsViewControllerTest : public cardtest::CommunityCardTest {
protected:
    // Runs once for the suite, after the base has made the server. Tests that post add assets of
    // their own, so these counts stay as they are.
    static void SetUpTestSuite()
    {
        CommunityCardTest::SetUpTestSuite();
        // With pages of 20 these are no comments, one short of a page, exactly two pages, and two
        // pages with five over.
        for (int count : {0, 19, 40, 45}) {
            const int64_t asset = server->addAsset("bob", "with " + std::to_string(count));
            for (int i = 1; i <= count; ++i)
                server->addComment(asset, "bob", "c" + std::to_string(i));
            assetWith[count] = asset;
        }
    }

    /// The card of `asset` gone from its community menu to its comments,
    /// once the first page has arrived, its first row shows and the loader
    /// has moved below its rows.
    Panel& openComments(int64_t asset, int totalComments)
    {
        // Only one card is kept at a time, so the previous one goes before its successor is made.
        delete card.data();
        VornDetailsViewController& made = newCloudCard(3, asset, bobId);
        // The manager is shared, so the total is set before the panel opens; otherwise the pull
        // control could be judged by the count an earlier test left.
        VornCommentsManager::instance().setTotalComments(totalComments);
        made.setVornDetailsState(scpProjectCard::Comments);
        // Shown once the card's flip has ended.
        Panel* panel = nullptr;
        // The panel is looked up on each pass, as it is not the card's child until the flip ends.
        // An empty list has no first row to wait for, hence the test for zero rows. The loader's
        // place is checked last, since it lies below the rows only once they are laid out.
        const bool loaded = webtest::waitFor([&] {
            panel = dynamic_cast<Panel*>(made.childVCForDetails());
            return panel && panel->pullEndRefreshManager() && (panel->numberOfRows() == 0 || panel->cellForRow(0)) &&
                   panel->pullEndRefreshManager()->refreshView()->y() >=
                       panel->commentsViewCommentsTable()->widget()->geometry().bottom();
        });
        // GoogleTest's fatal assertions need a function returning void, and this one returns a
        // reference. Throwing ends the test with a failure and leaves no null panel to be used.
        if (!loaded)
            throw std::runtime_error("the comments panel never loaded its first page");
        return *panel;
    }
    /// The next page, once it has arrived.
    static void pullForMore(Panel& panel)
    {
        // The number is read before the pull, so the wait is for one page more than the current
        // one. An empty page counts as well: with 40 comments the third page adds no rows but
        // still moves the number.
        const int page = VornCommentsManager::instance().currentpage();
        panel.refreshTableBottom();
        ASSERT_TRUE(webtest::waitFor([&] { return VornCommentsManager::instance().currentpage() == page + 1; }));
    }
    static bool pullControlShows(Panel& panel)
    {
        // Lets the panel decide again whether the control belongs there. isHidden() reads the
        // control's own state, so it may lie outside the view.
        panel.scrollViewDidScroll();
        return !panel.pullEndRefreshManager()->refreshView()->isHidden();
    }
    static int buttonTag(Panel& panel) { return panel.commentsViewDoneButton()->property("tag").toInt(); }
    /// Once the row shows `text`.
    static bool rowShows(Panel& panel, int row, const QString& text)
    {
        // A row may have no cell yet, or still the one with the old text, so both are looked at
        // again on each pass.
        return webtest::waitFor([&] {
            const CommentsViewCell* cell = panel.cellForRow(row);
            return cell && cell->commentsText()->text() == text;
        });
    }
    /// Serves `pages(n)` as page n of the asset's comments.
    void serveComments(int64_t asset, std::function<std::string(int)> pages)
    {
        // Takes over the comments route for this id, so the id need not belong to an asset added
        // to the server. The function is captured by value because the handler outlives this call.
        server->web().handle("GET", "/API/v1/Asset/" + std::to_string(asset) + "/Comments",
                             [pages](const webtest::Request& request) {
                                 webtest::Reply reply;
                                 reply.headers = {{"Content-Type", "application/json"}};
                                 reply.body = pages(std::stoi(request.params.at("page_num")));
                                 return reply;
                             });
    }
    /// Typed into the field as the member would, the field focused first.
    void type(Panel& panel, const QString& text)
    {
        // A widget gets the focus only in an active window. The focus must come before the keys,
        // since beginning to edit is what removes the placeholder.
        QWidget* window = delegate->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        panel.commentsViewComment()->setFocus();
        ASSERT_TRUE(panel.commentsViewComment()->hasFocus());
        QTest::keyClicks(panel.commentsViewComment(), text);
    }
    int commentPuts() const
    {
        // Likes and flags are PUT requests too; the "comment" parameter tells a post from them.
        int count = 0;
        for (const webtest::Request& request : server->web().requests())
            count += request.method == "PUT" && request.params.count("comment");
        return count;
    }

    // Asset ids by their number of comments, filled once for the suite. Use only 0, 19, 40 and 45
    // as keys, since operator[] would quietly add an id of 0 for another.
    static inline std::map<int, int64_t> assetWith;
};

// `shows` and `rows` run side by side: entry n describes the panel after n + 1 pages, so both need
// the same length.
struct PagerCase {
    int comments;
    /// Whether the control shows after each page fetched.
    std::vector<bool> shows;
    std::vector<int> rows;
};

// Pages of 20: more may follow while the pages fetched are not past the
// count's whole pages.
TEST_F(DetailsCommentsViewControllerTest, PullControlShowsWhileMorePagesMayFollow)
{
    // 19 / 20 is 0 whole pages, so page 1 is already past them and the control hides. 40 / 20 and
    // 45 / 20 are both 2, so it shows after pages 1 and 2 and hides after page 3, which is empty
    // for 40 and brings five rows for 45.
    const PagerCase cases[] = {
        {0, {false}, {0}},
        {19, {false}, {19}},
        {40, {true, true, false}, {20, 40, 40}},
        {45, {true, true, false}, {20, 40, 45}},
    };
    for (const PagerCase& row : cases) {
        SCOPED_TRACE(row.comments);
        Panel& panel = openComments(assetWith[row.comments], row.comments);
        for (size_t page = 0; page < row.shows.size(); ++page) {
            SCOPED_TRACE(page + 1);
            if (page > 0)
                pullForMore(panel);
            EXPECT_EQ(pullControlShows(panel), row.shows[page]);
            EXPECT_EQ(panel.numberOfRows(), row.rows[page]);
        }
    }
}

TEST_F(DetailsCommentsViewControllerTest, PullingPastTheEndLoadsTheNextPage)
{
    Panel& panel = openComments(assetWith[45], 45);
    QWidget* list = panel.commentsViewCommentsTable()->viewport();
    // The drag has to cover the whole scroll range and 150 more, so that it ends well past the
    // last row.
    const int pastTheEnd = panel.commentsViewCommentsTable()->verticalScrollBar()->maximum() + 150;
    QPoint finger(150, 200);
    QTest::mousePress(list, Qt::LeftButton, {}, finger);
    for (int step = 0; step < 20; ++step) {
        // The added 1 makes up for the division's lost remainder: for 1,150 each step is 58, and
        // 20 steps give 1,160, not less than the distance wanted.
        finger.ry() -= pastTheEnd / 20 + 1;
        QTest::mouseMove(list, finger);
    }
    QTest::mouseRelease(list, Qt::LeftButton, {}, finger);
    ASSERT_TRUE(webtest::waitFor([&] { return VornCommentsManager::instance().currentpage() == 2; }));
    // Two pages of 20 out of 45; a pull that fetched twice would show more.
    EXPECT_EQ(panel.numberOfRows(), 40);
}

// Replies indent by three tabs a level; a row is its text's wrapped height
// in element 5's font and 51 points more; the author's picture comes later.
TEST_F(DetailsCommentsViewControllerTest, RowsIndentByDepthAndGrowWithTheirText)
{
    // The picture comes from a server of its own, so its address in the JSON is a full one with
    // that server's host.
    webtest::TestWebServer pictures(false);
    webtest::Reply avatar;
    avatar.headers = {{"Content-Type", "image/png"}};
    {
        QImage green(16, 16, QImage::Format_ARGB32);
        green.fill(Qt::green);
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        green.save(&bytes, "PNG");
        avatar.body = bytes.data().toStdString();
    }
    pictures.script("GET", "/ann.png", avatar);

    // 30 times 13 characters less the last space, 389 in all, enough to wrap over several lines of
    // the row.
    const QString longBody = QStringLiteral("a long reply ").repeated(30).trimmed();
    // Comment 3 answers 2, which answers 1, so the depths are 0, 1 and 2 and the indents 0, 3 and
    // 6 tabs. Only the first comment names a picture, and the third has no author at all.
    const std::string page = R"({"TOTAL_PAGE_COUNT": 1, "COMMENTINFO": [
        {"COMMENTID": 1, "BODY": "root", "AUTHORNAME": "ann", "TIMESTAMP": "2026-03-04 05:06:07",
         "AUTHORIMAGE": "http://)" +
                             pictures.host() + R"(/ann.png"},
        {"COMMENTID": 2, "BODY": "reply", "AUTHORNAME": "bea", "INREPLYTO": {"COMMENTID": 1}},
        {"COMMENTID": 3, "BODY": ")" +
                             longBody.toStdString() + R"(", "INREPLYTO": {"COMMENTID": 2}}]})";
    serveComments(990, [page](int) { return page; });
    Panel& panel = openComments(990, 3);
    ASSERT_EQ(panel.numberOfRows(), 3);

    // The expected heights are measured with the same font the cells use, so the test holds
    // whichever font the machine provides.
    const QFont font = VornFontManager::sharedInstance().returnFontForElement(5);
    const QFontMetrics metrics(font);
    const QString texts[] = {QStringLiteral("root"), QStringLiteral("\t\t\treply"),
                             QStringLiteral("\t").repeated(6) + longBody};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        CommentsViewCell* cell = panel.cellForRow(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->commentsText()->text(), texts[row]);
        EXPECT_EQ(cell->commentsText()->font(), font);
    }
    EXPECT_EQ(panel.cellForRow(0)->commentsAuthorName()->text(), QStringLiteral("ann says:"));
    EXPECT_EQ(panel.cellForRow(0)->commentsDate()->text(), QStringLiteral("2026-03-04 05:06:07"));
    // "x" stands for any text of one line. The box is 287 wide, and INT_MAX leaves its height open
    // so that only the width makes the text wrap.
    EXPECT_EQ(panel.heightForRow(0),
              metrics.boundingRect(QRect(0, 0, 287, INT_MAX), Qt::TextWordWrap, "x").height() + 51);
    // The text is measured without its six tabs: the indent does not enter into the row's height.
    EXPECT_EQ(panel.heightForRow(2),
              metrics.boundingRect(QRect(0, 0, 287, INT_MAX), Qt::TextWordWrap, longBody).height() + 51);
    // Makes sure the long text really wrapped; if it had not, the comparison above could pass for
    // a row of one line.
    EXPECT_GT(panel.heightForRow(2), panel.heightForRow(0) + metrics.height());
    EXPECT_EQ(panel.cellForRow(2)->height(), panel.heightForRow(2));
    // The picture arrives after the row is shown, so it is waited for. The second row is checked
    // afterwards, when a picture given to the wrong row could already be seen.
    EXPECT_TRUE(webtest::waitFor([&] { return !panel.cellForRow(0)->commentsAuthorImage()->pixmap().isNull(); }));
    EXPECT_TRUE(panel.cellForRow(1)->commentsAuthorImage()->pixmap().isNull());
}

// A page at the most a page's budget lets through: 2,339 comments of one
// short line, each naming its author (seven values each, 16,378 of 16,384).
std::string pageAtItsBudget(int page)
{
    // Each comment counts as an object, three keys and three values, 7 in all, and the page around
    // them adds 5: 2,339 x 7 + 5 = 16,378. One more comment would make 16,385, past the limit.
    std::string comments;
    for (int i = 0; i < 2339; ++i) {
        // The page number times 10,000 keeps the ids of two pages apart, as i stays below 2,339:
        // page 1 starts at 10000 and page 2 at 20000.
        const std::string id = std::to_string(page * 10000 + i);
        comments += std::string(i ? "," : "") + R"({"COMMENTID":)" + id + R"(,"BODY":"c)" + id + R"(","AUTHORNAME":"a"})";
    }
    return R"({"TOTAL_PAGE_COUNT":2,"COMMENTINFO":[)" + comments + "]}";
}

// Rows are made as they come into view, and a page pulled for keeps the rows
// made before it.
TEST_F(DetailsCommentsViewControllerTest, APageAtItsBudgetMakesOnlyTheRowsInView)
{
    serveComments(991, pageAtItsBudget);
    Panel& panel = openComments(991, 2 * 2339);
    QScrollArea& list = *panel.commentsViewCommentsTable();
    QScrollBar& bar = *list.verticalScrollBar();
    // Collects the cells that exist now, from top to bottom. They are sorted because
    // findChildren() does not order them by position, and the checks below compare neighbours.
    const auto cells = [&] {
        QList<CommentsViewCell*> made =
            list.widget()->findChildren<CommentsViewCell*>(QString(), Qt::FindDirectChildrenOnly);
        std::sort(made.begin(), made.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return made;
    };
    // The cells meet the view and cover it, one after another.
    const auto cellsCoverTheView = [&] {
        const QList<CommentsViewCell*> made = cells();
        // Both edges are in the list's own coordinates, the scroll bar's value being the top. The
        // lower one stops at the list's end if that comes before the view's.
        const int top = bar.value(), bottom = std::min(top + list.viewport()->height(), list.widget()->height());
        // No row is lower than its chrome, so the division bounds the rows that fit whole, and 2
        // more allow for those cut at either edge. For a view of 200 and a chrome of 50 that is 6.
        EXPECT_LE(made.size(), list.viewport()->height() / CommentsViewCell::chromeHeight + 2);
        // first() and last() must not be called on an empty list, so the check ends here with a
        // failure.
        if (made.isEmpty()) {
            ADD_FAILURE() << "no rows";
            return;
        }
        EXPECT_LE(made.first()->y(), top);
        // QRect's bottom() is the last line inside the rectangle, so 1 is added to get the edge
        // where the next row begins.
        EXPECT_GE(made.last()->geometry().bottom() + 1, bottom);
        for (qsizetype i = 0; i + 1 < made.size(); ++i)
            EXPECT_EQ(made[i]->geometry().bottom() + 1, made[i + 1]->y());
    };
    cellsCoverTheView();
    // The bar jumps here without passing the rows between, so the cells must be right for a place
    // never scrolled through.
    bar.setValue(bar.maximum() / 2);
    cellsCoverTheView();
    bar.setValue(bar.maximum());
    cellsCoverTheView();

    // A guarded pointer turns null when its cell is deleted, so a row that was thrown away and
    // made again is found out even if it shows the same text.
    std::vector<std::pair<QPointer<CommentsViewCell>, QString>> shown;
    for (CommentsViewCell* cell : cells())
        shown.emplace_back(cell, cell->commentsText()->text());
    const int height = list.widget()->height();
    pullForMore(panel);
    // The page number can move before the list has been laid out again, so the growth is waited
    // for on its own.
    ASSERT_TRUE(webtest::waitFor([&] { return list.widget()->height() > height; }));
    EXPECT_EQ(panel.numberOfRows(), 2 * 2339);
    for (const auto& [cell, text] : shown) {
        ASSERT_TRUE(cell) << "a row in view was made again";
        EXPECT_EQ(cell->commentsText()->text(), text);
    }
    bar.setValue(bar.maximum());
    cellsCoverTheView();
    // The last comment of page 2 has i = 2338, and 2 x 10,000 + 2,338 gives 22338.
    EXPECT_EQ(cells().last()->commentsText()->text(), QStringLiteral("c22338"));
}

// A page at its budget whose every comment names one author picture, a
// flat 4096 x 4096 PNG sent interlaced (82 KB that a reader can only decode
// whole, 64 MiB): the rows in view show it at their size, fetched once,
// within the pictures' budget of 128 MiB.
TEST_F(DetailsCommentsViewControllerTest, EveryAuthorALargePictureIsShownAtTheRowsSize)
{
    webtest::TestWebServer pictures(false);
    pictures.script("GET", "/large.png",
                    webtest::Reply{200, {{"Content-Type", "image/png"}}, webtest::solidPNG(4096, 4096, 0x4080c0ff, true)});
    const std::string address = "http://" + pictures.host() + "/large.png";
    serveComments(992, [address](int) {
        std::string comments;
        for (int i = 0; i < 2339; ++i)
            comments += std::string(i ? "," : "") + R"({"COMMENTID":)" + std::to_string(i) +
                        R"(,"BODY":"c","AUTHORIMAGE":")" + address + R"("})";
        return R"({"TOTAL_PAGE_COUNT":1,"COMMENTINFO":[)" + comments + "]}";
    });
    // Watching starts before the panel opens, so fetching and decoding the picture count towards
    // the peak. Where it cannot start, the test still checks sizes and requests and skips only at
    // the end.
    const bool watching = vxTest::AllocationWatch::start();
    Panel& panel = openComments(992, 2339);
    const auto made = [&] {
        return panel.commentsViewCommentsTable()->widget()->findChildren<CommentsViewCell*>(
            QString(), Qt::FindDirectChildrenOnly);
    };
    // all_of() is true for an empty list, but openComments() has already waited for the first
    // row's cell. The cells are collected anew on each pass.
    ASSERT_TRUE(webtest::waitFor([&] {
        const QList<CommentsViewCell*> cells = made();
        return std::all_of(cells.begin(), cells.end(),
                           [](CommentsViewCell* cell) { return !cell->commentsAuthorImage()->pixmap().isNull(); });
    }));
    for (CommentsViewCell* cell : made()) {
        const QLabel& view = *cell->commentsAuthorImage();
        EXPECT_EQ(view.pixmap().deviceIndependentSize().toSize(), view.contentsRect().size());
    }
    // Many cells ask for the same address, and they must share a single download.
    EXPECT_EQ(pictures.requestsUnder("/large.png").size(), 1u);
    // One decoded copy takes 4096 x 4096 x 4 bytes, 64 MiB, so two at once would already use up
    // the whole bound.
    if (watching)
        EXPECT_LT(vxTest::AllocationWatch::peak(), 128ll << 20);
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// A comment of 261,000 characters, about the most a page's bytes carry: its
// row is as tall as its whole text, and a repaint lays out only the lines it
// draws.
TEST_F(DetailsCommentsViewControllerTest, ALongCommentIsLaidOutOnlyAsFarAsItIsDrawn)
{
    // 15 characters 17,400 times are 261,000. The last space stays, and the cell's text must keep
    // it.
    const QString body = QStringLiteral("a long comment ").repeated(17400);
    serveComments(992, [body](int) {
        return R"({"TOTAL_PAGE_COUNT":1,"COMMENTINFO":[{"COMMENTID":1,"BODY":")" + body.toStdString() + R"("}]})";
    });
    Panel& panel = openComments(992, 1);
    QScrollArea& list = *panel.commentsViewCommentsTable();
    CommentsViewCell* cell = panel.cellForRow(0);
    QWidget& text = *cell->commentsText();
    EXPECT_EQ(cell->commentsText()->text(), body);
    EXPECT_GT(text.height(), 100 * list.viewport()->height()) << "the whole text a scroll away";
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    // After the jump to the end the row is still in view, so its cell must be the same one and
    // `text` still refers to a living widget.
    ASSERT_EQ(panel.cellForRow(0), cell);

    const QRect end(0, text.height() - 100, text.width(), 100);
    // Both images are made before the watch starts, so their own memory is not part of the peak.
    QImage blank(end.size(), QImage::Format_ARGB32), drawn(end.size(), QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    drawn.fill(Qt::transparent);
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "no allocation hooks";
    text.render(&drawn, QPoint(), QRegion(end));
    // 1 << 20 is 1 MiB, the most the repaint of the last 100 lines of pixels may hold at once.
    EXPECT_LT(vxTest::AllocationWatch::peak(), 1 << 20);
    // Without this check a widget that drew nothing would pass the memory bound.
    EXPECT_FALSE(drawn == blank) << "the end of the text is drawn";
}

// One edit put to the field: `text` is there before, `replacedLength` characters are to be
// replaced by `replacement`, and the panel must answer `accepted` and leave the button on `tag`.
struct EditCase {
    const char* name;
    QString text;
    int replacedLength;
    QString replacement;
    bool accepted;
    int tag;
};

TEST_F(DetailsCommentsViewControllerTest, FieldTurnsItsButtonAndHoldsAtMost245Characters)
{
    Panel& panel = openComments(assetWith[0], 0);
    const QString full(245, u'y');
    // What counts is the length after the edit: 245 - 10 + 10 is 245 and passes, 240 + 6 is 246
    // and is refused. A refused edit leaves the button on Post, and only an edit that leaves
    // nothing turns it to Done.
    const EditCase cases[] = {
        {"deleting the last character", "x", 1, "", true, Panel::doneTag},
        {"typing into an empty field", "", 0, "a", true, Panel::postTag},
        {"deleting from two characters", "xy", 1, "", true, Panel::postTag},
        {"the 245th character", full.left(244), 0, "a", true, Panel::postTag},
        {"one past 245", full, 0, "a", false, Panel::postTag},
        {"ten replaced by ten when full", full, 10, QString(10, u'z'), true, Panel::postTag},
        {"a paste past 245", full.left(240), 0, QString(6, u'z'), false, Panel::postTag},
    };
    for (const EditCase& row : cases) {
        SCOPED_TRACE(row.name);
        panel.commentsViewComment()->setPlainText(row.text);
        EXPECT_EQ(panel.textViewShouldChangeText(row.replacedLength, row.replacement), row.accepted);
        EXPECT_EQ(buttonTag(panel), row.tag);
        EXPECT_EQ(panel.commentsViewDoneButton()->text(), row.tag == Panel::postTag ? "Post" : "Done");
    }
}

// The placeholder goes when editing begins; a line break closes the
// keyboard and stays in the text.
TEST_F(DetailsCommentsViewControllerTest, TypingReplacesThePlaceholderAndALineBreakClosesTheKeyboard)
{
    Panel& panel = openComments(assetWith[0], 0);
    QTextEdit& field = *panel.commentsViewComment();
    EXPECT_EQ(field.toPlainText(), QString::fromLatin1(Panel::placeholder));
    EXPECT_EQ(buttonTag(panel), Panel::doneTag);
    // The result is "x" alone, so focusing the field has taken the placeholder out before the key
    // arrives.
    type(panel, QStringLiteral("x"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("x"));
    // The placeholder has a colour of its own, so the change to black must come with the first
    // real text.
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(buttonTag(panel), Panel::postTag);
    // The field is empty again but still has the focus, so the button goes back to Done, and the
    // typing that follows starts from nothing.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(buttonTag(panel), Panel::doneTag);

    type(panel, QStringLiteral("hi"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("hi\n"));
    EXPECT_FALSE(field.hasFocus());
}

TEST_F(DetailsCommentsViewControllerTest, PostingSignedOutStartsTheSignInAndKeepsTheText)
{
    // Signs out before the card is made, so the panel is without a member from the start.
    signIn(false);
    Panel& panel = openComments(assetWith[0], 0);
    type(panel, QStringLiteral("hello"));
    panel.commentDoneButtonTapped();
    // The sign-in page is not a child of the panel that the test could ask for, so all the
    // application's widgets are searched.
    const auto signInPage = [] {
        for (QWidget* widget : QApplication::allWidgets())
            if (dynamic_cast<vxMarketplaceSignInViewController*>(widget) && widget->isVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(webtest::waitFor(signInPage));
    EXPECT_EQ(commentPuts(), 0);
    EXPECT_EQ(panel.commentsViewComment()->toPlainText(), QStringLiteral("hello"));
    EXPECT_EQ(buttonTag(panel), Panel::postTag);
    // Closes the page so that it does not stay open over the tests that follow.
    for (QWidget* widget : QApplication::allWidgets())
        if (dynamic_cast<vxMarketplaceSignInViewController*>(widget))
            widget->close();
}

// The field empties once the community has the comment, and the list shows
// it after fetching the first page again.
TEST_F(DetailsCommentsViewControllerTest, PostingSendsTheTextThenShowsItFromTheFirstPage)
{
    // An asset of its own, because the post changes its number of comments.
    const int64_t asset = server->addAsset("bob", "posted on");
    Panel& panel = openComments(asset, 0);
    type(panel, QStringLiteral("fine work"));
    panel.commentDoneButtonTapped();
    // The row can come only from a new fetch, as the list was empty when the panel opened.
    ASSERT_TRUE(webtest::waitFor([&] { return panel.numberOfRows() == 1; }));
    EXPECT_EQ(server->asset(asset).comments.at(0).body, "fine work");
    EXPECT_TRUE(rowShows(panel, 0, QStringLiteral("fine work")));
    EXPECT_EQ(panel.commentsViewComment()->toPlainText(), QString::fromLatin1(Panel::placeholder));
    EXPECT_EQ(panel.commentsViewComment()->palette().color(QPalette::Text), Panel::placeholderColour());
    EXPECT_EQ(buttonTag(panel), Panel::doneTag);

    // Done goes back to the community menu.
    panel.commentDoneButtonTapped();
    // It is the same call that posted before; the button's tag, now Done, decides that it leaves
    // the comments.
    EXPECT_EQ(card->getVornDetailsState(), scpProjectCard::CommunityMenu);
}

TEST_F(DetailsCommentsViewControllerTest, AFailedPostKeepsItsTextAndSaysSo)
{
    const int64_t asset = server->addAsset("bob", "unreachable");
    Panel& panel = openComments(asset, 0);
    type(panel, QStringLiteral("lost?"));
    // Only the next PUT on the asset's path fails, which is the post; the first page was fetched
    // before.
    server->failNext("PUT", "/API/v1/Asset/" + std::to_string(asset), 500);
    panel.commentDoneButtonTapped();
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Unable to communicate with the Gallery. Make sure you have an internet "
                                            "connection and try again."));
    EXPECT_EQ(panel.commentsViewComment()->toPlainText(), QStringLiteral("lost?"));
    EXPECT_EQ(buttonTag(panel), Panel::postTag);
    // After the failure the shared client must no longer point to the panel, which goes away with
    // its card.
    EXPECT_EQ(vxMarketplace::sharedInstance().delegate(), nullptr);
    answer(*alert);
}

// The client serves one exchange at a time: a post during a pull waits for
// it, and both arrive.
TEST_F(DetailsCommentsViewControllerTest, APostWhileAPullRunsWaitsForIt)
{
    // 25 comments leave five for a second page, so the pull below has something to fetch.
    const int64_t asset = server->addAsset("bob", "busy");
    for (int i = 1; i <= 25; ++i)
        server->addComment(asset, "bob", "c" + std::to_string(i));
    Panel& panel = openComments(asset, 25);
    type(panel, QStringLiteral("meanwhile"));
    // Set after openComments(), since the delay is for the next GET and would otherwise be spent
    // on the first page.
    server->delayNext("GET", "/API/v1/Asset/" + std::to_string(asset) + "/Comments", 300);
    panel.refreshTableBottom();
    // Checked at once and without waiting, so the post below is sure to meet a running pull.
    ASSERT_TRUE(vxMarketplace::sharedInstance().processingRequest());
    panel.commentDoneButtonTapped();
    ASSERT_TRUE(webtest::waitFor([&] { return server->asset(asset).comments.size() == 26; }));
    EXPECT_TRUE(alerts().isEmpty());
    // Then page 1 again, the newest first.
    EXPECT_TRUE(webtest::waitFor([&] { return VornCommentsManager::instance().currentpage() == 1; }));
    // There are 26 comments by now, but the list began again with the first page and so shows 20.
    EXPECT_EQ(panel.numberOfRows(), 20);
    EXPECT_TRUE(rowShows(panel, 0, QStringLiteral("meanwhile")));
}

TEST_F(DetailsCommentsViewControllerTest, TheCardCountsTheAssetsComments)
{
    VornDetailsViewController& made = newCloudCard(3, assetWith[19], bobId);
    // Cleared first, so the 19 below can only come from the card's own load and not from an
    // earlier test.
    VornCommentsManager::instance().setTotalComments(0);
    bool filled = false;
    made.prepareCloudViewWithCompletion([&] { filled = true; });
    ASSERT_TRUE(webtest::waitFor([&] { return filled; }));
    EXPECT_EQ(VornCommentsManager::instance().totalComments(), 19);
}

}  // namespace
