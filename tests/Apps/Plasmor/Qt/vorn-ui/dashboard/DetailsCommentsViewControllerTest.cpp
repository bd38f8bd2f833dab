#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommunityCardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommentsViewCell.h"
#include "Components/Qt/MarketPlace/vxMarketplaceSignInViewController.h"
#include "WebServer/akTestWaitFor.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <climits>
#include <stdexcept>

namespace {

using Panel = DetailsCommentsViewController;

/// The comments panel of a community asset's card, over the community's
/// model on this machine.
class DetailsCommentsViewControllerTest : public cardtest::CommunityCardTest {
protected:
    static void SetUpTestSuite()
    {
        CommunityCardTest::SetUpTestSuite();
        for (int count : {0, 19, 40, 45}) {
            const int64_t asset = server->addAsset("bob", "with " + std::to_string(count));
            for (int i = 1; i <= count; ++i)
                server->addComment(asset, "bob", "c" + std::to_string(i));
            assetWith[count] = asset;
        }
    }

    /// The card of `asset` gone from its community menu to its comments,
    /// once the first page has arrived and the loader, which waits at the
    /// top of the list until then, has moved below its rows.
    Panel& openComments(int64_t asset, int totalComments)
    {
        delete card.data();
        VornDetailsViewController& made = newCloudCard(3, asset, bobId);
        VornCommentsManager::instance().setTotalComments(totalComments);
        made.setVornDetailsState(scpProjectCard::Comments);
        // Shown once the card's flip has ended.
        Panel* panel = nullptr;
        const bool loaded = webtest::waitFor([&] {
            panel = dynamic_cast<Panel*>(made.childVCForDetails());
            return panel && panel->pullEndRefreshManager() &&
                   panel->pullEndRefreshManager()->refreshView()->y() >=
                       panel->commentsViewCommentsTable()->widget()->geometry().bottom();
        });
        if (!loaded)
            throw std::runtime_error("the comments panel never loaded its first page");
        return *panel;
    }
    /// The next page, pulled for as a finger does, past the end by more than
    /// the loader's height and let go; once it has arrived and the loader,
    /// which says nothing meanwhile, has moved below the new rows.
    static void pullForMore(Panel& panel)
    {
        const int page = VornCommentsManager::instance().currentpage();
        panel.scrollViewDidScroll();
        PERManager& pull = *panel.pullEndRefreshManager();
        pull.setContentOffset(pull.contentOffset() + pull.tableScrollOffset() + pull.refreshView()->height() + 1);
        pull.tableViewReleased();
        ASSERT_TRUE(webtest::waitFor([&] { return VornCommentsManager::instance().currentpage() == page + 1; }));
        ASSERT_TRUE(webtest::waitFor([&] { return !pull.refreshView()->isLoading(); }));
    }
    static bool pullControlShows(Panel& panel)
    {
        panel.scrollViewDidScroll();
        return !panel.pullEndRefreshManager()->refreshView()->isHidden();
    }
    static int buttonTag(Panel& panel) { return panel.commentsViewDoneButton()->property("tag").toInt(); }
    /// Typed into the field as the member would, the field focused first.
    void type(Panel& panel, const QString& text)
    {
        QWidget* window = delegate->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        panel.commentsViewComment()->setFocus();
        ASSERT_TRUE(panel.commentsViewComment()->hasFocus());
        QTest::keyClicks(panel.commentsViewComment(), text);
    }
    int commentPuts() const
    {
        int count = 0;
        for (const webtest::Request& request : server->web().requests())
            count += request.method == "PUT" && request.params.count("comment");
        return count;
    }

    static inline std::map<int, int64_t> assetWith;
};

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
    const int pastTheEnd = panel.commentsViewCommentsTable()->verticalScrollBar()->maximum() + 150;
    QPoint finger(150, 200);
    QTest::mousePress(list, Qt::LeftButton, {}, finger);
    for (int step = 0; step < 20; ++step) {
        finger.ry() -= pastTheEnd / 20 + 1;
        QTest::mouseMove(list, finger);
    }
    QTest::mouseRelease(list, Qt::LeftButton, {}, finger);
    ASSERT_TRUE(webtest::waitFor([&] { return VornCommentsManager::instance().currentpage() == 2; }));
    EXPECT_EQ(panel.numberOfRows(), 40);
}

