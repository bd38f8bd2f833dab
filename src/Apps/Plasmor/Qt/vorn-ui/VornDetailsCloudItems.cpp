// The card's community and private cloud items: loading, download and open.
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/community/scpAnswerValues.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAsset.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommunityDetailsMenuViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornLocalMenuTouches.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiImageTransform.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The one fixed name under which downloads land in the "Form" folder. openDownloadedProject
// deletes it before writing and again on both the valid and the invalid path, so only the copy
// under a generated name stays as a project.
const QString downloadName = QStringLiteral("download.kpf");

/// The file a download fetches: "FILEFORMATS" / "FILEFORMAT" / first / "FILEID".
std::optional<qint64> fileIdOfAsset(const QVariantMap& asset)
{
    using namespace scpAnswerValues;
    // Only the first format counts: an answer with FILEFORMATS holding FILEFORMAT entries whose
    // FILEID are 71 and 72 gives 71.
    const QVariantList formats =
        list(map(asset.value(QStringLiteral("FILEFORMATS"))).value(QStringLiteral("FILEFORMAT")));
    // first() must not be called on an empty list. The empty result is kept on the record as "no
    // file id", which the download later passes on as 0.
    if (formats.isEmpty())
        return std::nullopt;
    return integer(map(formats.first()).value(QStringLiteral("FILEID")));
}

bool signedIn()
{
    // Signed in means the shared client holds a user id. Callers negate this to choose guest
    // access for both the details request and the download.
    return !vxMarketplace::sharedInstance().userID().isEmpty();
}

QRect workspaceFrame(const scpAppDelegate& app)
{
    // Before the main view exists there is no geometry to take, so the overlay falls back to a
    // fixed 768 by 1024 area.
    return app.mainVC() ? app.mainVC()->geometry() : QRect(0, 0, 768, 1024);
}

// Hands `completion` on to hideDetails instead of running it here, so it depends on the card still
// living and having a root delegate when the close happens; otherwise it is dropped. With an app
// delegate the close is passed along with the error text; without one it runs at once.
void closeAfterFailedLoad(VornDetailsViewController& card, const std::function<void()>& completion)
{
    QPointer<VornDetailsViewController> self(&card);
    const auto close = [self, completion] {
        if (self && self->detailsRootDelegate())
            self->detailsRootDelegate()->hideDetails(self, DetailsViewController::PanelLoadFailed, completion);
    };
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QStringLiteral("Error\nCouldn't load Vexling data"), 1.5, close);
    else
        close();
}

/// Asks for the card's asset in its long form (as a guest exactly when
/// nobody is signed in) and extends the card's record with it; then
/// `shown`, or on failure the close that says so.
void requestCloudAsset(VornDetailsViewController& card, std::function<void()> shown, std::function<void()> completion)
{
    // The answer can come after the card has been destroyed, so the callback holds a guarded
    // pointer and not the reference.
    QPointer<VornDetailsViewController> self(&card);
    const auto request =
        scpMarketplaceGetAsset::getAssetById(card.cloudAsset().assetId().value_or(0),
                                             [self, shown = std::move(shown), completion](
                                                 const QVariant& answer, const scpMarketplaceRequest::Error& error) {
                                                 // A card that has gone ends the matter: neither
                                                 // `shown` nor `completion` runs. Callers can
                                                 // therefore use their own pointer to the card inside
                                                 // `shown` without testing it.
                                                 if (!self)
                                                     return;
                                                 if (error) {
                                                     closeAfterFailedLoad(*self, completion);
                                                     return;
                                                 }
                                                 const QVariantMap asset = scpAnswerValues::map(answer);
                                                 // The record is extended before `shown` runs,
                                                 // because the panels are filled from the record and
                                                 // not from the answer. The file id is then set from
                                                 // this answer alone, so an answer without formats
                                                 // also clears an id held before.
                                                 self->cloudAsset().extendAssetWithRichAssetInfo(asset);
                                                 self->cloudAsset().setFileId(fileIdOfAsset(asset));
                                                 shown();
                                             });
    request->startAsGuest(!signedIn());
}

