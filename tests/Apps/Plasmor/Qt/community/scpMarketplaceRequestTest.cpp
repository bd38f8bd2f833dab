/*
 * Starts the community's request objects against a scripted server and checks what their
 * completions receive. A table gives for each request the HTTP call it must make and the part of
 * one common answer it must hand on, and a single loop runs the table with both a good and a
 * failing status. All requests go through one shared client that runs one at a time, so the loop
 * waits until that client is idle before it goes on. The last tests need no server: they turn
 * pages of comments into reply trees and check the shape, the order and the depth.
 */
#include "Apps/Plasmor/Qt/community/scpMarketplaceAssetRequests.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAsset.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssetComments.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssets.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetFavorites.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetUser.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "scpCommunityTestSupport.h"

using communitytest::CommunityTest;
using Error = scpMarketplaceRequest::Error;

namespace {

/// What a request's completion received, whatever its shape.
struct Outcome {
    // Counted rather than flagged, so that a second completion shows, and so that two requests can
    // share one Outcome.
    int calls = 0;
    QVariant value;
    // Stays -1 when the completion carries no page count, which tells that apart from a reported
    // 0.
    qint64 pageCount = -1;
    Error error;
    /// Whether the client still counted the request as running: the
    /// completion ran inside the client's callback.
    bool insideCallback = false;

    void record(const QVariant& v, const Error& e)
    {
        ++calls;
        value = v;
        error = e;
        // Must be read while the completion runs; afterwards the client is idle either way.
        insideCallback = vxMarketplace::sharedInstance().processingRequest();
    }
    scpMarketplaceReplyRequest::Completion reply()
    {
        // The returned function holds a plain pointer to this Outcome, so the Outcome must outlive
        // the request and must not be moved meanwhile.
        return [this](const QVariant& v, const Error& e) { record(v, e); };
    }
    scpMarketplaceOutcomeRequest::Completion outcome()
    {
        return [this](const Error& e) { record(QVariant(), e); };
    }
    scpMarketplaceAssetPage::Completion page()
    {
        // Goes through record() like the others, so the call count and the callback check hold for
        // paged requests too.
        return [this](const QVariant& v, qint64 pages, const Error& e) {
            record(v, e);
            pageCount = pages;
        };
    }
};

// One request of the table: how to start it, the call the server must see, and what its completion
// must be given.
struct Row {
    const char* name;
    std::string method, path;
    /// A query value the request must carry, when it matters.
    std::pair<std::string, std::string> param;
    // Takes the Outcome at the time of the start, so that each status gets a fresh one from the
    // same row.
    std::function<void(Outcome&)> start;
    /// What the completion gets from the answer {"ASSET": {"ID": 7}, ...}.
    enum { Nothing, Reply, Asset, List, Roots } gets;
    // The expected Outcome::insideCallback: true where the completion runs while the client still
    // counts the request as running, false where it comes after that.
    bool atOnce;
};

// One body for the whole table. Each request picks its own part: the object under ASSET, the list
// under ASSETS, the single comment with the page count, or the entire answer.
const char* const answer = R"({"ASSET": {"ID": 7}, "ASSETS": {"ASSET": [{"ASSET_ID": 1}]}, "TOTAL_PAGE_COUNT": 4,
    "COMMENTINFO": [{"COMMENTID": 1}], "FOLLOWER": []})";

