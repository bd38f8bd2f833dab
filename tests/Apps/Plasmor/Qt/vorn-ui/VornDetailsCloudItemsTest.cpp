/*
 * Exercises the card of a community item against local servers: how it is filled, what it shows,
 * and how its file is downloaded and opened as a project. A test usually scripts an asset with
 * richAsset(), makes a card with newCloudCard(), and waits for the completion of a prepare call
 * before reading the menu. DownloadTest adds the file's answer and the tap that fetches it. Static
 * gates, shared with the server threads, hold an answer back so the state in between can be
 * checked; a gate must exist before the request it is to hold.
 */
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommunityDetailsMenuViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalMenuTestSupport.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "VornCommunityCardTestSupport.h"
#include "vxHostileMarkup.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <atomic>
#include <condition_variable>

namespace {

using cardtest::CommunityCardTest;

// Encodes a plain picture in memory, ready to be a reply's body. The conversion at the end copies
// by length, so zero bytes inside the PNG survive.
std::string png(const QColor& colour, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Brought to one fixed format, since QImage's equality compares the format as well as the pixels.
QImage shown(const QLabel& view)
{
    return view.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

/// A gate that holds a server thread's answer until the test opens it (or a
/// while has passed, so a test gone wrong still ends).
struct Gate {
    // Guards `open` alone; the two flags below are atomic because the test reads them without the
    // lock.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // `reached` says a server thread has arrived, `passed` that it has gone on, be it through
    // release() or after the time limit.
    std::atomic<bool> reached{false}, passed{false};

    void wait()
    {
        reached = true;
        std::unique_lock lock(mutex);
        // The predicate covers wake-ups without cause and a release() that came first, which lets
        // the thread straight through. Once opened a gate stays open, so holding another answer
        // takes a new Gate.
        opened.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
        passed = true;
    }
    void release()
    {
        {
            // The lock ends before the notification, so a woken thread does not run into a mutex
            // still held here.
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

/// What the members wrote: an asset's name and description, the artist's
/// name (the owner's when empty).
struct AssetTexts {
    QString name = QStringLiteral("Clay Dragon");
    QString description = QStringLiteral("A dragon of clay.");
    QString artist;
};

}  // namespace

// Checks the plain value functions on their own, with no card, application or server.
TEST(CommunityCardValues, TagsPictureAddressAndLeftPicture)
{
    // Spaces and tabs both separate, and a run of them counts once: " \tred \t dragon\t " gives
    // two tags, with no empty one at either end or between. Blank input gives an empty list.
    const struct {
        const char* keywords;
        QStringList tags;
    } cases[] = {
        {"red dragon", {"red", "dragon"}},
        {"red  dragon", {"red", "dragon"}},
        {"red\tdragon", {"red", "dragon"}},
        {" \tred \t dragon\t ", {"red", "dragon"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& item : cases)
        EXPECT_EQ(CommunityDetailsMenuViewController::tagsFromKeywords(QString::fromLatin1(item.keywords)), item.tags)
            << item.keywords;

    // Each doubled backslash in the literal is a single one in the address.
    EXPECT_EQ(vornLargePictureAddress(QStringLiteral("http://host/Preview\\12\\large.png")),
              QStringLiteral("http://host/Preview/12/large.png"));

    // A tall picture fills the canvas's height, centred; the card shows the
    // canvas's middle 384 columns.
    QImage tall(100, 200, QImage::Format_ARGB32);
    // Scaled to a height of 512, a 100 by 200 picture is 256 wide. Centred in 384 columns it
    // leaves 64 free on each side and covers columns 64 to 319, so column 10 is transparent and
    // column 192 is red.
    tall.fill(Qt::red);
    const QImage left = vornCardLeftPicture(tall);
    ASSERT_EQ(left.size(), QSize(384, 512));
    EXPECT_EQ(left.pixelColor(10, 256).alpha(), 0) << "outside the picture";
    EXPECT_EQ(left.pixelColor(192, 256), QColor(Qt::red));
}

// Adds a server for pictures to the card fixture, and the scripted asset answers the cards are
// filled from.
class CommunityItemsTest : public CommunityCardTest {
protected:
    // Runs once for this suite and again for DownloadTest, which inherits it, so each suite gets
    // its own picture server.
    static void SetUpTestSuite()
    {
        CommunityCardTest::SetUpTestSuite();
        pictures = std::make_unique<webtest::TestWebServer>(false);
        webtest::Reply large;
        large.headers = {{"Content-Type", "image/png"}};
        large.body = png(Qt::red, {100, 200});
        pictures->script("GET", "/Preview/large.png", large);
        // A handler rather than a fixed script, because the gate is looked up at each request. A
        // test can therefore set avatarGate long after this registration.
        pictures->handle("GET", "/avatar.png", [](const webtest::Request&) {
            if (avatarGate)
                avatarGate->wait();
            webtest::Reply reply;
            reply.headers = {{"Content-Type", "image/png"}};
            reply.body = png(Qt::green, {16, 16});
            return reply;
        });
    }
    static void TearDownTestSuite()
    {
        pictures.reset();
        CommunityCardTest::TearDownTestSuite();
    }
    // A gate outlives the server threads that may still wait at it.
    void TearDown() override
    {
        // Opened but not destroyed: a gate left here lets the requests of later tests straight
        // through until one of them sets a new gate.
        for (Gate* gate : {avatarGate.get(), downloadGate.get(), assetGate.get()})
            if (gate)
                gate->release();
        CommunityCardTest::TearDown();
    }

    // Also the default argument of richAsset(), evaluated at each call, so the picture server must
    // be running by then.
    static std::string picture(const char* path) { return "http://" + pictures->host() + path; }

    /// An asset of `owner` whose long form carries what the card shows.
    static int64_t richAsset(const std::string& owner, const std::string& avatar = picture("/avatar.png"),
                             const AssetTexts& texts = {})
    {
        // The server's own record supplies the id and the file number; the handler set below then
        // answers the asset's address with the long form.
        const int64_t id = server->addAsset(owner, texts.name.toStdString());
        const int64_t file = server->asset(id).files.front();
        // Only the two known members work as owner: any name but "ada" gets bob's id.
        const std::string artistId = owner == "ada" ? adaId : bobId;
        const QString artist = texts.artist.isEmpty() ? QString::fromStdString(owner) : texts.artist;
        // Some values are awkward on purpose. KEYWORDS mixes a double space and a tab and must
        // still give three tags. Of the two LARGE addresses the first cannot resolve, as .invalid
        // is a reserved domain, and the second holds a backslash, so the red picture appears only
        // if the card takes the second and mends its slash.
        const QVariantMap asset{
            {"ASSET_ID", qint64(id)},
            {"ASSET_NAME", texts.name},
            {"ARTIST_ID", QString::fromStdString(artistId).toLongLong()},
            {"DESCRIPTION", texts.description},
            {"DATE_SUBMITTED", "2026-12-01"},
            {"ARTIST", QVariantMap{{"ARTIST_NAME", artist}, {"AVATAR", QString::fromStdString(avatar)}}},
            {"FAVORITE_COUNT", 3},
            {"COMMENT_COUNT", 2},
            {"KEYWORDS", "red  dragon\tclay"},
            {"THUMBNAILS",
             QVariantMap{{"THUMBNAIL", QVariantList{QVariantMap{{"LARGE", "http://nowhere.invalid/small.png"}},
                                                    QVariantMap{{"LARGE", QString::fromStdString(
                                                                              picture("/Preview\\large.png"))}}}}}},
            {"FILEFORMATS", QVariantMap{{"FILEFORMAT", QVariantList{QVariantMap{{"FILEID", qint64(file)}}}}}},
        };
        // Serialised once and captured by value, since the handler runs on a server thread after
        // this function has returned.
        const std::string body =
            QJsonDocument::fromVariant(QVariantMap{{"ASSET", asset}}).toJson(QJsonDocument::Compact).toStdString();
        server->web().handle("GET", "/API/v1/Asset/" + std::to_string(id), [body](const webtest::Request&) {
            if (assetGate)
                assetGate->wait();
            webtest::Reply reply;
            reply.body = body;
            return reply;
        });
        return id;
    }

    /// Fills the community card; answers whether the completion ran.
    static bool prepareCloudView(VornDetailsViewController& shownCard)
    {
        // The event loop has to turn for the answer to arrive. Tests assert the result first,
        // because the menu's texts are settled only once the completion has run.
        bool done = false;
        shownCard.prepareCloudViewWithCompletion([&done] { done = true; });
        return bridgetest::processEventsUntil([&] { return done; });
    }
    CommunityDetailsMenuViewController& menu() const
    {
        // The cast is dereferenced unchecked, so this is for cards showing the community menu; a
        // private item's card has a LocalDetailsMenuViewController instead. It follows `card`,
        // hence the newest one.
        return *dynamic_cast<CommunityDetailsMenuViewController*>(card->childVCForDetails());
    }
    /// The session each request to the asset's address carried.
    static std::vector<std::string> assetSessions(int64_t id)
    {
        // One entry per request in order, empty where the header was missing, so the length also
        // tells how often the asset was asked for.
        std::vector<std::string> sessions;
        for (const webtest::Request& request : server->web().requests())
            if (request.path == "/API/v1/Asset/" + std::to_string(id)) {
                const auto header = request.headers.find("X-Session");
                sessions.push_back(header == request.headers.end() ? std::string() : header->second);
            }
        return sessions;
    }

    static inline std::unique_ptr<webtest::TestWebServer> pictures;
    // Static because the handlers on the server threads read them without a fixture at hand.
    static inline std::unique_ptr<Gate> avatarGate, downloadGate, assetGate;
};

// The member's own session asks; every field lands in the menu, the large
// picture on the card's left, and the follow button follows the profile's
// list, then the member's taps; a tag closes the card for its search.
TEST_F(CommunityItemsTest, AMemberSeesTheAssetAndFollowsTheArtist)
{
    const int64_t id = richAsset("bob");
    // Set before the card is made, so the following list it reads already names bob.
    server->follow("ada", "bob");
    VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::CommunityMenu, id, bobId);
    ASSERT_TRUE(prepareCloudView(shownCard));

    // Comparing whole lists also proves that there was exactly one request, with no guest attempt
    // before it.
    EXPECT_EQ(assetSessions(id), std::vector<std::string>{adaSession});
    EXPECT_EQ(menu().communityRightSideTitle()->text(), "Clay Dragon");
    EXPECT_EQ(menu().communityAssetDescription()->text(), "A dragon of clay.");
    EXPECT_EQ(menu().communityRightSideDate()->text(), "2026-12-01");
    EXPECT_EQ(menu().communityRightSideArtistName()->text(), "by bob");
    EXPECT_EQ(menu().tags, QStringList({"red", "dragon", "clay"}));
    // Buttons without a tag stay in the collection but are hidden, so only those visible within
    // the menu are gathered.
    QStringList tagsShown;
    for (QPushButton* button : menu().tagButtonsCollection())
        if (button->isVisibleTo(&menu()))
            tagsShown << button->text();
    EXPECT_EQ(tagsShown, menu().tags);
    EXPECT_EQ(menu().likeCount, 3u);
    EXPECT_EQ(menu().commentCount, 2u);
    EXPECT_FALSE(menu().isLoggedInUsersAsset);
    EXPECT_FALSE(shownCard.deleteButton() && shownCard.deleteButton()->isVisible());
    EXPECT_EQ(shownCard.cloudAsset().fileId(), server->asset(id).files.front());
    EXPECT_TRUE(menu().communityFollowButton()->isVisible());
    // The property is 1 while the artist is followed and 0 otherwise; the tap further down takes
    // it from 1 to 0.
    EXPECT_EQ(menu().communityFollowButton()->property("tag").toInt(), 1);

    // The picture may come after the completion, so it is waited for by its size. The card's left
    // side holds the 384 by 512 cut, while the menu's own view keeps the full 100 by 200.
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return shownCard.leftSideImageView()->pixmap().size() == QSize(384, 512); }));
    EXPECT_EQ(shown(*shownCard.leftSideImageView()).pixelColor(192, 256), QColor(Qt::red));
    EXPECT_EQ(shown(*menu().communityFullImageView()).size(), QSize(100, 200));

    menu().communityFollowButton()->click();
    ASSERT_TRUE(
        bridgetest::processEventsUntil([&] { return menu().communityFollowButton()->property("tag").toInt() == 0; }));
    // A copy, so that both iterators below come from the same list.
    const auto following = server->web().requests();
    EXPECT_TRUE(std::any_of(following.begin(), following.end(), [](const webtest::Request& request) {
        return request.method == "PUT" && request.path == "/API/v1/Member/Follow";
    }));

    menu().tagButtonsCollection().first()->click();
    EXPECT_EQ(presenter->actions, std::vector<int>{DetailsViewController::TagSearch});
}

// Signed out, the asset comes under a guest session; the followed members
// cannot be read then, and the follow button keeps its state. The same
// holds for a member when the list fails.
TEST_F(CommunityItemsTest, WithoutTheFollowingListTheFollowButtonStaysAsItWas)
{
    const int64_t id = richAsset("bob");
    for (const bool member : {false, true}) {
        SCOPED_TRACE(member ? "member" : "guest");
        signIn(member);
        server->follow("ada", "bob");
        if (member)
            server->failNext("GET", "/API/v1/Member/Following", 500);
        // Drops the previous round's requests, as both rounds ask for the same asset and the
        // sessions are counted below.
        server->web().clearRequests();
        VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::CommunityMenu, id, bobId);
        ASSERT_TRUE(prepareCloudView(shownCard));
        const std::vector<std::string> sessions = assetSessions(id);
        // Fatal, because front() on an empty list would be undefined.
        ASSERT_EQ(sessions.size(), 1u);
        if (member)
            EXPECT_EQ(sessions.front(), adaSession);
        else
            EXPECT_EQ(sessions.front().substr(0, 1), "G") << "a guest session";
        EXPECT_FALSE(menu().communityFollowButton()->isVisible());
        EXPECT_EQ(menu().communityFollowButton()->property("tag").toInt(), 0);
        EXPECT_EQ(menu().communityRightSideTitle()->text(), "Clay Dragon") << "the rest is shown";
        // Each round needs its own card, and an alert left over would be found again in the next
        // one.
        delete card.data();
        for (QMessageBox* alert : alerts())
            delete alert;
    }
}

// The counterpart of bob's asset: artist and signed-in member are both ada, which turns the delete
// button on and the follow button off.
TEST_F(CommunityItemsTest, TheMembersOwnAssetOffersDeleteAndNoFollow)
{
    const int64_t id = richAsset("ada");
    VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::CommunityMenu, id, adaId);
    ASSERT_TRUE(prepareCloudView(shownCard));
    EXPECT_TRUE(menu().isLoggedInUsersAsset);
    ASSERT_TRUE(shownCard.deleteButton());
    EXPECT_TRUE(shownCard.deleteButton()->isVisible());
    EXPECT_FALSE(menu().communityFollowButton()->isVisible());
}

// The artist's picture never holds the card up: the fallback shows while it
// is on its way, or for good when there is none.
TEST_F(CommunityItemsTest, TheArtistsPictureArrivesLaterWithAFallbackMeanwhile)
{
    // Converted like the result of shown(), or the comparisons below would fail on the format
    // alone.
    const QImage fallback =
        vornCommunityPicture(QStringLiteral("NoImageFallback")).convertToFormat(QImage::Format_ARGB32);
    // Set before the card is made, so the request for the avatar cannot slip past it.
    avatarGate = std::make_unique<Gate>();
    VornDetailsViewController& held = newCloudCard(scpProjectCard::CommunityMenu, richAsset("bob"), bobId);
    ASSERT_TRUE(prepareCloudView(held));
    EXPECT_FALSE(avatarGate->passed) << "the card was filled before the picture came";
    EXPECT_EQ(shown(*menu().rightSideArtistAvatar()), fallback);
    // Only when the request stands at the gate does the release show the picture replacing the
    // fallback.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return avatarGate->reached.load(); }));
    avatarGate->release();
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return shown(*menu().rightSideArtistAvatar()).pixelColor(8, 8) == QColor(Qt::green); }));

    delete card.data();
    // An empty avatar address stands for an artist without a picture, so the fallback is the final
    // state here.
    VornDetailsViewController& without = newCloudCard(scpProjectCard::CommunityMenu, richAsset("bob", ""), bobId);
    ASSERT_TRUE(prepareCloudView(without));
    EXPECT_EQ(shown(*menu().rightSideArtistAvatar()), fallback);
}