// The large picture goes into `view` first, then onto the card's left side;
// one that does not arrive leaves both as they were.
void loadLargePicture(VornDetailsViewController& card, QLabel* view)
{
    // With no app delegate or no large picture address there is nothing to fetch, and the pictures
    // already shown stay.
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app || !card.cloudAsset().largeThumbnail())
        return;
    QPointer<VornDetailsViewController> self(&card);
    app->getImageAsynchronouslyFromURL(vornLargePictureAddress(*card.cloudAsset().largeThumbnail()), view, {},
                                       [self](const QImage& picture, const std::function<void()>& put) {
                                           put();
                                           // The card may have closed during the download; its
                                           // left side is touched only while it lives.
                                           if (self)
                                               self->leftSideImageView()->setPixmap(
                                                   QPixmap::fromImage(vornCardLeftPicture(picture)));
                                       },
                                       {}, scpPictureBox{vornCardPictureBox});
}

// Fills the panel from the extended record, with absent texts shown as empty ones. `completion` is
// tied to the follow lookup at the end, not to the pictures, which load on their own.
void showCommunityAsset(VornDetailsViewController& card, CommunityDetailsMenuViewController& menu,
                        const std::function<void()>& completion)
{
    const scpCloudAsset& asset = card.cloudAsset();
    menu.communityRightSideTitle()->setText(asset.name().value_or(QString()));
    menu.communityAssetDescription()->setText(asset.assetDescription().value_or(QString()));
    menu.communityRightSideDate()->setText(asset.assetDate().value_or(QString()));
    menu.communityRightSideArtistName()->setText(QStringLiteral("by ") + asset.artistName().value_or(QString()));

    // The artist's picture comes later, or never: the fallback stands till then.
    QLabel* avatar = menu.rightSideArtistAvatar();
    avatar->setPixmap(QPixmap::fromImage(vornCommunityPicture(QStringLiteral("NoImageFallback"))));
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->getImageAsynchronouslyFromURL(asset.avatar().value_or(QString()), avatar);

    menu.tags = CommunityDetailsMenuViewController::tagsFromKeywords(asset.keywords().value_or(QString()));
    menu.showTags();
    loadLargePicture(card, menu.communityFullImageView());

    menu.setIsLiked(asset.isMemberFavorite());
    // The clamp comes before the unsigned cast: a count of -3 becomes 0, where the bare cast would
    // give 4294967293. The comment count below is treated alike.
    menu.likeCount = unsigned(std::max<qint64>(0, asset.favoriteCount().value_or(0)));
    menu.commentCount = unsigned(std::max<qint64>(0, asset.commentCount().value_or(0)));
    VornCommentsManager::instance().setTotalComments(int(menu.commentCount));

    const QString member = vxMarketplace::sharedInstance().userID();
    // The test for an empty member matters: with nobody signed in, an item whose artist id is an
    // empty string would otherwise compare equal and count as the member's own.
    const bool own = !member.isEmpty() && asset.artistId() == member;
    if (own) {
        card.prepareOverlayButton();
        menu.isLoggedInUsersAsset = true;
    }

    QPointer<CommunityDetailsMenuViewController> shown(&menu);
    QPointer<VornProfileViewController> profile = VornProfileViewController::workspaceProfile();
    // An artist id that is missing or not a number becomes 0 here.
    const qint64 artist = asset.artistId().value_or(QString()).toLongLong();
    // Ends the filling on every path. The follow button changes only on success: hidden on the
    // member's own item, else set from the profile's list. A failure leaves the button alone, yet
    // the table is still reloaded and `completion` still runs, even when the panel has gone.
    const auto followed = [shown, profile, own, artist, completion](bool success) {
        if (shown) {
            if (success && own)
                shown->communityFollowButton()->hide();
            else if (success && profile)
                shown->setFollowing(profile->isFollowingUser(artist));
            shown->reloadCommunityTableView();
        }
        if (completion)
            completion();
    };
    // Without a workspace profile there is no list to fetch; calling the handler with false keeps
    // the reload and `completion` from being skipped.
    if (profile)
        profile->fetchFollowingWithCompletion(followed);
    else
        followed(false);
}