// clang-format off
std::vector<Row> rows()
{
    using R = Row;
    // A row with {} as its parameter has no query value checked. The order of the rows matters for
    // the last one.
    return {
        {"asset", "GET", "/API/v1/Asset/7", {}, [](Outcome& o) {
             // The pointer that the factory returns is gone at the end of the statement, so the
             // request has to stay alive by itself until it completes. The other rows start theirs
             // in the same way.
             scpMarketplaceGetAsset::getAssetById(7, o.reply())->startAsGuest(false); }, R::Asset, false},
        {"assets", "GET", "/API/v1/Search", {"page_num", "2"}, [](Outcome& o) {
             scpMarketplaceGetAssets::getAssetsOnPage(2, {}, o.page())->start(); }, R::List, true},
        {"member assets", "GET", "/API/v1/Member/Assets", {"page_size", "52"}, [](Outcome& o) {
             scpMarketplaceGetAssets::getMemberAssetsOnPage(1, {}, o.page())->start(); }, R::List, true},
        {"favourites", "GET", "/API/v1/Member/Favorites", {"thumbnail_size", "thumb_256"}, [](Outcome& o) {
             scpMarketplaceGetFavorites::getMemberFavoritesOnPage(1, {}, o.page())->start(); }, R::List, true},
        {"user", "GET", "/API/v1/Member", {}, [](Outcome& o) {
             scpMarketplaceGetUser::getUserWithCompletion(o.reply())->start(); }, R::Reply, false},
        {"comments", "GET", "/API/v1/Asset/7/Comments", {"sort_by", "newest"}, [](Outcome& o) {
             // This completion hands over comment nodes, not a QVariant, so the lambda stores the
             // number of roots as the value and sets the page count itself.
             scpMarketplaceGetAssetComments::getAssetCommentsWithAssetId(7, 3, [&o](const scpCommentNodes& roots,
                 qint64 pages, const Error& e) { o.record(roots.size(), e); o.pageCount = pages; })->startAsGuest(false);
         }, R::Roots, true},
        {"followers", "GET", "/API/v1/Member/Followers", {}, [](Outcome& o) {
             scpMarketplaceGetFollowers::getFollowers(o.reply())->start(); }, R::Reply, false},
        {"following", "GET", "/API/v1/Member/Following", {}, [](Outcome& o) {
             scpMarketplaceGetFollowing::getFollowing(o.reply())->start(); }, R::Reply, false},
        {"activity", "GET", "/API/v1/Member/UserActivityStreamByType", {"limit", "25"}, [](Outcome& o) {
             scpMarketplaceGetActivityStream::getActivityWithCompletion(o.reply())->startWithLimit(25); },
         R::Reply, false},
        {"follow", "PUT", "/API/v1/Member/Follow", {"start", "true"}, [](Outcome& o) {
             scpMarketplaceFollowUnfollowMember::followMember(31, o.reply())->start(); }, R::Reply, false},
        {"unfollow", "PUT", "/API/v1/Member/Follow", {"start", "false"}, [](Outcome& o) {
             scpMarketplaceFollowUnfollowMember::unfollowMember(31, o.reply())->start(); }, R::Reply, false},
        {"push", "PUT", "/API/v1/Device/", {"deviceId", "tok"}, [](Outcome& o) {
             scpMarketplaceRegisterDeviceForPush::registerDeviceForPushWithToken("tok", o.reply())->start(); },
         R::Reply, false},
        {"delete", "GET", "/Vorn/v1/DeleteAsset", {"assetId", "7"}, [](Outcome& o) {
             scpMarketplaceDeleteAsset::deleteAssetById(7, o.outcome())->start(); }, R::Nothing, false},
        {"like", "PUT", "/API/v1/Asset/7", {"favorite", "true"}, [](Outcome& o) {
             scpMarketplaceLikeUnlike::likeAsset(7, o.outcome())->start(); }, R::Nothing, true},
        {"unlike", "PUT", "/API/v1/Asset/7", {"favorite", "false"}, [](Outcome& o) {
             scpMarketplaceLikeUnlike::unlikeAsset(7, o.outcome())->start(); }, R::Nothing, true},
        {"flag", "PUT", "/API/v1/Asset/7", {"flag", "true"}, [](Outcome& o) {
             scpMarketplaceFlagAsset::flagAsset(7, o.outcome())->start(); }, R::Nothing, false},
        // To the asset the client asked about last, the flagged one.
        {"comment", "PUT", "/API/v1/Asset/7", {"comment", "a&b=c"}, [](Outcome& o) {
             // The request names no asset, so this row must stay behind one that asks about asset
             // 7. With & and = left unescaped, the server would read the comment as just "a" and
             // find a second parameter.
             scpMarketplacePutAssetComment::putAssetComment("a&b=c", o.reply())->start(); }, R::Reply, false},
    };
}
// clang-format on

}  // namespace

