/*
 * Plays an asset community's web service in memory for tests: sign-in, members, assets, files,
 * follows and activity. Requests reach their handler through route, which holds mMutex around it,
 * so the handlers use the state without locking it themselves. The methods a test calls to seed or
 * inspect the state take names or ids and lock on their own. Ids for members, sessions, assets and
 * files come from one rising counter, mNextId, so a larger id is a newer one. Each asset gets its
 * own addresses, through routeAsset, when it is added.
 */
#include "WebServer/akTestCommunityServer.h"

#include "WebServer/akTestReplies.h"

#include <algorithm>

namespace webtest {

namespace {

Reply unauthorised()
{
    return json("{}", 401);
}

// The community's pages.
Reply html(const std::string& body)
{
    // Qualified because the one-argument html here hides the namespace's two-argument one from an
    // unqualified call.
    return webtest::html("Community", body);
}

const char signInForm[] = "<form method='post' action='/TokenAPI/login.cfm'><input name='member'><input type='submit' "
                          "value='Sign in'></form>";

}  // namespace

// Registers the fixed addresses; those of single assets follow as assets appear. The handlers
// capture this, so the object has to stay in place while mWeb serves.
TestCommunityServer::TestCommunityServer(bool tls) : mWeb(tls)
{
    route("GET", "/TokenAPI/login.cfm", [this](const Request& r) { return signInPage(r); });
    route("POST", "/TokenAPI/login.cfm", [this](const Request& r) { return signInSubmitted(r); });
    route("GET", "/TokenAPI/welcome.cfm", [](const Request&) { return html("<p>Signed in</p>"); });
    route("GET", "/API/v1/Session", [this](const Request& r) { return getGuestSession(r); });
    route("DELETE", "/API/v1/Session", [this](const Request& r) { return signOut(r); });
    route("GET", "/API/v1/Member", [this](const Request& r) { return getUser(r); });
    route("GET", "/API/v1/Search", [this](const Request& r) { return search(r); });
    route("GET", "/API/v1/Member/Assets", [this](const Request& r) { return memberAssets(r); });
    route("GET", "/API/v1/Member/Favorites", [this](const Request& r) { return memberFavourites(r); });
    route("GET", "/API/v1/Server/upload", [this](const Request& r) { return server("UPLOAD", r); });
    route("GET", "/API/v1/Server/download", [this](const Request& r) { return server("DOWNLOAD", r); });
    route("POST", "/v1/Upload", [this](const Request& r) { return upload(r); });
    route("GET", "/Download/", [this](const Request& r) { return download(r); });
    route("PUT", "/API/v1/Device/", [this](const Request& r) { return registerDevice(r); });
    route("GET", "/Vorn/v1/CreateAsset", [this](const Request& r) { return createAsset(r); });
    // One handler serves these commands, told apart by the captured name. Copying the pointer is
    // enough because the names are string literals, which live as long as the program.
    for (const char* command : {"UpdateAssetMetadata", "DeleteAsset", "PublishAsset", "AddVornFile",
                                "AddAssetThumbnail", "GetVornFile", "GetAssetThumbnail"})
        route("GET", std::string("/Vorn/v1/") + command,
              [this, command](const Request& r) { return assetCommand(r, command); });
    route("GET", "/API/v1/Member/Following", [this](const Request& r) { return follows(r, false); });
    route("GET", "/API/v1/Member/Followers", [this](const Request& r) { return follows(r, true); });
    route("GET", "/API/v1/Member/UserActivityStreamByType", [this](const Request& r) { return activity(r); });
    route("PUT", "/API/v1/Member/Follow", [this](const Request& r) { return follow(r); });
}

// Every route first gives way to a failure the test asked for.
void TestCommunityServer::route(const std::string& method, const std::string& path, Handler handler)
{
    // Failures and delays are looked up by the method and path given at registration, not by the
    // request's own address, so a test must name them exactly so. Each is used once. A failed
    // request returns before delays are looked at, so a pending delay waits for the next request
    // that gets through.
    mWeb.handle(method, path, [this, method, path, handler](const Request& request) {
        {
            std::lock_guard lock(mMutex);
            const auto failure = mFailures.find({method, path});
            if (failure != mFailures.end()) {
                const int status = failure->second;
                mFailures.erase(failure);
                return json("{}", status);
            }
        }
        // Held while the handler runs, so each request sees and changes the state as one step.
        // signInSubmitted calls openSession, which locks mMutex again, so the mutex has to let its
        // owner relock it.
        std::lock_guard lock(mMutex);
        Reply reply = handler(request);
        if (const auto delay = mDelays.find({method, path}); delay != mDelays.end()) {
            // The wait is only noted in the reply, so the lock is not held for it.
            reply.delayMs = delay->second;
            mDelays.erase(delay);
        }
        return reply;
    });
}

void TestCommunityServer::routeAsset(int64_t id)
{
    const std::string path = "/API/v1/Asset/" + std::to_string(id);
    route("GET", path, [this, id](const Request& r) { return getAsset(id, r); });
    route("PUT", path, [this, id](const Request& r) { return putAsset(id, r); });
    route("GET", path + "/Comments", [this, id](const Request& r) { return getComments(id, r); });
}

// Adding a name again keeps that member's record, with its follows and avatar, but gives it a new
// id. Assets and follows recorded under the old id then no longer match it.
std::string TestCommunityServer::addMember(const std::string& name)
{
    std::lock_guard lock(mMutex);
    Member& member = mMembers[name];
    member.id = std::to_string(++mNextId);
    member.name = name;
    return member.id;
}

// The name is part of the session text, as in S8-bo for counter value 8. It is not checked here,
// but member throws for a session whose name has no record, so the member must be added too.
std::string TestCommunityServer::openSession(const std::string& memberName)
{
    std::lock_guard lock(mMutex);
    const std::string session = "S" + std::to_string(++mNextId) + "-" + memberName;
    mSessions[session] = memberName;
    return session;
}

bool TestCommunityServer::hasSession(const std::string& session) const
{
    std::lock_guard lock(mMutex);
    return mSessions.count(session) != 0;
}

// Takes two ids from the counter, first for the asset, then for its project file: from 4, asset 5
// and file 6. The member must exist, or at throws.
int64_t TestCommunityServer::addAsset(const std::string& memberName, const std::string& name, bool published,
                                      const std::string& projectBytes)
{
    std::lock_guard lock(mMutex);
    Asset asset;
    asset.id = ++mNextId;
    asset.name = name;
    asset.ownerId = mMembers.at(memberName).id;
    asset.published = published;
    const int64_t file = ++mNextId;
    // Empty projectBytes stands for default content. It holds bytes that are not plain text, such
    // as 0xFF, and the asset's name, so assets with different names get different files.
    mFiles[file] = projectBytes.empty() ? "project bytes \x01\x02\xff of " + name : projectBytes;
    asset.files.push_back(file);
    mAssets[asset.id] = asset;
    routeAsset(asset.id);
    return asset.id;
}

// Gives a copy made under the lock, so a test can look at it while requests go on. An unknown or
// deleted id gives a default Asset, not an error.
TestCommunityServer::Asset TestCommunityServer::asset(int64_t id) const
{
    std::lock_guard lock(mMutex);
    const auto found = mAssets.find(id);
    return found == mAssets.end() ? Asset{} : found->second;
}

// Unlike a comment sent by request, this one adds no activity event. An unknown asset or member
// throws.
void TestCommunityServer::addComment(int64_t assetId, const std::string& memberName, const std::string& body)
{
    std::lock_guard lock(mMutex);
    mAssets.at(assetId).comments.push_back({mMembers.at(memberName).id, body});
}

std::string TestCommunityServer::file(int64_t fileItemId) const
{
    std::lock_guard lock(mMutex);
    const auto found = mFiles.find(fileItemId);
    return found == mFiles.end() ? std::string() : found->second;
}

void TestCommunityServer::setAvatar(const std::string& memberName, const std::string& address)
{
    std::lock_guard lock(mMutex);
    mMembers.at(memberName).avatar = address;
}

// Takes names but stores the followed member's id. It adds no activity event, unlike the request
// handler of the same name.
void TestCommunityServer::follow(const std::string& follower, const std::string& followed)
{
    std::lock_guard lock(mMutex);
    mMembers.at(follower).following.insert(mMembers.at(followed).id);
}

bool TestCommunityServer::follows(const std::string& follower, const std::string& followed) const
{
    std::lock_guard lock(mMutex);
    return mMembers.at(follower).following.count(mMembers.at(followed).id) > 0;
}

// Stored as given: recipient, actor and asset need not exist, and activityJSON copes with an
// unknown actor or asset.
void TestCommunityServer::addActivity(const std::string& recipientName, const std::string& type,
                                      const std::string& actorName, int64_t assetId)
{
    std::lock_guard lock(mMutex);
    mActivity.push_back({recipientName, type, actorName, assetId});
}

// Changes the reported total only, not the list: 3 followers with an extra of 2 are reported as 5.
void TestCommunityServer::setFollowTotalsExtra(int extra)
{
    std::lock_guard lock(mMutex);
    mFollowTotalsExtra = extra;
}

// One failure is kept per method and path; a second call before the first is used replaces its
// status.
void TestCommunityServer::failNext(const std::string& method, const std::string& path, int status)
{
    std::lock_guard lock(mMutex);
    mFailures[{method, path}] = status;
}

void TestCommunityServer::delayNext(const std::string& method, const std::string& path, int ms)
{
    std::lock_guard lock(mMutex);
    mDelays[{method, path}] = ms;
}

void TestCommunityServer::setFinalAddressSecureOnly(bool on)
{
    std::lock_guard lock(mMutex);
    mSecureOnly = on;
}

// Finds the signed-in member behind a request, or null. The header takes precedence: if it is
// there but unknown, the session parameter is not tried. Guest sessions live in their own set and
// give null here. The pointer refers into mMembers, so it is for use under the lock.
const TestCommunityServer::Member* TestCommunityServer::member(const Request& request) const
{
    std::string session;
    if (const auto header = request.headers.find("X-Session"); header != request.headers.end())
        session = header->second;
    else
        session = param(request, "session");
    const auto found = mSessions.find(session);
    return found == mSessions.end() ? nullptr : &mMembers.at(found->second);
}

// Lets guests through too, but a guest session counts only in the header, not as a parameter.
bool TestCommunityServer::knownSession(const Request& request) const
{
    const auto header = request.headers.find("X-Session");
    return member(request) || (header != request.headers.end() && mGuestSessions.count(header->second));
}

// The short form of the lists and the long form of one asset in one record:
// readers take what their form names. Whether the asset is a favourite is
// the asking member's.
std::string TestCommunityServer::assetJSON(const Asset& asset, const Member* viewer) const
{
    const std::string artist = memberName(asset.ownerId);
    std::vector<std::string> favouredBy;
    for (const std::string& name : asset.favouredBy)
        favouredBy.push_back(quote(name));
    // This path goes into the record without quote, so its backslashes are escaped by hand: four
    // in the source are two in the JSON and one once parsed.
    const std::string thumbnail = "Preview\\\\" + std::to_string(asset.id) + "\\\\thumb_256.png";
    // The project file a download fetches.
    const std::string formats =
        asset.files.empty() ? ""
                            : ",\"FILEFORMATS\":{\"FILEFORMAT\":[{\"FILEID\":" + std::to_string(asset.files.front()) + "}]}";
    return "{\"ASSET_ID\":" + std::to_string(asset.id) + ",\"ASSET_NAME\":" + quote(asset.name) +
           ",\"ARTIST_ID\":" + asset.ownerId + ",\"IS_GALLERY_ASSET\":" + (asset.published ? "true" : "false") +
           ",\"CANONICAL_SEO_URL\":" + quote("/asset/" + std::to_string(asset.id)) + ",\"THUMBNAIL_FILE\":\"" +
           thumbnail + "\",\"DESCRIPTION\":" + quote(asset.metadata) + ",\"ARTIST\":{\"ARTIST_NAME\":" + quote(artist) +
           ",\"AVATAR\":\"\"},\"FAVORITED_BY\":" + list(favouredBy) +
           ",\"IS_MEMBER_FAVORITE\":" + (viewer && asset.favouredBy.count(viewer->name) ? "true" : "false") +
           ",\"FAVORITE_COUNT\":" + std::to_string(asset.favouredBy.size()) +
           ",\"COMMENT_COUNT\":" + std::to_string(asset.comments.size()) + ",\"KEYWORDS\":\"\"" + formats + "}";
}

// Pages of "page_size" assets (52 unless asked), counted from 1.
Reply TestCommunityServer::page(const Request& request, const std::vector<const Asset*>& assets) const
{
    // Size and page are raised to at least 1, so the page count never divides by zero and the
    // first index is never negative.
    const int64_t size = std::max<int64_t>(1, number(param(request, "page_size", "52")));
    const int64_t current = std::max<int64_t>(1, number(param(request, "page_num", "1")));
    const int64_t total = static_cast<int64_t>(assets.size());
    std::vector<std::string> records;
    // With 5 assets and a size of 2, page 2 gives indexes 2 and 3, page 3 gives index 4 and page 4
    // gives none; the page count is (5 + 2 - 1) / 2 = 3. An empty list has 0 pages.
    for (int64_t i = (current - 1) * size; i < total && i < current * size; ++i)
        records.push_back(assetJSON(*assets[i], member(request)));
    return json("{\"ASSETS\":{\"ASSET\":" + list(records) + "},\"TOTAL_RESULT_COUNT\":" + std::to_string(total) +
                ",\"TOTAL_PAGE_COUNT\":" + std::to_string((total + size - 1) / size) +
                ",\"CURRENT_PAGE\":" + std::to_string(current) +
                ",\"SUMMARY\":{\"CATEGORIES\":[{\"NAME\":\"vorn\",\"COUNT\":" + std::to_string(total) + "}]}}");
}

Reply TestCommunityServer::signInPage(const Request&)
{
    return html(signInForm);
}

// A known member goes on to the final address, which carries the session.
Reply TestCommunityServer::signInSubmitted(const Request& request)
{
    const std::string name = param(request, "member");
    if (!mMembers.count(name))
        return html("<p>Unknown member</p>" + std::string(signInForm));
    const std::string session = openSession(name);
    Reply reply;
    reply.status = 302;
    // The session travels in the address of the redirect. With mSecureOnly the plain Session field
    // is missing, so a client has to manage with SecureSession alone.
    const std::string query = mSecureOnly ? "?SecureSession=secure-" + session + "&from=login"
                                          : "?from=login&Session=" + session + "&SecureSession=secure-" + session;
    reply.headers = {{"Location", "/TokenAPI/welcome.cfm" + query}};
    return reply;
}

Reply TestCommunityServer::getGuestSession(const Request&)
{
    // Kept apart from mSessions, so a guest passes knownSession but not member.
    const std::string session = "G" + std::to_string(++mNextId);
    mGuestSessions.insert(session);
    return json("{\"SESSION\":" + quote(session) + "}");
}

Reply TestCommunityServer::getUser(const Request& request)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    return json("{\"MEMBERNAME\":" + quote(who->name) + ",\"MEMBERID\":" + who->id +
                ",\"PROFILE\":{\"AVATARPATH\":" + quote(who->avatar) + "}}");
}

