// The browser's project card, the member profile and the launches.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Components/Qt/MarketPlace/vxMarketplace.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Components/Qt/ZelkDashboard/GalleryCell.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// A card whose details arrive within this time stops the timer first and shows no overlay at all.
constexpr int detailsOverlayDelayMilliseconds = 400;
constexpr double detailsOverlayDismissSeconds = 0.3;
constexpr int profileDelayMilliseconds = 100;
constexpr int profileFadeMilliseconds = 250;
constexpr int closeMilliseconds = 500;

// Gives the view's rectangle in the coordinates of its top-level window, which is how both overlay
// calls pass their frame. A view at (10, 20) inside a panel at (100, 50) of the window gives a top
// left corner of (110, 70).
QRect frameInWindow(const QWidget& view)
{
    return QRect(view.mapTo(view.window(), QPoint()), view.size());
}

// Null while there is no application delegate or no main view controller, so each caller tests the
// result before using it.
ProfileViewController* workspaceProfileOf(const scpAppDelegate* app)
{
    return app && app->mainVC() ? app->mainVC()->profileViewController() : nullptr;
}

void dismissOverlayAtOnce()
{
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
}

}  // namespace

// takeNewCard casts this result statically to VornDetailsViewController, so a change of the type
// made here must be carried over to that cast.
DetailsViewController* VornDashboardViewController::getDetailsVC()
{
    return new VornDetailsViewController(*this);
}

// Null when no card is set or when the base holds a card of another type; callers have to test it.
VornDetailsViewController* VornDashboardViewController::vornDetailsVC() const
{
    return dynamic_cast<VornDetailsViewController*>(detailsVC());
}

// True only while the delay runs. A single-shot timer is already inactive when its timeout fires,
// so this is false again once the overlay has been asked for.
bool VornDashboardViewController::detailsOverlayPending() const
{
    return mDetailsOverlayTimer && mDetailsOverlayTimer->isActive();
}

// Replaces the base's card with a fresh one of the browser's size. An old card that has a parent
// is left alone, as Qt deletes it with that parent; one without a parent has nobody else to delete
// it.
VornDetailsViewController* VornDashboardViewController::takeNewCard()
{
    // A card between its flights stands in no view and is ours to drop.
    if (DetailsViewController* old = detailsVC(); old && !old->parentWidget())
        delete old;
    auto* card = static_cast<VornDetailsViewController*>(getDetailsVC());
    setDetailsVC(card);
    card->setGeometry(rect());
    return card;
}

// Fills a new card from the chosen item, then lets the base carry on. Both cloud listings go on at
// once and load their details in showDetailsWithCompletionBlock, while a device project is
// prepared first and goes on from its completion.
void VornDashboardViewController::collectionViewDidSelectItemAtIndexPath(CollectionView& view, const IndexPath& path)
{
    projectsSearchBar()->clearFocus();
    const bool local = showsLocalAssets();
    // Checked against the list on show before the old card is dropped: with five projects, items 0
    // to 4 pass and item 5 changes nothing.
    if (path.item < 0 || path.item >= (local ? mLocalAssets.size() : mCloudAssets.size()))
        return;
    VornDetailsViewController* card = takeNewCard();
    if (dashboardArea() == CommunityArea) {
        dismissOverlayAtOnce();
        card->setAsset(mCloudAssets.at(path.item));
        card->setVornDetailsState(scpProjectCard::CommunityMenu);
        DashboardViewController::collectionViewDidSelectItemAtIndexPath(view, path);
        return;
    }
    if (!local) {
        card->setAsset(mCloudAssets.at(path.item));
        card->setVornDetailsState(scpProjectCard::MyCornerMenu);
        DashboardViewController::collectionViewDidSelectItemAtIndexPath(view, path);
        return;
    }
    // refreshLocalAssets clears and rebuilds mLocalAssets, so this reference is used only here and
    // is not carried into the completion below.
    const scpLocalAsset& asset = mLocalAssets.at(path.item);
    card->setAsset(asset);
    card->setVornDetailsState(scpProjectCard::BrowserLocalProjectMenu);
    // The preparation can end after the browser or this card is gone, for instance when a further
    // selection has replaced the card; the completion then stops without a flight.
    QPointer<VornDashboardViewController> self(this);
    QPointer<VornDetailsViewController> prepared(card);
    // The card flies out once filled; its picture is the thumbnail's middle.
    card->prepareLocalViewWithCompletion([self, prepared, path] {
        if (!self || !prepared)
            return;
        if (const QImage& thumbnail = prepared->localPreview(); !thumbnail.isNull())
            prepared->leftSideImageView()->setPixmap(QPixmap::fromImage(vornCardLeftPicture(thumbnail)));
        // The qualified name calls the base's method. An unqualified call would come back to this
        // override, which would make another card and prepare it again.
        self->DashboardViewController::collectionViewDidSelectItemAtIndexPath(*self->projectsCollectionView(), path);
    });
}

