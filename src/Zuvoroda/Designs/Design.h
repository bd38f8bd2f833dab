// Design, one printable design of the print service: its record and JSON
// (Design.cpp), its edit session with the service (DesignEditSession.cpp)
// and its mesh, downloaded or replayed on the device (DesignMesh.cpp); adding
// it to the service's cart (DesignCart.cpp).
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Zuvoroda/Designs/DesignLookups.h"
#include "Zuvoroda/Designs/PrintingOptions.h"
#include "Zuvoroda/Designs/RozoziruVavoRire.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class DesignDelegate;
class DesignSharingTextDelegate;
class QWidget;
class VevodavoDUZODuzirid;
class ZuvorodaFormDataRequest;

/// One modification of the edit session: the changed operation's number and
/// the values the screen passed.
struct DesignModification {
    std::int32_t operation = 0;
    QJsonObject dict;
};

/// A design's information as the service's reply gives it, ready to apply:
/// its dictionary, its operations with the script resources they name
/// read in, with their JSON text, and its description as plain text.
struct DesignInformation {
    QJsonObject dict;
    std::optional<QJsonArray> operations;
    QString operationsText;
    std::optional<QString> description;
};

class Design : public vx::ReferenceCount, public ZuvorodaMeshDelegate, public uiHTTPRequestDelegate {
public:
    using Box = std::array<double, 3>;
    /// Told with the design and its committed copy.
    using CommitAction = std::function<void(Design&, Design&)>;
    using FinishAction = std::function<void(Design&)>;

    Design();
    /// A design just made on the service: its information address follows.
    explicit Design(const QString& uuid);
    Design(const std::optional<QString>& name, const std::optional<QString>& url, const QString& imageUrl,
           const std::optional<QString>& informationUrl);
    /// Detaches and cancels the edit session's requests.
    ~Design() override;

    // The record.
    std::optional<QString> name;
    std::optional<QString> url;
    std::optional<QString> descr;
    std::optional<QStringList> imageUrls;
    std::optional<QString> informationUrl;
    QPixmap placeholderImage;
    std::optional<QString> uuid;
    std::optional<QString> render_uuid;
    std::optional<double> bbox_x, bbox_y, bbox_z;
    float rotqw = 1, rotqx = 0, rotqy = 0, rotqz = 0;
    vx::Reference<PrintingOptions> printingOptions;
    std::int32_t designer = 0;
    std::optional<QString> designerName;
    std::optional<QString> userName;
    /// The customisation operations as the service sent them; none for a
    /// design that needs no configuration.
    std::optional<QJsonArray> operations;
    bool coming_soon = false;
    bool local = false;
    bool smooth = false;
    bool deletable = false;
    bool extended = false;
    bool configured = false;
    float rating = 0;
    /// The operations as received, as JSON text: what a reset returns to.
    std::optional<QString> edit_opcopy;
    std::int32_t generate_index = 0;
    /// Not owned; cleared by the delegate when it goes.
    DesignDelegate* delegate = nullptr;

    // The lookups in flight, filled by the lookups' own code.
    std::unique_ptr<DesignExtend> extendReq;
    std::unique_ptr<PriceLookup> priceLookupReq;

    /// What one answer of the service may describe, and is refused past:
    /// the designs of a list, their operations in all, and the pictures and
    /// materials of a design. So that the designs made of it, the scripts
    /// they read in and the screens that show them stay within a known
    /// memory and time.
    static constexpr qsizetype MaxListDesigns = 1000;
    static constexpr qsizetype MaxOperations = 1024;
    static constexpr qsizetype MaxPictures = 64;
    static constexpr qsizetype MaxMaterials = 256;

    /// The designs of a list reply's "body"; empty when it is not a list, or
    /// when it describes more than the limits above.
    static QList<vx::Reference<Design>> fromJSONResponse(const QString& reply);
    /// The same, made on any thread (the designs go to the main thread
    /// before anything else uses them); none past the limits above.
    static std::optional<QList<vx::Reference<Design>>> fromJSONList(const QByteArray& reply);

    /// An information reply read and made ready to apply, on any thread;
    /// none when it is no dictionary or describes more than the limits
    /// above.
    static std::optional<DesignInformation> information(const QByteArray& reply);
    /// Fills the design from one item of a design list.
    Design& fromJSONDict(const QJsonObject& item);
    /// Shares the printing options; the operations are copied deep enough
    /// that editing the copy's parameters leaves this design alone.
    vx::Reference<Design> copy() const;
    std::optional<QJsonArray> copyOperations() const;

    void setTransform(float w, float x, float y, float z);
    /// The box at scale `scale`, or at the printing options' scale.
    std::optional<Box> getCurrentBbox(std::optional<double> scale = std::nullopt) const;
    /// The lookup's answer; none when it failed, or when the reply is not a
    /// dictionary or describes more than the limits above: the design then
    /// keeps every value it had.
    void setExtendedInformationFromJSON(const std::optional<QString>& reply, const std::optional<Box>& fallback);
    /// The same with the reply read (Design::information).
    void setExtendedInformation(const std::optional<DesignInformation>& info, const std::optional<Box>& fallback);
    /// At once when the design is already extended; otherwise a new lookup
    /// replaces a running one.
    void fetchExtendedInformationWithBbox(const std::optional<Box>& fallback);
    /// Cancels a running price lookup and starts a new one.
    void fetchPriceInformation();
    /// The reply's "body"."price"."total_cost" goes to the delegate; a reply
    /// without it is a failure.
    void setPriceInformationFromJSON(const QString& reply);
    /// No event is sent.
    void failPriceInformation();
    /// The order address with the options' query; none without a base.
    std::optional<QString> orderURL() const;
    void setOrderURL(const std::optional<QString>& base) { mOrderURL = base; }
    QString getShareUrl() const;