// The bytes become a new project only once the engine has read them through.
void openDownloadedProject(VornDetailsViewController& card, const QByteArray& data)
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (data.isEmpty()) {
        client.setDelegate(nullptr);
        return;
    }
    // A file left by an earlier download must not be taken for this one.
    FileIO::deleteFileinDir(FileIO::FormFolder, downloadName);
    const QString newName = scpAppDelegate::generateNewFileName();
    const QString downloaded = FileIO::getPathInDir(FileIO::FormFolder, downloadName);
    // The engine is asked only after the bytes were written, since it reads them from the path. A
    // failed write and a file the engine rejects share the branch below.
    const bool valid = FileIO::saveDataToDir(FileIO::FormFolder, downloadName, data) &&
                       akDynamicDispatch::tryCallFunction(QStringLiteral("isValidPacketFile"), {downloaded}).toBool();
    // The card stays open here with its menu enabled again, so the user can try once more.
    if (!valid) {
        FileIO::deleteFileinDir(FileIO::FormFolder, downloadName);
        showBlockAlertView(&card, QStringLiteral("Communication Error"),
                           QStringLiteral("Download failed. Unable to open the file."), QStringLiteral("OK"));
        vornEnableLocalMenu(card);
        return;
    }
    const QString project = FileIO::getPathInDir(FileIO::FormFolder, newName);
    QFile::copy(downloaded, project);
    FileIO::deleteFileinDir(FileIO::FormFolder, downloadName);
    client.setDelegate(nullptr);
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (app)
        app->dismissAlertOverlay(QString(), 0.5);
    // The order matters: the project is loaded first, then given its parent, then saved. Saving
    // before the parent is set would write a file without it. The id goes over as text, so 4711 is
    // passed as "4711".
    if (card.launcher().loadExistingProject(scpLocalAsset(newName))) {
        akDynamicDispatch::tryCallFunction(QStringLiteral("skelParentAssetID"),
                                           {QString::number(card.cloudAsset().assetId().value_or(0))});
        // The parent belongs to the download: its file holds it, so the
        // user has nothing to save yet.
        if (app)
            app->saveDocumentAs(project);
    } else {
        // A refused load must not leave its copy in the folder, where the browser would list it as
        // a project.
        QFile::remove(project);
    }
    if (DetailsViewManagerDelegate* root = card.detailsRootDelegate())
        root->hideDetails(&card, DetailsViewController::OpenProject, {});
}

}  // namespace

VornDetailsPanel* VornDetailsViewController::makeCommunityMenu()
{
    return new CommunityDetailsMenuViewController(*this);
}

void VornDetailsViewController::prepareCloudViewWithCompletion(std::function<void()> completion)
{
    // The cast gives null when the card holds another kind of panel, and the guarded pointer turns
    // null if the panel is destroyed before the answer.
    QPointer<CommunityDetailsMenuViewController> menu =
        dynamic_cast<CommunityDetailsMenuViewController*>(mChildVCForDetails.data());
    QPointer<VornDetailsViewController> self(this);
    requestCloudAsset(
        *this,
        [self, menu, completion] {
            // `completion` is run by one side only: showCommunityAsset takes it over when there is
            // a panel, else it is called here.
            if (menu)
                showCommunityAsset(*self, *menu, completion);
            else if (completion)
                completion();
        },
        completion);
}

