/*
 * Runs the community service's client against a local web server and checks both ends: the
 * requests the server received and the callbacks the delegate got. A test scripts an answer for a
 * method and path, starts a request and waits until the Recorder has logged "finish". Events must
 * be cleared before the next request, or that wait would return at once. The server is shared by
 * the suite, while client and recorder are new for each test. The answer budget, the static
 * readers and the sign-in addresses are checked without a request.
 */
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "WebServer/akTestHeldInReplies.h"
#include "WebServer/akTestWaitFor.h"
#include "WebServer/akTestWebServer.h"
#include "vxAllocationWatch.h"
#include "vxQStringPrint.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using webtest::Reply;

// Builds a reply with its whole body. A delay holds it back, so a test can act while the request
// is still in flight.
Reply answer(int status, std::string body = {}, int delayMs = 0)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.delayMs = delayMs;
    return reply;
}

// Starts from a 200 reply and changes only the way the body is sent, such as chunked, which
// announces no length.
Reply streamed(Reply::Body mode, std::string body = {})
{
    Reply reply = answer(200, std::move(body));
    reply.mode = mode;
    return reply;
}

using webtest::TestWebServer;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Writes down every event of the client, one line each: the callback's name,
// then what it carried.
class Recorder : public vxMarketplaceDelegate {
public:
    // Kept in the order of the callbacks, so comparing the whole list also checks that order and
    // that nothing came twice.
    QStringList events;
    // The value of the latest success that carried one. Failures and plain successes leave it as
    // it was, so a test must reset it to tell a fresh value from an old one.
    QVariant answer;
    QByteArray data;
    QList<int> uploadPercents, downloadPercents;

    void log(const char* name, const QString& detail = {})
    {
        // A detail follows the name after a space, so a failure with code 5 reads "getUserFailed
        // 5".
        events.append(detail.isEmpty() ? QLatin1String(name) : QLatin1String(name) + QLatin1Char(' ') + detail);
    }
    bool finished() const { return events.contains(QLatin1String("finish")); }
    /// The success or failure callback: the event between start and finish.
    QString outcome() const
    {
        // Removes each "start" and "finish" and joins the rest with a bar. An unexpected second
        // callback thus shows in the text, and a success that has no callback gives an empty
        // string.
        QStringList middle = events;
        middle.removeAll(QLatin1String("start"));
        middle.removeAll(QLatin1String("finish"));
        return middle.join(QLatin1Char('|'));
    }