// The base gets an empty completion because the caller's is due only when the details are in: it
// travels inside prepared to the dismissal of the overlay.
void VornDashboardViewController::showDetailsWithCompletionBlock(std::function<void()> completion)
{
    DashboardViewController::showDetailsWithCompletionBlock({});
    const bool community = dashboardArea() == CommunityArea;
    // Private cloud projects share LocalArea with the device's own, so the sub-area has to be
    // asked too. For device projects both flags stay false.
    const bool cloud = dashboardArea() == LocalArea && dashboardLocalSubArea() == PrivateCloudProjects;
    VornDetailsViewController* card = vornDetailsVC();
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    // A local project's card was filled before it flew out.
    if (!card || !app || !(community || cloud))
        return;
    QPointer<VornDetailsViewController> shown(card);
    // One timer serves all cards. It is made on first need as a child of this screen and is
    // deleted with it.
    if (!mDetailsOverlayTimer) {
        mDetailsOverlayTimer = new QTimer(this);
        mDetailsOverlayTimer->setSingleShot(true);
    }
    // Drops the connection that holds the previous card. Without this each opening would add a
    // handler, and the third card's timeout would run three of them.
    mDetailsOverlayTimer->disconnect();
    connect(mDetailsOverlayTimer, &QTimer::timeout, this, [shown, app] {
        if (shown)
            app->showAlertOverlay(QLatin1String(loadingDetailsText), true, false,
                                  frameInWindow(*shown->cardContainerView()), true);
    });
    // Started before the preparation, so that a completion that comes at once finds a running
    // timer to stop. Started afterwards, the overlay would come up over a card that is already
    // filled.
    mDetailsOverlayTimer->start(detailsOverlayDelayMilliseconds);
    QPointer<QTimer> pending(mDetailsOverlayTimer);
    auto prepared = [pending, app, completion = std::move(completion)] {
        // A card that reports before the overlay is up needs none.
        if (pending)
            pending->stop();
        // The completion is handed to the dismissal and not called here, and this also happens
        // when the overlay never came up.
        app->dismissAlertOverlay(QString(), detailsOverlayDismissSeconds, completion);
    };
    if (community)
        card->prepareCloudViewWithCompletion(std::move(prepared));
    else
        card->prepareMyCornerViewWithCompletion(std::move(prepared));
}