// Any member may write markup into an asset's name and description, or
// their own name: the card shows it as it came, and reads no file for it.
TEST_F(CommunityItemsTest, WhatMembersWroteIsShownAsItCame)
{
    vxTest::HostileMarkup hostile;
    ASSERT_TRUE(hostile.watching());
    // Three different texts, so a label showing another field's text would be noticed.
    const int64_t id =
        richAsset("bob", picture("/avatar.png"), {hostile.text("Dragon"), hostile.text("About"), hostile.text("Bob")});
    VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::CommunityMenu, id, bobId);
    ASSERT_TRUE(prepareCloudView(shownCard));

    // This array hides the helper function shown() for the rest of the test.
    const std::pair<QLabel*, QString> shown[] = {
        {menu().communityRightSideTitle(), hostile.text("Dragon")},
        {menu().communityAssetDescription(), hostile.text("About")},
        {menu().communityRightSideArtistName(), "by " + hostile.text("Bob")},
    };
    for (const auto& [label, text] : shown) {
        EXPECT_EQ(label->text(), text);
        EXPECT_FALSE(vxTest::HostileMarkup::drawsPicture(*label)) << text.toStdString();
    }
    EXPECT_FALSE(hostile.pictureRead());
}

// Follows the order of a failed load: the error message first, then the completion, and the
// presenter told to close the card.
TEST_F(CommunityItemsTest, AnAssetThatCannotBeLoadedClosesTheCardSayingSo)
{
    const int64_t id = server->addAsset("bob", "Gone");
    // The failure is queued before the card exists, so it meets the card's own request.
    server->failNext("GET", "/API/v1/Asset/" + std::to_string(id), 500);
    // The test puts up the loading overlay itself; the failed load is then expected to leave its
    // error text there.
    delegate->showAlertOverlay(QStringLiteral("Loading Vexling Details"), true, false, workspace().rect(), true);
    VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::CommunityMenu, id, bobId);
    bool done = false;
    shownCard.prepareCloudViewWithCompletion([&] { done = true; });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] {
        return delegate->alertOverlay() && delegate->alertOverlay()->message() == "Error\nCouldn't load Vexling data";
    }));
    EXPECT_TRUE(presenter->actions.empty()) << "the message stands first";
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done; }));
    EXPECT_EQ(presenter->actions, std::vector<int>{DetailsViewController::PanelLoadFailed});
}

