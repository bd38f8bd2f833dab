// The browser's community listings: queries, pages, searching, the areas
// behind the sign-in and the header's sign-in state.
#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetAssets.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetFavorites.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornRefreshControl.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiImageTransform.h"
#include "Components/Qt/Utilities/uiViewFade.h"
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Components/Qt/ZelkDashboard/SegmentedControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr double overlayDismissSeconds = 0.4;
constexpr double errorDismissSeconds = 1.0;
constexpr int loaderFinishMilliseconds = 100;
constexpr int filterBarHeight = 70;
constexpr int previewFadeMilliseconds = 1000;
constexpr QSizeF previewSize(180, 180);
constexpr QSize memberPictureSize(44, 44);
const QString userPrefix = QStringLiteral("user: ");

// Gives a term the form in which mSearchTerm and mMemberListing keep it: "red car" becomes
// "red+car".
QString plusForBlanks(QString text)
{
    return text.replace(u' ', u'+');
}

// A term's "+" stands for a blank, which is how the service reads it in a
// query. The client encodes each value whole, a "+" as "%2B", and writes a
// blank as "+": the terms go to it with their blanks.
QVariantMap withBlanks(QVariantMap options)
{
    // "red+car" goes out as "red car". The map is a copy, so the options kept for a retry still
    // hold the plus form, and keys other than these two pass unchanged.
    for (const QString& key : {QStringLiteral("keyword"), QStringLiteral("include_artist")})
        if (const auto term = options.find(key); term != options.end())
            *term = term->toString().replace(u'+', u' ');
    return options;
}

// Projects without a real picture are never listed.
bool hasRealPicture(const scpCloudAsset& asset)
{
    if (!asset.thumbnailURL() || asset.thumbnailURL()->isEmpty())
        return false;
    // A placeholder's name counts anywhere in the address, not just at its end.
    for (const char* placeholder : {"nopicture.png", "nopicture.gif", "ThumbnailGradient"})
        if (asset.thumbnailURL()->contains(QLatin1String(placeholder)))
            return false;
    return true;
}

bool memberSignedIn()
{
    return !vxMarketplace::sharedInstance().userID().isEmpty();
}

}  // namespace

// Starts the listing that the current area, sub-area and search term call for, so callers set
// those first. It resets the messages and buttons of the previous listing, then clears the gallery
// and asks for page 0. Device projects need no request, and the private cloud goes through
// showMyCorner or, for a signed-out visitor, ends in an invitation to sign in.
void VornDashboardViewController::performQuery()
{
    vxMarketplace::sharedInstance().cancelRequest();
    emptyGalleryMessage()->hide();
    emptyGalleryLogo()->hide();
    myCornerButton()->hide();
    mRetryButton->hide();
    projectsCollectionView()->setEnabled(true);

    QVariantMap options;
    if (!mSearchTerm.isEmpty()) {
        // A search always lists by date.
        options.insert(QStringLiteral("keyword"), mSearchTerm);
        // Set before the switch below, so that a search takes the Recent case whichever sub-area
        // was chosen. refreshTableBottom reads the same sub-area and so keeps the order for later
        // pages.
        setDashboardCommunitySubArea(Recent);
    }
    const QString sortKey = QStringLiteral("sort_by");
    if (dashboardArea() == CommunityArea) {
        switch (dashboardCommunitySubArea()) {
        case Popular:
            options.insert(sortKey, QStringLiteral("favorite_count"));
            break;
        case Featured:
            options.insert(QStringLiteral("display_filter"), QStringLiteral("f"));
            options.insert(sortKey, QStringLiteral("date"));
            break;
        case Recent:
            options.insert(sortKey, QStringLiteral("date"));
            break;
        case FavoriteProjects:
        case SharedProjects:
            options.insert(sortKey, QStringLiteral("date"));
            options.insert(QStringLiteral("asset_status"), QStringLiteral("public"));
            clearGallery();
            // Hidden before the request starts, because performPreFetchSetupForPage places the
            // loading overlay according to whether the filter is hidden.
            projectsSearchBar()->hide();
            projectsFilter()->hide();
            if (dashboardCommunitySubArea() == FavoriteProjects)
                getFavoritesGalleryPage(0, options);
            else
                getSharedGalleryPage(0, options);
            return;
        default:
            // The list stays as it is, and so does a pull-to-refresh's
            // spinner unless it ends here: no page will end it.
            endRefresh();
            return;
        }
        clearGallery();
        getPublicGalleryPage(0, options);
        return;
    }

    sharedButton()->setChecked(false);
    favoritesButton()->setChecked(false);
    if (dashboardLocalSubArea() == DeviceProjects) {
        // Device projects are not fetched, so the pull-to-refresh control is taken out;
        // handleGalleryPress ignores pulls while it is detached. The next first page of a fetched
        // listing attaches it again.
        mRefreshControl->detach();
        clearGallery();
        if (mLocalAssets.isEmpty())
            showEmptyGalleryText(QLatin1String(emptyGalleryText));
        return;
    }
    clearGallery();
    // The listing itself is started by showMyCorner, which also moves the sub-area to the private
    // projects.
    if (memberSignedIn()) {
        showMyCorner();
        return;
    }
    // The gallery stays disabled until another query or showMyCorner enables it again.
    projectsCollectionView()->setEnabled(false);
    showEmptyGalleryText(QLatin1String(cloudSignedOutText));
    myCornerButton()->setText(QStringLiteral("Sign In"));
    emptyGalleryLogo()->show();
    myCornerButton()->show();
}