// Lets the base close first and then picks this screen's own ending: none, a flip into a copy of
// the first cell, or a fade. Flip and fade both end in removeCard, which drops the view and calls
// finish.
void VornDashboardViewController::hideDetails(QWidget* view, int action, std::function<void()> completion)
{
    dismissOverlayAtOnce();
    // A timer left running could still put the overlay up for a card that is on its way out.
    if (mDetailsOverlayTimer)
        mDetailsOverlayTimer->stop();
    QPointer<scpProjectCard> card = dynamic_cast<scpProjectCard*>(view);
    // The base's close and this screen's own may both end: the caller hears once.
    auto finished = std::make_shared<bool>(false);
    // Copies of this closure go to the base and into removeCard, and all share the flag through
    // the pointer. A bool captured by value would be copied along, and each copy could call the
    // completion once.
    auto finish = [card, finished, completion = std::move(completion)] {
        if (*finished)
            return;
        *finished = true;
        if (card)
            card->removeDetailsSubviewController();
        if (completion)
            completion();
    };
    DashboardViewController::hideDetails(view, action, finish);

    // With no cell here even a saving return takes the fade at the end.
    CollectionViewCell* newest = projectsCollectionView()->cellForItemAtIndexPath({0, 0});
    const bool returning = action == DetailsViewController::ReturnToBrowserSaving ||
                           action == DetailsViewController::ReturnToBrowserWithoutSaving;
    // The workspace's card comes back as a stand-in view holding its picture.
    QWidget* container = card ? card->cardContainerView()
                              : (view ? view->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr);
    // When the first cell exists and the action is not a return, the base's close is the only one.
    // Without that cell the fade runs for other actions as well.
    if (!container || (newest && !returning))
        return;
    QPointer<QWidget> cardView(view);
    // The view may have been deleted by the time the animation ends; finish is called all the
    // same, so the caller still hears.
    auto removeCard = [cardView, container = QPointer<QWidget>(container), finish] {
        if (cardView) {
            // Back in its card, which the transition took it out of.
            if (container)
                container->setParent(cardView);
            cardView->hide();
            cardView->deleteLater();
        }
        finish();
    };
    if (action == DetailsViewController::ReturnToBrowserSaving && newest) {
        // Into a copy of the newest project's cell.
        auto* cell = new GalleryCell(QRect(view->mapFromGlobal(newest->mapToGlobal(QPoint())), newest->size()));
        if (auto* gallery = dynamic_cast<GalleryCell*>(newest))
            cell->image()->setPixmap(gallery->image()->pixmap());
        // The copy serves only for the flip and is deleted when it ends; the weak pointer covers
        // one that went earlier with its parent.
        QPointer<GalleryCell> copy(cell);
        DashboardAnimation::transition(this, container, cell, DashboardAnimation::Transition::FlipFromRight,
                                       closeMilliseconds, [copy, removeCard] {
                                           if (copy)
                                               copy->deleteLater();
                                           removeCard();
                                       });
        return;
    }
    // The card goes however its fade ends.
    uiFadeView(container, 1, 0, closeMilliseconds, [removeCard](bool) { removeCard(); });
}

// Opens a card that no cell was chosen for, so the placing in the browser is done here by hand.
void VornDashboardViewController::placeCardById(const QVariant& assetId, const QString& artistId,
                                                std::function<void()> completion)
{
    VornDetailsViewController* card = takeNewCard();
    // setParent hides a widget, so show has to follow it.
    card->setParent(this);
    // takeNewCard gave the card the browser's size, so half its own height puts its top edge at 0:
    // in a browser of 1024 x 768 the centre is (512, 384).
    DashboardAnimation::setCenter(card, QPointF(width() / 2.0, card->height() / 2.0));
    card->show();
    card->raise();
    card->setAsset(scpCloudAsset(QVariantMap{{QStringLiteral("ASSET_ID"), assetId},
                                             {QStringLiteral("ARTIST_ID"), artistId}}));
    card->setVornDetailsState(scpProjectCard::CommunityMenu);
    // Comes last because it starts the card's preparation, by which time the asset and the state
    // must be set.
    showDetailsWithCompletionBlock(std::move(completion));
}

void VornDashboardViewController::openAssetCard(const QVariant& assetId, const QString& artistId,
                                                std::function<void()> completion)
{
    placeCardById(assetId, artistId, std::move(completion));
}

// The card opens in its community state and turns to the comments only when the details are in.
// The caller's completion runs even if the browser or the card has gone by then.
void VornDashboardViewController::openAssetComments(const QVariant& assetId, const QString& artistId,
                                                    std::function<void()> completion)
{
    QPointer<VornDashboardViewController> self(this);
    placeCardById(assetId, artistId, [self, completion = std::move(completion)] {
        if (self && self->vornDetailsVC())
            self->vornDetailsVC()->setVornDetailsState(scpProjectCard::Comments);
        if (completion)
            completion();
    });
}

// The profile.

void VornDashboardViewController::passSignInGate(std::function<void()> then)
{
    ProfileViewController* profile = workspaceProfileOf(scpAppDelegate::appDelegate());
    // Without a workspace profile the gate stays shut: then is dropped uncalled.
    if (!profile)
        return;
    // Set before the sign-in starts, so that this screen is already the delegate while it runs.
    profile->setDelegate(this);
    profile->communitySignInWithCompletionBlock(std::move(then), {});
}

