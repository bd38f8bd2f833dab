/*
 * Talks to a marketplace web service, one request at a time, and reports each outcome to a
 * delegate. A call claims the client with startRequest(), stores its arguments in the shared
 * parameters and goes through send(), which first fetches a guest session if the call needs one.
 * outgoing() turns the kind and the parameters into an address, and the reply is taken in slices,
 * parsed in a worker and handed to the delegate before the client falls idle again. A serial
 * raised by each accepted call lets late timers, worker results and code running after a delegate
 * callback notice that their request was replaced.
 */
#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Kind = vxMarketplaceRequestKind;
using Query = QList<QPair<QString, QString>>;

// Used both between the parts of an upload's body and in its Content-Type header. The two must
// match, or the receiver can't split the body into its fields.
const QByteArray boundary = QByteArrayLiteral("0xKhTmLbOuNdArY");
// In bytes, 262144. It bounds both the reply's read buffer and the piece taken in one turn of the
// event loop, so raising it lengthens the longest copy on the main thread.
constexpr qint64 readSlice = 256 * 1024;

QString number(qint64 value)
{
    return QString::number(value);
}

// A dictionary's text value: texts and numbers; anything else reads as absent.
QVariant textValue(const QVariant& value)
{
    // Numbers and texts are treated alike because an ID may come as 42 or as "42"; both leave here
    // as the text "42". Lists, maps and JSON null give an invalid variant.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return value.toString();
    default:
        return {};
    }
}

// Looks a key up in a value that may not be a map at all. Anything but a map gives an invalid
// variant, so nested lookups can be chained without checking each level: a missing outer key
// simply makes the inner lookups come back invalid too.
QVariant member(const QVariant& map, const char* key)
{
    if (map.typeId() != QMetaType::QVariantMap)
        return {};
    return map.toMap().value(QLatin1String(key));
}

qint64 integerMember(const QVariant& map, const char* key)
{
    bool ok = false;
    // Goes through text so that 7 and "7" both read as 7. An absent key, a word or a fraction such
    // as "2.5" doesn't convert and ends up as 0, which callers can't tell from a real 0.
    const qint64 value = textValue(member(map, key)).toString().toLongLong(&ok);
    return ok ? value : 0;
}

// Maps an HTTP status other than 200 to the delegate's error code. Redirects come here as well,
// since they are not followed, and fall under Other.
int codeForStatus(int status)
{
    switch (status) {
    case 401:
        return vxMarketplaceError::SessionRejected;
    case 400:
        return vxMarketplaceError::BadRequest;
    case 404:
        return vxMarketplaceError::NotFound;
    case 500:
        return vxMarketplaceError::ServerFailure;
    default:
        return vxMarketplaceError::Other;
    }
}

using Failure = void (vxMarketplaceDelegate::*)(vxMarketplace&, const vxMarketplaceError&);
using WithAnswer = void (vxMarketplaceDelegate::*)(vxMarketplace&, const QVariant&);
using Plain = void (vxMarketplaceDelegate::*)(vxMarketplace&);

// The callbacks of each kind, in the kinds' order; kinds whose success
// carries something other than the answer are told in sendSuccess.
struct Callbacks {
    // Needed in each row but the first: sendError() calls it without a null check and skips only
    // the kind None.
    Failure failed;
    // At most one of the two success callbacks is set in a row. Where both are null and
    // sendSuccess() has no case for the kind, as for SculptDescribeAsset and SculptUnpublishAsset,
    // success shows only as the request finishing.
    WithAnswer withAnswer = nullptr;
    Plain plain = nullptr;
};
using D = vxMarketplaceDelegate;
// Indexed by the kind's number, so a new kind needs its row at the same position as in the
// enumeration. The first row stands for None and holds no callback.
const Callbacks callbacks[] = {
    {nullptr},
    {&D::getUserFailed, &D::didGetUser},
    {&D::signOutFailed, nullptr, &D::marketplaceDidSignOut},
    {&D::getAssetFailed, &D::didGetAsset},
    {&D::putAssetCommentFailed, &D::didPutAssetComment},
    {&D::getAssetCommentsFailed, &D::didGetAssetComments},
    {&D::getAssetsFailed, &D::didGetAssets},
    {&D::getMemberAssetsFailed, &D::didGetMemberAssets},
    {&D::getMemberFavoritesFailed, &D::didGetMemberFavorites},
    {&D::getCategoriesFailed, &D::didGetCategories},
    {&D::flagAssetFailed, nullptr, &D::marketplaceDidFlagAsset},
    {&D::likeAssetFailed, nullptr, &D::marketplaceDidLikeAsset},
    {&D::unlikeAssetFailed, nullptr, &D::marketplaceDidUnlikeAsset},
    {&D::getUploadServerFailed, &D::didGetUploadServer},
    {&D::uploadFileFailed},
    {&D::getDownloadServerFailed, &D::didGetDownloadServer},
    {&D::downloadFileFailed},
    {&D::registerDeviceForPushFailed, &D::registerDeviceForPush},
    {&D::keltoGetPhotoListFailed, &D::keltoDidGetPhotoList},
    {&D::keltoGetPhotoScenesFailed, &D::keltoDidGetPhotoScenes},
    {&D::keltoCreateAssetFailed, &D::keltoDidCreateAsset},
    {&D::keltoPublishAssetFailed, nullptr, &D::marketplaceKeltoDidPublishAsset},
    {&D::keltoDeleteAssetFailed, nullptr, &D::marketplaceKeltoDidDeleteAsset},
    {&D::keltoUpdateMetadataFailed, nullptr, &D::marketplaceKeltoDidUpdateMetadata},
    {&D::sculptCreateAssetFailed},
    {&D::sculptDescribeAssetFailed},
    {&D::sculptDeleteAssetFailed, nullptr, &D::marketplaceSculptDidDeleteAsset},
    {&D::sculptPublishAssetFailed, nullptr, &D::marketplaceSculptDidPublishAsset},
    {&D::sculptUnpublishAssetFailed},
    {&D::sculptAddFileFailed, &D::sculptDidAddFile},
    {&D::sculptAddThumbnailFailed, &D::sculptDidAddThumbnail},
    {&D::sculptAddThumbnailAltFailed, &D::sculptDidAddThumbnailAlt},
    {&D::sculptGetFileFailed, &D::sculptDidGetFile},
    {&D::sculptGetThumbnailFailed, &D::sculptDidGetThumbnail},
    {&D::sculptGetFollowingFailed, &D::sculptDidGetFollowing},
    {&D::sculptGetFollowersFailed, &D::sculptDidGetFollowers},
    {&D::sculptDidGetActivityStreamFailed, &D::sculptDidGetActivityStream},
    {&D::followMemberFailed, &D::didFollowMember},
    {&D::unfollowMemberFailed, &D::didUnfollowMember},
    {&D::planUploadFilesFailed},
    {&D::planProcessUploadFailed},
    {&D::planCreateProjectFailed},
};
// Compares the count alone: GuestSession has to come right after the last kind with a row. Two
// rows in the wrong order would still compile and report to each other's callbacks.
static_assert(std::size(callbacks) == unsigned(Kind::GuestSession), "a kind without its callbacks");

// Must not be asked for GuestSession, whose number is one past the table's end. Callers pass
// mRequest, which keeps the waiting kind while a guest session is fetched.
const Callbacks& callbacksOf(Kind kind)
{
    return callbacks[unsigned(kind)];
}