Reply TestCommunityServer::signOut(const Request& request)
{
    const auto header = request.headers.find("X-Session");
    // erase tells whether the session was there, so a second sign-out gets 401, and so does a
    // guest. The session parameter is not read here.
    if (header == request.headers.end() || !mSessions.erase(header->second))
        return unauthorised();
    return json("{}");
}

Reply TestCommunityServer::getAsset(int64_t id, const Request& request)
{
    if (!knownSession(request))
        return unauthorised();
    return json("{\"ASSET\":" + assetJSON(mAssets.at(id), member(request)) + "}");
}

// Comments, flags and favourites all go to the asset's address.
Reply TestCommunityServer::putAsset(int64_t id, const Request& request)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    Asset& asset = mAssets.at(id);
    // The first match decides, so a comment sent along with a flag or favourite is only a comment.
    // Its presence is enough, even when it is empty.
    if (request.params.count("comment")) {
        asset.comments.push_back({who->id, param(request, "comment")});
        mActivity.push_back({memberName(asset.ownerId), "COMMENT", who->name, id});
    } else if (param(request, "flag") == "true") {
        asset.flagged = true;
    } else if (param(request, "favorite") == "true") {
        asset.favouredBy.insert(who->name);
        // The event is added with each request, even if the member favours the asset already.
        // Taking the favourite back removes the name but no event.
        mActivity.push_back({memberName(asset.ownerId), "LIKE", who->name, id});
    } else if (param(request, "favorite") == "false") {
        asset.favouredBy.erase(who->name);
    } else {
        return json("{}", 400);
    }
    return json("{}");
}