void VornDashboardViewController::showEmptyGalleryText(const QString& text)
{
    emptyGalleryMessage()->setText(text);
    emptyGalleryMessage()->show();
}

void VornDashboardViewController::getPublicGalleryPage(int page, const QVariantMap& options)
{
    startPage(page, options, false, false);
}

void VornDashboardViewController::getMyCornerGalleryPage(int page, const QVariantMap& options)
{
    startPage(page, options, true, false);
}

void VornDashboardViewController::getSharedGalleryPage(int page, const QVariantMap& options)
{
    // Shared projects come from the same member request as My Corner. What separates them is the
    // asset_status option, "public" here and "private" there.
    startPage(page, options, true, false);
}

void VornDashboardViewController::getFavoritesGalleryPage(int page, const QVariantMap& options)
{
    startPage(page, options, false, true);
}

// The common path of the four listings: the two flags choose the request, with favorites taking
// precedence over memberAssets. Pages count from 0 in this class, so page 0 is sent as 1. The
// answer goes to performPostFetchTeardown with the page number as counted here.
void VornDashboardViewController::startPage(int page, const QVariantMap& options, bool memberAssets, bool favorites)
{
    if (page == 0) {
        mRetryButton->hide();
        // Keeps the first page's request with its options by value, so retryFirstPage can repeat
        // the same listing even if the search bar has changed. Later pages leave it alone.
        mFirstPageRequest = [this, options, memberAssets, favorites] { startPage(0, options, memberAssets, favorites); };
    }
    performPreFetchSetupForPage(page);
    // The answer may come after the controller has gone, so the completion holds a guarded pointer
    // instead of this.
    QPointer<VornDashboardViewController> self(this);
    auto completion = [self, page](const QVariant& assets, qint64 totalPages,
                                   const scpMarketplaceRequest::Error& error) {
        if (self)
            self->performPostFetchTeardown(assets, error, page, totalPages);
    };
    // The service counts its pages from 1.
    const QVariantMap sent = withBlanks(options);
    if (favorites)
        scpMarketplaceGetFavorites::getMemberFavoritesOnPage(page + 1, sent, completion)->start();
    else if (memberAssets)
        scpMarketplaceGetAssets::getMemberAssetsOnPage(page + 1, sent, completion)->start();
    else
        scpMarketplaceGetAssets::getAssetsOnPage(page + 1, sent, completion)->start();
}

