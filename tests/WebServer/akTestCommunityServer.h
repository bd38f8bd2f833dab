// A small state model of the community service for the community client's
// tests, on top of the scripted test web server.
#pragma once

#include "WebServer/akTestWebServer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace webtest {

/// Answers every request kind the application sends, as the service would:
/// members sign in on an HTML page and hold sessions, guests fetch sessions
/// of their own, assets carry files, thumbnails, comments, likes and
/// favourites, members follow each other and see an activity stream; lists
/// come in pages. The upload and download servers are this same server.
/// Member requests with an unknown session answer 401. Runs on the web
/// server's threads; every call is safe from the test's thread.
class TestCommunityServer {
public:
    struct Comment {
        std::string authorId, body;
    };
    struct Asset {
        int64_t id = 0;
        std::string name, ownerId, metadata;
        bool published = false;
        /// File item ids of the project files and of the two thumbnails.
        std::vector<int64_t> files, thumbnails;
        std::vector<Comment> comments;
        std::set<std::string> favouredBy;
        bool flagged = false;
    };
    struct Member {
        std::string id, name;
        /// The address of the member's picture; empty for none.
        std::string avatar;
        std::set<std::string> following;
    };

    /// `tls` as for TestWebServer.
    explicit TestCommunityServer(bool tls = true);

    TestWebServer& web() { return mWeb; }
    std::string host() const { return mWeb.host(); }

    /// A member who can sign in on the page by name; answers the member id.
    std::string addMember(const std::string& name);
    /// A session for the member, as the page would hand out.
    std::string openSession(const std::string& memberName);
    bool hasSession(const std::string& session) const;
    /// A published asset of the member with one project file (of `projectBytes`,
    /// else of a few bytes that are no project); answers its id.
    int64_t addAsset(const std::string& memberName, const std::string& name, bool published = true,
                     const std::string& projectBytes = {});
    Asset asset(int64_t id) const;
    /// A comment by the member on the asset, as if posted.
    void addComment(int64_t assetId, const std::string& memberName, const std::string& body);
    /// The bytes uploaded under a file item id (empty when none).
    std::string file(int64_t fileItemId) const;

    /// The address of the member's picture, as the member's answers give it.
    void setAvatar(const std::string& memberName, const std::string& address);
    /// `follower` now follows `followed` (both members' names).
    void follow(const std::string& follower, const std::string& followed);
    /// Whether `follower` follows `followed` (both members' names).
    bool follows(const std::string& follower, const std::string& followed) const;
    /// An event ("FOLLOW", "COMMENT", "LIKE", "FEATURE", "CONTEST_WON", ...)
    /// in the activity stream of the member `recipientName`, by the member
    /// `actorName` (may be empty), about the asset when one is given.
    /// Follows, comments and likes add their own events.
    void addActivity(const std::string& recipientName, const std::string& type, const std::string& actorName,
                     int64_t assetId = 0);
    /// The follow lists' totals count `extra` members more than the lists
    /// hold, as a service that caps its lists does.
    void setFollowTotalsExtra(int extra);

    /// The next `method` request of `path` answers `status` with an empty
    /// JSON object, once.
    void failNext(const std::string& method, const std::string& path, int status);
    /// The next `method` request of `path` is answered `ms` later, once.
    void delayNext(const std::string& method, const std::string& path, int ms);
    /// The sign-in page's final address carries only "SecureSession=", with
    /// no "Session" value of its own.
    void setFinalAddressSecureOnly(bool on);

private:
    struct Activity {
        std::string recipientName, type, actorName;
        int64_t assetId = 0;
    };
    using Handler = std::function<Reply(const Request&)>;
    void route(const std::string& method, const std::string& path, Handler handler);
    void routeAsset(int64_t id);
    /// The member of the request's "X-Session" (or of its "session" query
    /// value, for the asset service's kinds); null when unknown.
    const Member* member(const Request& request) const;
    bool knownSession(const Request& request) const;
    /// `viewer` (may be null) is the member who asks.
    std::string assetJSON(const Asset& asset, const Member* viewer) const;
    std::string activityJSON(const Activity& event) const;
    /// Empty for an unknown id.
    std::string memberName(const std::string& id) const;
    Reply page(const Request& request, const std::vector<const Asset*>& assets) const;

    Reply signInPage(const Request& request);
    Reply signInSubmitted(const Request& request);
    Reply getGuestSession(const Request& request);
    Reply getUser(const Request& request);
    Reply signOut(const Request& request);
    Reply getAsset(int64_t id, const Request& request);
    Reply putAsset(int64_t id, const Request& request);
    Reply getComments(int64_t id, const Request& request);
    Reply search(const Request& request);
    Reply memberAssets(const Request& request);
    Reply memberFavourites(const Request& request);
    Reply server(const char* key, const Request& request);
    Reply upload(const Request& request);
    Reply download(const Request& request);
    Reply registerDevice(const Request& request);
    Reply createAsset(const Request& request);
    Reply assetCommand(const Request& request, const std::string& command);
    Reply follows(const Request& request, bool followers);
    Reply activity(const Request& request);
    Reply follow(const Request& request);

    mutable std::recursive_mutex mMutex;
    std::map<std::string, Member> mMembers;        // by name
    std::map<std::string, std::string> mSessions;  // session to member name
    std::set<std::string> mGuestSessions;
    std::map<int64_t, Asset> mAssets;
    std::map<int64_t, std::string> mFiles;
    /// Oldest first.
    std::vector<Activity> mActivity;
    int mFollowTotalsExtra = 0;
    std::map<std::pair<std::string, std::string>, int> mFailures;
    std::map<std::pair<std::string, std::string>, int> mDelays;
    int64_t mNextId = 1000;
    bool mSecureOnly = false;
    TestWebServer mWeb;
};

}  // namespace webtest
