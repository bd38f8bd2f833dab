// The community service's model, as the community client sees it: what the
// other community tests rely on when they play the service with it.
#include "WebServer/akTestCommunityServer.h"
#include "Apps/Plasmor/Qt/community/scpCommunityTestSupport.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "WebServer/akTestWaitFor.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Keeps each success's answer under the callback's name.
class Recorder : public vxMarketplaceDelegate {
public:
    // Kept apart from the answers, so that answer() can tell a request that ended without the
    // success it wanted from one still running.
    void marketplaceDidFinishRequest(vxMarketplace&) override { finished = true; }
    void didGetUser(vxMarketplace&, const QVariant& a) override { answers["user"] = a; }
    void didGetAssets(vxMarketplace&, const QVariant& a) override { answers["assets"] = a; }
    void didGetAsset(vxMarketplace&, const QVariant& a) override { answers["asset"] = a; }
    void didPutAssetComment(vxMarketplace&, const QVariant& a) override { answers["comment"] = a; }
    void didGetAssetComments(vxMarketplace&, const QVariant& a) override { answers["comments"] = a; }
    // This success brings no value, so true is stored to make the key present for answer() to
    // count.
    void marketplaceDidLikeAsset(vxMarketplace&) override { answers["like"] = true; }
    void didGetMemberFavorites(vxMarketplace&, const QVariant& a) override { answers["favourites"] = a; }
    void didGetUploadServer(vxMarketplace&, const QVariant& a) override { answers["uploadServer"] = a; }
    void didUploadFile(vxMarketplace&, const QVariant& a) override { answers["upload"] = a; }
    void sculptDidCreateAsset(vxMarketplace&, const QVariant& a) override { answers["create"] = a; }
    void sculptDidAddFile(vxMarketplace&, const QVariant& a) override { answers["addFile"] = a; }
    void marketplaceSculptDidPublishAsset(vxMarketplace&) override { answers["publish"] = true; }
    void didGetDownloadServer(vxMarketplace&, const QVariant& a) override { answers["downloadServer"] = a; }
    void didDownloadFile(vxMarketplace&, const QByteArray& a) override { answers["download"] = a; }
    void didFollowMember(vxMarketplace&, const QVariant& a) override { answers["follow"] = a; }
    void sculptDidGetFollowers(vxMarketplace&, const QVariant& a) override { answers["followers"] = a; }
    void sculptDidGetActivityStream(vxMarketplace&, const QVariant& a) override { answers["activity"] = a; }

    // A key exists only after its callback ran.
    std::map<std::string, QVariant> answers;
    bool finished = false;
};

// The client is one shared instance that outlives each test, while every test has a server of its
// own. So each test points the client at its new server and starts without a session, and clears
// the client again when it ends.
class akTestCommunityServerTest : public testing::Test {
protected:
    akTestCommunityServerTest()
    {
        communitytest::clientAt(server.host());
        client.setSessionID({});
    }
    ~akTestCommunityServerTest() override
    {
        // The server member is destroyed after this body has run, so it is still there while a
        // running request is cancelled. The delegate and session would otherwise stay with the
        // shared client into the next test.
        client.cancelRequest();
        client.setDelegate(nullptr);
        client.setSessionID({});
    }

    /// The answer of the success `event` of the request `send` makes.
    QVariant answer(const std::string& event, const std::function<void()>& send)
    {
        // A fresh recorder for each request, so that neither the finished flag nor an answer of an
        // earlier one can pass for this one's. The local pointer keeps it alive through the wait,
        // however the client holds it.
        auto recorder = std::make_shared<Recorder>();
        client.setDelegate(recorder);
        send();
        EXPECT_TRUE(webtest::waitFor([&] { return recorder->finished; })) << event;
        // A failed expectation does not leave the function. The lookup below then adds an invalid
        // QVariant, which callers read as an empty map, an empty list or 0, so their own checks
        // fail instead of crashing.
        EXPECT_EQ(recorder->answers.count(event), 1u) << event << " did not succeed";
        return recorder->answers[event];
    }
    // A value that is no map converts to an empty one and a missing key gives an invalid QVariant,
    // so calls can be nested without a check at each level.
    static QVariant at(const QVariant& value, const QString& key) { return value.toMap().value(key); }