// Each request object, made and dropped by its caller at once, completes
// once with what it carries, at the moment its kind delivers, and leaves
// the client without a delegate; a failure brings the client's error and
// no values.
TEST_F(CommunityTest, EachRequestCompletesOnceWithWhatItCarries)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // The failing run sends the same readable body, so a request that handed on its values in
        // spite of the status would be caught.
        for (const int status : {200, 500}) {
            // Makes the count of exactly one request below hold for this run alone.
            server->clearRequests();
            server->script(row.method, row.path, {status, {}, answer});
            Outcome outcome;
            row.start(outcome);
            // Both conditions are needed. Where the completion runs inside the client's callback,
            // waiting for the call alone would go on while the client is still busy, and the next
            // start would be refused; waiting for the client alone could miss a completion that
            // comes later.
            ASSERT_TRUE(webtest::waitFor([&] { return outcome.calls > 0 && !client().processingRequest(); }));
            // Gives a second completion that may be queued behind the first the chance to arrive
            // before the calls are counted.
            QCoreApplication::processEvents();
            EXPECT_EQ(outcome.calls, 1);
            EXPECT_EQ(client().delegate(), nullptr);
            EXPECT_EQ(outcome.insideCallback, row.atOnce);
            const std::vector<webtest::Request> requests = server->requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].method, row.method);
            if (!row.param.first.empty()) {
                // A missing parameter is compared as empty text, so it shows as a mismatch instead
                // of an exception from at().
                EXPECT_EQ(requests[0].params.count(row.param.first) ? requests[0].params.at(row.param.first) : "",
                          row.param.second);
            }
            if (status == 500) {
                ASSERT_TRUE(outcome.error);
                EXPECT_EQ(outcome.error->code, vxMarketplaceError::ServerFailure);
                // The comments row records a root count even on failure, so a valid 0 is let
                // through; other rows must leave the value invalid.
                EXPECT_FALSE(outcome.value.isValid() && outcome.value != 0);
                // Is -1 where the completion has no page count, and at most 0 where it has one.
                EXPECT_LE(outcome.pageCount, 0);
                continue;
            }
            EXPECT_FALSE(outcome.error);
            switch (row.gets) {
            case Row::Nothing:
                EXPECT_FALSE(outcome.value.isValid());
                break;
            case Row::Reply:
                EXPECT_EQ(outcome.value, json(answer));
                break;
            case Row::Asset:
                // Only the object inside ASSET, without the key around it.
                EXPECT_EQ(outcome.value, json(R"({"ID": 7})"));
                break;
            case Row::List:
                EXPECT_EQ(outcome.value, json(R"([{"ASSET_ID": 1}])"));
                break;
            case Row::Roots:
                // The answer's single comment replies to nothing, so it is one root.
                EXPECT_EQ(outcome.value, 1);
                break;
            }
            // Only these two kinds receive the answer's TOTAL_PAGE_COUNT of 4; for the others
            // pageCount was never set.
            if (row.gets == Row::List || row.gets == Row::Roots) {
                EXPECT_EQ(outcome.pageCount, 4);
            }
        }
    }
}

