// vxMarketplace, the community service's one web client, with its delegate
// and its error.
#pragma once

#include "Components/Qt/MarketPlace/vxMarketplaceAnswerBudget.h"
#include "Components/Qt/MarketPlace/vxMarketplaceRequestKind.h"
#include "Components/Qt/MarketPlace/vxMarketplaceSculptMetadata.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QNetworkReply;
class QUrl;
class uiNetworkClient;
class vxMarketplace;

/// The outcome of a failed community request.
struct vxMarketplaceError {
    static constexpr const char* domain = "com.vantorel.marketplace";
    enum Code : int {
        /// Any answer status other than 200, 400, 401, 404 and 500.
        Other = 0,
        /// Status 401: the member session is no longer accepted. Also a
        /// download whose body is text.
        SessionRejected = 1,
        /// No answer: the connection failed, was reset or cut, timed out, or
        /// the answer passed its kind's budget (vxMarketplaceAnswerBudget);
        /// or the address was refused, its host not one of the service's.
        ConnectionFailed = 2,
        BadRequest = 3,
        NotFound = 4,
        ServerFailure = 5,
        /// The client was busy with another request and refused this one;
        /// callers treat it as a quiet refusal.
        Busy = 6,
    };
    int code = Other;
};

/// What the client tells about its requests. Every callback is optional: a
/// delegate overrides those it wants. `answer` is the parsed JSON of the
/// body: a QVariantMap, a QVariantList, or invalid when the body was no JSON.
/// Every request ends with `marketplaceDidFinishRequest`, after exactly one
/// success or failure callback, or none when it was cancelled.
class vxMarketplaceDelegate {
public:
    virtual ~vxMarketplaceDelegate() = default;

    virtual void marketplaceDidStartRequest(vxMarketplace&) {}
    /// The client is idle again when this arrives.
    virtual void marketplaceDidFinishRequest(vxMarketplace&) {}
    /// Percent of a file upload sent (UploadFile and PlanUploadFiles).
    virtual void uploadProgress(vxMarketplace&, int /*percent*/) {}
    /// Percent of an answer body received; only for answers that announce
    /// their length.
    virtual void downloadProgress(vxMarketplace&, int /*percent*/) {}