    vxMarketplace& client = vxMarketplace::sharedInstance();
    webtest::TestCommunityServer server;
};

// A guest pages through the published assets, newest first.
TEST_F(akTestCommunityServerTest, GuestsPageThroughThePublishedAssets)
{
    server.addMember("bob");
    const int64_t first = server.addAsset("bob", "first");
    // Unpublished, so it may not count: the other three at two to a page make two pages, with
    // third and second on page one and first alone on page two.
    server.addAsset("bob", "hidden", false);
    server.addAsset("bob", "second");
    const int64_t third = server.addAsset("bob", "third");
    const QVariant page = answer("assets", [&] { client.getAssets({{"page_size", "2"}, {"page_num", "1"}}); });
    EXPECT_EQ(vxMarketplace::totalAssetCountFromResults(page), 3);
    EXPECT_EQ(vxMarketplace::totalPageCountFromResults(page), 2);
    const QVariantList assets = vxMarketplace::assetsFromResults(page).toList();
    ASSERT_EQ(assets.size(), 2);
    EXPECT_EQ(at(assets[0], "ASSET_ID").toLongLong(), third);
    const QVariant last = answer("assets", [&] { client.getAssets({{"page_size", "2"}, {"page_num", "2"}}); });
    EXPECT_EQ(vxMarketplace::currentAssetPage(last), 2);
    ASSERT_EQ(vxMarketplace::assetsFromResults(last).toList().size(), 1);
    EXPECT_EQ(at(vxMarketplace::assetsFromResults(last).toList()[0], "ASSET_ID").toLongLong(), first);
    // No session was set in this test, so the listings above went out under a guest session that
    // the client holds by itself.
    EXPECT_TRUE(client.guestSessionID().startsWith(QLatin1Char('G')));
}

// A member comments, likes, follows and sees it in the activity stream.
TEST_F(akTestCommunityServerTest, AMemberCommentsLikesAndFollows)
{
    const std::string bobId = server.addMember("bob");
    server.addMember("alice");
    const int64_t asset = server.addAsset("bob", "statue");
    client.setSessionID(QString::fromStdString(server.openSession("alice")));
    EXPECT_EQ(at(answer("user", [&] { client.getUser(); }), "MEMBERNAME"), QStringLiteral("alice"));
    // This step also prepares the comment below: putAssetComment takes no asset id and goes to the
    // asset the client asked about last.
    EXPECT_EQ(at(at(answer("asset", [&] { client.getAsset(asset, false); }), "ASSET"), "ASSET_NAME"),
              QStringLiteral("statue"));
    // The ampersand separates form fields, so the text comes back whole only if it is escaped on
    // the way out and unescaped on arrival.
    answer("comment", [&] { client.putAssetComment(QStringLiteral("fine & smooth")); });
    const QVariantList comments =
        at(answer("comments", [&] { client.getAssetComments(asset, false, {}); }), "COMMENTINFO").toList();
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(at(comments[0], "BODY"), QStringLiteral("fine & smooth"));
    answer("like", [&] { client.likeAsset(asset); });
    EXPECT_EQ(vxMarketplace::favoritesFromResults(answer("favourites", [&] { client.getMemberFavorites({}); }))
                  .toList()
                  .size(),
              1);
    // The server gives member ids as text while the client takes a number.
    answer("follow", [&] { client.followMember(std::stoll(bobId), true); });
    // Bob hears of all three.
    client.setSessionID(QString::fromStdString(server.openSession("bob")));
    const QVariantMap events =
        at(answer("activity", [&] { client.getMemberActivityStreamWithLimit(10); }), "ACTIVITY").toMap();
    // The comment, the like and the follow make three events. They come as a map keyed by position
    // in text, not as a list, and "1" is the follow, the last thing alice did.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(at(events[QStringLiteral("1")], "TYPE"), QStringLiteral("FOLLOW"));
    EXPECT_EQ(server.asset(asset).favouredBy, std::set<std::string>{"alice"});
}