void VornDashboardViewController::performPreFetchSetupForPage(int page)
{
    // A pull-to-refresh shows its own progress.
    if (page != 0 || mRefreshControl->isRefreshing())
        return;
    // Taken out and put in again for each first page, since performQuery may have detached it for
    // the device projects.
    mRefreshControl->detach();
    mRefreshControl->attachTo(*projectsCollectionView());
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app)
        return;
    const QRect underside = DashboardAnimation::frame(undersideView()).toRect();
    // The overlay leaves the arrow strip and a visible filter bar uncovered. With an underside 700
    // high at y 100, a strip of 20 and the filter shown, top is 90, so the overlay starts at y 190
    // and is 610 high.
    const int top = undersideArrowStrip()->height() + (projectsFilter()->isHidden() ? 0 : filterBarHeight);
    const QRect rect(underside.x(), underside.y() + top, underside.width(), underside.height() - top);
    // The rectangle is in this widget's coordinates; adding the widget's origin within its window
    // turns it into window coordinates.
    app->showAlertOverlay(QLatin1String(loadingCommunityText), true, false, rect.translated(mapTo(window(), QPoint())),
                          false);
}

// Ends a page's fetch, whether it succeeded or not. The spinner and overlay go first, then the new
// assets join the list, and the gallery and the loader at its end are brought up to date from it.
void VornDashboardViewController::performPostFetchTeardown(const QVariant& assets,
                                                           const std::optional<vxMarketplaceError>& error, int page,
                                                           qint64 totalPages)
{
    endRefresh();
    // Busy and a rejected session are not reported as failures: the overlay goes without words,
    // and parseAssets adds nothing.
    const bool failed =
        error && error->code != vxMarketplaceError::Busy && error->code != vxMarketplaceError::SessionRejected;
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (failed) {
        // One message at a time: the overlay's words, its spinner stopped
        // as nothing loads any more, and once it has gone the empty list's
        // reason, unless another listing has begun meanwhile.
        QPointer<AlertOverlay> overlay = app ? app->alertOverlay() : nullptr;
        // clearGallery raises mListings, so a changed count means another listing has begun. If
        // listing 7 fails and the user picks a filter before the overlay has gone, the count is 8
        // and the old reason is dropped.
        const auto sayWhy = [this, listing = mListings, code = error->code] {
            if (mListings == listing)
                showCommunityFailure(code);
        };
        if (overlay) {
            overlay->setSpinnerActive(false);
            // Waits for the overlay's destruction; with this as the context, the connection ends
            // if the controller goes first.
            connect(overlay, &QObject::destroyed, this, sayWhy);
            app->dismissAlertOverlay(QLatin1String(communityErrorText), errorDismissSeconds);
        } else {
            sayWhy();
        }
    } else if (app) {
        if (error && error->code == vxMarketplaceError::SessionRejected) {
            // The session has expired: signed out without a word.
            scpCommunitySession::forget(vxMarketplace::sharedInstance());
            // The header is drawn from the user ID, so it is updated after the session has been
            // forgotten.
            updateProfileHeaderButtons();
        }
        app->dismissAlertOverlay(QString(), overlayDismissSeconds);
    }
    // Pages count from 0: of 3 pages, 0 and 1 leave more to fetch and 2 does not. A total of 0
    // gives false as well.
    mNeedsPullRefresh = qint64(page) < totalPages - 1;
    // The order matters: the list is filled before the gallery reloads, and the loader is updated
    // after mNeedsPullRefresh has its new value.
    parseAssets(assets, error);
    projectsCollectionView()->reloadData();
    updatePullEndLoader();
    QPointer<PERManager> loader(mPullEndRefreshManager.get());
    // The loader is guarded separately because it is a different object from the controller, which
    // is the timer's context.
    QTimer::singleShot(loaderFinishMilliseconds, this, [loader] {
        if (loader)
            loader->reloadFinished();
    });
}