    void marketplaceDidStartRequest(vxMarketplace&) override { log("start"); }
    void marketplaceDidFinishRequest(vxMarketplace&) override { log("finish"); }
    // Progress is kept out of the events, because the number of steps in a transfer varies and
    // would upset the exact comparisons.
    void uploadProgress(vxMarketplace&, int percent) override { uploadPercents.append(percent); }
    void downloadProgress(vxMarketplace&, int percent) override { downloadPercents.append(percent); }

// The macros log the method's own name, so an expected outcome is spelled just like the delegate's
// callback. This one also keeps the value; PLAIN has none to keep and FAILED adds the error's
// code.
#define WITH_ANSWER(name)                                                                                              \
    void name(vxMarketplace&, const QVariant& value) override                                                          \
    {                                                                                                                  \
        answer = value;                                                                                                \
        log(#name);                                                                                                    \
    }
#define PLAIN(name)                                                                                                    \
    void name(vxMarketplace&) override                                                                                 \
    {                                                                                                                  \
        log(#name);                                                                                                    \
    }
#define FAILED(name)                                                                                                   \
    void name(vxMarketplace&, const vxMarketplaceError& error) override                                                \
    {                                                                                                                  \
        log(#name, QString::number(error.code));                                                                       \
    }

    WITH_ANSWER(didGetUser)
    FAILED(getUserFailed)
    PLAIN(marketplaceDidSignOut)
    FAILED(signOutFailed) WITH_ANSWER(didGetAsset) FAILED(getAssetFailed) WITH_ANSWER(didPutAssetComment) FAILED(
        putAssetCommentFailed) WITH_ANSWER(didGetAssetComments) FAILED(getAssetCommentsFailed) WITH_ANSWER(didGetAssets)
        FAILED(getAssetsFailed) WITH_ANSWER(didGetMemberAssets) FAILED(getMemberAssetsFailed) WITH_ANSWER(
            didGetMemberFavorites) FAILED(getMemberFavoritesFailed) WITH_ANSWER(didGetCategories)
            FAILED(getCategoriesFailed) PLAIN(marketplaceDidFlagAsset) FAILED(flagAssetFailed) PLAIN(
                marketplaceDidLikeAsset) FAILED(likeAssetFailed) PLAIN(marketplaceDidUnlikeAsset)
                FAILED(unlikeAssetFailed) WITH_ANSWER(didGetUploadServer) FAILED(getUploadServerFailed) WITH_ANSWER(
                    didUploadFile) FAILED(uploadFileFailed) WITH_ANSWER(didGetDownloadServer)
                    FAILED(getDownloadServerFailed) FAILED(downloadFileFailed) WITH_ANSWER(
                        registerDeviceForPush) FAILED(registerDeviceForPushFailed) WITH_ANSWER(keltoDidGetPhotoList)
                        FAILED(keltoGetPhotoListFailed) WITH_ANSWER(keltoDidGetPhotoScenes) FAILED(
                            keltoGetPhotoScenesFailed) WITH_ANSWER(keltoDidCreateAsset) FAILED(keltoCreateAssetFailed)
                            PLAIN(marketplaceKeltoDidPublishAsset) FAILED(keltoPublishAssetFailed)
                                PLAIN(marketplaceKeltoDidDeleteAsset) FAILED(keltoDeleteAssetFailed) PLAIN(
                                    marketplaceKeltoDidUpdateMetadata) FAILED(keltoUpdateMetadataFailed)
                                    WITH_ANSWER(sculptDidCreateAsset) FAILED(sculptCreateAssetFailed) FAILED(
                                        sculptDescribeAssetFailed) PLAIN(marketplaceSculptDidDeleteAsset)
                                        FAILED(sculptDeleteAssetFailed) PLAIN(marketplaceSculptDidPublishAsset) FAILED(
                                            sculptPublishAssetFailed) FAILED(sculptUnpublishAssetFailed)
                                            WITH_ANSWER(sculptDidAddFile) FAILED(sculptAddFileFailed) WITH_ANSWER(
                                                sculptDidAddThumbnail) FAILED(sculptAddThumbnailFailed)
                                                WITH_ANSWER(sculptDidAddThumbnailAlt) FAILED(
                                                    sculptAddThumbnailAltFailed) WITH_ANSWER(sculptDidGetFile)
                                                    FAILED(sculptGetFileFailed) WITH_ANSWER(
                                                        sculptDidGetThumbnail) FAILED(sculptGetThumbnailFailed)
                                                        WITH_ANSWER(sculptDidGetFollowing) FAILED(
                                                            sculptGetFollowingFailed) WITH_ANSWER(sculptDidGetFollowers)
                                                            FAILED(sculptGetFollowersFailed) WITH_ANSWER(
                                                                sculptDidGetActivityStream)
                                                                FAILED(sculptDidGetActivityStreamFailed) WITH_ANSWER(
                                                                    didFollowMember) FAILED(followMemberFailed)
                                                                    WITH_ANSWER(didUnfollowMember)
                                                                        FAILED(unfollowMemberFailed)
                                                                            FAILED(planUploadFilesFailed) WITH_ANSWER(
                                                                                planDidProcessUpload)
                                                                                FAILED(planProcessUploadFailed)
                                                                                    WITH_ANSWER(planDidCreateProject)
                                                                                        FAILED(planCreateProjectFailed)
#undef WITH_ANSWER
#undef PLAIN
#undef FAILED

                                                                                            void didDownloadFile(
                                                                                                vxMarketplace&,
                                                                                                const QByteArray& bytes)
                                                                                                override
    {
        // Bytes have a member of their own, so a test can compare a download byte for byte.
        data = bytes;
        log("didDownloadFile");
    }
    void planDidUploadFiles(vxMarketplace&, const QString& uploadID) override
    {
        // The id goes into the event itself, so an outcome reads "planDidUploadFiles u-39" and
        // checks both at once.
        log("planDidUploadFiles", uploadID);
    }
};

// One server for the whole suite; each test makes its own client, trusting
// the fixture's authority, with short limits.
class vxMarketplaceTest : public testing::Test {
protected:
    // gtest calls this once before the first test of the suite, without a fixture object, which is
    // why the server is held by a static pointer.
    static void SetUpTestSuite() { server = new TestWebServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // The server outlives the tests, so the requests noted during the previous one are dropped
        // before this one counts its own.
        server->clearRequests();
        client.setDomain(site());
        client.setPlasticDomain(assetHost());
        client.setAffiliateCode(QStringLiteral("PLSM19"));
        client.setAppId(QStringLiteral("19"));
        client.setCABundle(qs(TestWebServer::caBundlePath()));
        // Keeps a failing test short. Tests that move large bodies raise both limits, so that a
        // slow machine does not fail them.
        client.setTimeouts(5000, 5000);
        client.setDelegate(recorder);
    }

    /// The site and the asset host: one server under two names.
    static QString site() { return qs(server->host()); }
    // The same port under another name: the Host header alone then tells whether a request was
    // meant for the site or for the asset host.
    static QString assetHost() { return QStringLiteral("localhost:%1").arg(server->port()); }

    // Watches the fixture's own recorder, so a test with another delegate has to wait on that
    // one's events instead. Callers assert the result, since checks on a request still running
    // would mean nothing.
    [[nodiscard]] bool waitForFinish()
    {
        return webtest::waitFor([this] { return recorder->finished(); });
    }

    static TestWebServer* server;
    vxMarketplace client;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};
TestWebServer* vxMarketplaceTest::server = nullptr;

// Answers GET /API/v1/Session. A kind that runs as a guest fetches it first and then sends guest-7
// as its session.
const std::string guestSession = R"({"SESSION":"guest-7"})";

// One row of the big table: the call to make, the request it must produce and the callback its
// answer must lead to.
struct KindCase {
    const char* name;
    std::function<void(vxMarketplace&)> start;
    // The query is compared as raw text, so the order of the parameters and their encoding are
    // checked as well.
    std::string method, path, query;
    /// Which host the request went to: 'S' the site, 'A' the asset host.
    char host;
    /// The X-Session header's value, or "-" for none.
    std::string session;
    // Whether the staging cookie must go along with the request; without it the header has to be
    // absent.
    bool cookie;
    /// The callback's name, and what it carried.
    QString outcome;
    // Holds the key an upload reads and the key a created asset reads, so one body serves both. It
    // comes last, so a row can leave it out.
    std::string answer = R"({"FILEITEMIDS":91,"ASSETID":"a-5"})";
};

// Every kind as the client sends it, what its answer becomes and what a
// refusal becomes; the member is signed in, staging is on, guest kinds fetch
// a guest session first.
TEST_F(vxMarketplaceTest, sendsEveryKindAndHandsOnItsAnswer)
{
    vxMarketplaceSculptMetadata metadata;
    metadata.title = QStringLiteral("Robot");
    metadata.categories = {QStringLiteral("vorn")};
    // The whole JSON object encoded as a single query value. Fields left empty are still written,
    // while the unset parent has no key at all.
    const std::string metadataQuery = "metadata=%7B%22category%22%3A%22vorn%22%2C%22description%22%3A%22%22%2C%"
                                      "22software%22%3A%22%22%2C%22tags%22%3A%22%22"
                                      "%2C%22title%22%3A%22Robot%22%2C%22version%22%3A%22%22%7D";
    // A QVariantMap is sorted by key, so keyword stands before page_num in the expected queries,
    // whatever the order here.
    const QVariantMap options{{QStringLiteral("page_num"), QStringLiteral("2")},
                              {QStringLiteral("keyword"), QStringLiteral("red fox")}};
    QTemporaryDir folder;
    const QString plan = folder.filePath(QStringLiteral("plan.pdf"));
    QFile planFile(plan);
    ASSERT_TRUE(planFile.open(QIODevice::WriteOnly));
    // An empty file is enough, since this test does not look at the parts that are sent.
    planFile.close();
    // The rows run in this order on one client and some rely on what earlier calls stored: the
    // comment goes to asset 6 from the row before it, and the notifications repeat the limit of 36
    // from the activity row. Moving a row can change the query expected of another.
    const std::vector<KindCase> cases = {
        {"user", [](vxMarketplace& c) { c.getUser(); }, "GET", "/API/v1/Member", "", 'S', "m-1", false, "didGetUser"},
        {"sign out", [](vxMarketplace& c) { c.signOut(); }, "DELETE", "/API/v1/Session", "", 'S', "m-1", false,
         "marketplaceDidSignOut"},
        {"asset as guest", [](vxMarketplace& c) { c.getAsset(5, true); }, "GET", "/API/v1/Asset/5", "", 'S', "guest-7",
         false, "didGetAsset"},
        {"asset as member", [](vxMarketplace& c) { c.getAsset(5, false); }, "GET", "/API/v1/Asset/5", "", 'S', "m-1",
         false, "didGetAsset"},
        {"comments", [&](vxMarketplace& c) { c.getAssetComments(6, false, options); }, "GET",
         "/API/v1/Asset/6/Comments", "keyword=red+fox&page_num=2", 'S', "m-1", false, "didGetAssetComments"},
        {"comment to the asset held", [](vxMarketplace& c) { c.putAssetComment(QStringLiteral("nice")); }, "PUT",
         "/API/v1/Asset/6", "comment=nice", 'S', "m-1", false, "didPutAssetComment"},
        {"assets signed in", [&](vxMarketplace& c) { c.getAssets(options); }, "GET", "/API/v1/Search",
         "keyword=red+fox&page_num=2", 'S', "m-1", false, "didGetAssets"},
        {"member assets", [&](vxMarketplace& c) { c.getMemberAssets(options); }, "GET", "/API/v1/Member/Assets",
         "keyword=red+fox&page_num=2", 'S', "m-1", false, "didGetMemberAssets"},
        {"favourites from their own options",
         [](vxMarketplace& c) {
             // Neither keyword nor page_num from the rows before appears in the query, so the
             // favourites do not share the options of the other lists.
             c.getMemberFavorites({{QStringLiteral("page_size"), QStringLiteral("52")}});
         },
         "GET", "/API/v1/Member/Favorites", "page_size=52", 'S', "m-1", false, "didGetMemberFavorites"},
        {"categories", [](vxMarketplace& c) { c.getCategories(QStringLiteral("35")); }, "GET", "/API/v1/Search",
         "media_type_id=35", 'S', "guest-7", false, "didGetCategories"},
        {"flag", [](vxMarketplace& c) { c.flagAsset(10); }, "PUT", "/API/v1/Asset/10", "flag=true", 'S', "m-1", false,
         "marketplaceDidFlagAsset"},
        {"like", [](vxMarketplace& c) { c.likeAsset(11); }, "PUT", "/API/v1/Asset/11", "favorite=true", 'S', "m-1",
         false, "marketplaceDidLikeAsset"},
        {"unlike", [](vxMarketplace& c) { c.unlikeAsset(12); }, "PUT", "/API/v1/Asset/12", "favorite=false", 'S', "m-1",
         false, "marketplaceDidUnlikeAsset"},
        {"upload server", [](vxMarketplace& c) { c.getUploadServer(); }, "GET", "/API/v1/Server/upload", "", 'S', "m-1",
         true, "didGetUploadServer"},
        {"upload", [](vxMarketplace& c) { c.uploadData("abc", c.plasticDomain()); }, "POST", "/v1/Upload",
         "session=m-1", 'A', "m-1", true, "didUploadFile", R"({"FILEITEMIDS":91})"},
        {"download server", [](vxMarketplace& c) { c.getDownloadServer(); }, "GET", "/API/v1/Server/download", "", 'S',
         "guest-7", true, "didGetDownloadServer"},
        {"download as guest", [](vxMarketplace& c) { c.downloadFile(16, 3, c.plasticDomain(), true); }, "GET",
         "/Download/", "id=16_3", 'A', "guest-7", true, "didDownloadFile", "\x01\xff"},
        {"push", [](vxMarketplace& c) { c.registerDeviceForPush(QStringLiteral("tok")); }, "PUT", "/API/v1/Device/",
         "appId=19&deviceId=tok&deviceType=2&messageVersion=V1", 'S', "m-1", false, "registerDeviceForPush"},
        {"photo list", [](vxMarketplace& c) { c.keltoGetPhotoList(18); }, "GET", "/Kelto/v1/GetKeltoPhotoList",
         "afc=PLSM19&session=guest-7&assetId=18", 'A', "-", false, "keltoDidGetPhotoList"},
        {"photo scenes", [](vxMarketplace& c) { c.keltoGetPhotoScenes(19, false); }, "GET",
         "/Kelto/v1/GetPhotoScenesForAsset", "afc=PLSM19&session=m-1&assetId=19", 'A', "-", false,
         "keltoDidGetPhotoScenes"},
        {"photo asset",
         [](vxMarketplace& c) {
             c.keltoCreateAsset({{QStringLiteral("a"), 1}});
         },
         "POST", "/Kelto/v1/CreateAsset", "afc=PLSM19&type=mobile&session=m-1&metadata=%7B%22a%22%3A1%7D", 'A', "-",
         false, "keltoDidCreateAsset"},
        {"photo publish", [](vxMarketplace& c) { c.keltoPublishAsset(21, true); }, "GET", "/Kelto/v1/PublishAsset",
         "afc=PLSM19&session=m-1&assetId=21&gallery=true", 'A', "-", false, "marketplaceKeltoDidPublishAsset"},
        {"photo delete", [](vxMarketplace& c) { c.keltoDeleteAsset(22); }, "GET", "/Kelto/v1/DeleteAsset",
         "assetId=22&session=m-1&afc=PLSM19", 'A', "-", false, "marketplaceKeltoDidDeleteAsset"},
        {"photo metadata",
         [](vxMarketplace& c) {
             c.keltoUpdateMetadata(23, {{QStringLiteral("b"), 2}});
         },
         "POST", "/Kelto/v1/UpdateAssetMetadata", "assetId=23&session=m-1&afc=PLSM19&metadata=%7B%22b%22%3A2%7D", 'A',
         "-", false, "marketplaceKeltoDidUpdateMetadata"},
        // From here on the dictionary of the photo kinds is still stored and
        // rides along, as every stored parameter does.
        {"create", [&](vxMarketplace& c) { c.sculptCreateAssetWithMetadata(metadata); }, "GET", "/Vorn/v1/CreateAsset",
         "type=mobile&session=m-1&afc=PLSM19&" + metadataQuery + "&metadata=%7B%22b%22%3A2%7D", 'A', "m-1", false,
         "sculptDidCreateAsset"},
        {"describe, no success callback", [&](vxMarketplace& c) { c.sculptDescribeAsset(25, metadata); }, "GET",
         "/Vorn/v1/UpdateAssetMetadata",
         "assetId=25&session=m-1&afc=PLSM19&" + metadataQuery + "&metadata=%7B%22b%22%3A2%7D", 'A', "m-1", false, ""},
        {"delete", [](vxMarketplace& c) { c.sculptDeleteAsset(26); }, "GET", "/Vorn/v1/DeleteAsset",
         "assetId=26&session=m-1&afc=PLSM19", 'A', "m-1", false, "marketplaceSculptDidDeleteAsset"},
        {"publish", [](vxMarketplace& c) { c.sculptPublishAsset(27, true); }, "GET", "/Vorn/v1/PublishAsset",
         "assetId=27&gallery=true&publish=true&session=m-1&afc=PLSM19", 'A', "m-1", false,
         "marketplaceSculptDidPublishAsset"},
        {"unpublish, no success callback", [](vxMarketplace& c) { c.sculptPublishAsset(28, false); }, "GET",
         "/Vorn/v1/PublishAsset", "assetId=28&gallery=false&publish=false&session=m-1&afc=PLSM19", 'A', "m-1", false,
         ""},
        {"add file", [](vxMarketplace& c) { c.sculptAddFile(4, 29); }, "GET", "/Vorn/v1/AddVornFile",
         "assetId=29&fileItemId=4&session=m-1&afc=PLSM19&ModelToCentimeters=-1", 'A', "m-1", false, "sculptDidAddFile"},
        {"thumbnail", [](vxMarketplace& c) { c.sculptAddThumbnail(4, 30, QStringLiteral("cam 1")); }, "GET",
         "/Vorn/v1/AddAssetThumbnail",
         "assetId=30&fileItemId=4&thumbnailData=cam+1&session=m-1&afc=PLSM19&ModelToCentimeters=-1", 'A', "m-1", false,
         "sculptDidAddThumbnail"},
        {"second thumbnail, same address",
         [](vxMarketplace& c) { c.sculptAddThumbnailAlt(4, 30, QStringLiteral("cam 1")); }, "GET",
         "/Vorn/v1/AddAssetThumbnail",
         "assetId=30&fileItemId=4&thumbnailData=cam+1&session=m-1&afc=PLSM19&ModelToCentimeters=-1", 'A', "m-1", false,
         "sculptDidAddThumbnailAlt"},
        {"get file", [](vxMarketplace& c) { c.sculptGetFileFromAsset(32); }, "GET", "/Vorn/v1/GetVornFile",
         "assetId=32&session=guest-7&afc=PLSM19", 'A', "guest-7", false, "sculptDidGetFile"},
        {"get thumbnail", [](vxMarketplace& c) { c.sculptGetThumbnailFromAsset(33); }, "GET",
         "/Vorn/v1/GetAssetThumbnail", "assetId=33&session=guest-7&afc=PLSM19", 'A', "guest-7", false,
         "sculptDidGetThumbnail"},
        {"following", [](vxMarketplace& c) { c.getMemberFollowing(); }, "GET", "/API/v1/Member/Following",
         "id=77&page_size=9999", 'S', "m-1", false, "sculptDidGetFollowing"},
        {"followers", [](vxMarketplace& c) { c.sculptGetFollowers(); }, "GET", "/API/v1/Member/Followers",
         "id=77&page_size=9999", 'S', "m-1", false, "sculptDidGetFollowers"},
        {"activity", [](vxMarketplace& c) { c.getMemberActivityStreamWithLimit(36); }, "GET",
         "/API/v1/Member/UserActivityStreamByType",
         "limit=36&activitytype=LIKE%2CFOLLOW%2CCOMMENT%2CFEATURE&media_type_id=35", 'S', "m-1", false,
         "sculptDidGetActivityStream"},
        {"notifications with the stored limit", [](vxMarketplace& c) { c.sculptGetNotifications(); }, "GET",
         "/API/v1/Member/UserActivityStreamByType",
         "limit=36&activitytype=LIKE%2CFOLLOW%2CCOMMENT%2CFEATURE&media_type_id=35", 'S', "m-1", false,
         "sculptDidGetActivityStream"},
        {"follow", [](vxMarketplace& c) { c.followMember(37, true); }, "PUT", "/API/v1/Member/Follow",
         "id=37&start=true", 'S', "m-1", false, "didFollowMember"},
        {"unfollow", [](vxMarketplace& c) { c.followMember(38, false); }, "PUT", "/API/v1/Member/Follow",
         "id=38&start=false", 'S', "m-1", false, "didUnfollowMember"},
        {"plan upload", [&](vxMarketplace& c) { c.planUploadFiles({plan}, c.domain()); }, "POST", "/Upload/index.php",
         "", 'S', "m-1", true, "planDidUploadFiles u-39", "ok\nUploadID=u-39\nmore"},
        {"plan processing",
         [](vxMarketplace& c) { c.planProcessUpload(QStringLiteral("u-40"), QStringLiteral("up.example")); }, "GET",
         "/TokenAPI/index.cfm",
         "package=FileSystemR2&op=Upload&afc=PLSM19&session=m-1&format=json&notification=%27%27&tag=%27%27"
         "&filesystemid=0&uploadid=u-40&uploadserver=up.example",
         'S', "m-1", false, "planDidProcessUpload", R"({"FILESYSTEMR2_UPLOAD_REPLY":{"ISTFILEITEMIDS":"9,8"}})"},
    };
    // The failure callback for each row, found by the row's name. A new row needs an entry here,
    // because at() throws for an unknown name.
    const std::map<std::string, QString> failures = {
        {"user", "getUserFailed"},
        {"sign out", "signOutFailed"},
        {"asset as guest", "getAssetFailed"},
        {"asset as member", "getAssetFailed"},
        {"comments", "getAssetCommentsFailed"},
        {"comment to the asset held", "putAssetCommentFailed"},
        {"assets signed in", "getAssetsFailed"},
        {"member assets", "getMemberAssetsFailed"},
        {"favourites from their own options", "getMemberFavoritesFailed"},
        {"categories", "getCategoriesFailed"},
        {"flag", "flagAssetFailed"},
        {"like", "likeAssetFailed"},
        {"unlike", "unlikeAssetFailed"},
        {"upload server", "getUploadServerFailed"},
        {"upload", "uploadFileFailed"},
        {"download server", "getDownloadServerFailed"},
        {"download as guest", "downloadFileFailed"},
        {"push", "registerDeviceForPushFailed"},
        {"photo list", "keltoGetPhotoListFailed"},
        {"photo scenes", "keltoGetPhotoScenesFailed"},
        {"photo asset", "keltoCreateAssetFailed"},
        {"photo publish", "keltoPublishAssetFailed"},
        {"photo delete", "keltoDeleteAssetFailed"},
        {"photo metadata", "keltoUpdateMetadataFailed"},
        {"create", "sculptCreateAssetFailed"},
        {"describe, no success callback", "sculptDescribeAssetFailed"},
        {"delete", "sculptDeleteAssetFailed"},
        {"publish", "sculptPublishAssetFailed"},
        {"unpublish, no success callback", "sculptUnpublishAssetFailed"},
        {"add file", "sculptAddFileFailed"},
        {"thumbnail", "sculptAddThumbnailFailed"},
        {"second thumbnail, same address", "sculptAddThumbnailAltFailed"},
        {"get file", "sculptGetFileFailed"},
        {"get thumbnail", "sculptGetThumbnailFailed"},
        {"following", "sculptGetFollowingFailed"},
        {"followers", "sculptGetFollowersFailed"},
        {"activity", "sculptDidGetActivityStreamFailed"},
        {"notifications with the stored limit", "sculptDidGetActivityStreamFailed"},
        {"follow", "followMemberFailed"},
        {"unfollow", "unfollowMemberFailed"},
        {"plan upload", "planUploadFilesFailed"},
        {"plan processing", "planProcessUploadFailed"},
    };
    // Staging is on for all rows, but the cookie may go only with the uploads, the download and
    // the two requests for a server's name.
    client.setStaging(true);
    client.setStagingCookieValue(QStringLiteral("r4tq8bxn"));
    // Scripted once before the loop: clearing the noted requests leaves the scripts in place, so
    // it serves all guest rows.
    server->script("GET", "/API/v1/Session", answer(200, guestSession));
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        recorder->events.clear();
        // Set again for each row, because the sign-out row empties the session and the user id,
        // and later rows send both.
        client.setSessionID(QStringLiteral("m-1"));
        client.setUserID(QStringLiteral("77"));
        server->script(c.method, c.path, answer(200, c.answer));
        c.start(client);
        ASSERT_TRUE(waitForFinish());
        const auto requests = server->requests();
        // A guest row shows in the X-Session header or, for the photo kinds that send no such
        // header, in the query.
        const bool guest = c.session == "guest-7" || c.query.find("session=guest-7") != std::string::npos;
        // A guest row makes two requests, the session first and then its own; a member's row makes
        // only its own.
        ASSERT_EQ(requests.size(), guest ? 2u : 1u);
        if (guest) {
            EXPECT_EQ(requests.front().path, "/API/v1/Session");
        }
        const webtest::Request& sent = requests.back();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.query, c.query);
        EXPECT_EQ(qs(sent.headers.find("Host")->second), c.host == 'S' ? site() : assetHost());
        EXPECT_EQ(sent.headers.find("X-AFC")->second, "PLSM19");
        const auto session = sent.headers.find("X-Session");
        // An absent header is turned into "-", so it can be told from one that is there but empty.
        EXPECT_EQ(session == sent.headers.end() ? "-" : session->second, c.session);
        const auto cookie = sent.headers.find("Cookie");
        EXPECT_EQ(cookie == sent.headers.end() ? "" : cookie->second, c.cookie ? "SITECHALLENGE=r4tq8bxn" : "");
        EXPECT_EQ(recorder->events.first(), QStringLiteral("start"));
        EXPECT_EQ(recorder->events.last(), QStringLiteral("finish"));
        EXPECT_EQ(recorder->outcome(), c.outcome);
        // The client must be free again once "finish" was told, or the next row's call would be
        // refused.
        EXPECT_FALSE(client.processingRequest());

        // The same request refused by the service.
        recorder->events.clear();
        // The successful sign-out has just emptied the session, so the refused run needs it set
        // once more.
        client.setSessionID(QStringLiteral("m-1"));
        server->script(c.method, c.path, answer(500));
        c.start(client);
        ASSERT_TRUE(waitForFinish());
        // Status 500 becomes error code 5, and a failure is told even by the kinds that have no
        // success callback.
        EXPECT_EQ(recorder->outcome(), failures.at(c.name) + QStringLiteral(" 5"));
    }
    // What the successes carried.
    EXPECT_EQ(recorder->answer, QVariant(QStringLiteral("9,8")));
}

TEST_F(vxMarketplaceTest, successesCarryTheirValuesAndKeepTheMember)
{
    server->script("GET", "/API/v1/Member", answer(200, R"({"MEMBERNAME":"Zoë","MEMBERID":42})"));
    client.getUser();
    ASSERT_TRUE(waitForFinish());
    // The client keeps the name and the id itself, and the number 42 in the answer becomes the
    // text "42".
    EXPECT_EQ(client.user(), QStringLiteral("Zoë"));
    EXPECT_EQ(client.userID(), QStringLiteral("42"));

    recorder->events.clear();
    server->script("POST", "/v1/Upload", answer(200, R"({"FILEITEMIDS":91})"));
    client.uploadData("abc", site());
    ASSERT_TRUE(waitForFinish());
    // The delegate gets the bare value of FILEITEMIDS and not the map around it. The created asset
    // and the created project below are handed on in the same way.
    EXPECT_EQ(recorder->answer.toInt(), 91);

    recorder->events.clear();
    server->script("GET", "/Vorn/v1/CreateAsset", answer(200, R"({"ASSETID":"a-5"})"));
    client.sculptCreateAssetWithMetadata({});
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->answer.toString(), QStringLiteral("a-5"));

