// scpMarketplaceUpload, sending one local project to the community as a new
// asset.
#pragma once

#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

/// The upload is the community client's delegate from start to end and makes
/// one request per step, each started on a later pass of the main loop once
/// the previous one has ended:
///
///   state                 request
///   GetServer             the upload server
///   UploadProjectFile     the compressed copy of the project
///   UploadThumbnail       the first thumbnail, as PNG
///   UploadThumbnailAlt    the second thumbnail, as PNG
///   CreateAsset           the asset, with its metadata (no cancel offered
///                         from here on)
///   AddFile               attach the project copy
///   AddThumbnail          attach the first thumbnail
///   AddThumbnailAlt       attach the second thumbnail
///   PublishAsset          publish to the gallery, public uploads only
///   Done                  none
///
/// It ends exactly once: with success only after the last planned request
/// succeeded; with failure, and the failure alert, when a request fails, an
/// answer lacks the id the next step needs, or the project cannot be
/// compressed (the alert then says so); quietly with failure on a stop asked
/// through a block, when its request was cancelled by someone else, or when
/// another request holds the client as a step would start. The compressed copy is deleted however it
/// ends. Nothing already created on the service is removed.
///
/// Made only through uploadFile (shared ownership); the client keeps it alive
/// while it runs. Main thread only.
class scpMarketplaceUpload : public vxMarketplaceDelegate, public std::enable_shared_from_this<scpMarketplaceUpload> {
public:
    /// The failure alert's message for a project that cannot be compressed.
    static constexpr char unpreparedMessage[] = "Upload failed. Unable to prepare the file.";

    enum State {
        GetServer = 0,
        UploadProjectFile = 1,
        UploadThumbnail = 2,
        UploadThumbnailAlt = 3,
        AddFile = 4,
        CreateAsset = 5,
        AddThumbnail = 6,
        AddThumbnailAlt = 7,
        PublishAsset = 8,
        Done = 9,
    };

    /// The project file of that name in the "Form" folder; the copy sent is
    /// "<name less its extension>z.zlxg" beside it.
    static std::shared_ptr<scpMarketplaceUpload> uploadFile(const QString& name);
    explicit scpMarketplaceUpload(const QString& name);

    // Filled in by the caller before the start.
    QString title, tags, description;
    /// A public upload is published to the gallery.
    bool publish = false;
    QImage thumbnail, thumbnailAlt;
    /// Sent with each thumbnail.
    QString camera;
    /// All four must be set. `stop` points to the flag that asks for a stop.
    std::function<void()> beginBlock;
    /// After every request: requests finished so far, and the number planned
    /// (9 public, 8 private).
    std::function<void(int step, int total, bool* stop)> progressBlock;
    /// During each of the three file uploads.
    std::function<void(int percent, bool* stop)> fileUploadProgressBlock;
    std::function<void(bool success)> completionBlock;

    /// Once, on a new upload.
    void start();

    State state() const { return mState; }
    const QString& server() const { return mServer; }
    const QString& srcFilename() const { return mSrcFilename; }
    const QString& tmpFilename() const { return mTmpFilename; }
    qint64 assetID() const { return mAssetID; }
    int currentStep() const { return mCurrentStep; }
    int totalSteps() const { return mTotalSteps; }
    /// The record the asset is created with: the title and description, the
    /// tags split at commas and blanks, the category "vorn", "VORN" 1.0.9,
    /// and the parent asset the project derives from.
    vxMarketplaceSculptMetadata metadata() const;

private:
    void didGetUploadServer(vxMarketplace&, const QVariant& answer) override;
    void didUploadFile(vxMarketplace& client, const QVariant& fileItemIds) override;
    void sculptDidCreateAsset(vxMarketplace& client, const QVariant& assetId) override;
    void sculptDidAddFile(vxMarketplace&, const QVariant&) override { advance(AddThumbnail); }
    void sculptDidAddThumbnail(vxMarketplace&, const QVariant&) override { advance(AddThumbnailAlt); }
    void sculptDidAddThumbnailAlt(vxMarketplace&, const QVariant&) override { advance(publish ? PublishAsset : Done); }
    void marketplaceSculptDidPublishAsset(vxMarketplace&) override { advance(Done); }
    void getUploadServerFailed(vxMarketplace& client, const vxMarketplaceError&) override { fail(client); }
    void uploadFileFailed(vxMarketplace& client, const vxMarketplaceError&) override { fail(client); }
    void sculptCreateAssetFailed(vxMarketplace& client, const vxMarketplaceError&) override { fail(client); }
    void sculptDescribeAssetFailed(vxMarketplace& client, const vxMarketplaceError&) override { fail(client); }
    void sculptAddFileFailed(vxMarketplace& client, const vxMarketplaceError&) override { fail(client); }
    void sculptAddThumbnailFailed(vxMarketplace& client, const vxMarketplaceError&) override { fail(client); }
    void sculptAddThumbnailAltFailed(vxMarketplace& client, const vxMarketplaceError&) override { fail(client); }
    /// The asset stays created and unpublished.
    void sculptPublishAssetFailed(vxMarketplace&, const vxMarketplaceError&) override { handleMarketplaceError(); }
    void sculptUnpublishAssetFailed(vxMarketplace&, const vxMarketplaceError&) override { handleMarketplaceError(); }
    void uploadProgress(vxMarketplace& client, int percent) override;
    void marketplaceDidFinishRequest(vxMarketplace& client) override;

    void advance(State next);
    /// Cancels the request in flight, whose end then ends the upload, and
    /// shows the alert.
    void fail(vxMarketplace& client);
    void stop(vxMarketplace& client);
    /// Sends the request of the current state, on a later pass.
    void startStep();
    void handleMarketplaceError();
    void finish(bool success);

    State mState = GetServer;
    QString mServer, mSrcFilename, mTmpFilename;
    qint64 mAssetID = 0, mKpfFileID = 0, mThumbFileID = 0, mThumbFileIDAlt = 0;
    /// Which file ids the service has given so far.
    int mFileIDs = 0;
    int mCurrentStep = 0, mTotalSteps = 0;
    bool mShouldStop = false;
    bool mStarted = false;
    /// The request in flight brought its outcome callback.
    bool mAnswered = false;
    /// Done through a failure or a stop: its request's end ends the upload.
    bool mFailed = false;
    bool mEnded = false;
};