void VornDashboardViewController::showCommunityFailure(int code)
{
    // A later page that fails leaves the earlier ones in view, so the message and the retry button
    // appear just for an empty list.
    if (!mCloudAssets.isEmpty())
        return;
    showEmptyGalleryText(
        QLatin1String(code == vxMarketplaceError::ConnectionFailed ? communityUnreachableText : communityFailedText));
    mRetryButton->show();
}

// Repeats the kept request directly instead of calling performQuery, so the list, the sub-area and
// the search term stay as they were. startPage hides the retry button again.
void VornDashboardViewController::retryFirstPage()
{
    emptyGalleryMessage()->hide();
    // A copy: the request replaces the one kept while it runs.
    if (const std::function<void()> request = mFirstPageRequest)
        request();
}

void VornDashboardViewController::parseAssets(const QVariant& assets, const std::optional<vxMarketplaceError>& error)
{
    // After an error the list may be empty for want of an answer, which must not be reported as
    // having no projects.
    if (error)
        return;
    for (const QVariant& info : assets.toList()) {
        scpCloudAsset asset(info.toMap());
        // Filtering comes before the emptiness check below, so a first page made up of projects
        // without pictures also counts as no results.
        if (hasRealPicture(asset))
            mCloudAssets.append(asset);
    }
    // The whole list: an empty later page says nothing.
    if (!mCloudAssets.isEmpty())
        return;
    if (dashboardArea() == CommunityArea) {
        if (dashboardCommunitySubArea() == SharedProjects)
            showEmptyGalleryText(QLatin1String(noSharedText));
        else if (dashboardCommunitySubArea() == FavoriteProjects)
            showEmptyGalleryText(QLatin1String(noFavoritesText));
        else
            showBlockAlertView(this, QString(), QLatin1String(noResultsText), QStringLiteral("OK"));
    } else if (dashboardLocalSubArea() == PrivateCloudProjects) {
        showEmptyGalleryText(QLatin1String(noUploadsText));
    }
}

void VornDashboardViewController::clearGallery()
{
    // Marks the start of a new listing, which silences the failure message of an earlier one still
    // waiting for its overlay to go.
    ++mListings;
    mNeedsPullRefresh = false;
    mPullEndRefreshManager->hideRefreshView(true);
    mPage = 0;
    mCloudAssets.clear();
    // Ends a member's listing too, so that refreshTableBottom returns to the sub-area's query.
    // showAssetsByMember therefore sets the name after calling clearGallery.
    mMemberListing.clear();
    projectsCollectionView()->reloadData();
}

// Fetches the next page of the listing in view. It has no stored query to continue, apart from a
// member's name, and rebuilds the options from the search bar and the sub-area.
void VornDashboardViewController::refreshTableBottom()
{
    // clearGallery left 0 here, so the first call after it asks for page 1, which startPage sends
    // as 2.
    ++mPage;
    // A member's listing goes on as it began.
    if (!mMemberListing.isEmpty()) {
        getPublicGalleryPage(mPage, {{QStringLiteral("include_artist"), mMemberListing}});
        return;
    }
    QVariantMap options;
    if (!projectsSearchBar()->text().isEmpty())
        options.insert(QStringLiteral("keyword"), plusForBlanks(projectsSearchBar()->text()));
    if (dashboardArea() != CommunityArea)
        return;
    // The options in each case must match those performQuery uses for the first page: another
    // order or filter would append projects from a different listing, with repeats or gaps.
    const QString sortKey = QStringLiteral("sort_by");
    switch (dashboardCommunitySubArea()) {
    case Popular:
        options.insert(sortKey, QStringLiteral("favorite_count"));
        getPublicGalleryPage(mPage, options);
        break;
    case Featured:
        options.insert(QStringLiteral("display_filter"), QStringLiteral("f"));
        options.insert(sortKey, QStringLiteral("date"));
        getPublicGalleryPage(mPage, options);
        break;
    case Recent:
        options.insert(sortKey, QStringLiteral("date"));
        getPublicGalleryPage(mPage, options);
        break;
    case FavoriteProjects:
        options.insert(sortKey, QStringLiteral("date"));
        getFavoritesGalleryPage(mPage, options);
        break;
    case SharedProjects:
        options.insert(sortKey, QStringLiteral("date"));
        options.insert(QStringLiteral("asset_status"), QStringLiteral("public"));
        getSharedGalleryPage(mPage, options);
        break;
    default:
        break;
    }
}