Reply TestCommunityServer::getComments(int64_t id, const Request& request)
{
    if (!knownSession(request))
        return unauthorised();
    // Pages of "page_size" (all unless asked), counted from 1; oldest first
    // unless "sort_by" asks for the newest.
    const Asset& asset = mAssets.at(id);
    const int64_t total = static_cast<int64_t>(asset.comments.size());
    // With no comments the default size is 0 and is raised to 1, which gives (0 + 1 - 1) / 1 = 0
    // pages.
    const int64_t size = std::max<int64_t>(1, number(param(request, "page_size", std::to_string(total))));
    const int64_t current = std::max<int64_t>(1, number(param(request, "page_num", "1")));
    const bool newest = param(request, "sort_by") == "newest";
    std::vector<std::string> comments;
    for (int64_t at = (current - 1) * size; at < total && at < current * size; ++at) {
        // The id comes from the position in posting order, so it is the same in either sort: of 3
        // comments, newest first starts at i = 2 with COMMENTID 3.
        const int64_t i = newest ? total - 1 - at : at;
        comments.push_back("{\"COMMENTID\":" + std::to_string(i + 1) + ",\"AUTHORID\":" + asset.comments[i].authorId +
                           ",\"AUTHORNAME\":" + quote(memberName(asset.comments[i].authorId)) +
                           ",\"AUTHORIMAGE\":\"\",\"INREPLYTO\":0,\"BODY\":" + quote(asset.comments[i].body) +
                           ",\"TIMESTAMP\":\"2026-01-01 12:00:00\"}");
    }
    return json("{\"COMMENTINFO\":" + list(comments) +
                ",\"TOTAL_PAGE_COUNT\":" + std::to_string((total + size - 1) / size) + "}");
}