    recorder->events.clear();
    server->script("GET", "/TokenAPI/index.cfm",
                   answer(200, R"({"WENDLO_CREATEPROJECT_REPLY":{"PROJECT":{"PROJECT_ID":410}}})"));
    client.planCreateProject(QStringLiteral("5,6"));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->answer.toInt(), 410);
    // The project request is the latest one the server noted; those of the earlier steps are still
    // in the list before it.
    const webtest::Request created = server->requests().back();
    EXPECT_EQ(created.params.at("istfileitemids"), "5,6");
    EXPECT_EQ(created.params.at("istquantities"), "1");
    EXPECT_EQ(created.params.at("istmaterialids"), "220");
    EXPECT_EQ(created.params.at("description"), "Wendlo Intro Plans");
    // Only the start of the name is fixed, so only that is compared: rfind from position 0 finds
    // the prefix at the very beginning or not at all.
    EXPECT_EQ(created.params.at("name").rfind("WendloIntro-", 0), 0u);
}

TEST_F(vxMarketplaceTest, signedOutAssetPagesFetchAGuestSessionFirst)
{
    server->script("GET", "/API/v1/Session", answer(200, guestSession));
    server->script("GET", "/API/v1/Search", answer(200, "{}"));
    // No member is signed in, so the client has to fetch a guest session before it can ask for the
    // page.
    client.getAssets({});
    ASSERT_TRUE(waitForFinish());
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/API/v1/Session");
    // The request for a session cannot carry one yet.
    EXPECT_EQ(requests[0].headers.count("X-Session"), 0u);
    EXPECT_EQ(requests[1].headers.find("X-Session")->second, "guest-7");
    EXPECT_EQ(client.guestSessionID(), QStringLiteral("guest-7"));
    // The guest's session is stored apart from the member's, so being a guest does not look like
    // being signed in.
    EXPECT_TRUE(client.sessionID().isEmpty());

    // A failed guest session fails the kind waiting for it.
    recorder->events.clear();
    // The client asks for a session again although it already holds guest-7. When that fails, the
    // search is not sent, the failure is told as the search's own, and the old guest session is
    // gone.
    server->script("GET", "/API/v1/Session", answer(500));
    client.getAssets({});
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->outcome(), QStringLiteral("getAssetsFailed 5"));
    EXPECT_TRUE(client.guestSessionID().isEmpty());
}