void VornDashboardViewController::updatePullEndLoader()
{
    // The loader shows while the community area has a further page; in the local area it stays
    // hidden.
    mPullEndRefreshManager->hideRefreshView(dashboardArea() != CommunityArea || !mNeedsPullRefresh);
}

void VornDashboardViewController::scrollViewDidScroll()
{
    projectsSearchBar()->clearFocus();
    updatePullEndLoader();
    mPullEndRefreshManager->tableViewScrolled();
}

void VornDashboardViewController::beginRefresh()
{
    mRefreshControl->setTitle(QString(), VornFontManager::sharedInstance().returnFontForElement(12));
    // Must precede performQuery: performPreFetchSetupForPage sees the control refreshing and
    // leaves out the loading overlay, so that one progress display is shown.
    mRefreshControl->beginRefreshing();
    performQuery();
}

void VornDashboardViewController::endRefresh()
{
    if (mRefreshControl->isRefreshing())
        mRefreshControl->endRefreshing();
}

// A release of the gallery pulled down past its top by the control's
// height asks for a refresh, while the control stands in the gallery.
bool VornDashboardViewController::handleGalleryPress(QEvent* event)
{
    // The offset is negative while the gallery is pulled down. With a control height of 60, a
    // release at -60 or -75 refreshes and one at -40 does not. A refresh already running is not
    // started again.
    if (event->type() == QEvent::MouseButtonRelease && mRefreshControl->isAttached() &&
        !mRefreshControl->isRefreshing() &&
        mPullEndRefreshManager->contentOffset() <= -VornRefreshControl::controlHeight && mRefreshControl->valueChanged)
        mRefreshControl->valueChanged();
    // The event is reported as unhandled, so the gallery still gets the release.
    return false;
}

// Searching.

void VornDashboardViewController::searchBarSearchButtonClicked()
{
    if (!projectsSearchBar()->text().isEmpty())
        mSearchTerm = plusForBlanks(projectsSearchBar()->text());
    // No segment stays selected, as the results belong to the search and not to a filter.
    projectsFilter()->setSelectedSegmentIndex(-1);
    performQuery();
    projectsSearchBar()->clearFocus();
}

void VornDashboardViewController::searchBarTextDidBeginEditing()
{
    // A member's listing is no search text to edit.
    if (projectsSearchBar()->text().contains(QLatin1String("user:")))
        projectsSearchBar()->clear();
}

void VornDashboardViewController::searchGallery(const QString& text)
{
    // Both forms are needed: performQuery takes the first page's keyword from mSearchTerm, while
    // refreshTableBottom takes that of later pages from the bar.
    projectsSearchBar()->setText(text);
    mSearchTerm = plusForBlanks(text);
    performQuery();
}

void VornDashboardViewController::showAssetsByMember(const QString& name, const QVariant&)
{
    // The base class's version is called by name because this class's own would start a query for
    // the public list.
    DashboardViewController::showCommunityProjects();
    projectsFilter()->setSelectedSegmentIndex(-1);
    // The prefix marks the text as a member's listing; searchBarTextDidBeginEditing looks for it
    // and empties the bar when the user starts typing.
    projectsSearchBar()->setText(userPrefix + name);
    clearGallery();
    mMemberListing = plusForBlanks(name);
    getPublicGalleryPage(0, {{QStringLiteral("include_artist"), mMemberListing}});
}