// Published assets whose name holds the keyword, newest first.
Reply TestCommunityServer::search(const Request& request)
{
    if (!knownSession(request))
        return unauthorised();
    const std::string keyword = param(request, "keyword");
    std::vector<const Asset*> found;
    // mAssets is ordered by id and ids rise with creation, so walking backwards meets the newest
    // first. The match is case-sensitive, and an empty keyword matches each published asset.
    for (auto it = mAssets.rbegin(); it != mAssets.rend(); ++it)
        if (it->second.published && it->second.name.find(keyword) != std::string::npos)
            found.push_back(&it->second);
    return page(request, found);
}

Reply TestCommunityServer::memberAssets(const Request& request)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    // Unpublished assets are listed too, as the member is asking for their own.
    std::vector<const Asset*> own;
    for (auto it = mAssets.rbegin(); it != mAssets.rend(); ++it)
        if (it->second.ownerId == who->id)
            own.push_back(&it->second);
    return page(request, own);
}

Reply TestCommunityServer::memberFavourites(const Request& request)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    // Favourites come in order of the assets' age, not of when they were chosen.
    std::vector<const Asset*> favoured;
    for (auto it = mAssets.rbegin(); it != mAssets.rend(); ++it)
        if (it->second.favouredBy.count(who->name))
            favoured.push_back(&it->second);
    return page(request, favoured);
}