QVariant parsed(const QByteArray& body)
{
    // Qt's JSON parser takes UTF-8 only. A body that isn't valid UTF-8 is read as Latin-1 and
    // encoded anew, so a lone byte E9 becomes "é" instead of failing the whole answer. Text that
    // is still no JSON gives an invalid variant.
    const QJsonDocument json = QJsonDocument::fromJson(body.isValidUtf8() ? body : QString::fromLatin1(body).toUtf8());
    return json.isNull() ? QVariant() : json.toVariant();
}

}  // namespace

/// What a worker made of an answer's body.
struct vxMarketplace::Reading {
    // Turns false only for a JSON answer the budget refuses; answered() then reports a failed
    // connection instead of handing on an empty answer.
    bool withinBudget = true;
    /// The parsed JSON of the kinds that have it.
    QVariant answer;
    /// A download's bytes, and whether they decode as UTF-8 text.
    QByteArray file;
    bool isText = false;
    /// The plan upload's text after "UploadID=" up to the line's end.
    std::optional<QString> uploadID;

    // Runs in a worker, so it works on its arguments alone and must not reach into the client.
    static Reading of(Kind kind, const QByteArray& body, const vxMarketplaceAnswerBudget& budget);
};

vxMarketplace::Reading vxMarketplace::Reading::of(Kind kind, const QByteArray& body,
                                                  const vxMarketplaceAnswerBudget& budget)
{
    Reading reading;
    if (kind == Kind::DownloadFile) {
        reading.file = body;
        // Decides in sendSuccess() between a file and an error page. Zero bytes are valid UTF-8
        // too, so an empty download counts as text.
        reading.isText = body.isValidUtf8();
    } else if (kind == Kind::PlanUploadFiles) {
        const QString text = QString::fromUtf8(body);
        const qsizetype start = text.indexOf(QLatin1String("UploadID="));
        if (start >= 0) {
            // Skips the nine characters of "UploadID=". With "ok\nUploadID=A7\nend" the marker
            // starts at 3, the text runs from 12 to the line break at 14, and the result is "A7".
            // Without a line break, the length -1 makes mid() take the rest.
            const qsizetype from = start + 9;
            const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
            reading.uploadID = text.mid(from, end < 0 ? -1 : end - from);
        }
    } else if (budget.admits(body))
        reading.answer = parsed(body);
    else
        reading.withinBudget = false;
    return reading;
}

// One request as the service expects it, before it becomes a QNetworkRequest. The defaults
// describe the commonest case, a GET with the session in a header; outgoing() changes only what
// differs for a kind.
struct vxMarketplace::Outgoing {
    QString host, path;
    Query query;
    QByteArray method = QByteArrayLiteral("GET");
    // Whether the session goes in the X-Session header. The Kelto kinds turn it off and carry the
    // session in the query alone.
    bool xSession = true;
    // Marks the kinds that want the staging cookie. sendRequest() adds it only while the client is
    // in staging mode as well.
    bool stagingCookie = false;
    QByteArray body;
};

vxMarketplace& vxMarketplace::sharedInstance()
{
    // Created at first use and never deleted, so its destructor doesn't run when the program ends.
    static vxMarketplace* client = new vxMarketplace;
    return *client;
}

vxMarketplace::vxMarketplace() = default;

vxMarketplace::~vxMarketplace()
{
    // The reply's handlers capture this client, so they have to be disconnected before the members
    // go. Timers and worker results are tied to the network object and fall silent once it is
    // destroyed.
    dropConnection();
}

void vxMarketplace::setTimeouts(int silence, int whole)
{
    // Kept as well as passed on, because the network object may not exist yet; network() applies
    // the stored limits when it creates it.
    mSilenceLimit = silence;
    mWholeLimit = whole;
    if (mNetwork) {
        mNetwork->setTransferTimeout(silence);
        mNetwork->setTransferLimit(whole);
    }
}

// Creates the network object on first use. It also serves as the lifetime mark for delayed calls:
// sendRequest() hangs its timer on it and complete() watches it with a QPointer.
uiNetworkClient& vxMarketplace::network()
{
    if (!mNetwork) {
        // No disk cache: answers carry sessions.
        mNetwork = std::make_unique<uiNetworkClient>();
        mNetwork->setTransferTimeout(mSilenceLimit);
        mNetwork->setTransferLimit(mWholeLimit);
    }
    return *mNetwork;
}

// ---------------------------------------------------------------- the kinds

void vxMarketplace::getUser()
{
    // The pattern all the calls below share: if another request is running, startRequest() returns
    // false and the call is dropped without any callback. Callers that can't lose a call have to
    // wait for marketplaceDidFinishRequest.
    if (startRequest(Kind::GetUser))
        send(false);
}

void vxMarketplace::signOut()
{
    if (startRequest(Kind::SignOut))
        send(false);
}

void vxMarketplace::getAsset(qint64 assetID, bool asGuest)
{
    // Arguments are stored only once the request is accepted. A refused call therefore leaves the
    // parameters alone that the running request may still need, for example while its guest
    // session is on the way.
    if (!startRequest(Kind::GetAsset))
        return;
    mParameters.assetID = assetID;
    send(asGuest);
}

// Takes no asset ID: outgoing() addresses the asset whose ID an earlier call left in the
// parameters, so a call such as getAsset() for that asset has to come first.
void vxMarketplace::putAssetComment(const QString& comment)
{
    if (!startRequest(Kind::PutAssetComment))
        return;
    mParameters.comment = comment;
    send(false);
}

void vxMarketplace::getAssetComments(qint64 assetID, bool asGuest, const QVariantMap& options)
{
    if (!startRequest(Kind::GetAssetComments))
        return;
    mParameters.assetID = assetID;
    mParameters.getCommentsDescriptor = options;
    send(asGuest);
}

void vxMarketplace::getAssets(const QVariantMap& options)
{
    if (!startRequest(Kind::GetAssets))
        return;
    mParameters.getAssetsDescriptor = options;
    // Searches with the member's session when there is one and as a guest otherwise, so it works
    // before sign-in too.
    send(mSessionID.isEmpty());
}

void vxMarketplace::getMemberAssets(const QVariantMap& options)
{
    if (!startRequest(Kind::GetMemberAssets))
        return;
    mParameters.getAssetsDescriptor = options;
    send(false);
}

void vxMarketplace::getMemberFavorites(const QVariantMap& options)
{
    if (!startRequest(Kind::GetMemberFavorites))
        return;
    mParameters.getFavoritesDescriptor = options;
    send(false);
}

void vxMarketplace::getCategories(const QString& mediaTypeID)
{
    if (!startRequest(Kind::GetCategories))
        return;
    mParameters.categoryMediaTypeID = mediaTypeID;
    // Sent as a guest even while a member is signed in, which costs one more round trip for the
    // guest session.
    send(true);
}

void vxMarketplace::flagAsset(qint64 assetID)
{
    if (!startRequest(Kind::FlagAsset))
        return;
    mParameters.assetID = assetID;
    send(false);
}

void vxMarketplace::likeAsset(qint64 assetID)
{
    if (!startRequest(Kind::LikeAsset))
        return;
    mParameters.assetID = assetID;
    send(false);
}