// Areas.

void VornDashboardViewController::filterChanged()
{
    // A term left over would make performQuery switch to Recent in place of the filter just
    // chosen.
    mSearchTerm.clear();
    projectsSearchBar()->clear();
    DashboardViewController::filterChanged();
    performQuery();
}

void VornDashboardViewController::showLocalProjects()
{
    // The loading overlay of a community listing has no place over the local projects, so it is
    // dismissed with a time of 0.
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
    mSearchTerm.clear();
    projectsSearchBar()->clearFocus();
    DashboardViewController::showLocalProjects();
    performQuery();
    projectsSearchBar()->clear();
    if (mLocalAssets.isEmpty())
        showEmptyGalleryText(QLatin1String(emptyGalleryText));
}

void VornDashboardViewController::showCommunityProjects()
{
    showCommunity(false);
}

void VornDashboardViewController::communityButtonTapped()
{
    showCommunity(true);
}

// Opens the community area with the Popular list. A tap does so even when the area is already
// open, while a call from code first tries to keep the list in view.
void VornDashboardViewController::showCommunity(bool tapped)
{
    mSearchTerm.clear();
    projectsSearchBar()->clearFocus();
    if (!tapped && dashboardArea() == CommunityArea) {
        const int subArea = dashboardCommunitySubArea();
        // The member's own lists stay as they are while the member is signed
        // in, and give way to the public list after a sign-out; a public list
        // only takes its layout.
        const bool membersList = subArea == FavoriteProjects || subArea == SharedProjects;
        if (membersList && memberSignedIn())
            return;
        // NoCommunityQuery means there is no list worth keeping, so that case goes on to load
        // Popular.
        if (!membersList && subArea != NoCommunityQuery) {
            DashboardViewController::showCommunityProjects();
            return;
        }
    }
    DashboardViewController::showCommunityProjects();
    projectsSearchBar()->clear();
    // Set before performQuery, which chooses its request by the sub-area.
    setDashboardCommunitySubArea(Popular);
    if (collectionExpanded() == Expanded)
        showFilters(dashboardArea());
    performQuery();
}

void VornDashboardViewController::showSharedProjects()
{
    QPointer<VornDashboardViewController> self(this);
    // The rest runs when the gate lets it through, possibly after the controller has gone, hence
    // the guarded pointer.
    passSignInGate([self] {
        if (!self)
            return;
        self->setDashboardCommunitySubArea(SharedProjects);
        // Naming the base class avoids this override, which would pass the gate once more and
        // never reach the query.
        self->DashboardViewController::showSharedProjects();
        self->performQuery();
    });
}

void VornDashboardViewController::showFavoriteProjects()
{
    QPointer<VornDashboardViewController> self(this);
    passSignInGate([self] {
        if (!self)
            return;
        // performQuery and refreshTableBottom both choose the favourites request by this value, so
        // it is set before the query starts.
        self->setDashboardCommunitySubArea(FavoriteProjects);
        self->DashboardViewController::showFavoriteProjects();
        self->performQuery();
    });
}

// Lists the member's private projects. It asks for the page itself, because performQuery calls
// this method for a signed-in member and calling it back would go round in a circle.
void VornDashboardViewController::showMyCorner()
{
    QPointer<VornDashboardViewController> self(this);
    passSignInGate([self] {
        if (!self)
            return;
        self->DashboardViewController::showMyCorner();
        // parseAssets goes by this sub-area when it explains an empty list as having no uploads.
        self->setDashboardLocalSubArea(PrivateCloudProjects);
        // Undoes what performQuery sets up for a signed-out visitor: the disabled gallery, the
        // message, the logo and the sign-in button.
        self->projectsCollectionView()->setEnabled(true);
        self->emptyGalleryMessage()->hide();
        self->emptyGalleryLogo()->hide();
        self->myCornerButton()->hide();
        // Every way here has cleared the list already.
        self->getMyCornerGalleryPage(0, {{QStringLiteral("sort_by"), QStringLiteral("date")},
                                         {QStringLiteral("asset_status"), QStringLiteral("private")}});
    });
}