QPixmap VornDashboardViewController::workspaceProfileImage() const
{
    ProfileViewController* profile = workspaceProfileOf(scpAppDelegate::appDelegate());
    return profile ? profile->userImage() : QPixmap();
}

// Passes the sign-in gate, runs the base's part and posts the notification; the sheet itself
// follows after a short delay, fading in under a loading overlay.
void VornDashboardViewController::showProfile()
{
    QPointer<VornDashboardViewController> self(this);
    passSignInGate([self] {
        // Looked up again, because the sign-in may take a while and the workspace can change
        // meanwhile.
        ProfileViewController* profile = workspaceProfileOf(scpAppDelegate::appDelegate());
        if (!self || !profile)
            return;
        self->DashboardViewController::showProfile();
        akNotificationCenter::defaultCenter().post(QLatin1String(profilePresentedNotification));
        profile->setDelegate(self);
        QPointer<ProfileViewController> sheet(profile);
        // With self as its context the shot is cancelled when the browser is deleted, which is why
        // the body tests only the sheet and the application.
        QTimer::singleShot(profileDelayMilliseconds, self, [self, sheet] {
            scpAppDelegate* app = scpAppDelegate::appDelegate();
            if (!sheet || !app)
                return;
            // A sheet of its own size in the middle of the browser, in the
            // workspace that keeps it between presentations.
            QRect frame(QPoint(), profileSheetSize);
            // mapTo needs the sheet's parent to be an ancestor of the browser. A browser of 1024 x
            // 768 placed at (0, 40) in it has its centre at (511, 383), which maps to (511, 423).
            frame.moveCenter(self->mapTo(sheet->parentWidget(), self->rect().center()));
            sheet->setGeometry(frame);
            sheet->raise();
            sheet->show();
            uiFadeView(sheet, 0, 1, profileFadeMilliseconds);
            // The sheet's geometry must be set by now, since frameInWindow reads it.
            app->showAlertOverlay(QLatin1String(loadingProfileText), true, false, frameInWindow(*sheet), true);
        });
    });
}

// Calls then at once when there is no visible sheet to fade, and otherwise when the fade ends,
// even if it was cut short.
void VornDashboardViewController::dismissProfile(std::function<void()> then)
{
    ProfileViewController* profile = workspaceProfileOf(scpAppDelegate::appDelegate());
    if (!profile || profile->isHidden()) {
        if (then)
            then();
        return;
    }
    QPointer<ProfileViewController> sheet(profile);
    uiFadeView(profile, 1, 0, profileFadeMilliseconds, [sheet, then = std::move(then)](bool finished) {
        // A sheet brought back meanwhile stays.
        if (sheet && finished) {
            sheet->hide();
            uiShowFadedView(*sheet);
        }
        if (then)
            then();
    });
}

void VornDashboardViewController::learnButtonPressed()
{
    uiHelpViewController::presentHelpInController(this);
}

// Launching is the workspace's; the browser reads fresh pictures when it
// comes back.

void VornDashboardViewController::startNewProject()
{
    dismissOverlayAtOnce();
    // Pictures are kept under their file name or address, so a project saved again under the same
    // name would go on showing its old picture.
    mCache.removeAllObjects();
    mPresenter.startNewProject();
}

// The cache is emptied whatever the workspace answers; a load that fails costs only a fresh read
// of the pictures.
bool VornDashboardViewController::loadExistingProject(const scpLocalAsset& asset)
{
    mCache.removeAllObjects();
    return mPresenter.loadExistingProject(asset);
}

void VornDashboardViewController::loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy)
{
    mCache.removeAllObjects();
    mPresenter.loadProjectForSkeletonRevert(asset, copy);
}

void VornDashboardViewController::saveFile(std::function<void(bool)> saved)
{
    mPresenter.saveFile(std::move(saved));
}

void VornDashboardViewController::saveAsAction(std::function<void(bool)> saved)
{
    mPresenter.saveAsAction(std::move(saved));
}
