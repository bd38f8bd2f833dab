/*
 * Runs the comment cache against a community server on this machine and compares the flattened
 * comment tree with the expected text. The cache and the client are singletons, so what one test
 * leaves in them would reach the next; each test therefore points the client at the server again
 * and empties the cache first. A test then fetches pages one at a time, each fetch blocking until
 * its completion has run, and reads the comments and their levels back as one string. The server,
 * the session and the asset with 45 comments are made once and shared by the whole suite.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/community/scpCommunityTestSupport.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAsset.h"
#include "Framework/Platform/Keyring/akKeyring.h"
#include "WebServer/akTestCommunityServer.h"
#include "WebServer/akTestWaitFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// The shared client pointed at the community's model on this machine,
/// with "ada" signed in.
class VornCommentsManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<webtest::TestCommunityServer>();
        server->addMember("ada");
        adaSession = server->openSession("ada");
        // 45 comments: two full pages and five.
        longAsset = server->addAsset("ada", "long");
        // Added in counting order, so c45 is the newest and page 1 begins with it.
        for (int i = 1; i <= 45; ++i)
            server->addComment(longAsset, "ada", "c" + std::to_string(i));
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        akKeyring::setSecretServiceEnabled(false);
        vxMarketplace& client = communitytest::clientAt(server->host());
        client.setSessionID(QString::fromStdString(adaSession));
        // A user ID that isn't empty keeps a fetch from opening a guest session; the guest test
        // empties it to get the other path.
        client.setUserID(QStringLiteral("1"));
        client.setDelegate(nullptr);
        // A test may begin with page 2, which is appended to whatever the lists still hold.
        cache().clearFlattenedComments();
        server->web().clearRequests();
    }
    void TearDown() override
    {
        // An exchange still running would keep the shared client busy into the next test.
        vxMarketplace& client = vxMarketplace::sharedInstance();
        client.cancelRequest();
        client.setDelegate(nullptr);
    }

    static VornCommentsManager& cache() { return VornCommentsManager::instance(); }

    /// Fetches the page and waits for its completion.
    static void fetch(int64_t asset, int page)
    {
        bool done = false;
        cache().getAssetComments(asset, page, [&done] { done = true; });
        // A timeout ends only this helper, with the failure recorded; the calling test goes on to
        // its next line.
        ASSERT_TRUE(webtest::waitFor([&] { return done; }));
    }
    /// The flattened lists as "body:level" words.
    static QString shown()
    {
        // Both lists are read at the same index, so they must stay equally long and in the same
        // order. Empty lists give an empty string.
        QStringList words;
        for (int i = 0; i < cache().flattenedComments().size(); ++i)
            words << cache().flattenedComments()[i]->body + u':' + QString::number(cache().flattenedCommentLevels()[i]);
        return words.join(u' ');
    }
    /// "c<newest>:0 ... c<oldest>:0": the service lists the newest first.
    static QString roots(int newest, int oldest)
    {
        // With twenty comments to a page, page 1 of the long asset is roots(45, 26) and page 2 is
        // roots(25, 6).
        QStringList words;
        for (int i = newest; i >= oldest; --i)
            words << QStringLiteral("c%1:0").arg(i);
        return words.join(u' ');
    }

    static inline std::unique_ptr<webtest::TestCommunityServer> server;
    static inline std::string adaSession;
    static inline int64_t longAsset = 0;
};

struct TreeCase {
    const char* name;
    const char* commentInfo;
    const char* shown;
};

// Each page answered as written; "B" is the body of the comment with id "b".
TEST_F(VornCommentsManagerTest, ShowsEachPageDepthFirstWithItsLevels)
{
    // In the third case the page's order is a, b, e, d, yet D comes out before E: it answers b,
    // and a branch is finished before the next sibling starts. A parent counts only if it stands
    // earlier on the same page.
    const TreeCase cases[] = {
        {"reply under its root",
         R"([{"COMMENTID": "a", "BODY": "A"}, {"COMMENTID": "b", "BODY": "B", "INREPLYTO": {"COMMENTID": "a"}},
             {"COMMENTID": "c", "BODY": "C"}])",
         "A:0 B:1 C:0"},
        {"reply to a reply",
         R"([{"COMMENTID": "a", "BODY": "A"}, {"COMMENTID": "b", "BODY": "B", "INREPLYTO": {"COMMENTID": "a"}},
             {"COMMENTID": "c", "BODY": "C"}, {"COMMENTID": "d", "BODY": "D", "INREPLYTO": {"COMMENTID": "b"}}])",
         "A:0 B:1 D:2 C:0"},
        {"replies keep the page's order",
         R"([{"COMMENTID": "a", "BODY": "A"}, {"COMMENTID": "b", "BODY": "B", "INREPLYTO": {"COMMENTID": "a"}},
             {"COMMENTID": "e", "BODY": "E", "INREPLYTO": {"COMMENTID": "a"}},
             {"COMMENTID": "d", "BODY": "D", "INREPLYTO": {"COMMENTID": "b"}}])",
         "A:0 B:1 D:2 E:1"},
        {"a reply to another page's comment is a root",
         R"([{"COMMENTID": "a", "BODY": "A"}, {"COMMENTID": "b", "BODY": "B", "INREPLYTO": {"COMMENTID": "z"}},
             {"COMMENTID": "d", "BODY": "D", "INREPLYTO": {"COMMENTID": "b"}}])",
         "A:0 B:0 D:1"},
        {"a reply before its parent is a root",
         R"([{"COMMENTID": "b", "BODY": "B", "INREPLYTO": {"COMMENTID": "a"}}, {"COMMENTID": "a", "BODY": "A"}])",
         "B:0 A:0"},
        {"a number as body", R"([{"COMMENTID": 1, "BODY": 42}])", "42:0"},
        {"no comments", "[]", ""},
    };
    // Raised before each use, so the cases take assets 901 to 907 and none meets another's reply.
    int64_t asset = 900;
    for (const TreeCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string body = std::string(R"({"TOTAL_PAGE_COUNT": 1, "COMMENTINFO": )") + row.commentInfo + "}";
        server->web().handle("GET", "/API/v1/Asset/" + std::to_string(++asset) + "/Comments",
                             [body](const webtest::Request&) {
                                 webtest::Reply reply;
                                 reply.headers = {{"Content-Type", "application/json"}};
                                 reply.body = body;
                                 return reply;
                             });
        fetch(asset, 1);
        EXPECT_EQ(shown(), QString::fromUtf8(row.shown));
        EXPECT_EQ(cache().currentpage(), 1);
    }
}

// Later pages are appended, page 1 starts again, and a failed page leaves
// the lists but still counts as fetched.
TEST_F(VornCommentsManagerTest, AppendsLaterPagesAndStartsAgainWithPageOne)
{
    fetch(longAsset, 1);
    fetch(longAsset, 2);
    EXPECT_EQ(shown(), roots(45, 6));
    EXPECT_EQ(cache().currentpage(), 2);

    const std::string path = "/API/v1/Asset/" + std::to_string(longAsset) + "/Comments";
    server->failNext("GET", path, 500);
    // The completion runs for a failed page too, or this fetch would time out. The forty comments
    // stay and c5 to c1 are not added.
    fetch(longAsset, 3);
    EXPECT_EQ(shown(), roots(45, 6));
    EXPECT_EQ(cache().currentpage(), 3);

    // Only one request was set to fail, so this one is answered and its twenty comments replace
    // the forty.
    fetch(longAsset, 1);
    EXPECT_EQ(shown(), roots(45, 26));
    EXPECT_EQ(cache().currentpage(), 1);
}

TEST_F(VornCommentsManagerTest, FetchesAsAGuestOnlyWhileNobodyIsSignedIn)
{
    const auto guestSessions = [] {
        int count = 0;
        for (const webtest::Request& request : server->web().requests())
            count += request.path == "/API/v1/Session";
        return count;
    };
    fetch(longAsset, 1);
    EXPECT_EQ(guestSessions(), 0);
    // The session ID from the setup stays in place: the empty user ID alone brings on the guest
    // session.
    vxMarketplace::sharedInstance().setUserID(QString());
    fetch(longAsset, 1);
    EXPECT_EQ(guestSessions(), 1);
    EXPECT_EQ(cache().flattenedComments().size(), 20);
}

// The client serves one exchange at a time: the fetch waits for the running
// one instead of failing.
TEST_F(VornCommentsManagerTest, AFetchWhileTheClientIsBusyWaitsForIt)
{
    server->delayNext("GET", "/API/v1/Asset/" + std::to_string(longAsset), 300);
    bool assetArrived = false;
    scpMarketplaceGetAsset::getAssetById(longAsset, [&](const QVariant&, const scpMarketplaceRequest::Error& error) {
        assetArrived = !error;
    })->startAsGuest(false);
    // Proves the two requests overlap; had the first already ended, the test would pass without
    // any waiting.
    ASSERT_TRUE(vxMarketplace::sharedInstance().processingRequest());
    fetch(longAsset, 2);
    EXPECT_TRUE(assetArrived);
    EXPECT_EQ(shown(), roots(25, 6));
}

}  // namespace