// A private item: the menu and the delete button at once, its picture into
// the menu's picture view and the card's left side.
TEST_F(CommunityItemsTest, APrivateItemShowsItsPicture)
{
    const int64_t id = richAsset("ada");
    VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::MyCornerMenu, id, adaId);
    bool done = false;
    shownCard.prepareMyCornerViewWithCompletion([&] { done = true; });
    // Checked before the event loop turns, so the button must be there when the prepare call
    // returns, ahead of any answer.
    ASSERT_TRUE(shownCard.deleteButton());
    EXPECT_TRUE(shownCard.deleteButton()->isVisible());
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done; }));
    auto& menu = *dynamic_cast<LocalDetailsMenuViewController*>(shownCard.childVCForDetails());
    // The two pictures are waited for separately from the completion, which does not promise them.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !menu.myCornerFullImageView()->pixmap().isNull(); }));
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return shownCard.leftSideImageView()->pixmap().size() == QSize(384, 512); }));
    EXPECT_EQ(shownCard.cloudAsset().fileId(), server->asset(id).files.front());
}

// Downloading and opening.
class DownloadTest : public CommunityItemsTest {
protected:
    /// A community card filled in for an asset whose file answers `reply`.
    VornDetailsViewController& cardServing(const webtest::Reply& reply)
    {
        const int64_t id = richAsset("bob");
        // The reply is copied into the handler, as the caller's object may be gone when the
        // request comes.
        server->web().handle("GET", "/Download/", [reply](const webtest::Request&) {
            if (downloadGate)
                downloadGate->wait();
            return reply;
        });
        VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::CommunityMenu, id, bobId);
        // Not an ASSERT, which needs a function returning void; a failure here is recorded and the
        // test goes on.
        EXPECT_TRUE(prepareCloudView(shownCard));
        return shownCard;
    }
    /// The open entry of whichever menu the card shows.
    void download()
    {
        if (auto* community = dynamic_cast<CommunityDetailsMenuViewController*>(card->childVCForDetails())) {
            QListWidget* table = community->communityTableView();
            // The community menu is driven by position, so the open entry has to stay at row 3.
            // The private item's menu below is searched by its text.
            community->tableViewDidSelectRowAtIndexPath(table, table->model()->index(3, 0));
            return;
        }
        ASSERT_TRUE(localmenutest::tapRow(*card, QStringLiteral("Download and Open")));
    }
    // Tests take this list before and after a download; comparing the two shows new projects and
    // leftovers alike.
    static QStringList projects() { return FileIO::contentsOfDirectory(FileIO::FormFolder); }
    static webtest::Reply fileReply(const std::string& body)
    {
        webtest::Reply reply;
        reply.headers = {{"Content-Type", "application/octet-stream"}};
        reply.body = body;
        return reply;
    }
};

