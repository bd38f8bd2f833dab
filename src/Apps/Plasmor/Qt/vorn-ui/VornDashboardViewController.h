// VornDashboardViewController, the application's project browser.
#pragma once

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"
#include "Apps/Plasmor/Qt/scpLocalAsset.h"
#include "Apps/Plasmor/Qt/ui/PERManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornThumbnailCache.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"

#include <QList>
#include <QPixmap>
#include <QHash>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QPushButton;
class QTimer;
class VornDetailsViewController;
class VornGalleryCell;
class VornRefreshControl;
struct vxMarketplaceError;

/// The browser over the projects of the "Form" folder, newest first, and
/// (filled by the community's queries) the community's items. The gallery
/// shows the local projects while the area and its sub-area are both 0,
/// else the community's items. Pictures are kept scaled to the cell in a
/// cache by the project's file name or the picture's address; the cache
/// empties on a memory warning and whenever a project is launched from
/// here. Choosing a local project flies its card out of the cell; launching
/// is the presenter's, which dismisses the browser. While it is shown the
/// user default "DashboardStateActive" is true. Main thread only.
///
/// The community's items come page by page from the community service
/// (pages of 52, counted from 0 here and from 1 by the service): a new
/// listing clears the gallery and fetches the first page under the
/// "Loading Community Data" overlay; pulling the gallery past its end
/// fetches the next one while there is one. The header's sign-in button
/// shows the member's picture while a member is signed in.
///
/// Picking an item opens its project card: a local project's card is filled
/// before it flies out, a community or cloud item's card fetches its details
/// under the "Loading Vexling Details" overlay once it is out. The member
/// profile (the workspace's) is presented from here as a sheet and calls
/// back through VornProfileDelegate.
class VornDashboardViewController : public DashboardViewController,
                                    public ProjectLauncherDelegate,
                                    public PERClient,
                                    public VornProfileDelegate {
public:
    /// The settings key of the news site's home page (an http or https
    /// address); without one the news button says so.
    static constexpr char newsHomePageKey[] = "newsHomePage";
    static constexpr char vornCellReuseIdentifier[] = "VORN_CELL";
    static constexpr char emptyGalleryText[] = "You haven't saved any projects yet.";
    /// The named pictures of the header buttons.
    static constexpr char modelBackgroundPicture[] = "Gallery_Model_Background_180.png";
    static constexpr char createNewSymbolPicture[] = "Gallery_Header_CreateNewSymbol.png";
    static constexpr char defaultMyProjectsPicture[] = "LaunchGallery_DefaultModel_MyProjects.png";
    static constexpr char defaultCommunityPicture[] = "LaunchGallery_DefaultModel_Community.png";
    static constexpr char signedOutPicture[] = "Gallery_Icon_ProfileLoggedOut.png";
    /// The sign-in button's picture for a member whose own has not come.
    static constexpr char memberPictureStandIn[] = "NoImageFallback";
    static constexpr char readyForMarketplaceRequestsNotification[] = "readyForMarketplaceRequests";
    static constexpr char loadingCommunityText[] = "Loading Community Data";
    static constexpr char communityErrorText[] = "Error reading from Community";
    /// What an empty gallery says when its first page failed, over the
    /// retry button.
    static constexpr char communityUnreachableText[] =
        "The community could not be reached. Check your connection and try again.";
    static constexpr char communityFailedText[] = "The community could not send this list. Try again later.";
    static constexpr char retryText[] = "Try Again";
    static constexpr char noResultsText[] = "Your search did not return any results";
    static constexpr char noSharedText[] = "You haven't shared any projects yet.";
    static constexpr char noFavoritesText[] = "You haven't favorited any projects yet.";
    static constexpr char noUploadsText[] = "You haven't uploaded any projects to the Vantorel Cloud yet.";
    static constexpr char loadingDetailsText[] = "Loading Vexling Details";
    static constexpr char loadingProfileText[] = "Loading Profile Details";
    static constexpr QSize profileSheetSize{758, 514};
    static constexpr char cloudSignedOutText[] =
        "Upload your projects to the Vantorel Cloud for easy backup and access on multiple devices.";
    /// The community sub-areas of the member's own lists.
    enum { FavoriteProjects = 3, SharedProjects = 4 };

    explicit VornDashboardViewController(ProjectLauncherDelegate& presenter, QWidget* parent = nullptr);
    ~VornDashboardViewController() override;

    const QList<scpLocalAsset>& localAssets() const { return mLocalAssets; }
    QList<scpCloudAsset>& cloudAssets() { return mCloudAssets; }
    /// Community items deleted from the card in this run; never listed again.
    QList<qint64>& blackListedDeletedAssets() { return mBlackListedDeletedAssets; }
    VornThumbnailCache& cache() { return mCache; }
    /// Index from 0 of the last community page fetched.
    int page() const { return mPage; }
    bool needsPullRefresh() const { return mNeedsPullRefresh; }
    /// The search's keyword, its blanks already "+"; empty when none.
    const QString& searchTerm() const { return mSearchTerm; }
    PERManager* pullEndRefreshManager() const { return mPullEndRefreshManager.get(); }
    VornRefreshControl* refreshControl() const { return mRefreshControl; }
    /// Asks again for the first page that failed; shown only below its message.
    QPushButton* retryButton() const { return mRetryButton; }
    bool showsLocalAssets() const;
    /// A header button's picture, drawn behind its frame and title.
    void setBackgroundPicture(QAbstractButton& button, const QImage& picture);
    static QImage backgroundPicture(const QAbstractButton& button);

    /// Lists the "Form" folder again: upload copies left by an interrupted
    /// upload ("*.zlxg") are removed, and only project files are listed.
    void refreshLocalAssets() override;

    int numberOfSectionsInCollectionView(CollectionView& view) override;
    int collectionViewNumberOfItemsInSection(CollectionView& view, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView& view, const IndexPath& path) override;
    /// A new, empty card.
    DetailsViewController* getDetailsVC() override;
    /// The card shown; null when none is, or when it is no project card.
    VornDetailsViewController* vornDetailsVC() const;
    /// Whether the "Loading Vexling Details" overlay waits to show.
    bool detailsOverlayPending() const;
    /// The main-thread end of a community picture's download: cached under
    /// its address, and shown only if the cell still waits for that address.
    void communityPictureArrived(VornGalleryCell* cell, const QString& url, const QImage& picture,
                                 const std::function<void()>& put);

    // Community listings.
    /// A new listing for the current area and sub-area.
    void performQuery();
    void getPublicGalleryPage(int page, const QVariantMap& options);
    void getMyCornerGalleryPage(int page, const QVariantMap& options);
    void getSharedGalleryPage(int page, const QVariantMap& options);
    void getFavoritesGalleryPage(int page, const QVariantMap& options);
    void performPreFetchSetupForPage(int page);
    void performPostFetchTeardown(const QVariant& assets, const std::optional<vxMarketplaceError>& error, int page,
                                  qint64 totalPages);
    /// Appends the page's items that have a real picture.
    void parseAssets(const QVariant& assets, const std::optional<vxMarketplaceError>& error);
    void clearGallery();
    /// The next page of the listing shown.
    void refreshTableBottom() override;
    void scrollViewDidScroll();
    void beginRefresh();
    void endRefresh();

    // Searching.
    void searchBarSearchButtonClicked();
    void searchBarTextDidBeginEditing();
    /// A tag of a community project's card.
    void searchGallery(const QString& text);
    /// The projects of a member; the id is not needed.
    void showAssetsByMember(const QString& name, const QVariant& memberId) override;

    // Areas. `showCommunityProjects` is the call from code; the button's
    // tap is `communityButtonTapped`.
    void filterChanged() override;
    void showLocalProjects() override;
    /// Also the profile's way back to the community.
    void showCommunityProjects() override;
    void communityButtonTapped();
    void showSharedProjects() override;
    void showFavoriteProjects() override;
    void showMyCorner() override;

    /// The sign-in state on the header's buttons.
    void updateProfileHeaderButtons() override;
    /// The "Community" button's picture: the most favoured project's.
    void assignCommunityPreviewImage();
    void readyForMarketplaceRequests();

    // Launching is the presenter's.
    void startNewProject() override;
    bool loadExistingProject(const scpLocalAsset& asset) override;
    void loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy) override;
    void saveFile(std::function<void(bool saved)> saved = {}) override;
    void saveAsAction(std::function<void(bool saved)> saved = {}) override;
    void showDetailsWithCompletionBlock(std::function<void()> completion) override;
    void hideDetails(QWidget* view, int action, std::function<void()> completion) override;
    /// The workspace's profile as a sheet over the browser, behind the sign-in.
    void showProfile() override;
    void learnButtonPressed() override;
    /// Filters are the browser's own; nothing to do.
    void openGalleryWithFilter(const QVariant& filter) { (void)filter; }

    // The profile's calls.
    void dismissProfile(std::function<void()> then) override;
    /// A community project's card by its id, placed by the browser itself.
    void openAssetCard(const QVariant& assetId, const QString& artistId, std::function<void()> completion) override;
    /// The same card, turned to its comments once its details are in.
    void openAssetComments(const QVariant& assetId, const QString& artistId,
                           std::function<void()> completion) override;
    /// Already shown.
    void showDashboard(std::function<void()> completion) override
    {
        if (completion)
            completion();
    }

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void presentNewsInRect(const QRect& rect) override;