TEST_F(CommunityTest, PageOptionsFromTheCallerReplaceAndExtendTheDefaults)
{
    // Never started, so nothing is sent and only the merged options are looked at.
    const auto request = scpMarketplaceGetFavorites::getMemberFavoritesOnPage(
        3, {{QStringLiteral("page_size"), QStringLiteral("10")}, {QStringLiteral("keyword"), QStringLiteral("cat")}},
        [](const QVariant&, qint64, const Error&) {});
    // The caller's page_size of 10 stands in place of the default, keyword is added, and page_num
    // comes from the first argument. The values are all text, the numbers too, and the whole map
    // is compared, so an extra option would also fail.
    const QVariantMap expected{{QStringLiteral("media_type_id"), QStringLiteral("35")},
                               {QStringLiteral("page_size"), QStringLiteral("10")},
                               {QStringLiteral("page_num"), QStringLiteral("3")},
                               {QStringLiteral("thumbnail_size"), QStringLiteral("thumb_256")},
                               {QStringLiteral("sort_order"), QStringLiteral("desc")},
                               {QStringLiteral("thumbnail_index"), QStringLiteral("2")},
                               {QStringLiteral("keyword"), QStringLiteral("cat")}};
    EXPECT_EQ(request->options(), expected);
}

TEST_F(CommunityTest, APageWithoutAssetsOrPageCountGivesNoListAndZeroPages)
{
    // A good status whose body lacks both keys is an empty result, not an error: the value stays
    // invalid, and the page count is reported as 0 instead of being left at -1.
    server->script("GET", "/API/v1/Search", {200, {}, R"({"OTHER": 1})"});
    Outcome outcome;
    scpMarketplaceGetAssets::getAssetsOnPage(1, {}, outcome.page())->start();
    ASSERT_TRUE(webtest::waitFor([&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.value.isValid());
    EXPECT_EQ(outcome.pageCount, 0);
    EXPECT_FALSE(outcome.error);
}

TEST_F(CommunityTest, AMemberRequestSendsTheKeptSessionAndTellsOfItsEndEvenOnFailure)
{
    // The fixture has already given the client session "S1". The header check at the end shows
    // that the session in the keyring is the one sent instead.
    ASSERT_TRUE(akKeyring::write(QStringLiteral("sessionID"), QStringLiteral("KEPT")));
    server->script("GET", "/API/v1/Member", {401, {}, "{}"});
    std::vector<const void*> senders;
    // The observer writes to a local vector, so it is removed before the test ends. Keeping the
    // senders in a list checks both how often the notice came and from whom.
    const auto token = akNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("DidLogInOutOfMarketplace"), [&](const akNotification& n) { senders.push_back(n.sender); });
    Outcome outcome;
    // Held here, unlike in the table, because its address is compared with the sender of the
    // notice.
    const auto request = scpMarketplaceGetUser::getUserWithCompletion(outcome.reply());
    request->start();
    ASSERT_TRUE(webtest::waitFor([&] { return outcome.calls > 0; }));
    akNotificationCenter::defaultCenter().removeObserver(token);
    // Exactly one notice, sent by the request itself, although the service answered 401.
    EXPECT_EQ(senders, std::vector<const void*>{request.get()});
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, vxMarketplaceError::SessionRejected);
    const auto headers = server->requests().at(0).headers;
    ASSERT_EQ(headers.count("X-Session"), 1u);
    EXPECT_EQ(headers.find("X-Session")->second, "KEPT");
}

// The running request keeps its delegate and still completes to its owner;
// the late one is refused quietly and asks the service nothing.
TEST_F(CommunityTest, AStartWhileBusyCompletesWithTheBusyErrorAndLeavesTheRunningRequestAlone)
{
    server->script("GET", "/API/v1/Member", {200, {}, R"({"MEMBERNAME": "Bob", "MEMBERID": 9})", 300});
    Outcome running, late;
    scpMarketplaceGetUser::getUserWithCompletion(running.reply())->start();
    // If the first request were already over, the late ones would find an idle client and the test
    // would show nothing.
    ASSERT_TRUE(client().processingRequest());
    scpMarketplaceGetFollowers::getFollowers(late.reply())->start();
    // The second late request has the other shape of completion. Both report to the same Outcome,
    // so the wait below is for two calls, and the error checked is that of whichever completed
    // last.
    scpMarketplaceLikeUnlike::likeAsset(7, late.outcome())->start();
    ASSERT_TRUE(webtest::waitFor([&] { return running.calls > 0 && late.calls == 2; }));
    ASSERT_TRUE(late.error);
    EXPECT_EQ(late.error->code, vxMarketplaceError::Busy);
    EXPECT_FALSE(running.error);
    EXPECT_EQ(running.value.toMap().value(QStringLiteral("MEMBERNAME")), QStringLiteral("Bob"));
    // The refused requests never reached the server; only the running one did.
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].path, "/API/v1/Member");
}