TEST_F(DownloadTest, ADownloadBecomesOneNewProjectThatOpensWithItsParent)
{
    // The application's own new project file serves as the download, so it is certain to be one
    // that opens.
    workspace().startNewProject();
    QFile saved(FileIO::getPathInDir(FileIO::FormFolder, workspace().currentAsset().filename()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    VornDetailsViewController& shownCard = cardServing(fileReply(saved.readAll().toStdString()));
    const qint64 assetId = *shownCard.cloudAsset().assetId();
    // Taken after that project was stored, so it does not count as added.
    const QStringList before = projects();

    download();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !presenter->actions.empty(); }));
    EXPECT_EQ(presenter->actions, std::vector<int>{DetailsViewController::OpenProject});

    // Removing the earlier names leaves what the download made. Exactly one entry also rules out a
    // temporary copy left beside it.
    QStringList added = projects();
    for (const QString& name : before)
        added.removeOne(name);
    ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
    // Fourteen digits, then optional digits and signs, then an optional counter:
    // "20261201093000+0100.kpf" and "20261201093000_2.kpf" match, "plain.kpf" does not.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9]{14}[0-9+-]*(_[0-9]+)?\\.kpf$")).match(added.first()).hasMatch())
        << added.first().toStdString();
    EXPECT_EQ(workspace().currentAsset().filename(), added.first());
    // The parent is checked twice, in the open document here and in the stored file below, so it
    // is known to have been saved and not just set in memory.
    EXPECT_EQ(call("skelGetParentAssetID").toString(), QString::number(assetId));
    EXPECT_FALSE(call("isDocumentModified").toBool()) << "nothing to save in a project just downloaded";
    EXPECT_EQ(call("getDocumentFileMetadata", {FileIO::getPathInDir(FileIO::FormFolder, added.first())})
                  .toMap()
                  .value("parentAssetID")
                  .toString(),
              QString::number(assetId))
        << "its file names the parent";
    // The client is shared and outlives the card, so it must not be left pointing at one.
    EXPECT_EQ(vxMarketplace::sharedInstance().delegate(), nullptr);
}