Reply TestCommunityServer::server(const char* key, const Request& request)
{
    if (!knownSession(request))
        return unauthorised();
    return json(std::string("{\"") + key + "\":" + quote(mWeb.host()) + "}");
}

// One multipart file part becomes a new file item.
Reply TestCommunityServer::upload(const Request& request)
{
    if (!member(request))
        return unauthorised();
    if (request.fileContents.empty())
        return json("{}", 400);
    // Only the first part is kept. The file belongs to no asset until AddVornFile or
    // AddAssetThumbnail names its id as fileItemId.
    const int64_t id = ++mNextId;
    mFiles[id] = request.fileContents.begin()->second;
    return json("{\"FILEITEMIDS\":" + std::to_string(id) + "}");
}

// "?id=ASSET_FILE": the file's bytes, or a text error page.
Reply TestCommunityServer::download(const Request& request)
{
    const std::string id = param(request, "id");
    const size_t cut = id.find('_');
    const auto asset = mAssets.find(number(id.substr(0, cut)));
    // An id of 12_34 means asset 12 and file 34. Without an underscore the whole text is the asset
    // id, and file 0 is looked up.
    const int64_t fileId = cut == std::string::npos ? 0 : number(id.substr(cut + 1));
    if (!knownSession(request) || asset == mAssets.end() || !mFiles.count(fileId))
        return html("<p>No such file</p>");
    Reply reply;
    reply.headers = {{"Content-Type", "application/octet-stream"}};
    reply.body = mFiles.at(fileId);
    return reply;
}

