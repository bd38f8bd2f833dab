// VornDetailsViewController, the project card of a local project, a
// community project or an item of the member's private cloud area.
#pragma once

#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"
#include "Apps/Plasmor/Qt/scpExportObj.h"
#include "Apps/Plasmor/Qt/scpProjectCard.h"
// Held by a guarded pointer, which needs the whole class.
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Zuvoroda/Screens/ZuvorodaCardHost.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ProjectLauncherDelegate;
class akAsyncOperation;

/// The card shows the project's picture on its left and, on its right, one
/// panel chosen by its state (see scpProjectCard::State): the local menu in
/// states 1, 2 and 6, the community menu in 3, the upload form in 4, the
/// comments in 5, the print order in 7, the export panel in 8.
/// The delete button over the picture shows in the menu states of the
/// member's own items. A panel that goes back returns one level, to the
/// state before the last switch. The card closes only through its presenter
/// (`detailsRootDelegate`, with a close action). While network work of the
/// card runs it holds a background task, which quitting the application
/// ends, cancelling the community request. Main thread only.
class VornDetailsViewController : public scpProjectCard,
                                  public vxMarketplaceDelegate,
                                  public scpExportObjDelegate,
                                  public ZuvorodaCardHost {
public:
    /// The launcher is also the card's root delegate; it outlives the card.
    explicit VornDetailsViewController(ProjectLauncherDelegate& launcher, QWidget* parent = nullptr);
    ~VornDetailsViewController() override;

    ProjectLauncherDelegate& launcher() const { return mLauncher; }

    // The item shown: a local project or a community asset.
    void setAsset(const scpLocalAsset& asset) override;
    void setAsset(const scpCloudAsset& asset);
    const DashboardAsset& asset() const;
    /// Empty unless the item is of that kind.
    const scpLocalAsset& localAsset() const { return mLocalAsset; }
    scpCloudAsset& cloudAsset() { return mCloudAsset; }

    // States and panels.
    int getVornDetailsState() const override { return mVornDetailsState; }
    /// In state 7 `arg`'s "zuvorodaIntroPage" is the intro page shown last.
    void setVornDetailsState(int state, const QVariantMap& arg = {}) override;
    int vornPreviousDetailsState() const { return mVornPreviousDetailsState; }
    /// The panel shown; null when none is.
    VornDetailsPanel* childVCForDetails() const { return mChildVCForDetails; }
    /// Shows `panel` (owned from now on): at once when none is shown, else
    /// with a flip from the left for states 1 and 2, from the right for the others.
    void prepareSubVC(VornDetailsPanel* panel, std::function<void()> completion = {});
    void presentNewSubVC(VornDetailsPanel* panel, std::function<void()> completion);
    void performSubVCTransitionTo(VornDetailsPanel* panel, DashboardAnimation::Transition transition,
                                  std::function<void()> completion);
    void removeDetailsSubviewController() override;
    /// Back to the state before the last switch.
    void popSubVC() override;
    /// (Re)creates the delete button at the picture's bottom left.
    void prepareOverlayButton();
    /// The delete button over the picture; null until prepared.
    QWidget* deleteButton() const { return mDeleteButton; }
    void handleTapOnAssetImage() override;
    QRect pictureFrame() const override;
    void setPictureShowsThrough(bool through) override;

    // Filling the card by the item's kind; each completion may be empty.
    /// Reads the local project's preview and metadata off the main thread,
    /// then shows the picture, the delete button and the menu's rows and
    /// runs `completion`.
    void prepareLocalViewWithCompletion(std::function<void()> completion) override;
    /// The local project's preview and metadata as last read; null and
    /// empty before.
    const QImage& localPreview() const { return mLocalPreview; }
    const QVariantMap& localMetadata() const { return mLocalMetadata; }
    void prepareCloudViewWithCompletion(std::function<void()> completion);
    void prepareMyCornerViewWithCompletion(std::function<void()> completion);

    // From the workspace's card back to the browser, saving or not.
    void returnToGallery() { returnToGallery(true); }
    void returnToGalleryNoSave() { returnToGallery(false); }
    void returnToGallery(bool save);

    // Network work.
    void beginBackgroundNetworkTransaction() override;
    /// Also cancels the community client's request.
    void endBackgroundNetworkTransaction() override;
    /// 0 while no background task is held.
    unsigned backgroundNetworkTask() const { return mBackgroundNetworkTask; }
    /// The "Communication Error" alert; the local menu takes touches again.
    void handleMarketplaceError(const vxMarketplaceError& error);
    /// The card as the community client's delegate, for a download; the
    /// client drops it when the card goes.
    std::shared_ptr<vxMarketplaceDelegate> marketplaceDelegate() const { return mMarketplaceDelegate; }

    // Deleting.
    /// Asks first, then deletes.
    void deleteAssetConfirm();
    void deleteAsset();

    // Mesh export.
    /// Exports the sculpt mesh as the zip archive `fileName` in the
    /// temporary folder (the print order's own private one in state 7),
    /// under the message overlay; the panel shown hears of the result.
    void exportMeshWithFileName(const QString& fileName, bool viaEmail) override;
    void onUpdateExportMesh(const QVariant& value);
    /// `then` runs once the overlay has gone, or once the print order has
    /// taken the archive over.
    void onDoneExportMesh(const QVariant& cancelled, std::function<void()> then = {});
    /// The export's results, handed on to the panel shown once the overlay
    /// has gone, so that what the panel asks or says is not shown behind it.
    void exportZipSavedEmail(const QString& path) override;
    void exportZipSavediTunes(const QString& path) override;
    /// Not cancelled: a box says the export failed, and why.
    void exportZipFailed(bool cancelled) override;

    // Community and cloud items: download and open.
    /// Makes the card the community client's delegate and asks for the
    /// download server, once the client is free: a tap while the card's own
    /// request runs would take that request's answer away.
    void askForDownloadServer();
    void didGetDownloadServer(vxMarketplace& client, const QVariant& answer) override;
    void getDownloadServerFailed(vxMarketplace& client, const vxMarketplaceError& error) override;
    void downloadProgress(vxMarketplace& client, int percent) override;
    void didDownloadFile(vxMarketplace& client, const QByteArray& data) override;
    void downloadFileFailed(vxMarketplace& client, const vxMarketplaceError& error) override;

    // Upload and publish.
    void upload(bool makePublic);
    /// Stops the running upload at its next step.
    void onCancel();

    // What the print order's panel sees of the card.
    QWidget* view() override { return this; }
    QLabel* leftSideImageView() const override { return DetailsViewController::leftSideImageView(); }
    QWidget* cardContainerView() const override { return DetailsViewController::cardContainerView(); }
    bool isShownByBrowser() const override;

    // The card's fields.
    int altViewTotalUploadSteps() const { return mAltViewTotalUploadSteps; }
    void setAltViewTotalUploadSteps(int steps) { mAltViewTotalUploadSteps = steps; }
    int altViewCurrentUploadStep() const { return mAltViewCurrentUploadStep; }
    void setAltViewCurrentUploadStep(int step) { mAltViewCurrentUploadStep = step; }
    bool hasSeenZuvorodaTutorial() const override { return mHasSeenZuvorodaTutorial; }
    void setHasSeenZuvorodaTutorial(bool seen) override { mHasSeenZuvorodaTutorial = seen; }
    bool stopUpload() const { return mStopUpload; }
    void setStopUpload(bool stop) { mStopUpload = stop; }
    const QString& filename() const { return mFilename; }
    void setFilename(const QString& filename) { mFilename = filename; }
    const QVariant& camera() const { return mCamera; }
    void setCamera(const QVariant& camera) { mCamera = camera; }
    const QImage& thumbnail() const { return mThumbnail; }
    void setThumbnail(const QImage& thumbnail) { mThumbnail = thumbnail; }
    const QImage& thumbnailWithBackground() const { return mThumbnailWithBackground; }
    void setThumbnailWithBackground(const QImage& picture) { mThumbnailWithBackground = picture; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    /// The rest of the way back once any save has ended.
    void leaveForGallery(DetailsViewManagerDelegate& root, bool saved);
    /// The panels of other owners' states; null while they do not exist.
    VornDetailsPanel* makeCommunityMenu();
    VornDetailsPanel* makeUploadForm();
    void setDeleteButtonVisible(bool visible);
    void updatePictureMask();
    void startExport(const QString& source, const QString& result, bool viaEmail);
    /// The overlay goes at once and a box says why.
    void exportFailed(const QString& why);
    void deliverExport(std::function<void(scpExportObjDelegate&)> deliver);

    ProjectLauncherDelegate& mLauncher;
    DashboardAsset::Type mAssetType = DashboardAsset::Local;
    scpLocalAsset mLocalAsset;
    scpCloudAsset mCloudAsset;

    int mVornDetailsState = NoState;
    int mVornPreviousDetailsState = NoState;
    int mAltViewTotalUploadSteps = 5;
    int mAltViewCurrentUploadStep = 0;
    bool mHasSeenZuvorodaTutorial = false;
    bool mStopUpload = false;
    QString mFilename;
    QVariant mCamera;
    QImage mThumbnail;
    QImage mThumbnailWithBackground;
    QImage mLocalPreview;
    QVariantMap mLocalMetadata;
    unsigned mBackgroundNetworkTask = 0;
    QPointer<VornDetailsPanel> mChildVCForDetails;
    QPointer<QWidget> mDeleteButton;
    bool mPictureShowsThrough = false;
    std::shared_ptr<vxMarketplaceDelegate> mMarketplaceDelegate;
    // The running export; empty until its job has started.
    std::shared_ptr<akAsyncOperation> mExportOperation;
};