// Tapped while the card still waits for the asset's details, the download
// waits for them: the card fills in, then the project opens.
TEST_F(DownloadTest, ADownloadTappedWhileTheCardLoadsWaitsForIt)
{
    workspace().startNewProject();
    QFile saved(FileIO::getPathInDir(FileIO::FormFolder, workspace().currentAsset().filename()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const webtest::Reply project = fileReply(saved.readAll().toStdString());
    // No gate on the file itself: what is held back in this test is the asset's details.
    server->web().handle("GET", "/Download/", [project](const webtest::Request&) { return project; });
    for (const int state : {scpProjectCard::CommunityMenu, scpProjectCard::MyCornerMenu}) {
        SCOPED_TRACE(state);
        const bool community = state == scpProjectCard::CommunityMenu;
        const int64_t id = richAsset(community ? "bob" : "ada");
        // A new gate each round, as the one released in the round before stays open.
        assetGate = std::make_unique<Gate>();
        VornDetailsViewController& shownCard = newCloudCard(state, id, community ? bobId : adaId);
        bool filled = false;
        const auto done = [&filled] { filled = true; };
        if (community)
            shownCard.prepareCloudViewWithCompletion(done);
        else
            shownCard.prepareMyCornerViewWithCompletion(done);
        // With the request held at the server, the card is sure to be still loading when the entry
        // is tapped.
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return assetGate->reached.load(); }));
        download();
        // Turns the event loop once with the gate still closed, so the tap is dealt with before
        // the details can arrive.
        QTest::qWait(0);
        assetGate->release();
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return filled && !presenter->actions.empty(); }));
        EXPECT_EQ(presenter->actions, std::vector<int>{DetailsViewController::OpenProject});
        // Cleared so the next round again expects exactly one action.
        presenter->actions.clear();
        delete card.data();
    }
}