// Sign-in state.

void VornDashboardViewController::updateProfileHeaderButtons()
{
    if (memberSignedIn()) {
        // Until the member's picture has come, or for a member without one,
        // the stand-in still says who is signed in.
        QPixmap member = workspaceProfileImage();
        if (member.isNull())
            member = QPixmap::fromImage(vornCommunityPicture(QLatin1String(memberPictureStandIn)));
        signInButton()->setIcon(QIcon(member.scaled(memberPictureSize)));
        signInButton()->setIconSize(memberPictureSize);
        return;
    }
    signInButton()->setIcon(QIcon(QPixmap::fromImage(vornDashboardPicture(QLatin1String(signedOutPicture)))));
    signInButton()->setIconSize(memberPictureSize);
    // Signed out, no button of a member's area may look selected.
    for (QToolButton* button : {sharedButton(), newsButton(), favoritesButton(), signInButton()})
        button->setChecked(false);
}

// Puts the picture of the project with the most favourites on the community button. It takes two
// steps, a listing of one project and then its picture, and if either brings nothing usable the
// button keeps the picture it has.
void VornDashboardViewController::assignCommunityPreviewImage()
{
    QPointer<VornDashboardViewController> self(this);
    const QVariantMap options{{QStringLiteral("sort_by"), QStringLiteral("favorite_count")},
                              {QStringLiteral("page_size"), QStringLiteral("1")},
                              {QStringLiteral("thumbnail_size"), QStringLiteral("thumb_256")}};
    // Page number 0: the one request not counted from 1.
    scpMarketplaceGetAssets::getAssetsOnPage(0, options, [self](const QVariant& assets, qint64,
                                                                const scpMarketplaceRequest::Error& error) {
        const QVariantList list = assets.toList();
        scpAppDelegate* app = scpAppDelegate::appDelegate();
        // The controller is checked again here and once more when the picture arrives, since it
        // may go during either wait.
        if (!self || error || list.isEmpty() || !app)
            return;
        const QString url = scpCloudAsset(list.front().toMap()).thumbnailURL().value_or(QString());
        if (url.isEmpty() || url.endsWith(QLatin1String("nopicture.png")) ||
            url.endsWith(QLatin1String("nopicture.gif")))
            return;
        app->getImageAsynchronouslyFromURL(
            url, nullptr,
            [](const QImage& picture) { return uiImageTransform::imageByScalingProportionallyToSize(picture, previewSize); },
            [self](const QImage& picture, const std::function<void()>&) {
                if (!self)
                    return;
                QToolButton* button = self->communityButton();
                // The old picture fades out over the new one.
                auto* old = new QLabel(button);
                // Grabbed before the new background is set and while the label is still hidden, so
                // it holds just the button's old look.
                old->setPixmap(button->grab());
                old->setGeometry(button->rect());
                old->show();
                self->setBackgroundPicture(*button, picture);
                uiFadeView(old, 1, 0, previewFadeMilliseconds, [old = QPointer(old)](bool) {
                    // The label is a child of the button and may have been deleted with it before
                    // the fade ends.
                    if (old)
                        old->deleteLater();
                });
            },
            {}, scpPictureBox{previewSize});
    })->start();
}

void VornDashboardViewController::readyForMarketplaceRequests()
{
    // The preview comes in later through its callbacks, so the header's buttons are updated
    // without waiting for it.
    assignCommunityPreviewImage();
    updateProfileHeaderButtons();
}