TEST_F(CommunityTest, PushRegistrationWithoutATokenCompletesAtOnceAndLeavesTheClientAlone)
{
    Outcome outcome;
    scpMarketplaceRegisterDeviceForPush::registerDeviceForPushWithToken(QString(), outcome.reply())->start();
    // There is no wait before this check: the completion must have run by the time start()
    // returned.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error);
    EXPECT_FALSE(outcome.value.isValid());
    EXPECT_FALSE(client().processingRequest());
}

TEST(scpMarketplaceGetAssetComments, RepliesGoUnderTheFirstEarlierCommentTheyNameOthersAreRoots)
{
    // Ids may be numbers or text: comment 4 names its parent as "3" and must still find comment 3.
    // The last entry is not an object and must leave no node behind.
    const QVariant page = QJsonDocument::fromJson(R"({"COMMENTINFO": [
        {"COMMENTID": 1, "BODY": "root one", "AUTHORNAME": "Ann", "TIMESTAMP": "t1"},
        {"COMMENTID": 2, "BODY": 42},
        {"COMMENTID": 3, "INREPLYTO": {"COMMENTID": 1}},
        {"COMMENTID": 4, "INREPLYTO": {"COMMENTID": "3"}},
        {"COMMENTID": 5, "INREPLYTO": {"COMMENTID": 1}},
        {"COMMENTID": 6, "INREPLYTO": {"COMMENTID": 99}},
        {"COMMENTID": 7, "INREPLYTO": {"COMMENTID": 8}},
        {"COMMENTID": 8},
        "not a record"]})")
                              .toVariant();
    const scpCommentNodes roots = scpMarketplaceGetAssetComments::commentTree(page);
    // The page's comments written as a tree: id(children).
    std::function<QString(const scpCommentNodes&)> shape = [&](const scpCommentNodes& nodes) {
        // Recurses once for each level, which suits this small tree; depthFirst() below handles
        // the deep one. Comments 3 and 5 both answer 1, and 4 answers 3, hence 1(3(4) 5).
        QStringList parts;
        for (const auto& node : nodes)
            parts << node->commentId + (node->children.isEmpty() ? QString() : "(" + shape(node->children) + ")");
        return parts.join(u' ');
    };
    // 6 answers a comment of another page, 7 one listed after it: both roots.
    EXPECT_EQ(shape(roots), QStringLiteral("1(3(4) 5) 2 6 7 8"));
    // A body that is a number is kept as its text.
    EXPECT_EQ(roots[1]->body, QStringLiteral("42"));
    // The record has no author id, so that part of the line stays empty.
    EXPECT_EQ(roots[0]->description(),
              QStringLiteral("CommentId: 1, AuthorId: , AuthorName: Ann, Body: root one, TimeStamp: t1"));
}