TEST_F(vxMarketplaceTest, statusesAndBrokenConnectionsGiveTheirCodes)
{
    struct Case {
        Reply reply;
        int code;
    };
    // A redirect counts as a failure with code 0, even when it names a place to go to.
    Reply redirect = answer(302);
    redirect.headers = {{"Location", "/elsewhere"}};
    Reply reset;
    reset.reset = true;
    // In this table 400, 401, 404 and 500 have codes of their own and the other statuses give 0,
    // among them 201, although it is a success in HTTP. A connection that breaks gives 2, whether
    // before the answer or in the middle of its body.
    const std::vector<Case> cases = {
        {answer(201), 0}, {answer(304), 0},
        {redirect, 0},    {answer(400), 3},
        {answer(401), 1}, {answer(404), 4},
        {answer(500), 5}, {answer(503), 0},
        {reset, 2},       {streamed(Reply::Body::Cut, std::string(4000, 'x')), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.status);
        recorder->events.clear();
        server->script("GET", "/API/v1/Asset/3", c.reply);
        client.getAsset(3, false);
        ASSERT_TRUE(waitForFinish());
        // Comparing the whole list shows that each failure is told exactly once, between one start
        // and one finish.
        EXPECT_EQ(recorder->events, QStringList({"start", "getAssetFailed " + QString::number(c.code), "finish"}));
    }
}