Reply TestCommunityServer::registerDevice(const Request& request)
{
    if (!knownSession(request) || param(request, "deviceId").empty())
        return json("{}", 400);
    return json("{\"REGISTERED\":true}");
}

Reply TestCommunityServer::createAsset(const Request& request)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    Asset asset;
    asset.id = ++mNextId;
    asset.ownerId = who->id;
    asset.metadata = param(request, "metadata");
    asset.name = "Untitled";
    mAssets[asset.id] = asset;
    // Registered while this request is still being handled, so the asset's addresses exist before
    // the client learns the id. mWeb has to accept new routes while it serves.
    routeAsset(asset.id);
    return json("{\"ASSETID\":" + std::to_string(asset.id) + "}");
}

// The asset service's commands on one of the member's assets.
Reply TestCommunityServer::assetCommand(const Request& request, const std::string& command)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    const auto found = mAssets.find(number(param(request, "assetId")));
    if (found == mAssets.end())
        return json("{}", 404);
    Asset& asset = found->second;
    // Any signed-in member may read files and thumbnails; the other commands are for the owner.
    const bool reading = command == "GetVornFile" || command == "GetAssetThumbnail";
    if (!reading && asset.ownerId != who->id)
        return unauthorised();
    const int64_t fileItem = number(param(request, "fileItemId"));
    // DeleteAsset drops the record that asset refers to, so nothing after this chain may use
    // asset; the file bytes stay in mFiles. The last branch is left for the two reading commands.
    if (command == "UpdateAssetMetadata")
        asset.metadata = param(request, "metadata");
    else if (command == "DeleteAsset")
        mAssets.erase(found);
    else if (command == "PublishAsset")
        asset.published = param(request, "gallery") == "true";
    else if (command == "AddVornFile")
        asset.files.push_back(fileItem);
    else if (command == "AddAssetThumbnail")
        asset.thumbnails.push_back(fileItem);
    else {
        const std::vector<int64_t>& items = command == "GetVornFile" ? asset.files : asset.thumbnails;
        std::vector<std::string> ids;
        for (const int64_t item : items)
            ids.push_back(std::to_string(item));
        return json("[{\"files\":" + list(ids) + "}]");
    }
    return json("{\"SUCCESS\":true}");
}