// Comments come newest first when asked so, as the client asks; the
// listings say whether the asking member likes each asset.
TEST_F(akTestCommunityServerTest, CommentsComeNewestFirstAndListingsCarryTheMembersLikes)
{
    server.addMember("bob");
    server.addMember("alice");
    const int64_t liked = server.addAsset("bob", "liked");
    const int64_t other = server.addAsset("bob", "other");
    for (const char* body : {"first", "second", "third"})
        server.addComment(liked, "bob", body);
    // Returns only the texts, in the order of the answer, so that the order itself is compared.
    const auto bodies = [&](const QVariantMap& options) {
        QStringList found;
        const QVariant page = answer("comments", [&] { client.getAssetComments(liked, true, options); });
        for (const QVariant& comment : at(page, "COMMENTINFO").toList())
            found << at(comment, "BODY").toString();
        return found;
    };
    // Three comments at two to a page: newest first gives third and second, then first alone.
    // Without options, as in the last check, they come in the order they were added.
    EXPECT_EQ(bodies({{"sort_by", "newest"}, {"page_size", "2"}, {"page_num", "1"}}), QStringList({"third", "second"}));
    EXPECT_EQ(bodies({{"sort_by", "newest"}, {"page_size", "2"}, {"page_num", "2"}}), QStringList({"first"}));
    EXPECT_EQ(bodies({}), QStringList({"first", "second", "third"}));

    // Lists as whichever member's session is set at the time of the call, so the same lambda
    // serves alice and then bob. Keying by asset id keeps the comparison free of the listing's
    // order.
    const auto likes = [&] {
        std::map<qint64, bool> found;
        const QVariant page = answer("assets", [&] { client.getAssets({}); });
        for (const QVariant& asset : vxMarketplace::assetsFromResults(page).toList())
            found[at(asset, "ASSET_ID").toLongLong()] = at(asset, "IS_MEMBER_FAVORITE").toBool();
        return found;
    };
    client.setSessionID(QString::fromStdString(server.openSession("alice")));
    answer("like", [&] { client.likeAsset(liked); });
    EXPECT_EQ(likes(), (std::map<qint64, bool>{{liked, true}, {other, false}}));
    EXPECT_TRUE(
        at(at(answer("asset", [&] { client.getAsset(liked, false); }), "ASSET"), "IS_MEMBER_FAVORITE").toBool());
    client.setSessionID(QString::fromStdString(server.openSession("bob")));
    // Alice's like belongs to her alone: the same listing asked for by bob shows false for both
    // assets.
    EXPECT_EQ(likes(), (std::map<qint64, bool>{{liked, false}, {other, false}}));
}

// The upload's steps leave a published asset whose file downloads as sent.
TEST_F(akTestCommunityServerTest, AnUploadedFileIsPublishedAndDownloads)
{
    server.addMember("alice");
    client.setSessionID(QString::fromStdString(server.openSession("alice")));
    const QString host =
        vxMarketplace::uploadServerFromResults(answer("uploadServer", [&] { client.getUploadServer(); })).toString();
    EXPECT_EQ(host.toStdString(), server.host());
    // The length is passed because the data starts with a zero byte, where a plain C string would
    // end. The line break followed by two dashes looks like the start of a multipart boundary, and
    // the byte 0xff is not valid UTF-8, so any handling as text or careless splitting would change
    // the 17 bytes.
    const QByteArray bytes("\x00\x01project\xff\r\n--end", 17);
    const qint64 file = answer("upload", [&] { client.uploadData(bytes, host); }).toLongLong();
    // A failed upload converts to 0, and the later steps need a real file id, so the test stops
    // here.
    ASSERT_NE(file, 0);
    EXPECT_EQ(server.file(file), bytes.toStdString());
    vxMarketplaceSculptMetadata metadata;
    metadata.title = QStringLiteral("statue");
    const qint64 asset = answer("create", [&] { client.sculptCreateAssetWithMetadata(metadata); }).toLongLong();
    ASSERT_NE(asset, 0);
    // Needs both ids, so the upload and the creation must come first; publishing follows once the
    // asset has its file.
    answer("addFile", [&] { client.sculptAddFile(file, asset); });
    answer("publish", [&] { client.sculptPublishAsset(asset, true); });
    EXPECT_TRUE(server.asset(asset).published);
    const QString download = vxMarketplace::downloadServerFromResults(answer("downloadServer", [&] {
                                 client.getDownloadServer();
                             })).toString();
    // Compared with the bytes as sent, so the whole way up and down is covered, not just what the
    // server stored.
    EXPECT_EQ(answer("download", [&] { client.downloadFile(asset, file, download, false); }).toByteArray(), bytes);
}

}  // namespace
