/*
 * Runs a project card that holds either a local or a cloud asset and shows one panel at a time on
 * its right side. A state number picks the panel: setVornDetailsState builds it, and prepareSubVC
 * puts it in place directly or flips it in over the old one. The delete button and the card's mask
 * follow the state, because the picture area can be cut out to let the workspace's live view show
 * through. Slow work such as reading headers, saving and flipping ends in callbacks, most of which
 * check a QPointer to the card first. The marketplace client is shared with other screens, so the
 * card clears the client's delegate only while that delegate is still its own.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/community/scpCommunicationErrorAlert.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsCommentsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/DetailsExportMeshViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornPrintOrderPanel.h"
#include "Components/Qt/Utilities/uiBackgroundWork.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>

namespace {

constexpr int panelFlipMs = 500;

}  // namespace

VornDetailsViewController::VornDetailsViewController(ProjectLauncherDelegate& launcher, QWidget* parent)
    : scpProjectCard(parent), mLauncher(launcher),
      // The client holds its delegate shared; the card goes by its own
      // life, and takes itself off the client when it does.
      mMarketplaceDelegate(static_cast<vxMarketplaceDelegate*>(this), [](vxMarketplaceDelegate*) {})
{
    // The root also tells where the card is shown: isShownByBrowser and returnToGallery cast it to
    // the dashboard type, and the launcher set here stands for the workspace.
    setDetailsRootDelegate(&launcher);
    connect(leftSideOverlayButton(), &QPushButton::clicked, this, [this] { handleTapOnAssetImage(); });
}

// The delegate pointer has an empty deleter and does not keep the card alive, so the client must
// let go of it here or be left with a dangling pointer. If another screen has become the delegate,
// its request is left running.
VornDetailsViewController::~VornDetailsViewController()
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    if (client.delegate() == mMarketplaceDelegate) {
        client.cancelRequest();
        client.setDelegate(nullptr);
    }
}

void VornDetailsViewController::setAsset(const scpLocalAsset& asset)
{
    mAssetType = DashboardAsset::Local;
    mLocalAsset = asset;
    // The other kind is reset, so that no file name or id of an earlier asset stays behind for
    // code that reads one member directly.
    mCloudAsset = scpCloudAsset();
}

void VornDetailsViewController::setAsset(const scpCloudAsset& asset)
{
    mAssetType = DashboardAsset::Cloud;
    mCloudAsset = asset;
    mLocalAsset = scpLocalAsset();
}

// The reference is to a member of the card: it lives as long as the card, and its content changes
// with the next setAsset.
const DashboardAsset& VornDetailsViewController::asset() const
{
    if (mAssetType == DashboardAsset::Cloud)
        return mCloudAsset;
    return mLocalAsset;
}

void VornDetailsViewController::setVornDetailsState(int state, const QVariantMap& arg)
{
    // One step of history is kept, and it is overwritten on each call. Going from a menu to
    // Comments and popping leads back to the menu with Comments as the previous state, so a second
    // pop would open Comments again.
    mVornPreviousDetailsState = mVornDetailsState;
    mVornDetailsState = state;
    VornDetailsPanel* panel = nullptr;
    std::function<void()> shown;
    switch (state) {
    case BrowserLocalProjectMenu:
    case LocalProjectMenu:
    case MyCornerMenu:
        // The menu states leave early because they alone show the delete button; the other states
        // hide it.
        prepareSubVC(new LocalDetailsMenuViewController(*this));
        setDeleteButtonVisible(true);
        return;
    case CommunityMenu:
        panel = makeCommunityMenu();
        // Back from another panel the community's data may have changed.
        shown = [this] {
            if (mVornPreviousDetailsState > 0)
                prepareCloudViewWithCompletion({});
        };
        break;
    case UploadForm:
        panel = makeUploadForm();
        break;
    case MeshExport:
        panel = new DetailsExportMeshViewController(*this);
        break;
    case Comments:
        panel = new DetailsCommentsViewController(*this);
        break;
    case PrintOrder: {
        // A new panel every time, opening on the page after the one given.
        auto* print = new VornPrintOrderPanel(*this, arg.value(QStringLiteral("zuvorodaIntroPage")).toUInt());
        setDeleteButtonVisible(false);
        prepareSubVC(print);
        print->printPanel().zuvorodaIntroNextTapped();
        return;
    }
    // An unknown state is still recorded, but the panel on show stays as it is.
    default:
        setDeleteButtonVisible(false);
        return;
    }
    setDeleteButtonVisible(false);
    // A state whose panel cannot be made shows none.
    if (panel)
        prepareSubVC(panel, std::move(shown));
    else
        removeDetailsSubviewController();
}

void VornDetailsViewController::prepareSubVC(VornDetailsPanel* panel, std::function<void()> completion)
{
    // The first panel has nothing to flip from and appears at once. Later ones flip, from the left
    // for the two local project menus and from the right for the rest.
    if (!mChildVCForDetails) {
        presentNewSubVC(panel, std::move(completion));
        return;
    }
    const bool local = mVornDetailsState == BrowserLocalProjectMenu || mVornDetailsState == LocalProjectMenu;
    performSubVCTransitionTo(panel,
                             local ? DashboardAnimation::Transition::FlipFromLeft
                                   : DashboardAnimation::Transition::FlipFromRight,
                             std::move(completion));
}

void VornDetailsViewController::presentNewSubVC(VornDetailsPanel* panel, std::function<void()> completion)
{
    panel->setParent(rightSideContainerView());
    panel->move(0, 0);
    // Qt hides a widget when its parent changes, so the panel has to be shown after setParent.
    panel->show();
    mChildVCForDetails = panel;
    if (completion)
        completion();
}

void VornDetailsViewController::performSubVCTransitionTo(VornDetailsPanel* panel,
                                                         DashboardAnimation::Transition transition,
                                                         std::function<void()> completion)
{
    QPointer<VornDetailsPanel> old = mChildVCForDetails;
    panel->move(0, 0);
    // Until the flip ends, mChildVCForDetails still names the old panel, and code that asks for
    // the current panel during those 500 ms gets that one. The completion runs after the switch
    // and so finds the new panel.
    DashboardAnimation::transition(this, old, panel, transition, panelFlipMs,
                                   [this, old, next = QPointer<VornDetailsPanel>(panel),
                                    completion = std::move(completion)] {
                                       if (old)
                                           old->deleteLater();
                                       mChildVCForDetails = next;
                                       if (completion)
                                           completion();
                                   });
}

void VornDetailsViewController::removeDetailsSubviewController()
{
    if (!mChildVCForDetails)
        return;
    mChildVCForDetails->hide();
    // The panel leaves the card at once while its deletion waits for the event loop, so this may
    // be called from one of the panel's own handlers.
    mChildVCForDetails->setParent(nullptr);
    mChildVCForDetails->deleteLater();
    mChildVCForDetails = nullptr;
}

void VornDetailsViewController::popSubVC()
{
    // No arguments are passed on, so a print order reached this way starts from page 0.
    setVornDetailsState(mVornPreviousDetailsState);
}

bool VornDetailsViewController::isShownByBrowser() const
{
    return dynamic_cast<DashboardViewController*>(detailsRootDelegate());
}

QRect VornDetailsViewController::pictureFrame() const
{
    // In the card's own coordinates, as setMask and the delete button's geometry need it, whatever
    // widgets lie between the picture and the card.
    return QRect(leftSideImageView()->mapTo(this, QPoint()), leftSideImageView()->size());
}

void VornDetailsViewController::setPictureShowsThrough(bool through)
{
    mPictureShowsThrough = through;
    updatePictureMask();
}

void VornDetailsViewController::setDeleteButtonVisible(bool visible)
{
    // There is no button until prepareOverlayButton has made one. The mask is worked out again
    // afterwards because a visible button keeps its square out of the hole.
    if (!mDeleteButton)
        return;
    mDeleteButton->setVisible(visible);
    updatePictureMask();
}

void VornDetailsViewController::updatePictureMask()
{
    if (!mPictureShowsThrough) {
        clearMask();
        return;
    }
    // The hole is the picture less the button. For a 300 by 400 picture with the 44 by 44 button
    // inside it, all but that square is cut out of the card, and clicks there go to what lies
    // beneath.
    QRegion through(pictureFrame());
    // isHidden looks at the button's own setting. isVisible would also be false while the card
    // itself is not on screen, and the button would then be cut away.
    if (mDeleteButton && !mDeleteButton->isHidden())
        through -= mDeleteButton->geometry();
    setMask(QRegion(rect()) - through);
}

void VornDetailsViewController::handleTapOnAssetImage()
{
    // From the workspace's menu, or a panel opened straight from it, a tap on the picture closes
    // the card. In the browser's menus it opens the model through the current panel instead.
    if (mVornDetailsState == LocalProjectMenu || mVornPreviousDetailsState == LocalProjectMenu) {
        if (DetailsViewManagerDelegate* root = detailsRootDelegate())
            root->hideDetails(this, CardClose, {});
        return;
    }
    const bool opens = mVornDetailsState == BrowserLocalProjectMenu || mVornDetailsState == CommunityMenu ||
                       mVornDetailsState == MyCornerMenu;
    if (opens && mChildVCForDetails)
        mChildVCForDetails->editModel();
}

void VornDetailsViewController::prepareLocalViewWithCompletion(std::function<void()> completion)
{
    const QString path = FileIO::getPathInDir(FileIO::FormFolder, mLocalAsset.filename());
    auto header = std::make_shared<akAppDelegate::ProjectHeader>();
    QPointer<VornDetailsViewController> self(this);
    // The worker gets only the path and the shared header and never touches the card. The second
    // function fills in widgets, which Qt allows only on the GUI thread, and if the card has gone
    // by then the completion is not called.
    uiRunOffMainThread([path, header] { *header = akAppDelegate::readProjectHeader(path); },
                       [self, header, completion = std::move(completion)] {
                           if (!self)
                               return;
                           self->mLocalPreview = header->preview;
                           self->mLocalMetadata = header->metadata;
                           // Over the workspace its live view covers the picture.
                           self->leftSideImageView()->setPixmap(QPixmap::fromImage(self->mLocalPreview));
                           // Replaces an earlier button, so loading again does not leave two on
                           // the card.
                           self->prepareOverlayButton();
                           // The menu may have been built before the header was read, so its
                           // options and rows are made again from the new data.
                           if (auto* menu =
                                   dynamic_cast<LocalDetailsMenuViewController*>(self->mChildVCForDetails.data())) {
                               menu->setLocalMenuOptions();
                               menu->localTableView()->reloadData();
                           }
                           if (completion)
                               completion();
                       });
}

// The browser takes over from the workspace: a picture of the card with the
// document rendered into its picture frame stands in the window while the
// card goes, and the browser takes that picture into its gallery.
void VornDetailsViewController::returnToGallery(bool save)
{
    DetailsViewManagerDelegate* root = detailsRootDelegate();
    // Only the workspace can hand over to the browser; a card already shown by the browser has
    // nowhere to return to.
    if (!root || dynamic_cast<DashboardViewController*>(root))
        return;
    if (!save) {
        leaveForGallery(*root, false);
        return;
    }
    QPointer<VornDetailsViewController> self(this);
    // The save reports back later, and the card leaves only then, if it still exists.
    mLauncher.saveFile([self, root](bool) {
        if (self)
            self->leaveForGallery(*root, true);
    });
}

void VornDetailsViewController::leaveForGallery(DetailsViewManagerDelegate& root, bool saved)
{
    // The workspace's view shows the document in the picture frame already:
    // its frame as it stands, not drawn anew.
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    const QImage rendered = app && app->mainVC() ? app->mainVC()->glView()->grabFramebuffer() : QImage();
    // Taken before showDashboard, while the card still stands as the user sees it.
    const QPixmap cardPicture = cardContainerView()->grab();

    // A child of the window and not of the card, so it stays on screen when the card is hidden.
    auto* transitionView = new QWidget(window());
    transitionView->setGeometry(0, 0, 768, 1024);
    auto* cardView = new QWidget(transitionView);
    cardView->setGeometry(geometry());
    auto* cardImage = new QLabel(cardView);
    cardImage->setPixmap(cardPicture);
    // The label is sized in logical units: at a pixel ratio of 2, a picture of 1000 by 600 pixels
    // gets a label of 500 by 300.
    cardImage->setGeometry(QRect(cardContainerView()->pos() + QPoint(1, 1), cardPicture.deviceIndependentSize().toSize()));
    auto* renderedImage = new QLabel(cardImage);
    renderedImage->setPixmap(QPixmap::fromImage(rendered));
    // The grabbed frame is counted in device pixels, so it is scaled to fill the picture frame.
    renderedImage->setScaledContents(true);
    renderedImage->setGeometry(QRect(QPoint(), pictureFrame().size()));
    transitionView->show();
    transitionView->raise();

    QPointer<VornDetailsViewController> self(this);
    QPointer<QWidget> shown(transitionView);
    const int action = saved ? ReturnToBrowserSaving : ReturnToBrowserWithoutSaving;
    // The order matters: the dashboard appears, then the card goes while the picture stands in for
    // it, then the picture is handed over with the save action. The card takes the browser's menu
    // state last, when it is out of sight.
    mLauncher.showDashboard([self, root = &root, shown, action] {
        if (!self)
            return;
        root->hideDetails(self, CardClose, [self, root, shown, action] {
            root->hideDetails(shown, action, [self] {
                if (self)
                    self->setVornDetailsState(BrowserLocalProjectMenu);
            });
        });
    });
}

// Quitting stands for the platform ending the background time.
void VornDetailsViewController::beginBackgroundNetworkTransaction()
{
    static unsigned lastTask = 0;
    // Numbers start at 1, which leaves 0 to mean that no transaction is open.
    mBackgroundNetworkTask = ++lastTask;
    // The unique connection keeps a second begin without an end from calling the slot twice on
    // quitting.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VornDetailsViewController::endBackgroundNetworkTransaction,
            Qt::UniqueConnection);
}

void VornDetailsViewController::endBackgroundNetworkTransaction()
{
    disconnect(qApp, &QCoreApplication::aboutToQuit, this, &VornDetailsViewController::endBackgroundNetworkTransaction);
    mBackgroundNetworkTask = 0;
    // Ending also cancels whatever request the shared client has running, so this belongs after
    // the last request of a transaction.
    vxMarketplace::sharedInstance().cancelRequest();
}

void VornDetailsViewController::handleMarketplaceError(const vxMarketplaceError& /*error*/)
{
    QPointer<VornDetailsViewController> self(this);
    // Runs once the overlay has gone, or at once if there is no application delegate. The card may
    // be destroyed in between, so it is checked again.
    const auto alert = [self] {
        if (!self)
            return;
        scpCommunicationErrorAlert::show(self);
        // Another screen's request may run by now; it keeps its delegate.
        vxMarketplace& client = vxMarketplace::sharedInstance();
        if (client.delegate() == self->mMarketplaceDelegate)
            client.setDelegate(nullptr);
    };
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0, alert);
    else
        alert();
    // The menu's table takes input again right away, without waiting for the alert to be answered.
    if (auto* menu = dynamic_cast<LocalDetailsMenuViewController*>(mChildVCForDetails.data()))
        menu->localTableView()->setEnabled(true);
}

// Leaving the screen, not the window going to the background.
void VornDetailsViewController::hideEvent(QHideEvent* event)
{
    // Spontaneous hide events come from the window system, for instance when the window is
    // minimised, and leave a running request alone. A hide made by the program cancels it.
    if (!event->spontaneous())
        vxMarketplace::sharedInstance().cancelRequest();
    scpProjectCard::hideEvent(event);
}