void vxMarketplace::unlikeAsset(qint64 assetID)
{
    if (!startRequest(Kind::UnlikeAsset))
        return;
    mParameters.assetID = assetID;
    send(false);
}

void vxMarketplace::getUploadServer()
{
    if (startRequest(Kind::GetUploadServer))
        send(false);
}

void vxMarketplace::uploadFile(const QString& path, const QString& server)
{
    if (!startRequest(Kind::UploadFile))
        return;
    QFile file(path);
    mParameters.filename = path;
    mParameters.uploadServer = server;
    // The whole file is read here, on the calling thread, and stays in memory until the upload
    // succeeds or fails. A file that can't be opened is sent as an empty part.
    mParameters.data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    send(false);
}

void vxMarketplace::uploadData(const QByteArray& data, const QString& server)
{
    if (!startRequest(Kind::UploadFile))
        return;
    // Bytes have no file name of their own, so this one becomes both the field's name and the file
    // name in the form.
    mParameters.filename = QStringLiteral("data");
    mParameters.uploadServer = server;
    mParameters.data = data;
    send(false);
}

void vxMarketplace::getDownloadServer()
{
    if (startRequest(Kind::GetDownloadServer))
        send(true);
}

void vxMarketplace::downloadFile(qint64 assetID, qint64 fileID, const QString& server, bool asGuest)
{
    if (!startRequest(Kind::DownloadFile))
        return;
    mParameters.assetID = assetID;
    mParameters.fileID = fileID;
    // Usually the host from a getDownloadServer() answer. It must be one of the service's hosts,
    // or sendRequest() fails the request before anything is sent.
    mParameters.downloadServer = server;
    send(asGuest);
}

void vxMarketplace::registerDeviceForPush(const QString& token)
{
    if (!startRequest(Kind::RegisterDeviceForPush))
        return;
    // Kept on the client rather than among the parameters, so later requests don't overwrite it.
    mPushToken = token;
    send(mSessionID.isEmpty());
}

void vxMarketplace::keltoGetPhotoList(qint64 assetID)
{
    if (!startRequest(Kind::KeltoGetPhotoList))
        return;
    mParameters.assetID = assetID;
    send(true);
}

void vxMarketplace::keltoGetPhotoScenes(qint64 assetID, bool asGuest)
{
    if (!startRequest(Kind::KeltoGetPhotoScenes))
        return;
    mParameters.assetID = assetID;
    send(asGuest);
}

void vxMarketplace::keltoCreateAsset(const QVariantMap& metadata)
{
    if (!startRequest(Kind::KeltoCreateAsset))
        return;
    // Stored as a map and serialized only when the address is built, unlike the sculpt calls,
    // which store finished JSON text.
    mParameters.metadataDictionary = metadata;
    send(false);
}

void vxMarketplace::keltoPublishAsset(qint64 assetID, bool toGallery)
{
    if (!startRequest(Kind::KeltoPublishAsset))
        return;
    mParameters.assetID = assetID;
    mParameters.publishToGallery = toGallery;
    send(false);
}

void vxMarketplace::keltoDeleteAsset(qint64 assetID)
{
    if (!startRequest(Kind::KeltoDeleteAsset))
        return;
    mParameters.assetID = assetID;
    send(false);
}

void vxMarketplace::keltoUpdateMetadata(qint64 assetID, const QVariantMap& metadata)
{
    if (!startRequest(Kind::KeltoUpdateMetadata))
        return;
    mParameters.assetID = assetID;
    mParameters.metadataDictionary = metadata;
    send(false);
}

void vxMarketplace::sculptCreateAssetWithMetadata(const vxMarketplaceSculptMetadata& metadata)
{
    if (!startRequest(Kind::SculptCreateAsset))
        return;
    mParameters.metadata = metadata.asJSONString();
    send(false);
}

void vxMarketplace::sculptDescribeAsset(qint64 assetID, const vxMarketplaceSculptMetadata& metadata)
{
    if (!startRequest(Kind::SculptDescribeAsset))
        return;
    mParameters.assetID = assetID;
    mParameters.metadata = metadata.asJSONString();
    send(false);
}

void vxMarketplace::sculptDeleteAsset(qint64 assetID)
{
    if (!startRequest(Kind::SculptDeleteAsset))
        return;
    mParameters.assetID = assetID;
    send(false);
}

void vxMarketplace::sculptPublishAsset(qint64 assetID, bool toGallery)
{
    // Both directions use the same service path; the kind picks the flags in outgoing() and the
    // callbacks told. Only publishing has a success callback of its own.
    if (!startRequest(toGallery ? Kind::SculptPublishAsset : Kind::SculptUnpublishAsset))
        return;
    mParameters.assetID = assetID;
    send(false);
}

void vxMarketplace::sculptAddFile(qint64 fileID, qint64 assetID)
{
    if (!startRequest(Kind::SculptAddFile))
        return;
    mParameters.fileID = fileID;
    mParameters.assetID = assetID;
    send(false);
}

void vxMarketplace::sculptAddThumbnail(qint64 fileID, qint64 assetID, const QString& camera)
{
    if (!startRequest(Kind::SculptAddThumbnail))
        return;
    mParameters.fileID = fileID;
    mParameters.assetID = assetID;
    mParameters.camera = camera;
    send(false);
}

void vxMarketplace::sculptAddThumbnailAlt(qint64 fileID, qint64 assetID, const QString& camera)
{
    if (!startRequest(Kind::SculptAddThumbnailAlt))
        return;
    mParameters.fileID = fileID;
    mParameters.assetID = assetID;
    mParameters.camera = camera;
    send(false);
}

void vxMarketplace::sculptGetFileFromAsset(qint64 assetID)
{
    if (!startRequest(Kind::SculptGetFile))
        return;
    mParameters.assetID = assetID;
    send(true);
}

void vxMarketplace::sculptGetThumbnailFromAsset(qint64 assetID)
{
    if (!startRequest(Kind::SculptGetThumbnail))
        return;
    mParameters.assetID = assetID;
    send(true);
}

// The member is identified by the ID that a successful getUser() stored, so that call has to come
// first. Signing out clears the ID again.
void vxMarketplace::getMemberFollowing()
{
    if (startRequest(Kind::GetMemberFollowing))
        send(false);
}

void vxMarketplace::getMemberFollowers()
{
    if (startRequest(Kind::GetMemberFollowers))
        send(false);
}

void vxMarketplace::getMemberActivityStreamWithLimit(int limit)
{
    if (!startRequest(Kind::GetActivityStream))
        return;
    mParameters.activityStreamLimit = limit;
    send(false);
}

// The same request and callbacks as getMemberActivityStreamWithLimit(), sent with whatever limit
// the parameters already hold.
void vxMarketplace::sculptGetNotifications()
{
    if (startRequest(Kind::GetActivityStream))
        send(false);
}

void vxMarketplace::followMember(qint64 memberID, bool start)
{
    // Start and stop go to the same path and differ in one query value. Two kinds are kept so that
    // each outcome reaches its own pair of callbacks.
    if (!startRequest(start ? Kind::FollowMember : Kind::UnfollowMember))
        return;
    mParameters.memberFollowUnfollowId = memberID;
    send(false);
}