    // The user's actions.
    /// Among the signed-in user's favourites, by uuid.
    bool favorite() const;
    /// Waits for the service; on success the favourite list follows.
    void toggleFavorite();
    /// Waits for the service; on success `rating` follows and an alert
    /// shows the service's message.
    void setVote(std::int32_t mark);
    /// Deletes one of the user's own designs; false after the client's alert.
    bool erase();
    /// A null picture attaches nothing. `screen` parents the alerts.
    void composeMail(const QImage& picture, QWidget* screen, bool customized);
    void composeMail(const QImage& picture, QWidget* screen, const QString& subject, const QString& htmlBody);
    /// Opens the short-message network's compose page in the browser. Whether
    /// the user posts there is not known: `screen` hears `cancelledTweet` only
    /// when the page could not be opened.
    void shareTwitter(DesignDelegate* screen);
    void shareTwitterOld();
    void shareFacebook();
    void shareFacebook(const QString& name, const QString& caption, const QString& description,
                       const QString& message);
    /// Not owned; none by default.
    static void setDesignSharingTextDelegate(DesignSharingTextDelegate* delegate);

    // The edit session.
    /// Changes operation `n` locally and queues the change for the service.
    void updateOperation(std::int32_t n, const QJsonObject& dict);
    void syncOperationsWithServer();
    void beginServerEdit();
    /// Saves the edit as a new design; returns after the reply is handled,
    /// unless modifications a failed request left queued go out first: the
    /// save then follows them, or fails with them.
    void commit(CommitAction action, bool share = false);
    void cancelCommit();
    void finish(FinishAction action, bool wait);
    void reset();
    bool edited() const { return mEdited; }
    bool edit_syncing() const { return mEditSyncing; }
    const std::optional<QString>& edit_session() const { return mEditSession; }
    std::int32_t edit_age() const { return mEditAge; }
    const QList<DesignModification>& edit_queue() const { return mEditQueue; }
    const QList<DesignModification>& full_queue() const { return mFullQueue; }

    // The cart.
    /// Puts `quantity` prints into the service's cart, the edited model when
    /// an edit session is open; answers the line to show until the cart is
    /// read back, or none when the service refused. Blocks until the reply.
    std::optional<RozoziruVavoRire> addToCart(std::int32_t quantity = 1);

    // The mesh.
    void updateMesh();
    void generateMesh();
    void generateNextOperation(ZuvorodaMesh& mesh);
    bool _generateNextOperation(ZuvorodaMesh& mesh, const QJsonObject& opDict);
    const vx::Reference<ZuvorodaMesh>& updatingMesh() const { return mUpdatingMesh; }

    void zuvorodaMeshReady(ZuvorodaMesh& mesh) override;
    void zuvorodaMeshError(ZuvorodaMesh& mesh, const std::string& message) override;
    void zuvorodaMeshDidExecScript(ZuvorodaMesh& mesh, const std::string& error) override;
    void zuvorodaMeshProgress(ZuvorodaMesh& mesh, float progress) override;
    void zuvorodaMeshMessage(ZuvorodaMesh& mesh, const std::string& message) override;

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;

private:
    /// Whether a record's pictures, and its operations added to those
    /// counted so far, stay within the limits.
    static bool withinLimits(const QJsonObject& record, qsizetype& operations);
    /// The operations with the script resources they name read in, and
    /// their JSON text: what a reset returns to.
    static std::pair<QJsonArray, QString> inlinedOperations(const QJsonArray& list);
    void takeOperations(const QJsonArray& list);
    void applyTransform(const QJsonObject& dict);
    void startCommit(CommitAction action, bool share);
    void commitEnded(const QString& reply);
    void failSync();
    void failCommit();
    void dropEditRequests();
    void replayMesh(const vx::Reference<ZuvorodaMesh>& mesh);
    /// The mesh's box becomes the design's, and the delegate hears of it.
    void showMesh(ZuvorodaMesh& mesh);

    std::optional<QString> mOrderURL;

    QList<DesignModification> mEditQueue, mFullQueue;
    bool mEditSyncing = false;
    bool mEdited = false;
    std::optional<QString> mEditSession;
    std::int32_t mEditAge = 0;
    bool mEditRestart = false;
    /// The session was opened to replay the modifications after one expired
    /// and none of them has been taken yet: a second expiry is a failure.
    bool mReplaying = false;
    /// The kept save was repeated once after its session expired.
    bool mCommitReplayed = false;
    /// The modification in flight: back in the queue should its request fail.
    std::optional<DesignModification> mSending;
    /// A save waiting for the modifications a failure left queued: its share
    /// flag.
    std::optional<bool> mSaveAfterSync;
    std::unique_ptr<VevodavoDUZODuzirid> mEditRequest, mCommitRequest, mFinishRequest;
    std::unique_ptr<ZuvorodaFormDataRequest> mModifyRequest;
    CommitAction mCommitAction;
    FinishAction mFinishAction;
    vx::Reference<Design> mFinishDesign;

    vx::Reference<ZuvorodaMesh> mUpdatingMesh;
    /// The mesh of the running replay; an older replay's events are ignored.
    vx::Reference<ZuvorodaMesh> mReplayMesh;
    /// The replay's mesh is being built by a script resource it loaded.
    bool mReplayLoading = false;
};