void VornDetailsViewController::prepareMyCornerViewWithCompletion(std::function<void()> completion)
{
    // The overlay button and the menu's options do not need the fetched details, so they are set
    // before the request goes out.
    prepareOverlayButton();
    QPointer<LocalDetailsMenuViewController> menu =
        dynamic_cast<LocalDetailsMenuViewController*>(mChildVCForDetails.data());
    if (menu)
        menu->setLocalMenuOptions();
    QPointer<VornDetailsViewController> self(this);
    requestCloudAsset(
        *this,
        [self, menu, completion] {
            if (menu)
                loadLargePicture(*self, menu->myCornerFullImageView());
            // Does not wait for the large picture, which may arrive later or not at all.
            if (completion)
                completion();
        },
        completion);
}

void VornDetailsViewController::askForDownloadServer()
{
    QPointer<VornDetailsViewController> self(this);
    // The client is shared and has one delegate at a time, so the card waits its turn and makes
    // itself the delegate just before asking. The answer then returns through didGetDownloadServer
    // or getDownloadServerFailed.
    VornCommentsManager::whenClientIsFree(this, [self] {
        vxMarketplace& client = vxMarketplace::sharedInstance();
        client.setDelegate(self->marketplaceDelegate());
        client.getDownloadServer();
    });
}

void VornDetailsViewController::didGetDownloadServer(vxMarketplace&, const QVariant& answer)
{
    // Taken out as a string now, because the answer is only a reference and the download starts
    // after this callback has returned.
    const QString server = vxMarketplace::downloadServerFromResults(answer).toString();
    QPointer<VornDetailsViewController> self(this);
    // The client is idle again once this callback has returned.
    QTimer::singleShot(0, this, [self, server] {
        scpAppDelegate* app = scpAppDelegate::appDelegate();
        if (!self || !app)
            return;
        // The overlay goes up before the download starts, so progress has somewhere to show. Its
        // cancel handler first announces the cancelling, then stops the request and enables the
        // card's menu if the card is still there.
        app->showAlertOverlay(QStringLiteral("Downloading"), false, true, workspaceFrame(*app), true, [app, self] {
            app->dismissAlertOverlay(QStringLiteral("Download cancelled."), 0.5, [self] {
                vxMarketplace::sharedInstance().cancelRequest();
                if (self)
                    vornEnableLocalMenu(*self);
            });
        });
        // Begun just before the transfer; didDownloadFile ends it when the bytes have arrived.
        self->beginBackgroundNetworkTransaction();
        vxMarketplace::sharedInstance().downloadFile(self->mCloudAsset.assetId().value_or(0),
                                                     self->mCloudAsset.fileId().value_or(0), server, !signedIn());
    });
}

void VornDetailsViewController::getDownloadServerFailed(vxMarketplace&, const vxMarketplaceError& error)
{
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
    handleMarketplaceError(error);
}

void VornDetailsViewController::downloadProgress(vxMarketplace&, int percent)
{
    // Values outside 0 to 100 are dropped, not clamped, so the bar keeps its last position. A
    // percent of 45 is passed on as 0.45.
    if (percent < 0 || percent > 100)
        return;
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->updateAlertOverlayProgress(float(percent) / 100.0f);
}

void VornDetailsViewController::didDownloadFile(vxMarketplace&, const QByteArray& data)
{
    endBackgroundNetworkTransaction();
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    // The transfer is over, so cancelling is turned off before the project is opened.
    app->updateAlertOverlayCancelAvailability(false);
    QPointer<VornDetailsViewController> self(this);
    // The bytes are captured by value, since the parameter is only a reference and the opening
    // waits for the overlay. If the card has gone by then, they are discarded and no project is
    // made.
    app->dismissAlertOverlay(QStringLiteral("Opening..."), 0.2, [self, data] {
        if (self)
            openDownloadedProject(*self, data);
    });
}

void VornDetailsViewController::downloadFileFailed(vxMarketplace&, const vxMarketplaceError& error)
{
    handleMarketplaceError(error);
}