// Every way a download can fail: a clear message, no new file, nothing
// left behind, and the card open and idle.
TEST_F(DownloadTest, AFailedDownloadLeavesNoFileAndTheCardOpen)
{
    webtest::Reply truncated = fileReply(std::string(4096, '\x7f') + "\xff");
    truncated.mode = webtest::Reply::Body::Cut;
    webtest::Reply dropped;
    dropped.reset = true;
    webtest::Reply missing = fileReply("");
    missing.status = 404;
    webtest::Reply failing = fileReply("");
    failing.status = 500;
    // The last two members have defaults, so most rows leave them out. The first row arrives whole
    // and fails on opening, hence its different message; "oversized" sends 8192 bytes against a
    // limit of 4096.
    const struct {
        const char* name;
        webtest::Reply reply;
        const char* message;
        qint64 answerLimit = 64 * 1024 * 1024;
        bool serverFails = false;
    } cases[] = {
        {"not a project", fileReply("\x01\x02\xff not a project file"), "Download failed. Unable to open the file."},
        {"empty", fileReply(""), "Unable to communicate with the Gallery"},
        {"truncated", truncated, "Unable to communicate with the Gallery"},
        {"oversized", fileReply(std::string(8192, '\xff')), "Unable to communicate with the Gallery", 4096},
        {"404", missing, "Unable to communicate with the Gallery"},
        {"500", failing, "Unable to communicate with the Gallery"},
        {"dropped", dropped, "Unable to communicate with the Gallery"},
        {"no download server", fileReply(""), "Unable to communicate with the Gallery", 64 * 1024 * 1024, true},
    };
    // Taken once, so each row is held against the same list and a file left by any row is caught.
    const QStringList before = projects();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Set for every row, which also undoes the small limit of the oversized one.
        vxMarketplace::sharedInstance().setAnswerLimit(item.answerLimit);
        if (item.serverFails)
            server->failNext("GET", "/API/v1/Server/download", 500);
        cardServing(item.reply);
        download();
        QMessageBox* alert = waitForAlert();
        ASSERT_TRUE(alert);
        // Compares a part of the text, as the alert may say more around it.
        EXPECT_TRUE(alert->text().contains(QString::fromLatin1(item.message))) << alert->text().toStdString();
        EXPECT_EQ(projects(), before);
        EXPECT_FALSE(vxMarketplace::sharedInstance().processingRequest());
        ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
        EXPECT_TRUE(card && card->isVisible());
        EXPECT_TRUE(presenter->actions.empty());
        answer(*alert);
        // The next row starts with a card of its own.
        delete card.data();
    }
    // The client is shared, so the limit goes back to 64 MB for the tests that follow.
    vxMarketplace::sharedInstance().setAnswerLimit(64 * 1024 * 1024);
}