private:
    void showLocalCell(VornGalleryCell& cell, const scpLocalAsset& asset);
    void showCommunityCell(VornGalleryCell& cell, const scpCloudAsset& asset);
    void updateRecentButtonPicture();
    void startPage(int page, const QVariantMap& options, bool memberAssets, bool favorites);
    /// Shown exactly while the community listing has a further page.
    void updatePullEndLoader();
    void showEmptyGalleryText(const QString& text);
    /// An empty gallery says why a listing failed (the error's code), with the retry button.
    void showCommunityFailure(int code);
    void retryFirstPage();
    /// Runs `then` once a member is signed in; a refused sign-in runs nothing.
    void passSignInGate(std::function<void()> then);
    /// The signed-in member's picture, as the workspace's profile holds it.
    QPixmap workspaceProfileImage() const;
    void showCommunity(bool tapped);
    /// A new card in place of the one held, centred on this screen.
    VornDetailsViewController* takeNewCard();
    void placeCardById(const QVariant& assetId, const QString& artistId, std::function<void()> completion);
    /// The viewport's own drags: the pull-down refresh.
    bool handleGalleryPress(QEvent* event);

    ProjectLauncherDelegate& mPresenter;
    QList<scpLocalAsset> mLocalAssets;
    QList<scpCloudAsset> mCloudAssets;
    QList<qint64> mBlackListedDeletedAssets;
    VornThumbnailCache mCache;
    // The local projects whose pictures are being read, and the cells that
    // asked for them.
    QHash<QString, QList<QPointer<VornGalleryCell>>> mLocalPicturesWaiting;
    /// Shows "Loading Vexling Details" unless the card reports first.
    QTimer* mDetailsOverlayTimer = nullptr;
    int mPage = 0;
    bool mNeedsPullRefresh = false;
    QString mSearchTerm;
    std::unique_ptr<PERManager> mPullEndRefreshManager;
    VornRefreshControl* mRefreshControl = nullptr;
    /// The member whose projects are listed ("include_artist"); empty for other listings.
    QString mMemberListing;
    QPushButton* mRetryButton = nullptr;
    /// The request of the last listing's first page.
    std::function<void()> mFirstPageRequest;
    /// Listings begun (each clears the gallery).
    int mListings = 0;
    int mReadyToken = 0;
};