TEST_F(vxMarketplaceTest, hostileAnswersFailOrReadAsNothing)
{
    // No time limits: only the size limit can end the endless answer.
    client.setAnswerLimit(100000);
    // Zero switches a time limit off.
    client.setTimeouts(0, 0);
    struct Case {
        const char* name;
        Reply reply;
        QString outcome;
        bool answerValid;
    };
    // 10,000 bytes are far below the size limit, so only the nesting can make this body fail.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // A body that is no JSON still counts as a success with an invalid value, while a body past a
    // limit fails with code 2. The size limit must hold whether the length is announced, unknown
    // or without end.
    const std::vector<Case> cases = {
        {"no JSON", answer(200, "<html>down</html>"), "didGetAsset", false},
        {"deep nesting", answer(200, deep), "getAssetFailed 2", false},
        {"announced too large", answer(200, std::string(200000, ' ')), "getAssetFailed 2", false},
        {"streamed too large", streamed(Reply::Body::Chunked, std::string(200000, ' ')), "getAssetFailed 2", false},
        {"endless", streamed(Reply::Body::Endless), "getAssetFailed 2", false},
        {"wrong types", answer(200, R"({"ASSETS":"x","ASSET":[1],"TOTAL_PAGE_COUNT":{"a":1}})"), "didGetAsset", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        // A failure keeps the old answer, so without this reset answerValid would judge the case
        // before.
        recorder->answer = {};
        server->script("GET", "/API/v1/Asset/3", c.reply);
        client.getAsset(3, false);
        ASSERT_TRUE(waitForFinish());
        EXPECT_EQ(recorder->outcome(), c.outcome);
        EXPECT_EQ(recorder->answer.isValid(), c.answerValid);
    }
    // The answer of the last case is still held. Its keys exist but hold the wrong types, so the
    // readers give an invalid value, or 0 for the page count.
    EXPECT_FALSE(vxMarketplace::assetsFromResults(recorder->answer).isValid());
    EXPECT_FALSE(vxMarketplace::assetFromResults(recorder->answer).isValid());
    EXPECT_EQ(vxMarketplace::totalPageCountFromResults(recorder->answer), 0);

    // A silent server ends at the time-out, not the size limit.
    recorder->events.clear();
    client.setAnswerLimit(64 * 1024 * 1024);
    // The answer is held back for 1500 ms, so the limit of 300 ms must end the request first, with
    // the same code 2 as a broken connection.
    client.setTimeouts(300, 0);
    server->script("GET", "/API/v1/Asset/3", answer(200, "{}", 1500));
    client.getAsset(3, false);
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->outcome(), QStringLiteral("getAssetFailed 2"));
}

// Each kind's answer is bounded by what it serves, within the ceiling the
// settings give: its bytes, and the values and the nesting its parsing would
// make, counted before it is parsed.
TEST_F(vxMarketplaceTest, eachKindsAnswerStaysWithinItsBudget)
{
    // Signed in, so that getAssets goes straight to the search and no guest session comes first.
    client.setSessionID(QStringLiteral("m-1"));
    client.setAnswerLimit(64 * 1024 * 1024);
    // Only the budget may fail an answer here, never the time a large one
    // takes on a slow machine.
    client.setTimeouts(50000, 50000);
    const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // A list of `count` values, itself one of them.
    const auto values = [](int count) {
        // One value is the list and one the first 0, so the loop adds count - 2 more: values(4)
        // gives [0,0,0], three numbers and their list.
        std::string list = "[0";
        for (int i = 2; i < count; ++i)
            list += ",0";
        return list + "]";
    };
    // A reply chain of 40,000 comments, 2.2 MB.
    std::string chain = R"({"COMMENTINFO":[{"COMMENTID":0})";
    // Each comment names the one before it as the comment it replies to. The chain is 40,000 long,
    // but the text itself nests only four levels, so its nesting is not what refuses it.
    for (int i = 1; i < 40000; ++i)
        chain +=
            R"(,{"COMMENTID":)" + std::to_string(i) + R"(,"INREPLYTO":{"COMMENTID":)" + std::to_string(i - 1) + "}}";
    chain += "]}";
    // One body for two kinds: too large for a member record and well within a page of assets,
    // which shows that the bound belongs to the kind.
    const std::string member = R"({"MEMBERNAME":")" + std::string(300 * 1024, 'x') + R"("})";
    struct Case {
        const char* name;
        std::function<void(vxMarketplace&)> start;
        std::string path;
        std::string body;
        QString outcome;
    };
    const auto user = [](vxMarketplace& c) { c.getUser(); };
    const auto assets = [](vxMarketplace& c) { c.getAssets({}); };
    // Pairs of rows stand on either side of a bound: 65,536 values pass and one more fails, 32
    // levels pass and 33 fail. The page of 5 MiB is all blanks and has no values, so only its
    // bytes can refuse it.
    const std::vector<Case> cases = {
        {"a member record of 300 KiB", user, "/API/v1/Member", member, "getUserFailed 2"},
        {"a page of the same size", assets, "/API/v1/Search", member, "didGetAssets"},
        {"a page of 5 MiB", assets, "/API/v1/Search", std::string(5 << 20, ' '), "getAssetsFailed 2"},
        {"a page of 65,536 values", assets, "/API/v1/Search", values(65536), "didGetAssets"},
        {"a page of 65,537 values", assets, "/API/v1/Search", values(65537), "getAssetsFailed 2"},
        {"nested 32 deep", user, "/API/v1/Member", nested(32), "didGetUser"},
        {"nested 33 deep", user, "/API/v1/Member", nested(33), "getUserFailed 2"},
        {"a reply chain of 40,000 comments", [](vxMarketplace& c) { c.getAssetComments(6, false, {}); },
         "/API/v1/Asset/6/Comments", chain, "getAssetCommentsFailed 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        server->script("GET", c.path, answer(200, c.body));
        c.start(client);
        ASSERT_TRUE(waitForFinish());
        EXPECT_EQ(recorder->outcome(), c.outcome);
    }

    // The settings' ceiling holds over every kind.
    client.setAnswerLimit(1000);
    recorder->events.clear();
    // The list is 1,999 bytes long, well within a page's own budget but over the 1,000 just set
    // for the client.
    server->script("GET", "/API/v1/Search", answer(200, values(1000)));
    client.getAssets({});
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->outcome(), QStringLiteral("getAssetsFailed 2"));
}