namespace {

// Without a parent the INREPLYTO key is left out altogether, so the record is that of a root.
QVariantMap commentRecord(int id, std::optional<int> inReplyTo = std::nullopt)
{
    QVariantMap record{{QStringLiteral("COMMENTID"), id}};
    if (inReplyTo)
        record.insert(QStringLiteral("INREPLYTO"), QVariantMap{{QStringLiteral("COMMENTID"), *inReplyTo}});
    return record;
}

QVariant commentPage(const QVariantList& records)
{
    return QVariantMap{{QStringLiteral("COMMENTINFO"), records}};
}

// Every node depth first, each with its depth below its root.
std::vector<std::pair<QString, int>> depthFirst(const scpCommentNodes& roots)
{
    std::vector<std::pair<QString, int>> order;
    // A stack of its own in place of recursion, so that a deep tree does not use up the call
    // stack. The plain pointers are valid only while the roots are alive.
    std::vector<std::pair<const scpCommentNode*, int>> pending;
    // Pushed from last to first, because the entry pushed last is taken first; the children below
    // are pushed the same way. The result is then in page order at every level.
    for (auto root = roots.crbegin(); root != roots.crend(); ++root)
        pending.emplace_back(root->get(), 0);
    while (!pending.empty()) {
        // Copied out before pop_back() destroys the entry; a reference would dangle.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        order.emplace_back(node->commentId, depth);
        for (auto child = node->children.crbegin(); child != node->children.crend(); ++child)
            pending.emplace_back(child->get(), depth + 1);
    }
    return order;
}

}  // namespace

// Of two comments with one id, a reply goes under the one that a depth-first
// search meets first, whichever of them the page listed first.
TEST(scpMarketplaceGetAssetComments, ARepliedIdThatRecursIsTheFirstDepthFirst)
{
    // When 3 arrives there are two comments 2: a root listed earlier, and one under 1. The search
    // goes through 1 and its replies before it gets to the root 2, so 3 goes under the nested one.
    // For 6 it is the other way round: the root 4 is met before the 4 nested below 5, so 6 becomes
    // a second reply to the root.
    const scpCommentNodes roots = scpMarketplaceGetAssetComments::commentTree(
        commentPage({commentRecord(1), commentRecord(2), commentRecord(2, 1), commentRecord(3, 2), commentRecord(4),
                     commentRecord(5, 4), commentRecord(4, 5), commentRecord(6, 4)}));
    // Each pair is an id and its depth. The depth is what tells apart the two nodes that share an
    // id.
    const std::vector<std::pair<QString, int>> expected = {{"1", 0}, {"2", 1}, {"3", 2}, {"2", 0},
                                                           {"4", 0}, {"5", 1}, {"4", 2}, {"6", 1}};
    EXPECT_EQ(depthFirst(roots), expected);
}

// A page that chains each comment under the one before it, 40,000 of them:
// threaded in one pass, every comment once and in order, the chain going on
// at the deepest level once it gets there; and freed without recursing down
// the whole chain.
TEST(scpMarketplaceGetAssetComments, AReplyChainStopsDeepeningAtTheDeepestReply)
{
    constexpr int count = 40000;
    QVariantList records{commentRecord(0)};
    // Every comment answers the one just before it, so without a limit the tree would be as deep
    // as the page is long.
    for (int id = 1; id < count; ++id)
        records.append(commentRecord(id, id - 1));
    // Lives outside the inner block because the tree is freed at the end of that block, before the
    // checks. The ids are copies, so they remain valid, and freeing the long chain is itself part
    // of the test.
    std::vector<std::pair<QString, int>> order;
    {
        const scpCommentNodes roots = scpMarketplaceGetAssetComments::commentTree(commentPage(records));
        order = depthFirst(roots);
    }
    // Also guards the indexing below: a lost or doubled comment stops the test here.
    ASSERT_EQ(order.size(), std::size_t(count));
    for (int id = 0; id < count; ++id) {
        ASSERT_EQ(order[std::size_t(id)].first, QString::number(id));
        // The depth grows with the id up to the limit and then stays there. With a limit of 3, ids
        // 0 to 5 would have the depths 0, 1, 2, 3, 3, 3. The ids still come in order, since those
        // at the deepest level follow one another as listed.
        ASSERT_EQ(order[std::size_t(id)].second, std::min(id, scpMarketplaceGetAssetComments::deepestReply));
    }
}