    virtual void didGetUser(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getUserFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceDidSignOut(vxMarketplace&) {}
    virtual void signOutFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetAsset(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didPutAssetComment(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void putAssetCommentFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetAssetComments(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getAssetCommentsFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetAssets(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getAssetsFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetMemberAssets(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getMemberAssetsFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetMemberFavorites(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getMemberFavoritesFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetCategories(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getCategoriesFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceDidFlagAsset(vxMarketplace&) {}
    virtual void flagAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceDidLikeAsset(vxMarketplace&) {}
    virtual void likeAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceDidUnlikeAsset(vxMarketplace&) {}
    virtual void unlikeAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetUploadServer(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getUploadServerFailed(vxMarketplace&, const vxMarketplaceError&) {}
    /// The answer's "FILEITEMIDS" (invalid when it has none).
    virtual void didUploadFile(vxMarketplace&, const QVariant& /*fileItemIds*/) {}
    virtual void uploadFileFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didGetDownloadServer(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void getDownloadServerFailed(vxMarketplace&, const vxMarketplaceError&) {}
    /// The raw body.
    virtual void didDownloadFile(vxMarketplace&, const QByteArray& /*data*/) {}
    virtual void downloadFileFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void registerDeviceForPush(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void registerDeviceForPushFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void keltoDidGetPhotoList(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void keltoGetPhotoListFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void keltoDidGetPhotoScenes(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void keltoGetPhotoScenesFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void keltoDidCreateAsset(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void keltoCreateAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceKeltoDidPublishAsset(vxMarketplace&) {}
    virtual void keltoPublishAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceKeltoDidDeleteAsset(vxMarketplace&) {}
    virtual void keltoDeleteAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceKeltoDidUpdateMetadata(vxMarketplace&) {}
    virtual void keltoUpdateMetadataFailed(vxMarketplace&, const vxMarketplaceError&) {}
    /// The answer's "ASSETID" (invalid when it has none).
    virtual void sculptDidCreateAsset(vxMarketplace&, const QVariant& /*assetId*/) {}
    virtual void sculptCreateAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDescribeAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceSculptDidDeleteAsset(vxMarketplace&) {}
    virtual void sculptDeleteAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void marketplaceSculptDidPublishAsset(vxMarketplace&) {}
    virtual void sculptPublishAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptUnpublishAssetFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidAddFile(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptAddFileFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidAddThumbnail(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptAddThumbnailFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidAddThumbnailAlt(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptAddThumbnailAltFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidGetFile(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptGetFileFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidGetThumbnail(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptGetThumbnailFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidGetFollowing(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptGetFollowingFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidGetFollowers(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptGetFollowersFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void sculptDidGetActivityStream(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void sculptDidGetActivityStreamFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didFollowMember(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void followMemberFailed(vxMarketplace&, const vxMarketplaceError&) {}
    virtual void didUnfollowMember(vxMarketplace&, const QVariant& /*answer*/) {}
    virtual void unfollowMemberFailed(vxMarketplace&, const vxMarketplaceError&) {}
    /// The text after "UploadID=" up to the line's end; not sent when the
    /// body has none.
    virtual void planDidUploadFiles(vxMarketplace&, const QString& /*uploadID*/) {}
    virtual void planUploadFilesFailed(vxMarketplace&, const vxMarketplaceError&) {}
    /// "FILESYSTEMR2_UPLOAD_REPLY" / "ISTFILEITEMIDS" of the answer.
    virtual void planDidProcessUpload(vxMarketplace&, const QVariant& /*fileItemIds*/) {}
    virtual void planProcessUploadFailed(vxMarketplace&, const vxMarketplaceError&) {}
    /// "WENDLO_CREATEPROJECT_REPLY" / "PROJECT" / "PROJECT_ID" of the answer.
    virtual void planDidCreateProject(vxMarketplace&, const QVariant& /*projectID*/) {}
    virtual void planCreateProjectFailed(vxMarketplace&, const vxMarketplaceError&) {}
};

/// The parts of a multipart body in order: a QString value is a text field,
/// a local-file QUrl the file's bytes under its base name, a QByteArray bytes
/// under the key as file name; other values write nothing.
using vxMarketplaceFormFields = QList<QPair<QString, QVariant>>;

/// The community service's one web client, on the main thread. It sends one
/// request at a time: an operation called while a request is in flight does
/// nothing at all (it stores none of its parameters); request objects check
/// `processingRequest()` first. Each request goes over https with the
/// certificate verified, its answer bounded in time and by its kind's budget,
/// and read in a worker; the request stays in flight until the delegate has
/// heard of it.
class vxMarketplace {
public:
    static vxMarketplace& sharedInstance();

    vxMarketplace();
    ~vxMarketplace();
    vxMarketplace(const vxMarketplace&) = delete;
    vxMarketplace& operator=(const vxMarketplace&) = delete;

    // Configuration, set by the application at launch.
    /// The community site's host (may carry ":port").
    void setDomain(const QString& host) { mDomain = host; }
    QString domain() const { return mDomain; }
    /// The asset service's host.
    void setPlasticDomain(const QString& host) { mPlasticDomain = host; }
    QString plasticDomain() const { return mPlasticDomain; }
    /// The upload service's host. The member's session goes only to these
    /// three hosts: a request for any other fails as a failed connection.
    void setUploadDomain(const QString& host) { mUploadDomain = host; }
    QString uploadDomain() const { return mUploadDomain; }
    void setAffiliateCode(const QString& code) { mAffiliateCode = code; }
    QString affiliateCode() const { return mAffiliateCode; }
    void setAppId(const QString& appId) { mAppId = appId; }
    QString appId() const { return mAppId; }
    void setPushToken(const QString& token) { mPushToken = token; }
    QString pushToken() const { return mPushToken; }
    /// Options of the sign-in page's address.
    void setRelativeCssPath(const QString& path) { mRelativeCssPath = path; }
    QString relativeCssPath() const { return mRelativeCssPath; }
    void setSecure(bool secure) { mSecure = secure; }
    bool secure() const { return mSecure; }
    /// When on, the server requests and the transfers carry the staging
    /// site's challenge cookie.
    void setStaging(bool staging) { mStaging = staging; }
    bool staging() const { return mStaging; }
    void setStagingCookieValue(const QString& value) { mStagingCookieValue = value; }
    QString stagingCookieValue() const { return mStagingCookieValue; }
    /// A PEM file of the certificate authorities to trust; empty trusts the
    /// system's. Holds for the requests started afterwards.
    void setCABundle(const QString& path) { mCABundle = path; }
    QString caBundle() const { return mCABundle; }
    /// Bytes; the ceiling of every kind's budget: an answer body past its
    /// kind's bytes fails as a failed connection.
    void setAnswerLimit(qint64 bytes) { mAnswerLimit = bytes; }
    qint64 answerLimit() const { return mAnswerLimit; }
    /// Milliseconds of silence, and of a whole exchange, after which a
    /// request fails as a failed connection; 0 sets no limit.
    void setTimeouts(int silence, int whole);

    // Session.
    void setSessionID(const QString& session) { mSessionID = session; }
    QString sessionID() const { return mSessionID; }
    QString secureSessionID() const { return mSecureSessionID; }
    QString guestSessionID() const { return mGuestSessionID; }
    void setUser(const QString& user) { mUser = user; }
    QString user() const { return mUser; }
    void setUserID(const QString& userID) { mUserID = userID; }
    QString userID() const { return mUserID; }

    /// The object told about the requests. The client keeps it alive; one
    /// replaced during a callback lives until that callback returns.
    void setDelegate(std::shared_ptr<vxMarketplaceDelegate> delegate) { mDelegate = std::move(delegate); }
    std::shared_ptr<vxMarketplaceDelegate> delegate() const { return mDelegate; }

    /// The kind in flight (1 to 41), 0 when idle.
    unsigned request() const { return unsigned(mRequest); }
    bool processingRequest() const { return mRequest != vxMarketplaceRequestKind::None; }
    /// Ends the request in flight with `marketplaceDidFinishRequest` alone;
    /// nothing when idle.
    void cancelRequest();

    // The request kinds, in the order of vxMarketplaceRequestKind; "guest"
    // names a flag asking for a fresh guest session instead of the member's.
    void getUser();
    void signOut();
    void getAsset(qint64 assetID, bool asGuest);
    /// To the asset whose id the client holds (the last one asked about).
    void putAssetComment(const QString& comment);
    void getAssetComments(qint64 assetID, bool asGuest, const QVariantMap& options);
    /// With the member session when one is known, else a guest session.
    void getAssets(const QVariantMap& options);
    void getMemberAssets(const QVariantMap& options);
    void getMemberFavorites(const QVariantMap& options);
    void getCategories(const QString& mediaTypeID);
    void flagAsset(qint64 assetID);
    void likeAsset(qint64 assetID);
    void unlikeAsset(qint64 assetID);
    void getUploadServer();
    /// Reads the file at once; an unreadable file uploads no bytes.
    void uploadFile(const QString& path, const QString& server);
    void uploadData(const QByteArray& data, const QString& server);
    void getDownloadServer();
    void downloadFile(qint64 assetID, qint64 fileID, const QString& server, bool asGuest);
    /// With the member session when one is known, else a guest session.
    void registerDeviceForPush(const QString& token);
    void keltoGetPhotoList(qint64 assetID);
    void keltoGetPhotoScenes(qint64 assetID, bool asGuest);
    void keltoCreateAsset(const QVariantMap& metadata);
    void keltoPublishAsset(qint64 assetID, bool toGallery);
    void keltoDeleteAsset(qint64 assetID);
    void keltoUpdateMetadata(qint64 assetID, const QVariantMap& metadata);
    void sculptCreateAssetWithMetadata(const vxMarketplaceSculptMetadata& metadata);
    void sculptDescribeAsset(qint64 assetID, const vxMarketplaceSculptMetadata& metadata);
    void sculptDeleteAsset(qint64 assetID);
    /// SculptPublishAsset when `toGallery`, else SculptUnpublishAsset.
    void sculptPublishAsset(qint64 assetID, bool toGallery);
    void sculptAddFile(qint64 fileID, qint64 assetID);
    void sculptAddThumbnail(qint64 fileID, qint64 assetID, const QString& camera);
    void sculptAddThumbnailAlt(qint64 fileID, qint64 assetID, const QString& camera);
    void sculptGetFileFromAsset(qint64 assetID);
    void sculptGetThumbnailFromAsset(qint64 assetID);
    void getMemberFollowing();
    void sculptGetFollowing() { getMemberFollowing(); }
    void getMemberFollowers();
    void sculptGetFollowers() { getMemberFollowers(); }
    void getMemberActivityStreamWithLimit(int limit);
    /// GetActivityStream with the limit stored last.
    void sculptGetNotifications();
    /// FollowMember when `start`, else UnfollowMember.
    void followMember(qint64 memberID, bool start);
    void planUploadFiles(const QStringList& paths, const QString& server);
    void planProcessUpload(const QString& uploadID, const QString& server);
    void planCreateProject(const QString& fileItemIDs);

    /// The sign-in page on the site's host.
    QString getSignInURL() const;
    /// Reads the member session from the sign-in page's final address: only
    /// an https address on the site's host, only from its query value
    /// "Session" (and "SecureSession" when `secure` is on). False, with
    /// nothing changed, when it holds no session.
    bool parseURLForSessionID(const QString& address);
    /// The address before a picture path of the site.
    QString getThumbnailServer() const;

    // Readers of a parsed answer; a missing key or a value of the wrong kind
    // reads as invalid, or 0.
    static QVariant assetsFromResults(const QVariant& results);
    static QVariant favoritesFromResults(const QVariant& results) { return assetsFromResults(results); }
    static QVariant assetFromResults(const QVariant& results);
    static qint64 totalAssetCountFromResults(const QVariant& results);
    static qint64 totalPageCountFromResults(const QVariant& results);
    static qint64 currentAssetPage(const QVariant& results);
    static QVariant categoriesFromResults(const QVariant& results);
    /// "files" of the list's first element.
    static QVariant filesFromResults(const QVariant& results);
    static QVariant uploadServerFromResults(const QVariant& results);
    static QVariant downloadServerFromResults(const QVariant& results);

    /// An answer body as the client reads it: UTF-8 text, or Latin-1 when the
    /// bytes are no UTF-8, parsed as JSON; invalid when it is no JSON or
    /// passes the counts of `budget`.
    static QVariant answerFromBody(const QByteArray& body,
                                   const vxMarketplaceAnswerBudget& budget = vxMarketplaceAnswerBudget::largest());
    /// The multipart form body of `fields`, separated by `boundary`.
    static QByteArray dataForPOSTWithDictionary(const vxMarketplaceFormFields& fields, const QByteArray& boundary);
    /// A query value percent-encoded on its own (UTF-8; every reserved
    /// character escaped).
    static QString urlEncodeValue(const QString& value);

private:
    // Each keeps its value until an operation overwrites it.
    struct Parameters {
        qint64 assetID = 0, fileID = 0, memberFollowUnfollowId = 0;
        /// Null until set.
        QString metadata;
        QString uploadID, uploadServer, downloadServer, categoryMediaTypeID, filename, camera, comment;
        QStringList filenames;
        QByteArray data;
        std::optional<QVariantMap> metadataDictionary;
        QVariantMap getAssetsDescriptor, getFavoritesDescriptor, getCommentsDescriptor;
        int activityStreamLimit = 0;
        bool publishToGallery = false;
    };
    struct Outgoing;
    struct Reading;

    bool startRequest(vxMarketplaceRequestKind kind);
    /// Sends the kind in flight with the member session, or first fetches a
    /// guest session for it.
    void send(bool asGuest);
    void getGuestSession();
    void sendRequest(const QString& session);
    Outgoing outgoing(const QString& session) const;
    /// Whether `url` is https on one of the service's configured hosts.
    bool isServiceAddress(const QUrl& url) const;
    void setUpConnection(const QUrl& url, const QByteArray& method, const QList<QPair<QByteArray, QByteArray>>& headers,
                         const QByteArray& body);
    /// False when the answer failed, and the request with it.
    bool acceptHeaders();
    /// Completes once the answer has ended and every byte of it is read.
    void readArrivedBytes();
    /// The kind of the answer awaited: the guest session's while one is got.
    vxMarketplaceRequestKind kindInFlight() const;
    /// The budget of the exchange in flight.
    vxMarketplaceAnswerBudget answerBudget() const;
    void complete();
    void answered(const Reading& reading);
    void sendSuccess(const Reading& reading);
    void sendError(int code);
    void failAndFinish(int code);
    void dropConnection();
    void finishRequest();
    uiNetworkClient& network();

    QString mDomain, mPlasticDomain, mUploadDomain, mAffiliateCode, mAppId, mPushToken, mRelativeCssPath;
    bool mSecure = false;
    bool mStaging = false;
    QString mStagingCookieValue;
    QString mCABundle;
    qint64 mAnswerLimit = 64 * 1024 * 1024;
    int mSilenceLimit = 30000, mWholeLimit = 600000;

    QString mSessionID, mSecureSessionID, mGuestSessionID, mUser, mUserID;
    std::shared_ptr<vxMarketplaceDelegate> mDelegate;

    vxMarketplaceRequestKind mRequest = vxMarketplaceRequestKind::None;
    Parameters mParameters;
    QPointer<QNetworkReply> mReply;
    /// The answer's bytes as they arrived, and how many.
    QList<QByteArray> mArrived;
    qint64 mArrivedBytes = 0;
    qint64 mContentLength = 0;
    bool mGettingGuestSession = false;
    bool mHeadersSeen = false;
    /// Tells a callback's caller whether the callback ended or replaced the
    /// request it was told about.
    quint64 mSerial = 0;
    std::unique_ptr<uiNetworkClient> mNetwork;
};