// Values and nesting are counted from the bytes alone: keys count, a text
// counts once whatever brackets or escaped quotes it holds, and closing
// more than was opened lowers no count.
TEST(vxMarketplaceAnswerBudget, countsValuesAndNestingBeforeParsing)
{
    // Allows 1024 bytes, 6 values and 3 levels of nesting. The bodies below are far shorter than
    // that, so values or nesting decide.
    const vxMarketplaceAnswerBudget budget{1024, 6, 3};
    struct Case {
        const char* body;
        bool admitted;
    };
    // The first body counts 6: the map, its key, the list and three entries; one more number makes
    // 7 and is refused. Four nested lists are only 4 values but one level too many. Broken texts
    // are admitted, because the budget only counts and leaves judging the syntax to the parser.
    const std::vector<Case> cases = {
        {R"({"a":[1,true,null]})", true},
        {R"({"a":[1,true,null,-2.5e3]})", false},
        {R"(["[{\"]}", "\\", "x"])", true},
        {R"(["[[[[[[", "\"[[[["])", true},
        {"[[[]]]", true},
        {"[[{}]]", true},
        {"[[[[]]]]", false},
        {"]]]]]][[[", true},
        {"", true},
        {"\"never closed \\", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(budget.admits(c.body), c.admitted) << c.body;
}

// A body past its values is refused before anything is made of it: the
// parsed form of 80,000 empty maps would take some ten megabytes.
TEST(vxMarketplaceAnswerBudget, aBodyPastItsValuesAllocatesNothing)
{
    QByteArray maps = "[{}";
    for (int i = 1; i < 80000; ++i)
        maps += ",{}";
    maps += "]";
    const vxMarketplaceAnswerBudget budget =
        vxMarketplaceAnswerBudget::forKind(vxMarketplaceRequestKind::GetUser, 64 * 1024 * 1024);
    // The 240,001 bytes must fit the byte limit, so that the refusal below can only come from the
    // number of values.
    ASSERT_LE(maps.size(), budget.bytes);
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "no sanitizer to watch the allocations";
    EXPECT_FALSE(vxMarketplace::answerFromBody(maps, budget).isValid());
    // 64 KiB is less than the body itself, so not even a copy of it may be made on the way to the
    // refusal.
    EXPECT_LT(vxTest::AllocationWatch::peak(), 65536);
    // The same text parses in full when no budget is given, which proves it valid and the refusal
    // due to the budget alone.
    EXPECT_EQ(vxMarketplace::answerFromBody(maps).toList().size(), 80000);
}

TEST_F(vxMarketplaceTest, answersAreReadAsUTF8ElseLatin1)
{
    EXPECT_EQ(vxMarketplace::answerFromBody(R"({"N":"Zoë"})").toMap().value("N"), QVariant(QStringLiteral("Zoë")));
    // A lone \xe9 before a quote is not valid UTF-8, so the body is read as Latin-1, where that
    // byte is é.
    EXPECT_EQ(vxMarketplace::answerFromBody("{\"N\":\"Jos\xe9\"}").toMap().value("N"),
              QVariant(QStringLiteral("José")));
    EXPECT_EQ(vxMarketplace::answerFromBody("[1,2]").toList().size(), 2);
    // An empty body gives an invalid value, not an empty map, so callers can tell it from an
    // answer without keys.
    EXPECT_FALSE(vxMarketplace::answerFromBody("").isValid());
}

TEST_F(vxMarketplaceTest, readersTakeTheirKeys)
{
    const QVariant results = vxMarketplace::answerFromBody(R"({
        "ASSETS":{"ASSET":[{"ID":1},{"ID":2}]}, "ASSET":{"ID":3},
        "TOTAL_RESULT_COUNT":"120", "TOTAL_PAGE_COUNT":3, "CURRENT_PAGE":2.0,
        "SUMMARY":{"CATEGORIES":["a"]}, "UPLOAD":"up.example", "DOWNLOAD":7})");
    EXPECT_EQ(vxMarketplace::assetsFromResults(results).toList().size(), 2);
    // Favourites are read from the same ASSETS key as any other page of assets.
    EXPECT_EQ(vxMarketplace::favoritesFromResults(results).toList().size(), 2);
    EXPECT_EQ(vxMarketplace::assetFromResults(results).toMap().value("ID").toInt(), 3);
    // The counts are read whether the service sends them as text, as a whole number or as a
    // decimal: "120", 3 and 2.0.
    EXPECT_EQ(vxMarketplace::totalAssetCountFromResults(results), 120);
    EXPECT_EQ(vxMarketplace::totalPageCountFromResults(results), 3);
    EXPECT_EQ(vxMarketplace::currentAssetPage(results), 2);
    EXPECT_EQ(vxMarketplace::categoriesFromResults(results).toList(), QVariantList{"a"});
    EXPECT_EQ(vxMarketplace::uploadServerFromResults(results).toString(), QStringLiteral("up.example"));
    EXPECT_EQ(vxMarketplace::downloadServerFromResults(results).toString(), QStringLiteral("7"));
    // Files come in a list instead of a map, and the reader takes those of its first entry. An
    // empty list gives an invalid value.
    EXPECT_EQ(vxMarketplace::filesFromResults(vxMarketplace::answerFromBody(R"([{"files":["f"]},{}])")).toList(),
              QVariantList{"f"});
    EXPECT_FALSE(vxMarketplace::filesFromResults(QVariantList()).isValid());
    // A list where a map is expected gives an invalid value as well.
    EXPECT_FALSE(vxMarketplace::assetsFromResults(QVariantList{1}).isValid());
}

TEST_F(vxMarketplaceTest, aRefusedCallStoresNothing)
{
    // The delay of 200 ms keeps the first request running while the next two calls are made.
    server->script("GET", "/API/v1/Asset/7/Comments", answer(200, "{}", 200));
    server->script("PUT", "/API/v1/Asset/7", answer(200, "{}"));
    client.getAssetComments(7, false, {});
    ASSERT_TRUE(client.processingRequest());
    // Both calls arrive while a request is running. They must send nothing, log nothing and leave
    // the stored asset, guest choice and options untouched.
    client.flagAsset(9);
    client.getAssetComments(9, true, {{QStringLiteral("x"), 1}});
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->events, QStringList({"start", "didGetAssetComments", "finish"}));

    recorder->events.clear();
    // A comment goes to the asset the client holds. That it reaches asset 7 with nothing but the
    // comment shows that neither asset 9 nor the option x was stored.
    client.putAssetComment(QStringLiteral("hi"));
    ASSERT_TRUE(waitForFinish());
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/API/v1/Asset/7");
    EXPECT_EQ(requests[1].query, "comment=hi");
}

TEST_F(vxMarketplaceTest, cancelEndsOnlyARequestInFlight)
{
    // With nothing in flight a cancel must not tell a finish, as no start came before it.
    client.cancelRequest();
    EXPECT_TRUE(recorder->events.isEmpty());

    server->script("GET", "/API/v1/Member", answer(200, R"({"MEMBERNAME":"late"})", 300));
    client.getUser();
    // Waits until the server has the request, so the cancel meets one that is really in flight and
    // whose answer is still 300 ms away.
    ASSERT_TRUE(webtest::waitFor([] { return !server->requests().empty(); }));
    client.cancelRequest();
    // The finish is told before cancelRequest returns, with neither a success nor a failure, since
    // there was no wait in between.
    EXPECT_EQ(recorder->events, QStringList({"start", "finish"}));
    EXPECT_FALSE(client.processingRequest());
    // The cancelled answer reaches nobody; the next request gets its own.
    server->script("GET", "/API/v1/Member", answer(200, R"({"MEMBERNAME":"next"})"));
    recorder->events.clear();
    client.getUser();
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->events, QStringList({"start", "didGetUser", "finish"}));
    EXPECT_EQ(client.user(), QStringLiteral("next"));
}

// A delegate may end the request from its own callback: the request still
// finishes once, and a request started from that finish runs on.
TEST_F(vxMarketplaceTest, aRequestEndedFromItsCallbackFinishesOnce)
{
    struct Canceller : Recorder {
        void getUserFailed(vxMarketplace& client, const vxMarketplaceError& error) override
        {
            Recorder::getUserFailed(client, error);
            // Cancels the request whose failure is just being told. It must not lead to a second
            // finish on top of the one that follows anyway.
            client.cancelRequest();
        }
        void marketplaceDidFinishRequest(vxMarketplace& client) override
        {
            Recorder::marketplaceDidFinishRequest(client);
            // Only the first finish starts another request; otherwise each finish would start the
            // next and the test would never end.
            if (events.count(QStringLiteral("finish")) == 1)
                client.getAsset(4, false);
        }
    };
    auto canceller = std::make_shared<Canceller>();
    client.setDelegate(canceller);
    server->script("GET", "/API/v1/Member", answer(404));
    server->script("GET", "/API/v1/Asset/4", answer(200, "{}"));
    client.getUser();
    // The fixture's recorder is no longer the delegate and stays empty, so the wait counts the
    // finishes of the canceller itself.
    ASSERT_TRUE(webtest::waitFor([&] { return canceller->events.count(QStringLiteral("finish")) == 2; }));
    EXPECT_EQ(canceller->events, QStringList({"start", "getUserFailed 4", "finish", "start", "didGetAsset", "finish"}));
}

// A delegate that swaps the request for another as it starts: the other
// one alone goes out.
TEST_F(vxMarketplaceTest, aRequestSwappedAsItStartsIsSentOnce)
{
    struct Swapper : Recorder {
        void marketplaceDidStartRequest(vxMarketplace& client) override
        {
            Recorder::marketplaceDidStartRequest(client);
            // The new request tells its own start through this same method. By then the list is
            // longer than one, so the swap happens once and does not repeat without end.
            if (events.size() == 1) {
                client.cancelRequest();
                client.getAsset(4, false);
            }
        }
    };
    auto swapper = std::make_shared<Swapper>();
    client.setDelegate(swapper);
    server->script("GET", "/API/v1/Asset/4", answer(200, "{}"));
    client.getUser();
    ASSERT_TRUE(webtest::waitFor([&] { return swapper->events.count(QStringLiteral("finish")) == 2; }));
    // The cancelled request finishes inside its own start callback, before the second one starts,
    // so the two never mix.
    EXPECT_EQ(swapper->events, QStringList({"start", "finish", "start", "didGetAsset", "finish"}));
    const auto requests = server->requests();
    // The request for the member was given up before it was sent, so the server sees only the
    // asset's.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/API/v1/Asset/4");
}

TEST_F(vxMarketplaceTest, signOutForgetsTheSessionEvenWhenRefused)
{
    // Once accepted and once refused: the callback differs, but the client forgets session, name
    // and id in both rounds.
    for (int status : {200, 500}) {
        client.setSessionID(QStringLiteral("m-1"));
        client.setUser(QStringLiteral("Zoë"));
        client.setUserID(QStringLiteral("42"));
        recorder->events.clear();
        server->script("DELETE", "/API/v1/Session", {status, {}, "{}"});
        client.signOut();
        ASSERT_TRUE(waitForFinish());
        EXPECT_EQ(recorder->outcome(),
                  status == 200 ? QStringLiteral("marketplaceDidSignOut") : QStringLiteral("signOutFailed 5"));
        EXPECT_TRUE(client.sessionID().isEmpty());
        EXPECT_TRUE(client.user().isEmpty());
        EXPECT_TRUE(client.userID().isEmpty());
    }
}

TEST_F(vxMarketplaceTest, aDownloadOfTextFails)
{
    struct Case {
        std::string body;
        QString outcome;
    };
    // The length is given explicitly because the bytes hold a zero, where a string made from the
    // literal alone would end.
    const std::string binary("PK\x03\x04\xff\xfe\x00\x01", 8);
    // Status 200 is not enough for a download: a page of text and an empty body fail with code 1,
    // the same code as a 401.
    for (const Case& c : std::vector<Case>{{"<html>no such file</html>", "downloadFileFailed 1"},
                                           {"", "downloadFileFailed 1"},
                                           {binary, "didDownloadFile"}}) {
        recorder->events.clear();
        server->script("GET", "/Download/", answer(200, c.body));
        client.downloadFile(1, 2, site(), false);
        ASSERT_TRUE(waitForFinish());
        EXPECT_EQ(recorder->outcome(), c.outcome);
    }
    // The binary body was the last round, so its bytes are still in the recorder and must have
    // arrived whole, zero included.
    EXPECT_EQ(recorder->data, QByteArray::fromStdString(binary));
}

// The network's thread runs no more than a slice of the answer ahead of the
// client, and a few of its blocks past it at times: the reply never holds
// much more, whatever the answer's size, though the client takes only a
// slice a turn.
TEST_F(vxMarketplaceTest, aReplyHoldsNoMoreThanASliceOfTheAnswer)
{
    // Created before the request, so that it is watching when the first bytes arrive.
    const webtest::MostHeldInReplies mostHeld;
    // Only the reading may end the answer, never the time it takes on a
    // slow machine.
    client.setTimeouts(50000, 50000);
    // 32 MiB of a byte that never occurs in UTF-8 text, so that the answer is taken for a file and
    // not for an error page.
    const std::string file(32 << 20, '\xff');
    Reply download = streamed(Reply::Body::Chunked, file);
    download.headers = {{"Content-Type", "application/octet-stream"}};
    server->script("GET", "/Download/", download);
    client.downloadFile(1, 2, site(), false);
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->outcome(), QStringLiteral("didDownloadFile"));
    EXPECT_EQ(recorder->data.size(), qsizetype(file.size()));
    // Makes sure something was measured at all; with 0 the upper bound would hold without proving
    // anything.
    EXPECT_GT(mostHeld.bytes(), 0);
    // The bound is 512 KiB, a 64th of the answer, so a reply that gathered the whole body first
    // would fail by far.
    EXPECT_LE(mostHeld.bytes(), 2 * 256 * 1024);
}

// Answers name the upload and download servers: the member's session goes
// only to the service's own hosts, the upload host among them, and a
// refusal comes after the call has returned, as any failure does.
TEST_F(vxMarketplaceTest, theSessionGoesOnlyToTheServicesHosts)
{
    // The same server under its other name is another host.
    client.setPlasticDomain(site());
    // Once the asset host is set to the site's name, localhost belongs to neither host, although
    // it reaches the same server. A request sent there by mistake would therefore be answered and
    // noted.
    const QString elsewhere = assetHost();
    QTemporaryDir folder;
    const QString plan = folder.filePath(QStringLiteral("plan.pdf"));
    QFile planFile(plan);
    ASSERT_TRUE(planFile.open(QIODevice::WriteOnly));
    planFile.close();
    server->script("GET", "/API/v1/Session", answer(200, guestSession));
    server->script("POST", "/v1/Upload", answer(200, R"({"FILEITEMIDS":1})"));
    server->script("POST", "/Upload/index.php", answer(200, "UploadID=u-1"));
    server->script("GET", "/Download/", answer(200, std::string("\x01\xff", 2)));
    struct Case {
        const char* name;
        std::function<void(vxMarketplace&, const QString& host)> start;
        std::string path;
        QString refused, accepted;
    };
    const std::vector<Case> cases = {
        {"upload", [](vxMarketplace& c, const QString& host) { c.uploadData("abc", host); }, "/v1/Upload",
         "uploadFileFailed 2", "didUploadFile"},
        {"plan upload", [&](vxMarketplace& c, const QString& host) { c.planUploadFiles({plan}, host); },
         "/Upload/index.php", "planUploadFilesFailed 2", "planDidUploadFiles u-1"},
        {"download", [](vxMarketplace& c, const QString& host) { c.downloadFile(1, 2, host, false); }, "/Download/",
         "downloadFileFailed 2", "didDownloadFile"},
        {"download as guest", [](vxMarketplace& c, const QString& host) { c.downloadFile(1, 2, host, true); },
         "/Download/", "downloadFileFailed 2", "didDownloadFile"},
    };
    // In the first round no upload host is set and both addresses must be refused. In the second
    // the other name is the upload host and becomes acceptable, for the downloads too.
    for (const bool uploadHost : {false, true}) {
        client.setUploadDomain(uploadHost ? elsewhere : QString());
        for (const Case& c : cases) {
            // A host hidden behind a user name is no host of the service.
            for (const QString& host : {elsewhere, site() + QLatin1Char('@') + elsewhere}) {
                // In an address the part before the @ is a user name, so the second form really
                // leads elsewhere although it begins with the site. It is refused in both rounds.
                const bool accepted = uploadHost && host == elsewhere;
                SCOPED_TRACE(testing::Message()
                             << c.name << " to " << host.toStdString() << (uploadHost ? " as the upload host" : ""));
                server->clearRequests();
                recorder->events.clear();
                c.start(client, host);
                // When the call returns only the start has been told, so a caller never meets the
                // failure inside its own call.
                EXPECT_EQ(recorder->events, QStringList{QStringLiteral("start")});
                ASSERT_TRUE(waitForFinish());
                EXPECT_EQ(recorder->outcome(), accepted ? c.accepted : c.refused);
                // A refusal must come before anything is sent. Only requests under the kind's own
                // path are counted, so a guest session fetched from the site does not matter.
                EXPECT_EQ(server->requestsUnder(c.path).size(), accepted ? 1u : 0u);
            }
        }
    }
}

TEST_F(vxMarketplaceTest, progressFollowsTheAnnouncedLength)
{
    const std::string body = "\"" + std::string(300000, 'x') + "\"";
    // Uncompressed, so that the announced length is the body's.
    Reply whole = answer(200, body);
    whole.headers = {{"Content-Type", "application/octet-stream"}};
    server->script("GET", "/API/v1/Asset/3", whole);
    client.getAsset(3, false);
    ASSERT_TRUE(waitForFinish());
    ASSERT_FALSE(recorder->downloadPercents.isEmpty());
    // Percentages may repeat but must never fall, and the last one has to be 100.
    EXPECT_EQ(recorder->downloadPercents.last(), 100);
    EXPECT_TRUE(std::is_sorted(recorder->downloadPercents.begin(), recorder->downloadPercents.end()));

    recorder->events.clear();
    recorder->downloadPercents.clear();
    // A chunked answer announces no length, so there is nothing to take a percentage of and no
    // progress may be told, though the request itself succeeds.
    server->script("GET", "/API/v1/Asset/3", streamed(Reply::Body::Chunked, body));
    client.getAsset(3, false);
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->outcome(), QStringLiteral("didGetAsset"));
    EXPECT_TRUE(recorder->downloadPercents.isEmpty());

    recorder->events.clear();
    server->script("POST", "/v1/Upload", answer(200, R"({"FILEITEMIDS":1})"));
    // For an upload the client knows the size of what it sends, so progress is told and must end
    // at 100.
    client.uploadData(QByteArray(2 * 1024 * 1024, 'u'), site());
    ASSERT_TRUE(waitForFinish());
    ASSERT_FALSE(recorder->uploadPercents.isEmpty());
    EXPECT_EQ(recorder->uploadPercents.last(), 100);
}

TEST_F(vxMarketplaceTest, uploadsSendFilesUnderTheirBaseNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Returns the full path. The file is flushed and closed as the lambda ends, so the client
    // finds its bytes complete.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // Nine bytes beginning with a zero, so a body that is cut at the first zero byte would be
    // noticed.
    const QString project = write("robot.kpf", QByteArray("\x00\x01project", 9));
    server->script("POST", "/v1/Upload", answer(200, R"({"FILEITEMIDS":1})"));
    client.uploadFile(project, site());
    ASSERT_TRUE(waitForFinish());
    webtest::Request sent = server->requests().back();
    ASSERT_EQ(sent.files.size(), 1u);
    // Both names of the part are the bare file name, so the local folder does not reach the
    // server.
    EXPECT_EQ(sent.files[0], std::make_pair(std::string("robot.kpf"), std::string("robot.kpf")));
    EXPECT_EQ(sent.fileContents.at("robot.kpf"), std::string("\x00\x01project", 9));

    recorder->events.clear();
    const QString plan = write("plan.pdf", "pdf");
    server->script("POST", "/Upload/index.php", answer(200, "UploadID=u-1"));
    client.planUploadFiles({project, plan}, site());
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(recorder->outcome(), QStringLiteral("planDidUploadFiles u-1"));
    sent = server->requests().back();
    ASSERT_EQ(sent.files.size(), 2u);
    // plan.pdf is the first part in the request although it stands second in the call.
    EXPECT_EQ(sent.files[0], std::make_pair(std::string("plan.pdf"), std::string("plan.pdf")));
    EXPECT_EQ(sent.fileContents.at("plan.pdf"), "pdf");
}

TEST_F(vxMarketplaceTest, multipartBodyHasEveryKindOfPart)
{
    const QByteArray body =
        vxMarketplace::dataForPOSTWithDictionary({{QStringLiteral("title"), QStringLiteral("Zoë")},
                                                  {QStringLiteral("raw"), QByteArray("\x01\x02", 2)},
                                                  {QStringLiteral("skipped"), 5}},
                                                 "B");
    // Text becomes a plain field in UTF-8 and bytes become a file part named after their key. The
    // number 5 is neither, so it leaves an empty part without headers behind its boundary. The
    // parts keep the order given, and the last boundary ends in two dashes.
    EXPECT_EQ(body, QByteArray("--B\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nZo\xc3\xab\r\n"
                               "--B\r\nContent-Disposition: form-data; name=\"raw\"; filename=\"raw\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\n\x01\x02\r\n"
                               "--B\r\n\r\n"
                               "--B--\r\n"));
}

TEST_F(vxMarketplaceTest, eachQueryValueIsEncodedAlone)
{
    const QString comment = QStringLiteral("a&b=c+d #é?/");
    // Characters with a meaning in a query are escaped, among them the plus, because a bare plus
    // stands for a space. The é becomes its two UTF-8 bytes.
    EXPECT_EQ(vxMarketplace::urlEncodeValue(comment), QStringLiteral("a%26b%3Dc%2Bd+%23%C3%A9%3F%2F"));
    server->script("GET", "/API/v1/Asset/3", answer(200, "{}"));
    server->script("PUT", "/API/v1/Asset/3", answer(200, "{}"));
    // Fetching asset 3 first makes it the one the client holds, which is where the comment goes.
    client.getAsset(3, false);
    ASSERT_TRUE(waitForFinish());
    recorder->events.clear();
    client.putAssetComment(comment);
    ASSERT_TRUE(waitForFinish());
    const webtest::Request sent = server->requests().back();
    EXPECT_EQ(sent.query, "comment=a%26b%3Dc%2Bd+%23%C3%A9%3F%2F");
    // One parameter only: the & and = inside the comment did not split it, and the server decodes
    // the very text that was given.
    EXPECT_EQ(sent.params.size(), 1u);
    EXPECT_EQ(qs(sent.params.at("comment")), comment);
}

TEST_F(vxMarketplaceTest, anUntrustedCertificateIsRefused)
{
    // A second server, used in this test alone, whose certificate the client must not accept.
    TestWebServer untrusted(true, true);
    untrusted.script("GET", "/API/v1/Member", answer(200, R"({"MEMBERNAME":"mallory"})"));
    client.setDomain(qs(untrusted.host()));
    // Tried with the fixture's bundle and with none, so that leaving the bundle out does not
    // switch the check off.
    for (const QString& bundle : {qs(TestWebServer::caBundlePath()), QString()}) {
        recorder->events.clear();
        client.setCABundle(bundle);
        client.getUser();
        ASSERT_TRUE(waitForFinish());
        EXPECT_EQ(recorder->outcome(), QStringLiteral("getUserFailed 2"));
    }
    // The name in the scripted answer must not have been taken over in either round.
    EXPECT_TRUE(client.user().isEmpty());
}

TEST_F(vxMarketplaceTest, aDelegateReplacedInACallbackGetsTheRest)
{
    struct Handover : Recorder {
        std::shared_ptr<Recorder> next;
        void didGetUser(vxMarketplace& client, const QVariant&) override
        {
            log("didGetUser");
            // Replaces the delegate in the middle of its own callback. The client drops its hold
            // on this object here, yet must keep it alive until the method returns.
            client.setDelegate(next);
            // Still alive here although the client let go of it.
            log("still here");
        }
    };
    auto first = std::make_shared<Handover>();
    first->next = recorder;
    // Tells whether the first delegate still exists without keeping it alive. After the move
    // below, the client is its only owner.
    std::weak_ptr<Handover> watch = first;
    client.setDelegate(std::move(first));
    server->script("GET", "/API/v1/Member", answer(200, "{}"));
    client.getUser();
    ASSERT_TRUE(waitForFinish());
    EXPECT_TRUE(watch.expired());
    // Start and success went to the first delegate, so the second one gets only the finish.
    EXPECT_EQ(recorder->events, QStringList({"finish"}));
}

TEST(vxMarketplaceSignIn, theSessionComesOnlyFromTheSignInHost)
{
    vxMarketplace client;
    client.setDomain(QStringLiteral("community.example"));
    client.setAffiliateCode(QStringLiteral("PLSM19"));
    // The style sheet and the secure flag are optional: neither appears in the address until it is
    // set.
    EXPECT_EQ(client.getSignInURL(),
              QStringLiteral("https://community.example/TokenAPI/login.cfm?afc=PLSM19&display=mobile"));
    client.setRelativeCssPath(QStringLiteral("css/m.css"));
    client.setSecure(true);
    EXPECT_EQ(client.getSignInURL(), QStringLiteral("https://community.example/TokenAPI/login.cfm?afc=PLSM19"
                                                    "&display=mobile&relative_css_path=css%2Fm.css&secure=1"));
    // Switched off again, because the cases below expect a session alone to be enough for a
    // sign-in.
    client.setSecure(false);

    struct Case {
        const char* address;
        bool read;
        const char* session;
    };
    // An address counts only with https, the sign-in host, its default port and a key that is
    // exactly Session with a value. SecureSession does not pass for it, and the value is decoded,
    // so a%2Bb is kept as a+b.
    const Case cases[] = {
        {"https://community.example/done?x=1&Session=abc&y=2", true, "abc"},
        {"https://community.example/done?Session=a%2Bb", true, "a+b"},
        {"https://community.example/done?SecureSession=only", false, ""},
        {"https://community.example/done?Session=", false, ""},
        {"https://community.example/done", false, ""},
        {"https://elsewhere.example/done?Session=stolen", false, ""},
        {"http://community.example/done?Session=plain", false, ""},
        {"https://community.example:8443/done?Session=port", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Emptied before each case, so a refused address shows an empty session and not the one
        // read before.
        client.setSessionID({});
        EXPECT_EQ(client.parseURLForSessionID(QLatin1String(c.address)), c.read);
        EXPECT_EQ(client.sessionID(), QLatin1String(c.session));
    }

    // In secure mode a sign-in needs both values, and each is kept in its own place.
    client.setSecure(true);
    client.setSessionID({});
    EXPECT_TRUE(client.parseURLForSessionID(QStringLiteral("https://community.example/d?Session=s1&SecureSession=s2")));
    EXPECT_EQ(client.sessionID(), QStringLiteral("s1"));
    EXPECT_EQ(client.secureSessionID(), QStringLiteral("s2"));
    // Without the secure session the session is kept but no sign-in told.
    EXPECT_FALSE(client.parseURLForSessionID(QStringLiteral("https://community.example/d?Session=s3")));
    EXPECT_EQ(client.sessionID(), QStringLiteral("s3"));
}

}  // namespace