// The bar follows the percentages only; cancelling says so and stops the
// transfer, and no file comes of it.
TEST_F(DownloadTest, TheProgressBarAndCancel)
{
    // Holds the transfer open, leaving time to try the bar and to cancel before any answer.
    downloadGate = std::make_unique<Gate>();
    VornDetailsViewController& shownCard = cardServing(fileReply("\xff never arrives"));
    const QStringList before = projects();
    download();
    ASSERT_TRUE(bridgetest::processEventsUntil(
        [&] { return delegate->alertOverlay() && delegate->alertOverlay()->message() == "Downloading"; }));
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return downloadGate->reached.load(); }));

    vxMarketplace& client = vxMarketplace::sharedInstance();
    // The card is called directly as the client would call it, since the held transfer reports
    // nothing useful. 40 becomes 0.4; 101 and -1 lie outside 0 to 100 and must leave the bar where
    // it was.
    shownCard.downloadProgress(client, 40);
    EXPECT_FLOAT_EQ(delegate->getAlertOverlayProgress(), 0.4f);
    for (const int outside : {101, -1}) {
        shownCard.downloadProgress(client, outside);
        EXPECT_FLOAT_EQ(delegate->getAlertOverlayProgress(), 0.4f) << outside;
    }

    delegate->alertOverlay()->cancelButton()->click();
    EXPECT_EQ(delegate->alertOverlay()->message(), "Download cancelled.");
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !delegate->alertOverlay(); }));
    // The client turns idle with the server still held, so it is the cancel that ends the request
    // and not an answer.
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return !client.processingRequest(); }));
    downloadGate->release();
    EXPECT_EQ(projects(), before);
    EXPECT_TRUE(card && card->isVisible());
    EXPECT_TRUE(presenter->actions.empty());
}