// Replies indent by three tabs a level; a row is its text's wrapped height
// in element 5's font and 51 points more; the author's picture comes later.
TEST_F(DetailsCommentsViewControllerTest, RowsIndentByDepthAndGrowWithTheirText)
{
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

    const QString longBody = QStringLiteral("a long reply ").repeated(30).trimmed();
    const std::string page = R"({"TOTAL_PAGE_COUNT": 1, "COMMENTINFO": [
        {"COMMENTID": 1, "BODY": "root", "AUTHORNAME": "ann", "TIMESTAMP": "2026-03-04 05:06:07",
         "AUTHORIMAGE": "http://)" +
                             pictures.host() + R"(/ann.png"},
        {"COMMENTID": 2, "BODY": "reply", "AUTHORNAME": "bea", "INREPLYTO": {"COMMENTID": 1}},
        {"COMMENTID": 3, "BODY": ")" +
                             longBody.toStdString() + R"(", "INREPLYTO": {"COMMENTID": 2}}]})";
    server->web().handle("GET", "/API/v1/Asset/990/Comments", [page](const webtest::Request&) {
        webtest::Reply reply;
        reply.headers = {{"Content-Type", "application/json"}};
        reply.body = page;
        return reply;
    });
    Panel& panel = openComments(990, 3);
    ASSERT_EQ(panel.numberOfRows(), 3);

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
    EXPECT_EQ(Panel::heightForRow(0),
              metrics.boundingRect(QRect(0, 0, 287, INT_MAX), Qt::TextWordWrap, "x").height() + 51);
    EXPECT_EQ(Panel::heightForRow(2),
              metrics.boundingRect(QRect(0, 0, 287, INT_MAX), Qt::TextWordWrap, longBody).height() + 51);
    EXPECT_GT(Panel::heightForRow(2), Panel::heightForRow(0) + metrics.height());
    EXPECT_EQ(panel.cellForRow(2)->height(), Panel::heightForRow(2));
    EXPECT_TRUE(webtest::waitFor([&] { return !panel.cellForRow(0)->commentsAuthorImage()->pixmap().isNull(); }));
    EXPECT_TRUE(panel.cellForRow(1)->commentsAuthorImage()->pixmap().isNull());
}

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
    type(panel, QStringLiteral("x"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(buttonTag(panel), Panel::postTag);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(buttonTag(panel), Panel::doneTag);

    type(panel, QStringLiteral("hi"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("hi\n"));
    EXPECT_FALSE(field.hasFocus());
}

TEST_F(DetailsCommentsViewControllerTest, PostingSignedOutStartsTheSignInAndKeepsTheText)
{
    signIn(false);
    Panel& panel = openComments(assetWith[0], 0);
    type(panel, QStringLiteral("hello"));
    panel.commentDoneButtonTapped();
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
    for (QWidget* widget : QApplication::allWidgets())
        if (dynamic_cast<vxMarketplaceSignInViewController*>(widget))
            widget->close();
}

// The field empties once the community has the comment, and the list shows
// it after fetching the first page again.
TEST_F(DetailsCommentsViewControllerTest, PostingSendsTheTextThenShowsItFromTheFirstPage)
{
    const int64_t asset = server->addAsset("bob", "posted on");
    Panel& panel = openComments(asset, 0);
    type(panel, QStringLiteral("fine work"));
    panel.commentDoneButtonTapped();
    ASSERT_TRUE(webtest::waitFor([&] { return panel.numberOfRows() == 1; }));
    EXPECT_EQ(server->asset(asset).comments.at(0).body, "fine work");
    EXPECT_EQ(panel.cellForRow(0)->commentsText()->text(), QStringLiteral("fine work"));
    EXPECT_EQ(panel.commentsViewComment()->toPlainText(), QString::fromLatin1(Panel::placeholder));
    EXPECT_EQ(panel.commentsViewComment()->palette().color(QPalette::Text), Panel::placeholderColour());
    EXPECT_EQ(buttonTag(panel), Panel::doneTag);

    // Done goes back to the community menu.
    panel.commentDoneButtonTapped();
    EXPECT_EQ(card->getVornDetailsState(), scpProjectCard::CommunityMenu);
}

TEST_F(DetailsCommentsViewControllerTest, AFailedPostKeepsItsTextAndSaysSo)
{
    const int64_t asset = server->addAsset("bob", "unreachable");
    Panel& panel = openComments(asset, 0);
    type(panel, QStringLiteral("lost?"));
    server->failNext("PUT", "/API/v1/Asset/" + std::to_string(asset), 500);
    panel.commentDoneButtonTapped();
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Unable to communicate with the Gallery. Make sure you have an internet "
                                            "connection and try again."));
    EXPECT_EQ(panel.commentsViewComment()->toPlainText(), QStringLiteral("lost?"));
    EXPECT_EQ(buttonTag(panel), Panel::postTag);
    EXPECT_EQ(vxMarketplace::sharedInstance().delegate(), nullptr);
    answer(*alert);
}

// The client serves one exchange at a time: a post during a pull waits for
// it, and both arrive.
TEST_F(DetailsCommentsViewControllerTest, APostWhileAPullRunsWaitsForIt)
{
    const int64_t asset = server->addAsset("bob", "busy");
    for (int i = 1; i <= 25; ++i)
        server->addComment(asset, "bob", "c" + std::to_string(i));
    Panel& panel = openComments(asset, 25);
    type(panel, QStringLiteral("meanwhile"));
    server->delayNext("GET", "/API/v1/Asset/" + std::to_string(asset) + "/Comments", 300);
    panel.refreshTableBottom();
    ASSERT_TRUE(vxMarketplace::sharedInstance().processingRequest());
    panel.commentDoneButtonTapped();
    ASSERT_TRUE(webtest::waitFor([&] { return server->asset(asset).comments.size() == 26; }));
    EXPECT_TRUE(alerts().isEmpty());
    // Then page 1 again, the newest first.
    EXPECT_TRUE(webtest::waitFor([&] { return VornCommentsManager::instance().currentpage() == 1; }));
    EXPECT_EQ(panel.numberOfRows(), 20);
    EXPECT_EQ(panel.cellForRow(0)->commentsText()->text(), QStringLiteral("meanwhile"));
}

TEST_F(DetailsCommentsViewControllerTest, TheCardCountsTheAssetsComments)
{
    VornDetailsViewController& made = newCloudCard(3, assetWith[19], bobId);
    VornCommentsManager::instance().setTotalComments(0);
    bool filled = false;
    made.prepareCloudViewWithCompletion([&] { filled = true; });
    ASSERT_TRUE(webtest::waitFor([&] { return filled; }));
    EXPECT_EQ(VornCommentsManager::instance().totalComments(), 19);
}

}  // namespace