Reply TestCommunityServer::follows(const Request& request, bool followers)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    std::vector<std::string> members;
    // For followers the question is whether the other member's set holds this member's id,
    // otherwise the reverse. Records come in the order of mMembers, not of following.
    for (const auto& [name, other] : mMembers)
        if (followers ? other.following.count(who->id) != 0 : who->following.count(other.id) != 0)
            members.push_back("{\"MEMBERID\":" + other.id + ",\"MEMBERNAME\":" + quote(name) +
                              ",\"AVATARPATH\":" + quote(other.avatar) + "}");
    // A negative extra works through unsigned wrap-around, as long as the sum is not below zero: 3
    // members and -1 give 2.
    const size_t total = members.size() + static_cast<size_t>(mFollowTotalsExtra);
    return json(std::string("{\"") + (followers ? "FOLLOWER" : "FOLLOWING") + "\":" + list(members) +
                ",\"TOTAL_RESULT_COUNT\":" + std::to_string(total) + "}");
}

std::string TestCommunityServer::activityJSON(const Activity& event) const
{
    // An actor with no record keeps the name the event gives, with id 0 and no avatar.
    std::string actorId = "0", actorAvatar;
    if (const auto actor = mMembers.find(event.actorName); actor != mMembers.end()) {
        actorId = actor->second.id;
        actorAvatar = actor->second.avatar;
    }
    std::string record = "{\"TYPE\":" + quote(event.type) + ",\"ACTORID\":" + actorId +
                         ",\"ACTORNAME\":" + quote(event.actorName) + ",\"ACTORAVATARPATH\":" + quote(actorAvatar);
    // An event whose asset has been deleted, or never existed, comes without the asset fields.
    if (const auto asset = mAssets.find(event.assetId); asset != mAssets.end())
        record += ",\"ASSETID\":" + std::to_string(asset->first) + ",\"OWNERID\":" + asset->second.ownerId +
                  ",\"ASSETNAME\":" + quote(asset->second.name) + ",\"ASSETIMGPATH\":\"\"";
    return record + "}";
}

// Searches all members in turn, since mMembers is keyed by name. An id without a member gives an
// empty name.
std::string TestCommunityServer::memberName(const std::string& id) const
{
    for (const auto& [name, member] : mMembers)
        if (member.id == id)
            return name;
    return {};
}

// The member's newest events first, keyed by their position from 1.
Reply TestCommunityServer::activity(const Request& request)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    // Without a limit the answer holds no events.
    const size_t limit = static_cast<size_t>(std::max<int64_t>(0, number(param(request, "limit", "0"))));
    std::string events;
    size_t count = 0;
    for (auto it = mActivity.rbegin(); it != mActivity.rend() && count < limit; ++it) {
        if (it->recipientName != who->name)
            continue;
        // count is the number already written, so the first record has key 1 and no comma before
        // it, the second a comma and key 2. Events for other members use up no number.
        events += std::string(count ? ",\"" : "\"") + std::to_string(count + 1) + "\":" + activityJSON(*it);
        ++count;
    }
    return json("{\"ACTIVITY\":{" + events + "}}");
}

Reply TestCommunityServer::follow(const Request& request)
{
    const Member* who = member(request);
    if (!who)
        return unauthorised();
    // member gives a pointer to const, so the record is looked up again to change it.
    Member& follower = mMembers.at(who->name);
    const std::string id = param(request, "id");
    if (param(request, "start") == "true") {
        follower.following.insert(id);
        // The event goes to the followed member, found by id; ending a follow adds none.
        mActivity.push_back({memberName(id), "FOLLOW", who->name});
    } else {
        follower.following.erase(id);
    }
    return json("{}");
}

}  // namespace webtest
