/*
 * Drives the community menu panel of an asset's card by clicks and direct calls, then checks what
 * its rows show and what a test web server received. The fixture puts one of bob's assets on the
 * card with fixed counts; a second asset is there to show that requests go to the card's asset and
 * not to the one last asked about. Requests run through one shared marketplace client and are
 * answered later, so the tests process events until a condition holds instead of reading results
 * straight after a tap.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommunityDetailsMenuViewController.h"

#include <QAbstractButton>

#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAsset.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommunityCardTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Framework/Platform/Mail/akMailStandIn.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using cardtest::CommunityCardTest;

// Given to the card as the asset's canonical address and expected back as the last line of the
// shared mail.
const QString assetAddress = QStringLiteral("https://community.test/vexling/clay-dragon");

// Gives each test a card already in its community menu, with 3 likes and 2 comments. The tests
// reach the panel, its rows and the server through the helpers here, so they need not hold
// pointers across a reload or a change of card.
class CommunityMenuTest : public CommunityCardTest {
protected:
    void SetUp() override
    {
        // The base goes first because the server, bobId and the card used below come from it.
        CommunityCardTest::SetUp();
        // A fatal assertion or a skip in the base leaves only the base's SetUp, so without this
        // check the lines below would run on a fixture that was not finished.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Both assets are bob's, while the likes are recorded under ada, so a like here is given
        // to somebody else's project.
        assetId = server->addAsset("bob", "Clay Dragon");
        otherId = server->addAsset("bob", "Stone Newt");
        VornDetailsViewController& made = newCard();
        made.setAsset(scpCloudAsset({{"ASSET_ID", qint64(assetId)},
                                     {"ARTIST_ID", QString::fromStdString(bobId).toLongLong()},
                                     {"CANONICAL_SEO_URL", assetAddress}}));
        // From here on the card's child panel is the community menu, which menu() relies on.
        made.setVornDetailsState(scpProjectCard::CommunityMenu);
        // The counts are put into the panel directly and not read from the server, so a later 4 or
        // 0 in the like row comes from the panel's own arithmetic. They reach the rows only with
        // the reload.
        menu().likeCount = 3;
        menu().commentCount = 2;
        menu().reloadCommunityTableView();
    }

    // Asks the card on every call, so a test that replaces `card` gets the new card's panel. It
    // may be called only while the card is in its community menu, because the result of the cast
    // is dereferenced unchecked.
    CommunityDetailsMenuViewController& menu() const
    {
        return *dynamic_cast<CommunityDetailsMenuViewController*>(card->childVCForDetails());
    }
    QWidget* cell(int row) const
    {
        QListWidget* table = menu().communityTableView();
        return table->itemWidget(table->item(row));
    }
    // Rows 0, 1 and 3 are read through this and row 2 through splitCell(). Cells are fetched per
    // call, so no reference is kept over a reload.
    DetailsViewCell& countedCell(int row) const { return *dynamic_cast<DetailsViewCell*>(cell(row)); }
    DetailsViewSplitCell& splitCell() const { return *dynamic_cast<DetailsViewSplitCell*>(cell(2)); }
    /// A touch in the middle of the row, as the user gives it; then the
    /// pass on which the row's action runs.
    void tapRow(int row) const
    {
        QListWidget* table = menu().communityTableView();
        const QPoint middle = table->visualItemRect(table->item(row)).center();
        // The click goes to the innermost widget under the row's centre, so it takes the same way
        // as a real touch. A disabled row or a widget lying on top therefore affects the test as
        // it would the user.
        QWidget* touched = table->viewport()->childAt(middle);
        ASSERT_NE(touched, nullptr);
        // mouseClick expects a position in the clicked widget's own coordinates, hence the mapping
        // from the viewport.
        QTest::mouseClick(touched, Qt::LeftButton, {}, touched->mapFrom(table->viewport(), middle));
        QTest::qWait(0);
    }
    /// The asset's PUT requests, the likes, unlikes and flags.
    size_t assetPuts(int64_t id) const
    {
        // Each comparison adds 0 or 1. The path must match exactly, so follow requests are left
        // out, and the count runs from the last clearRequests().
        size_t puts = 0;
        for (const webtest::Request& request : server->web().requests())
            puts += request.method == "PUT" && request.path == "/API/v1/Asset/" + std::to_string(id);
        return puts;
    }
    void showPicture() const
    {
        // Puts a picture in the panel without any download. The share tests need it, since sharing
        // without a picture opens nothing.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        menu().communityFullImageView()->setPixmap(QPixmap::fromImage(picture));
    }
    // This helper and the next bring both sides to ARGB32, because QImage's equality is false for
    // images of different formats even when they look alike.
    static QImage image(const QLabel& label) { return label.pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }
    static QImage picture(const char* name)
    {
        return vornCommunityPicture(QString::fromLatin1(name)).convertToFormat(QImage::Format_ARGB32);
    }
    /// The client is last asked about another asset, as when the browser
    /// looked at another card before.
    void askAboutAnotherAsset() const
    {
        // The answer is waited for, so this request is no longer running when the test makes its
        // own tap, and `done` is still alive when the callback writes to it.
        bool done = false;
        scpMarketplaceGetAsset::getAssetById(otherId, [&done](const QVariant&, const auto&) {
            done = true;
        })->startAsGuest(false);
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done; }));
    }

    int64_t assetId = 0, otherId = 0;
};

// Checks the fixed parts of the rows first, then the like row in three states, then that an own
// project cannot be liked.
TEST_F(CommunityMenuTest, TheFourRowsShowTheAssetsState)
{
    QListWidget* table = menu().communityTableView();
    ASSERT_EQ(table->count(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(table->visualItemRect(table->item(row)).height(), 64) << row;
    EXPECT_EQ(menu().communityAssetMenuItems(), (QList<int>{0, 1, 2, 3}));

    EXPECT_EQ(countedCell(1).detailsLabel()->text(), "Comments");
    EXPECT_EQ(countedCell(1).detailsCounter()->text(), "2");
    EXPECT_EQ(countedCell(1).detailsCounterSubtext()->text(), "Comments");
    EXPECT_EQ(splitCell().detailsLabel()->text(), "Share");
    EXPECT_EQ(splitCell().detailsRightLabel()->text(), "Report");
    EXPECT_EQ(image(*splitCell().detailsRightImage()), picture("Card_Icon_Flag.png"));
    EXPECT_EQ(countedCell(3).detailsLabel()->text(), "Download");
    // isVisibleTo() asks whether the container would show if its cell did, so the result does not
    // depend on the card being on screen.
    EXPECT_FALSE(countedCell(3).detailsCounterContainer()->isVisibleTo(&countedCell(3)));
    // An alpha of 102 out of 255 is 40 per cent; the odd rows' 0 paints nothing.
    EXPECT_EQ(countedCell(0).detailsBackground()->palette().color(QPalette::Window).alpha(), 102) << "even rows tinted";
    EXPECT_EQ(countedCell(1).detailsBackground()->palette().color(QPalette::Window).alpha(), 0) << "odd rows clear";

    // The title and the icon follow `liked`, while `touchable` follows `own`. An own project keeps
    // its count and loses only the touch.
    struct Case {
        bool liked, own;
        const char* title;
        const char* icon;
        bool touchable;
    };
    for (const Case& state : {Case{false, false, "Like", "Card_Icon_Like.png", true},
                              Case{true, false, "Liked", "Card_Icon_Like_Active.png", true},
                              Case{false, true, "Like", "Card_Icon_Like.png", false}}) {
        // "Like" is the title of two cases, so the trace adds " own" to tell their failures apart.
        SCOPED_TRACE(state.title + std::string(state.own ? " own" : ""));
        // Setting the state does not have to redraw anything; the rows are read only after the
        // reload below.
        menu().setIsLiked(state.liked);
        menu().isLoggedInUsersAsset = state.own;
        menu().reloadCommunityTableView();
        EXPECT_EQ(countedCell(0).detailsLabel()->text(), state.title);
        EXPECT_EQ(image(*countedCell(0).detailsImage()), picture(state.icon));
        EXPECT_EQ(countedCell(0).detailsCounter()->text(), "3");
        EXPECT_EQ(countedCell(0).detailsCounterSubtext()->text(), "Likes");
        EXPECT_EQ(table->item(0)->flags().testFlag(Qt::ItemIsEnabled), state.touchable);
        // setIsLiked() also has to update the asset the card holds, or the card and its panel
        // would disagree about the like.
        EXPECT_EQ(card->cloudAsset().isMemberFavorite(), state.liked) << "the asset follows the panel";
    }

    // The words under the counts are fixed, whatever the count.
    menu().likeCount = 1;
    // With a count of one the words must still be "Likes" and "Comments", so no singular form is
    // expected.
    menu().commentCount = 1;
    menu().reloadCommunityTableView();
    EXPECT_EQ(countedCell(0).detailsCounterSubtext()->text(), "Likes");
    EXPECT_EQ(countedCell(1).detailsCounterSubtext()->text(), "Comments");
    menu().likeCount = 3;
    menu().commentCount = 2;
    menu().reloadCommunityTableView();

    // The member's own project: a touch on the like row asks nothing.
    server->web().clearRequests();
    // The last case left isLoggedInUsersAsset true, so the like row is still disabled. The log was
    // emptied just before, so a PUT counted below could only come from this tap.
    tapRow(0);
    QTest::qWait(0);
    EXPECT_EQ(assetPuts(assetId), 0u);
    EXPECT_EQ(countedCell(0).detailsLabel()->text(), "Like");
}

// The like reaches the card's asset even when the client last asked about
// another one, and shows only once the service has said yes.
TEST_F(CommunityMenuTest, ALikeShowsOnceConfirmedAnUnlikeReversesAndARefusalChangesNothing)
{
    // Makes the other asset the client's latest, so a like sent to the latest asset instead of the
    // card's would show up in otherId's favouredBy below.
    askAboutAnotherAsset();
    const std::string path = "/API/v1/Asset/" + std::to_string(assetId);
    // The 300 ms keep the answer back long enough to look at the row while the request is under
    // way.
    server->delayNext("PUT", path, 300);
    tapRow(0);
    // The client being busy proves that the tap did send something; without this wait the
    // unchanged title below would prove nothing.
    ASSERT_TRUE(bridgetest::processEventsUntil([] { return vxMarketplace::sharedInstance().processingRequest(); }));
    EXPECT_EQ(countedCell(0).detailsLabel()->text(), "Like") << "not yet confirmed";
    EXPECT_EQ(countedCell(0).detailsCounter()->text(), "3");
    // The title is the sign of the confirmation. The count must have moved with it, from 3 to 4,
    // and the icon and the card's asset too.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return countedCell(0).detailsLabel()->text() == "Liked"; }));
    EXPECT_EQ(countedCell(0).detailsCounter()->text(), "4");
    EXPECT_EQ(image(*countedCell(0).detailsImage()), picture("Card_Icon_Like_Active.png"));
    EXPECT_TRUE(card->cloudAsset().isMemberFavorite());
    EXPECT_EQ(server->asset(assetId).favouredBy, std::set<std::string>{"ada"});
    EXPECT_TRUE(server->asset(otherId).favouredBy.empty());

    // The same tap now takes the like back: 4 returns to 3 and ada leaves the server's set.
    tapRow(0);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return countedCell(0).detailsLabel()->text() == "Like"; }));
    EXPECT_EQ(countedCell(0).detailsCounter()->text(), "3");
    EXPECT_FALSE(card->cloudAsset().isMemberFavorite());
    EXPECT_TRUE(server->asset(assetId).favouredBy.empty());

    // A count the service gave short never goes below nothing.
    menu().setIsLiked(true);
    // A liked asset with a count of 0 would come to -1 on an unlike; the row must show 0.
    menu().likeCount = 0;
    menu().reloadCommunityTableView();
    tapRow(0);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return countedCell(0).detailsLabel()->text() == "Like"; }));
    EXPECT_EQ(countedCell(0).detailsCounter()->text(), "0");

    // Only the next PUT on this path fails. The log is emptied after the earlier likes, so
    // assetPuts() can reach 1 only through the tap below.
    server->failNext("PUT", path, 500);
    server->web().clearRequests();
    tapRow(0);
    // Both conditions are needed: the request is logged before its answer has been handled, and
    // the client is also idle before the tap's request has begun.
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return assetPuts(assetId) == 1 && !vxMarketplace::sharedInstance().processingRequest(); }));
    QTest::qWait(0);
    EXPECT_EQ(countedCell(0).detailsLabel()->text(), "Like");
    EXPECT_EQ(countedCell(0).detailsCounter()->text(), "0");
    // This differs from a refused follow, which does raise an alert.
    EXPECT_TRUE(alerts().isEmpty()) << "a refused like says nothing";
}

// A like tapped while the card still loads waits for the card's request,
// which would otherwise never end.
TEST_F(CommunityMenuTest, ALikeWhileTheCardLoadsWaitsForIt)
{
    // Holds the card's own request open for half a second so that the tap falls into it.
    server->delayNext("GET", "/API/v1/Asset/" + std::to_string(assetId), 500);
    bool filled = false;
    card->prepareCloudViewWithCompletion([&filled] { filled = true; });
    // Makes sure the load is really running when the row is tapped; otherwise this would only
    // repeat the plain like test.
    ASSERT_TRUE(vxMarketplace::sharedInstance().processingRequest());
    tapRow(0);
    // The completion must still be called, which shows that the like did not push the card's load
    // aside.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return filled; }));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return countedCell(0).detailsLabel()->text() == "Liked"; }));
    EXPECT_EQ(server->asset(assetId).favouredBy, std::set<std::string>{"ada"});
}

// The card holds a copy of the browser's record: a card opened from the
// browser again reads the like from it.
TEST_F(CommunityMenuTest, ALikeReachesTheBrowsersRecordOfTheAsset)
{
    // Two records, so the test can see that the like lands on the matching one and leaves its
    // neighbour alone.
    VornDashboardViewController browser(*presenter, &workspace());
    browser.cloudAssets() << scpCloudAsset({{"ASSET_ID", qint64(assetId)}})
                          << scpCloudAsset({{"ASSET_ID", qint64(otherId)}});
    // The fixture's card was not made with this browser, so it is replaced by one that was.
    delete card.data();
    card = new VornDetailsViewController(browser, &workspace());
    VornDetailsViewController& made = *card;
    made.show();
    made.setAsset(browser.cloudAssets().front());
    made.setVornDetailsState(scpProjectCard::CommunityMenu);
    tapRow(0);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return countedCell(0).detailsLabel()->text() == "Liked"; }));
    EXPECT_TRUE(browser.cloudAssets()[0].isMemberFavorite());
    EXPECT_FALSE(browser.cloudAssets()[1].isMemberFavorite());
    // The card was made with the local browser, so it has to go before the browser leaves scope.
    delete card.data();
}

// The first round cancels and the second confirms. The request log is not emptied between them, so
// the single PUT expected at the end covers both rounds.
TEST_F(CommunityMenuTest, TheRightHalfReportsTheCardsAssetAfterConfirmation)
{
    askAboutAnotherAsset();
    for (const char* answer : {"Cancel", "Report"}) {
        SCOPED_TRACE(answer);
        splitCell().rightSelection()->click();
        QMessageBox* alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->windowTitle(), "Confirm Action");
        EXPECT_EQ(alert->text(), "Are you sure you want to report this Vexling as inappropriate?");
        // The right half belongs to the same row as the share, so a tap on it must not open the
        // share as well.
        EXPECT_EQ(menu().linkPopover(), nullptr) << "no share";
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == answer)
                button->click();
        // The alert has to be gone before the next round, or waitForAlert() could pick up the old
        // one.
        ASSERT_TRUE(bridgetest::processEventsUntil([] { return alerts().isEmpty(); }));
    }
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return server->asset(assetId).flagged; }));
    EXPECT_EQ(assetPuts(assetId), 1u) << "the cancelled report sent nothing";
    EXPECT_FALSE(server->asset(otherId).flagged);
}

// The left half shares, and so does a selection of the row that came from
// neither half; the choice of a half lasts for one selection.
TEST_F(CommunityMenuTest, TheLeftHalfAndAPlainSelectionShare)
{
    showPicture();
    QListWidget* table = menu().communityTableView();
    // Runs the tap, notes whether the popover opened, then closes it and waits until it is gone.
    // The waiting matters because a share asked for while a popover is open does nothing, which
    // would spoil the next call.
    const auto shareOpensAfter = [&](const std::function<void()>& tap) {
        tap();
        const bool opened = bridgetest::processEventsUntil([&] { return menu().linkPopover() != nullptr; });
        EXPECT_TRUE(alerts().isEmpty());
        if (QMenu* popover = menu().linkPopover())
            popover->close();
        EXPECT_TRUE(bridgetest::processEventsUntil([&] { return menu().linkPopover() == nullptr; }));
        return opened;
    };
    EXPECT_TRUE(shareOpensAfter([&] { splitCell().leftSelection()->click(); }));
    // The left half's choice has been used up, so the plain selection on the next line starts with
    // none and must fall back to sharing.
    EXPECT_TRUE(menu().customRespondingFunction().isEmpty());
    EXPECT_TRUE(shareOpensAfter([&] { menu().tableViewDidSelectRowAtIndexPath(table, table->model()->index(2, 0)); }));

    // The handlers are called directly and no events run in between, so the stored choice can be
    // read before a selection uses it up. The later half replaces the earlier one.
    menu().rightSelectionTapped(splitCell().rightSelection());
    EXPECT_EQ(menu().customRespondingFunction(), "flagAsset:");
    menu().leftSelectionTapped(splitCell().leftSelection());
    EXPECT_EQ(menu().customRespondingFunction(), "shareCommunityAsset:");
}

TEST_F(CommunityMenuTest, ShareMailsTheLongTextAndTheLargePictureAsPNG)
{
    const mailtest::MailStandIn mail;
    // This setting supplies the address in the middle of the mail's text; the test removes it
    // again at its end.
    scpAppDelegate::appDelegate()->userDefaults().setValue(QStringLiteral("StoreLink"),
                                                           QStringLiteral("https://store.test/plasmor"));
    showPicture();
    menu().shareCommunityAsset(nullptr);
    // The guarded pointer is compared after the second share, so a popover that had been replaced
    // would be noticed.
    QPointer<QMenu> popover = menu().linkPopover();
    ASSERT_NE(popover, nullptr);
    menu().shareCommunityAsset(nullptr);
    EXPECT_EQ(menu().linkPopover(), popover) << "a second tap while open does nothing";
    EXPECT_EQ(menu().findChildren<QMenu*>().size(), 1);

    ASSERT_EQ(popover->actions().size(), 1);
    popover->actions().first()->trigger();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !mail.calls().isEmpty() && !menu().linkPopover(); }));
    const QStringList arguments = mail.calls().first();
    // The mail program's text is the argument after --body. value() gives an empty string if
    // nothing follows, so a short list fails the comparison without reading past its end.
    const qsizetype body = arguments.indexOf(QStringLiteral("--body"));
    ASSERT_GE(body, 0);
    EXPECT_EQ(arguments.value(body + 1),
              "Check out this sculpture created with Plasmor!\n\n"
              "Get Plasmor today: https://store.test/plasmor\n\n" +
                  assetAddress);
    const qsizetype attached = arguments.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attached, 0);
    const QString png = arguments.value(attached + 1);
    // pngcheck leaves with 0 for a sound file. It must be installed: execute() returns a negative
    // number if the program cannot be started, and that fails here too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("pngcheck"), {QStringLiteral("-q"), png}), 0) << png.toStdString();
    // PNG loses nothing, so the attachment must equal the panel's full picture pixel for pixel.
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_ARGB32), image(*menu().communityFullImageView()));
    EXPECT_TRUE(alerts().isEmpty());
    // Removes the attachment together with the directory it lies in.
    QDir(QFileInfo(png).path()).removeRecursively();
    scpAppDelegate::appDelegate()->userDefaults().remove(QStringLiteral("StoreLink"));
}

// A card whose picture has not come shows no share.
TEST_F(CommunityMenuTest, WithoutAPictureShareShowsNothing)
{
    const mailtest::MailStandIn mail;
    menu().shareCommunityAsset(nullptr);
    EXPECT_EQ(menu().linkPopover(), nullptr);
    EXPECT_TRUE(menu().findChildren<QMenu*>().isEmpty());
    EXPECT_TRUE(mail.calls().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

// The popover opens even without a mail program; the alert comes only once its action is chosen.
TEST_F(CommunityMenuTest, ShareWithoutAMailProgramSaysSo)
{
    const mailtest::NoMailProgram noMail;
    showPicture();
    menu().shareCommunityAsset(nullptr);
    ASSERT_NE(menu().linkPopover(), nullptr);
    menu().linkPopover()->actions().first()->trigger();
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Unable to Send Email");
    EXPECT_EQ(alert->text(), "This device is not configured to send email");
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return menu().linkPopover() == nullptr; }))
        << "the next share may start";
}

// The buttons are fixed in number and a tag keeps its list position, so an empty tag hides its own
// button and does not move the later ones up.
TEST_F(CommunityMenuTest, TagsGoOnTheButtonsByTheirIndex)
{
    const QList<QPushButton*>& buttons = menu().tagButtonsCollection();
    ASSERT_EQ(buttons.size(), 6);
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->property("tag").toInt(), i);
    // Gives one entry per button, "-" for a hidden one, so text and visibility are compared
    // together.
    const auto shown = [&] {
        QStringList titles;
        for (QPushButton* button : buttons)
            titles << (button->isVisibleTo(&menu()) ? button->text() : QStringLiteral("-"));
        return titles;
    };
    menu().tags = {"red", "clay", "dragon", "tall", "old"};
    menu().showTags();
    EXPECT_EQ(shown(), QStringList({"red", "clay", "dragon", "tall", "old", "-"}));
    // "dragon" stays on button 2 behind the hidden button 1, and buttons 3 to 5, past the end of
    // the list, are hidden.
    menu().tags = {"red", "", "dragon"};
    menu().showTags();
    EXPECT_EQ(shown(), QStringList({"red", "-", "dragon", "-", "-", "-"}));
    menu().tags.clear();
    menu().showTags();
    EXPECT_EQ(shown(), QStringList({"red", "-", "dragon", "-", "-", "-"})) << "no tags change nothing";
}

// The button's tag says which way it goes; only the service's answer moves
// it, and a refusal says so.
TEST_F(CommunityMenuTest, FollowTogglesByTheButtonsTagOnceTheServiceAnswers)
{
    QPushButton* follow = menu().communityFollowButton();
    // Starts from the followed state, so the first click unfollows (tag 0) and the second follows
    // (tag 1).
    menu().setFollowing(true);
    // A follow while the client is busy is quietly refused.
    ASSERT_TRUE(bridgetest::processEventsUntil([] { return !vxMarketplace::sharedInstance().processingRequest(); }));

    // What must hold after one click: the button's new tag and picture, the overlay's words, and
    // the `start` value sent to the service.
    struct Step {
        int tagAfter;
        const char* picture;
        const char* message;
        const char* start;
    };
    for (const Step& step :
         {Step{0, "Card_Follow", "Unfollowed", "false"}, Step{1, "Card_Unfollow", "Followed", "true"}}) {
        SCOPED_TRACE(step.message);
        server->web().clearRequests();
        follow->click();
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return follow->property("tag").toInt() == step.tagAfter; }));
        ASSERT_NE(delegate->alertOverlay(), nullptr);
        EXPECT_EQ(shelltest::overlaysLastWords(*delegate), step.message);
        EXPECT_EQ(follow->icon().pixmap(96, 30).toImage().convertToFormat(QImage::Format_ARGB32),
                  picture(step.picture));
        const std::vector<webtest::Request> sent = server->web().requests();
        // One click must send exactly one request; the log was emptied just before it.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, "/API/v1/Member/Follow");
        EXPECT_EQ(sent[0].params.at("id"), bobId);
        EXPECT_EQ(sent[0].params.at("start"), step.start);
    }

    server->failNext("PUT", "/API/v1/Member/Follow", 500);
    follow->click();
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Communication Error");
    // The second step left the tag at 1, and the refused click must not turn it to 0.
    EXPECT_EQ(follow->property("tag").toInt(), 1) << "unchanged";
}

TEST_F(CommunityMenuTest, TheCommentsRowShowsTheCommentsAndTheDownloadRowAsksForTheServer)
{
    tapRow(3);
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        // Searches the log on every pass, since the request goes out some time after the tap.
        for (const webtest::Request& request : server->web().requests())
            if (request.path.find("Server") != std::string::npos)
                return true;
        return false;
    }));
    EXPECT_EQ(vxMarketplace::sharedInstance().delegate(), card->marketplaceDelegate());
    // The download is stopped and the delegate taken off the shared client, so neither is still in
    // place for the comments row below or for later tests.
    vxMarketplace::sharedInstance().cancelRequest();
    vxMarketplace::sharedInstance().setDelegate(nullptr);

    // This comes last because it takes the card out of its community menu, after which menu() has
    // no panel to return.
    tapRow(1);
    EXPECT_TRUE(
        bridgetest::processEventsUntil([&] { return card->getVornDetailsState() == scpProjectCard::Comments; }));
}

}  // namespace