// The private item's menu takes no touches while its entry runs: a file
// that is no project, or a cancel, gives them back.
TEST_F(DownloadTest, APrivateItemsMenuWorksAgainAfterAFailedOrCancelledDownload)
{
    const int64_t id = richAsset("ada");
    downloadGate = std::make_unique<Gate>();
    server->web().handle("GET", "/Download/", [](const webtest::Request&) {
        // Used without a null check, unlike in cardServing(), so a gate must be set before any
        // download here.
        downloadGate->wait();
        return fileReply("\x01\x02\xff not a project file");
    });
    VornDetailsViewController& shownCard = newCloudCard(scpProjectCard::MyCornerMenu, id, adaId);
    bool done = false;
    shownCard.prepareMyCornerViewWithCompletion([&] { done = true; });
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return done; }));
    // Fetched once and used for both halves of the test, as the card and its menu stay the same.
    QWidget* entries = dynamic_cast<LocalDetailsMenuViewController*>(shownCard.childVCForDetails())->localTableView();

    // Opened ahead of the tap, so the first download runs through. The entries are still checked
    // as disabled, because no event is processed between the tap and that check.
    downloadGate->release();
    download();
    EXPECT_FALSE(entries->isEnabled());
    QMessageBox* alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Download failed. Unable to open the file.");
    EXPECT_TRUE(entries->isEnabled());
    answer(*alert);

    // The first gate is open for good, so holding the second download takes a new one.
    downloadGate = std::make_unique<Gate>();
    download();
    ASSERT_TRUE(bridgetest::processEventsUntil([&] { return downloadGate->reached.load(); }));
    EXPECT_FALSE(entries->isEnabled());
    delegate->alertOverlay()->cancelButton()->click();
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return entries->isEnabled(); }));
    EXPECT_FALSE(vxMarketplace::sharedInstance().processingRequest());
    // Released after the checks, so the menu is shown to work again through the cancel alone.
    downloadGate->release();
}