void vxMarketplace::planUploadFiles(const QStringList& paths, const QString& server)
{
    if (!startRequest(Kind::PlanUploadFiles))
        return;
    // Only the paths are kept here; the files are read when the request is built. The list also
    // outlives the request, since planCreateProject() later takes the number of files from it.
    mParameters.filenames = paths;
    mParameters.uploadServer = server;
    send(false);
}

void vxMarketplace::planProcessUpload(const QString& uploadID, const QString& server)
{
    if (!startRequest(Kind::PlanProcessUpload))
        return;
    // The ID is the text that planDidUploadFiles reported for the finished upload, so this call
    // comes after planUploadFiles().
    mParameters.uploadID = uploadID;
    mParameters.uploadServer = server;
    send(false);
}

void vxMarketplace::planCreateProject(const QString& fileItemIDs)
{
    if (!startRequest(Kind::PlanCreateProject))
        return;
    // The shared file name field carries the list of file item IDs here. How many quantities and
    // materials go along depends on the paths given to the last planUploadFiles(), not on this
    // text.
    mParameters.filename = fileItemIDs;
    send(false);
}

// ------------------------------------------------------------- addresses

vxMarketplace::Outgoing vxMarketplace::outgoing(const QString& session) const
{
    // Builds the request for the current kind from the stored parameters, without changing the
    // client. `session` is the member's or the guest's, as send() chose. The parameters aren't
    // cleared between requests, so a case must use only fields its own call sets, or ones it means
    // to inherit.
    const Parameters& p = mParameters;
    Outgoing out;
    out.host = mDomain;
    // Shared by the asset calls on the plastic domain. Extra fields land between the asset ID and
    // the session, so anything that has to follow the affiliate code is appended by the case
    // afterwards.
    auto assetPieces = [&](const char* path, std::initializer_list<QPair<QString, QString>> extra = {}) {
        out.host = mPlasticDomain;
        out.path = QLatin1String(path);
        out.query = {{QStringLiteral("assetId"), number(p.assetID)}};
        out.query += Query(extra);
        out.query += {{QStringLiteral("session"), session}, {QStringLiteral("afc"), mAffiliateCode}};
    };
    // Passes the caller's options on unchecked, in the key order of the map. A value with no text
    // form, such as a nested map, goes out as an empty string.
    auto options = [&](const QVariantMap& dictionary) {
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
            out.query.append({it.key(), it.value().toString()});
    };
    // Adds the metadata in whichever form the call stored it: ready JSON text, or a map serialized
    // here on one line. A null text or an unset map adds no field.
    auto metadata = [&] {
        if (!p.metadata.isNull())
            out.query.append({QStringLiteral("metadata"), p.metadata});
        if (p.metadataDictionary) {
            QJsonDocument json = QJsonDocument::fromVariant(*p.metadataDictionary);
            if (!json.isNull())
                out.query.append({QStringLiteral("metadata"), QString::fromUtf8(json.toJson(QJsonDocument::Compact))});
        }
    };
    const QString asset = number(p.assetID);
    switch (mRequest) {
    // Kinds that leave the host alone go to the main domain, which is set above.
    case Kind::GetUser:
        out.path = QStringLiteral("API/v1/Member");
        break;
    case Kind::SignOut:
        out.method = "DELETE";
        out.path = QStringLiteral("API/v1/Session");
        break;
    case Kind::GetAsset:
        out.path = QStringLiteral("API/v1/Asset/") + asset;
        break;
    // Comments, flags and favorites are all a PUT on the asset's own path; only the query tells
    // the service which is meant.
    case Kind::PutAssetComment:
        out.method = "PUT";
        out.path = QStringLiteral("API/v1/Asset/") + asset;
        out.query = {{QStringLiteral("comment"), p.comment}};
        break;
    case Kind::GetAssetComments:
        out.path = QStringLiteral("API/v1/Asset/%1/Comments").arg(asset);
        options(p.getCommentsDescriptor);
        break;
    case Kind::GetAssets:
        out.path = QStringLiteral("API/v1/Search");
        options(p.getAssetsDescriptor);
        break;
    case Kind::GetMemberAssets:
        out.path = QStringLiteral("API/v1/Member/Assets");
        options(p.getAssetsDescriptor);
        break;
    case Kind::GetMemberFavorites:
        out.path = QStringLiteral("API/v1/Member/Favorites");
        options(p.getFavoritesDescriptor);
        break;
    case Kind::GetCategories:
        out.path = QStringLiteral("API/v1/Search");
        out.query = {{QStringLiteral("media_type_id"), p.categoryMediaTypeID}};
        break;
    case Kind::FlagAsset:
    case Kind::LikeAsset:
    case Kind::UnlikeAsset:
        out.method = "PUT";
        out.path = QStringLiteral("API/v1/Asset/") + asset;
        if (mRequest == Kind::FlagAsset)
            out.query = {{QStringLiteral("flag"), QStringLiteral("true")}};
        else
            out.query = {{QStringLiteral("favorite"),
                          mRequest == Kind::LikeAsset ? QStringLiteral("true") : QStringLiteral("false")}};
        break;
    case Kind::GetUploadServer:
        out.path = QStringLiteral("API/v1/Server/upload");
        out.stagingCookie = true;
        break;
    case Kind::UploadFile:
        out.method = "POST";
        out.host = p.uploadServer;
        out.path = QStringLiteral("v1/Upload");
        out.query = {{QStringLiteral("session"), session}};
        out.stagingCookie = true;
        // The file's bare name serves as the field's name, so "/tmp/a/plan.dwg" is sent as
        // "plan.dwg" and the local folders stay out of the request.
        out.body = dataForPOSTWithDictionary({{QFileInfo(p.filename).fileName(), p.data}}, boundary);
        break;
    case Kind::GetDownloadServer:
        out.path = QStringLiteral("API/v1/Server/download");
        out.stagingCookie = true;
        break;
    case Kind::DownloadFile:
        out.host = p.downloadServer;
        out.path = QStringLiteral("Download/");
        // The service names a file by both IDs: asset 12 and file 34 make "12_34".
        out.query = {{QStringLiteral("id"), asset + QLatin1Char('_') + number(p.fileID)}};
        out.stagingCookie = true;
        break;
    case Kind::RegisterDeviceForPush:
        out.method = "PUT";
        out.path = QStringLiteral("API/v1/Device/");
        out.query = {{QStringLiteral("appId"), mAppId},
                     {QStringLiteral("deviceId"), mPushToken},
                     {QStringLiteral("deviceType"), QStringLiteral("2")},
                     {QStringLiteral("messageVersion"), QStringLiteral("V1")}};
        break;
    case Kind::KeltoGetPhotoList:
    case Kind::KeltoGetPhotoScenes:
        out.host = mPlasticDomain;
        out.path = mRequest == Kind::KeltoGetPhotoList ? QStringLiteral("Kelto/v1/GetKeltoPhotoList")
                                                       : QStringLiteral("Kelto/v1/GetPhotoScenesForAsset");
        out.query = {{QStringLiteral("afc"), mAffiliateCode},
                     {QStringLiteral("session"), session},
                     {QStringLiteral("assetId"), asset}};
        out.xSession = false;
        break;
    case Kind::KeltoCreateAsset:
        out.method = "POST";
        out.host = mPlasticDomain;
        out.path = QStringLiteral("Kelto/v1/CreateAsset");
        out.query = {{QStringLiteral("afc"), mAffiliateCode},
                     {QStringLiteral("type"), QStringLiteral("mobile")},
                     {QStringLiteral("session"), session}};
        metadata();
        out.xSession = false;
        break;
    case Kind::KeltoPublishAsset:
        out.host = mPlasticDomain;
        out.path = QStringLiteral("Kelto/v1/PublishAsset");
        out.query = {
            {QStringLiteral("afc"), mAffiliateCode},
            {QStringLiteral("session"), session},
            {QStringLiteral("assetId"), asset},
            {QStringLiteral("gallery"), p.publishToGallery ? QStringLiteral("true") : QStringLiteral("false")}};
        out.xSession = false;
        break;
    case Kind::KeltoDeleteAsset:
    case Kind::KeltoUpdateMetadata:
        assetPieces(mRequest == Kind::KeltoDeleteAsset ? "Kelto/v1/DeleteAsset" : "Kelto/v1/UpdateAssetMetadata");
        if (mRequest == Kind::KeltoUpdateMetadata) {
            // A POST with an empty body: the metadata travels in the query like the other fields.
            out.method = "POST";
            metadata();
        }
        out.xSession = false;
        break;
    case Kind::SculptCreateAsset:
        out.host = mPlasticDomain;
        out.path = QStringLiteral("Vorn/v1/CreateAsset");
        out.query = {{QStringLiteral("type"), QStringLiteral("mobile")},
                     {QStringLiteral("session"), session},
                     {QStringLiteral("afc"), mAffiliateCode}};
        metadata();
        break;
    case Kind::SculptDescribeAsset:
        assetPieces("Vorn/v1/UpdateAssetMetadata");
        metadata();
        break;
    case Kind::SculptDeleteAsset:
        assetPieces("Vorn/v1/DeleteAsset");
        break;
    case Kind::SculptPublishAsset:
    case Kind::SculptUnpublishAsset: {
        // One value for both flags, so an asset is published and shown in the gallery together, or
        // neither.
        const QString shown = mRequest == Kind::SculptPublishAsset ? QStringLiteral("true") : QStringLiteral("false");
        assetPieces("Vorn/v1/PublishAsset", {{QStringLiteral("gallery"), shown}, {QStringLiteral("publish"), shown}});
        break;
    }
    case Kind::SculptAddFile:
        assetPieces("Vorn/v1/AddVornFile", {{QStringLiteral("fileItemId"), number(p.fileID)}});
        out.query.append({QStringLiteral("ModelToCentimeters"), QStringLiteral("-1")});
        break;
    case Kind::SculptAddThumbnail:
    case Kind::SculptAddThumbnailAlt:
        assetPieces("Vorn/v1/AddAssetThumbnail",
                    {{QStringLiteral("fileItemId"), number(p.fileID)}, {QStringLiteral("thumbnailData"), p.camera}});
        out.query.append({QStringLiteral("ModelToCentimeters"), QStringLiteral("-1")});
        break;
    case Kind::SculptGetFile:
        assetPieces("Vorn/v1/GetVornFile");
        break;
    case Kind::SculptGetThumbnail:
        assetPieces("Vorn/v1/GetAssetThumbnail");
        break;
    case Kind::GetMemberFollowing:
    case Kind::GetMemberFollowers:
        out.path = mRequest == Kind::GetMemberFollowing ? QStringLiteral("API/v1/Member/Following")
                                                        : QStringLiteral("API/v1/Member/Followers");
        // Asks for one very large page, as there is no code here that would fetch a second one.
        out.query = {{QStringLiteral("id"), mUserID}, {QStringLiteral("page_size"), QStringLiteral("9999")}};
        break;
    case Kind::GetActivityStream:
        out.path = QStringLiteral("API/v1/Member/UserActivityStreamByType");
        out.query = {{QStringLiteral("limit"), QString::number(p.activityStreamLimit)},
                     {QStringLiteral("activitytype"), QStringLiteral("LIKE,FOLLOW,COMMENT,FEATURE")},
                     {QStringLiteral("media_type_id"), QStringLiteral("35")}};
        break;
    case Kind::FollowMember:
    case Kind::UnfollowMember:
        out.method = "PUT";
        out.path = QStringLiteral("API/v1/Member/Follow");
        out.query = {{QStringLiteral("id"), number(p.memberFollowUnfollowId)},
                     {QStringLiteral("start"),
                      mRequest == Kind::FollowMember ? QStringLiteral("true") : QStringLiteral("false")}};
        break;
    case Kind::PlanUploadFiles: {
        out.method = "POST";
        out.host = p.uploadServer;
        out.path = QStringLiteral("Upload/index.php");
        out.stagingCookie = true;
        vxMarketplaceFormFields files;
        // Each file goes in as a local URL, which makes dataForPOSTWithDictionary() read it from
        // disk while building the body. All the files are in memory at once before the upload
        // starts.
        for (const QString& path : p.filenames)
            files.append({QFileInfo(path).fileName(), QUrl::fromLocalFile(path)});
        out.body = dataForPOSTWithDictionary(files, boundary);
        break;
    }
    case Kind::PlanProcessUpload:
        out.path = QStringLiteral("TokenAPI/index.cfm");
        out.query = {{QStringLiteral("package"), QStringLiteral("FileSystemR2")},
                     {QStringLiteral("op"), QStringLiteral("Upload")},
                     {QStringLiteral("afc"), mAffiliateCode},
                     {QStringLiteral("session"), mSessionID},
                     {QStringLiteral("format"), QStringLiteral("json")},
                     {QStringLiteral("notification"), QStringLiteral("''")},
                     {QStringLiteral("tag"), QStringLiteral("''")},
                     {QStringLiteral("filesystemid"), QStringLiteral("0")},
                     {QStringLiteral("uploadid"), p.uploadID},
                     {QStringLiteral("uploadserver"), p.uploadServer}};
        break;
    case Kind::PlanCreateProject: {
        // One quantity and one material are always written, and this many are added. Three
        // uploaded paths give extra = 2 and the lists "1,1,1" and "220,220,220"; with one path or
        // none, extra is 0 and a single entry remains.
        const int extra = std::max<int>(0, int(p.filenames.size()) - 1);
        out.path = QStringLiteral("TokenAPI/index.cfm");
        out.query = {
            {QStringLiteral("package"), QStringLiteral("Wendlo")},
            {QStringLiteral("op"), QStringLiteral("CreateProject")},
            {QStringLiteral("project_type"), QStringLiteral("2D")},
            {QStringLiteral("description"), QStringLiteral("Wendlo Intro Plans")},
            {QStringLiteral("format"), QStringLiteral("json")},
            {QStringLiteral("istfileitemids"), p.filename},
            {QStringLiteral("name"), QStringLiteral("WendloIntro-") +
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"))},
            {QStringLiteral("istquantities"), QStringLiteral("1") + QStringLiteral(",1").repeated(extra)},
            {QStringLiteral("istmaterialids"), QStringLiteral("220") + QStringLiteral(",220").repeated(extra)},
            {QStringLiteral("session"), session},
            {QStringLiteral("afc"), mAffiliateCode}};
        break;
    }
    case Kind::None:
    // The guest session has a fixed address, which getGuestSession() builds itself without coming
    // through here.
    case Kind::GuestSession:
        break;
    }
    return out;
}

QString vxMarketplace::urlEncodeValue(const QString& value)
{
    // Percent-encoding comes first, so a real plus sign is already "%2B" when blanks turn into
    // "+", and the two stay distinct: "a b+c" becomes "a+b%2Bc".
    QByteArray encoded = QUrl::toPercentEncoding(value, QByteArray(), QByteArrayLiteral(" "));
    // The service reads a blank in a value as "+", the way forms send it.
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

namespace {

// Encodes the query's names and values, but takes host and path as they are; these must already be
// valid in a URL. Strict parsing then gives an invalid URL for bad text instead of repairing it,
// and isOnHost() turns such a URL down.
QUrl address(const QString& host, const QString& path, const Query& query)
{
    QString text = QStringLiteral("https://%1/%2").arg(host, path);
    for (qsizetype i = 0; i < query.size(); ++i)
        text += (i ? QLatin1Char('&') : QLatin1Char('?')) + vxMarketplace::urlEncodeValue(query[i].first) +
                QLatin1Char('=') + vxMarketplace::urlEncodeValue(query[i].second);
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

// Whether `url` is https on `host` (which may carry ":port") and names no
// user.
bool isOnHost(const QUrl& url, const QString& host)
{
    // The host is parsed as a URL of its own, so a port in it is understood and letter case
    // doesn't matter. Leaving out the port equals writing 443, so "example.com" matches
    // "example.com:443". Subdomains don't match.
    const QUrl own(QStringLiteral("https://%1/").arg(host));
    return url.isValid() && own.isValid() && !host.isEmpty() && url.scheme() == QLatin1String("https") &&
           url.userInfo().isEmpty() && url.host() == own.host() && url.port(443) == own.port(443);
}

}  // namespace

// Gives the address of the sign-in page. The address that page ends on belongs to
// parseURLForSessionID(), which takes the session from it.
QString vxMarketplace::getSignInURL() const
{
    Query query{{QStringLiteral("afc"), mAffiliateCode}, {QStringLiteral("display"), QStringLiteral("mobile")}};
    if (!mRelativeCssPath.isEmpty())
        query.append({QStringLiteral("relative_css_path"), mRelativeCssPath});
    if (mSecure)
        query.append({QStringLiteral("secure"), QStringLiteral("1")});
    return QString::fromLatin1(address(mDomain, QStringLiteral("TokenAPI/login.cfm"), query).toEncoded());
}

// Returns true once the URL has yielded all the client needs: the session alone, or in secure mode
// the secure session as well. Other pages passed during sign-in return false and change nothing,
// so it can be called for each address visited.
bool vxMarketplace::parseURLForSessionID(const QString& text)
{
    // Only the service's own page may hand over a session.
    const QUrl url(text, QUrl::StrictMode);
    if (!isOnHost(url, mDomain))
        return false;
    const QUrlQuery query(url);
    const QString session = query.queryItemValue(QStringLiteral("Session"), QUrl::FullyDecoded);
    if (session.isEmpty())
        return false;
    mSessionID = session;
    if (!mSecure)
        return true;
    const QString secureSession = query.queryItemValue(QStringLiteral("SecureSession"), QUrl::FullyDecoded);
    if (secureSession.isEmpty())
        return false;
    mSecureSessionID = secureSession;
    return true;
}

QString vxMarketplace::getThumbnailServer() const
{
    return QStringLiteral("https://%1/Preview/").arg(mDomain);
}

// ----------------------------------------------------------- answers

QVariant vxMarketplace::assetsFromResults(const QVariant& results)
{
    // Gives the list only if it really is one; any other shape comes back invalid, so callers can
    // iterate over a valid result without checking its type.
    const QVariant list = member(member(results, "ASSETS"), "ASSET");
    return list.typeId() == QMetaType::QVariantList ? list : QVariant();
}

QVariant vxMarketplace::assetFromResults(const QVariant& results)
{
    const QVariant asset = member(results, "ASSET");
    return asset.typeId() == QMetaType::QVariantMap ? asset : QVariant();
}

qint64 vxMarketplace::totalAssetCountFromResults(const QVariant& results)
{
    return integerMember(results, "TOTAL_RESULT_COUNT");
}

qint64 vxMarketplace::totalPageCountFromResults(const QVariant& results)
{
    return integerMember(results, "TOTAL_PAGE_COUNT");
}

qint64 vxMarketplace::currentAssetPage(const QVariant& results)
{
    return integerMember(results, "CURRENT_PAGE");
}

QVariant vxMarketplace::categoriesFromResults(const QVariant& results)
{
    return member(member(results, "SUMMARY"), "CATEGORIES");
}

QVariant vxMarketplace::filesFromResults(const QVariant& results)
{
    // This answer is an array at its top level, and only its first entry is read. An empty array
    // or another shape gives an invalid variant.
    if (results.typeId() != QMetaType::QVariantList || results.toList().isEmpty())
        return {};
    return member(results.toList().first(), "files");
}

QVariant vxMarketplace::uploadServerFromResults(const QVariant& results)
{
    return textValue(member(results, "UPLOAD"));
}

QVariant vxMarketplace::downloadServerFromResults(const QVariant& results)
{
    return textValue(member(results, "DOWNLOAD"));
}

QVariant vxMarketplace::answerFromBody(const QByteArray& body, const vxMarketplaceAnswerBudget& budget)
{
    // The same parsing as for a request's answer, but on the calling thread, so a large body holds
    // up the caller. An invalid result means either a refused body or one that isn't JSON.
    return budget.admits(body) ? parsed(body) : QVariant();
}

// Writes a multipart/form-data body, with the value's type choosing the form of each part: text
// becomes a plain field, a local file URL a file part read from disk, and bytes a file part. The
// boundary must not occur inside any content, which isn't checked.
QByteArray vxMarketplace::dataForPOSTWithDictionary(const vxMarketplaceFormFields& fields, const QByteArray& boundary)
{
    QByteArray body;
    for (const auto& [key, value] : fields) {
        body += "--" + boundary + "\r\n";
        const QByteArray name = key.toUtf8();
        auto filePart = [&](const QByteArray& filename, const QByteArray& content) {
            body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + filename + "\"\r\n";
            body += "Content-Type: application/octet-stream\r\n\r\n";
            body += content;
        };
        if (value.typeId() == QMetaType::QString) {
            body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
            body += value.toString().toUtf8();
        } else if (value.typeId() == QMetaType::QUrl && value.toUrl().isLocalFile()) {
            QFile file(value.toUrl().toLocalFile());
            // The file name comes from the path, while the field keeps its key. An unreadable file
            // still gets its part, with no content.
            filePart(QFileInfo(file).fileName().toUtf8(),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        } else if (value.typeId() == QMetaType::QByteArray)
            filePart(name, value.toByteArray());
        body += "\r\n";
    }
    // The closing delimiter has two more dashes at its end; without them a receiver would wait for
    // another part.
    body += "--" + boundary + "--\r\n";
    return body;
}

// ------------------------------------------------------------- transport

bool vxMarketplace::startRequest(Kind kind)
{
    // The one gate for all calls. It stays shut from here until finishRequest(), also while the
    // answer is being parsed and no reply exists any more.
    if (mRequest != Kind::None)
        return false;
    // Set before the delegate is told, so that cancelRequest() works from inside that callback.
    mRequest = kind;
    ++mSerial;
    if (auto delegate = mDelegate)
        delegate->marketplaceDidStartRequest(*this);
    return true;
}

void vxMarketplace::send(bool asGuest)
{
    // The delegate may have cancelled in marketplaceDidStartRequest, and
    // started another request that is on its way already.
    if (!processingRequest() || mReply)
        return;
    if (asGuest)
        getGuestSession();
    else
        sendRequest(mSessionID);
}

// Fetches a new guest session for each guest request; none is reused. mRequest keeps the kind that
// is waiting, and answered() sends it once the session is there.
void vxMarketplace::getGuestSession()
{
    mGettingGuestSession = true;
    setUpConnection(address(mDomain, QStringLiteral("API/v1/Session"), {}), "GET", {}, {});
}

bool vxMarketplace::isServiceAddress(const QUrl& url) const
{
    // The whole list of hosts that may receive a session. A new upload or download host has to be
    // covered here, or all requests to it fail.
    return isOnHost(url, mDomain) || isOnHost(url, mPlasticDomain) || isOnHost(url, mUploadDomain);
}

void vxMarketplace::sendRequest(const QString& session)
{
    // Built only now, not when the call was made, because a guest's session isn't known until its
    // own answer has been read.
    const Outgoing out = outgoing(session);
    const QUrl url = address(out.host, out.path, out.query);
    // Answers name the upload and download servers: the session never
    // follows them off the service's hosts. Told once the caller's call has
    // returned, as any failure is.
    if (!isServiceAddress(url)) {
        QTimer::singleShot(0, &network(), [this, serial = mSerial] {
            // By the next turn the caller may have cancelled, or cancelled and started something
            // else. Failing without this check would end the wrong request.
            if (serial == mSerial && processingRequest())
                failAndFinish(vxMarketplaceError::ConnectionFailed);
        });
        return;
    }
    QList<QPair<QByteArray, QByteArray>> headers;
    if (out.xSession)
        headers.append({"X-Session", session.toUtf8()});
    if (out.stagingCookie && mStaging)
        headers.append({"Cookie", "SITECHALLENGE=" + mStagingCookieValue.toUtf8()});
    if (mRequest == Kind::UploadFile || mRequest == Kind::PlanUploadFiles)
        headers.append({"Content-Type", "multipart/form-data; boundary=" + boundary});
    // The form's Content-Type has to be set with the boundary the body was built with, which is
    // why both use the same constant.
    setUpConnection(url, out.method, headers, out.body);
}

// Sends one HTTP request, for a guest session or for the kind itself, and resets the state kept
// per answer. A guest call comes through here twice under the same serial.
void vxMarketplace::setUpConnection(const QUrl& url, const QByteArray& method,
                                    const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body)
{
    QNetworkRequest request(url);
    request.setRawHeader("X-AFC", mAffiliateCode.toUtf8());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // Every status but 200 is the service's answer, a redirect too.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    uiTrustOnly(request, mCABundle);
    mArrived.clear();
    mArrivedBytes = 0;
    mContentLength = 0;
    // Cleared for each connection; otherwise the second request of a guest call would skip its
    // status check.
    mHeadersSeen = false;
    QNetworkReply* reply = network().sendCustomRequest(request, method, body);
    // The network's thread hands the reply no more than a slice ahead of
    // what is taken from it: bytes past an answer's budget are never held.
    uiBoundReadBuffer(*reply, readSlice);
    mReply = reply;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { acceptHeaders(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { readArrivedBytes(); });
    // Finishing runs the same reader as arriving data: bytes may still be waiting, and an answer
    // without a body may never have signalled readyRead.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { readArrivedBytes(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64 total) {
        // Without a known total there is nothing to divide by, so no progress is told. The
        // percentage is cut down, not rounded: 2 of 3 bytes give 66.
        if ((mRequest == Kind::UploadFile || mRequest == Kind::PlanUploadFiles) && total > 0 && !mGettingGuestSession)
            if (auto delegate = mDelegate)
                delegate->uploadProgress(*this, int(float(sent) / float(total) * 100.0f));
    });
}

// Checks status and length once per reply, as soon as they are known. False means the request has
// been failed and the reply dropped, so the caller must return at once without touching mReply.
bool vxMarketplace::acceptHeaders()
{
    if (mHeadersSeen)
        return true;
    const QVariant status = mReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status yet, or none at all when the connection broke before an answer. True lets the
    // reader go on to check the reply's own error.
    if (!status.isValid())
        return true;
    mHeadersSeen = true;
    if (status.toInt() != 200) {
        failAndFinish(codeForStatus(status.toInt()));
        return false;
    }
    // 0 when the service doesn't state a length; download progress is then not reported.
    mContentLength = mReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    mArrived.clear();
    mArrivedBytes = 0;
    // An answer that announces too much is turned down before its body is taken. The running count
    // in readArrivedBytes() covers answers that announce no length or a wrong one.
    if (mContentLength > answerBudget().bytes) {
        failAndFinish(vxMarketplaceError::ConnectionFailed);
        return false;
    }
    return true;
}

// The answer's bytes are taken a slice a turn of the event loop, each slice
// a piece of its own, and joined in the worker: the network's thread may hand
// over tens of megabytes at once, and copying them in one go, or into one
// growing buffer, would hold the main thread.
void vxMarketplace::readArrivedBytes()
{
    // Comes before the check of the reply's error: Qt reports a 404 as a network error too, and
    // testing that first would turn NotFound into ConnectionFailed.
    if (!acceptHeaders())
        return;
    QNetworkReply* const reply = mReply;
    if (reply->isFinished() && reply->error() != QNetworkReply::NoError) {
        failAndFinish(vxMarketplaceError::ConnectionFailed);
        return;
    }
    const qint64 arrived = reply->bytesAvailable();
    // Counts the waiting bytes together with those already taken, so an oversized answer fails
    // before the excess is copied.
    if (mArrivedBytes + arrived > answerBudget().bytes) {
        failAndFinish(vxMarketplaceError::ConnectionFailed);
        return;
    }
    if (arrived > 0) {
        // With 600 KiB waiting, three turns take 256, 256 and 88 KiB. Each piece stays separate
        // until the worker joins them.
        mArrived.append(reply->read(std::min(arrived, readSlice)));
        mArrivedBytes += mArrived.constLast().size();
        // Rounded up, so 1 byte of 1000 already shows 1, and 100 can appear slightly before the
        // last byte: 299 of 300 gives 99.67 and shows as 100.
        if (mContentLength >= 1) {
            if (auto delegate = mDelegate)
                delegate->downloadProgress(*this,
                                           int(std::ceil(float(mArrivedBytes) / float(mContentLength) * 100.0f)));
            // Ended, or ended and replaced, from the callback.
            if (reply != mReply)
                return;
        }
    }
    // On a timer rather than a posted call: a stream of posted calls would
    // keep the event loop's timers, animations among them, from their turns.
    if (reply->bytesAvailable() > 0)
        QTimer::singleShot(1, reply, [this, reply] {
            // The callback of another turn may have ended this request in the meantime; the reader
            // must then not touch its successor's reply.
            if (reply == mReply)
                readArrivedBytes();
        });
    else if (reply->isFinished())
        complete();
}

Kind vxMarketplace::kindInFlight() const
{
    // Picks the kind whose answer is on the wire, which during the first step of a guest call
    // isn't the kind in mRequest. Budget and parsing follow this one, the delegate's callbacks
    // follow mRequest.
    return mGettingGuestSession ? Kind::GuestSession : mRequest;
}

vxMarketplaceAnswerBudget vxMarketplace::answerBudget() const
{
    return vxMarketplaceAnswerBudget::forKind(kindInFlight(), mAnswerLimit);
}

// The answer is read in a worker, the main thread told of it when it is
// read: an answer at its budget takes tens of milliseconds to parse. A
// request cancelled or replaced meanwhile, or a client gone, hears nothing.
void vxMarketplace::complete()
{
    // Has to be moved out first, since dropConnection() empties the list. The client stays busy
    // afterwards: mRequest is still set, although mReply is null.
    QList<QByteArray> arrived = std::exchange(mArrived, {});
    dropConnection();
    const Kind kind = kindInFlight();
    // Shared by both lambdas: the worker fills it and the main thread reads it afterwards. The
    // worker's lambda doesn't capture the client, which may be destroyed while it runs.
    const auto reading = std::make_shared<Reading>();
    uiRunOffMainThread([reading, kind, arrived = std::move(arrived),
                        budget = answerBudget()] { *reading = Reading::of(kind, uiJoined(arrived), budget); },
                       [this, reading, client = QPointer<QObject>(&network()), serial = mSerial] {
                           // Each test covers another case. A destroyed client clears the pointer,
                           // a replaced request has a newer serial, and a request cancelled
                           // without a successor keeps its serial but leaves the client idle. The
                           // pointer must be tested first, as the others read members.
                           if (client && serial == mSerial && processingRequest())
                               answered(*reading);
                       });
}

void vxMarketplace::answered(const Reading& reading)
{
    if (!reading.withinBudget) {
        failAndFinish(vxMarketplaceError::ConnectionFailed);
        return;
    }
    if (mGettingGuestSession) {
        // Cleared before the real request goes out, so that its answer gets its own kind's budget
        // and parsing and isn't taken for another session.
        mGettingGuestSession = false;
        mGuestSessionID = textValue(member(reading.answer, "SESSION")).toString();
        sendRequest(mGuestSessionID);
        return;
    }
    // The success callback may cancel this request and start the next. Finishing without comparing
    // serials would then end the new one.
    const quint64 serial = mSerial;
    sendSuccess(reading);
    if (serial == mSerial && processingRequest())
        finishRequest();
}

// Works in two steps: the client's own state is brought up to date first, even without a delegate,
// and then the delegate is told. A callback that looks at the client therefore sees the new state.
void vxMarketplace::sendSuccess(const Reading& reading)
{
    const Kind kind = mRequest;
    const QVariant& answer = reading.answer;
    auto delegate = mDelegate;
    switch (kind) {
    case Kind::GetUser:
        mUser = textValue(member(answer, "MEMBERNAME")).toString();
        mUserID = textValue(member(answer, "MEMBERID")).toString();
        break;
    case Kind::SignOut:
        mSessionID.clear();
        mUser.clear();
        mUserID.clear();
        break;
    case Kind::UploadFile:
        mParameters.data.clear();
        break;
    case Kind::DownloadFile:
        // A text answer is the service's error page, never a project file.
        if (reading.isText) {
            // Told as a failure, but the request still ends the usual way: answered() calls
            // finishRequest() after this returns.
            sendError(vxMarketplaceError::SessionRejected);
            return;
        }
        break;
    default:
        break;
    }
    if (!delegate)
        return;
    switch (kind) {
    case Kind::UploadFile:
        delegate->didUploadFile(*this, member(answer, "FILEITEMIDS"));
        return;
    case Kind::DownloadFile:
        delegate->didDownloadFile(*this, reading.file);
        return;
    case Kind::SculptCreateAsset:
        delegate->sculptDidCreateAsset(*this, member(answer, "ASSETID"));
        return;
    case Kind::PlanUploadFiles:
        // An answer without the marker leads to neither success nor failure here; the delegate
        // hears only that the request finished.
        if (reading.uploadID)
            delegate->planDidUploadFiles(*this, *reading.uploadID);
        return;
    case Kind::PlanProcessUpload:
        delegate->planDidProcessUpload(*this, member(member(answer, "FILESYSTEMR2_UPLOAD_REPLY"), "ISTFILEITEMIDS"));
        return;
    case Kind::PlanCreateProject:
        delegate->planDidCreateProject(
            *this, member(member(member(answer, "WENDLO_CREATEPROJECT_REPLY"), "PROJECT"), "PROJECT_ID"));
        return;
    default:
        break;
    }
    // The remaining kinds need no picking apart: the table says whether the delegate gets the
    // whole answer or just the news.
    if (const Callbacks& told = callbacksOf(kind); told.withAnswer)
        (delegate.get()->*told.withAnswer)(*this, answer);
    else if (told.plain)
        (delegate.get()->*told.plain)(*this);
}

void vxMarketplace::sendError(int code)
{
    const Kind kind = mRequest;
    // Signing out forgets the member locally even when the service couldn't be reached, the same
    // as on success.
    if (kind == Kind::SignOut) {
        mSessionID.clear();
        mUser.clear();
        mUserID.clear();
    } else if (kind == Kind::UploadFile)
        mParameters.data.clear();
    // None is left out because its row in the table has no callback to call.
    if (auto delegate = mDelegate; delegate && kind != Kind::None)
        (delegate.get()->*callbacksOf(kind).failed)(*this, vxMarketplaceError{code});
}

// The common end of a failed request: connection dropped, failure told, then finished. Dropping
// comes first so that no signal of the old reply arrives during the callbacks.
void vxMarketplace::failAndFinish(int code)
{
    dropConnection();
    // A failed guest-session fetch fails the kind waiting for it.
    if (mGettingGuestSession) {
        mGettingGuestSession = false;
        mGuestSessionID.clear();
    }
    // Taken before the failure is told, because a delegate may retry from that callback after
    // cancelling, and the retry must not be finished here.
    const quint64 serial = mSerial;
    sendError(code);
    if (serial == mSerial && processingRequest())
        finishRequest();
}

// Lets go of the reply and the collected bytes but leaves mRequest alone, since complete() calls
// it in the middle of a request. Can be called with no reply at all.
void vxMarketplace::dropConnection()
{
    if (QNetworkReply* reply = mReply) {
        // Cleared and disconnected before abort(), which emits finished() at once and would
        // otherwise run the reader again from in here.
        mReply = nullptr;
        reply->disconnect();
        if (reply->isRunning())
            reply->abort();
        // Deleted later, not now: this often runs inside one of the reply's own signals.
        reply->deleteLater();
    }
    mArrived.clear();
    mArrivedBytes = 0;
}

// Ends the request without a success or failure callback; the delegate gets only
// marketplaceDidFinishRequest. A worker still parsing isn't stopped, but its result is dropped.
// Does nothing when idle.
void vxMarketplace::cancelRequest()
{
    if (!processingRequest())
        return;
    dropConnection();
    mGettingGuestSession = false;
    finishRequest();
}

void vxMarketplace::finishRequest()
{
    // The client is free before the delegate hears of it, so the next request can be started
    // straight from that callback.
    mRequest = Kind::None;
    if (auto delegate = mDelegate)
        delegate->marketplaceDidFinishRequest(*this);
}
