// DashboardViewController, the project browser's generic screen.
#pragma once

#include "Components/Qt/ZelkDashboard/CollectionView.h"
#include "Components/Qt/ZelkDashboard/DashboardUICollectionViewFlowLayout.h"
#include "Components/Qt/ZelkDashboard/DetailsViewController.h"
// The flying cell is held by a guarded pointer, which needs the whole class.
#include "Components/Qt/ZelkDashboard/GalleryCell.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ComponentStyleDelegate;
class QLabel;
class QLineEdit;
class QPainterPath;
class QToolButton;
class SegmentedControl;

/// The browser on which the application opens: three header buttons
/// ("Create New", "My Projects", "Community"), a gallery, a section arrow
/// under the chosen header button, a filter and a search bar, and the
/// community-only buttons. It owns the compact start layout and the
/// expanded gallery layout with the moves between them, the header shift
/// between the local and the community area, the filters, and the project
/// card's flight out of a gallery cell and back.
///
/// Where the projects come from is the subclass's: it overrides the hooks
/// (the data source's operations, the refreshes, the card, the launches)
/// and calls the base where the base does something. The views are built
/// by `loadViewIfNeeded` (first shown, or asked), after which the subclass's
/// `viewDidLoad` adds its own; set the component style delegate before.
/// Laid out in points of a 768 by 1024 screen. Main thread only.
class DashboardViewController : public QWidget,
                                public CollectionViewDataSource,
                                public CollectionViewDelegate,
                                public DetailsViewManagerDelegate {
public:
    static constexpr char cellReuseIdentifier[] = "DASHBOARD_CELL";
    static constexpr char dashboardStateActiveKey[] = "DashboardStateActive";
    static constexpr char newsPresentedNotification[] = "OnlineNewsViewPresented";
    static constexpr char newsDismissedNotification[] = "OnlineNewsViewDismissed";
    static constexpr char profilePresentedNotification[] = "ProfileViewPresented";
    static constexpr char profileDismissedNotification[] = "ProfileViewDismissed";

    static constexpr int screenWidth = 768;
    static constexpr int screenHeight = 1024;
    static constexpr QRect expandedCollectionFrame{0, 70, 768, 735};
    static constexpr QRect compactCollectionFrame{0, 70, 768, 199};
    static constexpr QRect communityPageCollectionFrame{0, 10, 768, 795};
    static constexpr int undersideHeight = 220;
    static constexpr int arrowStripWidth = 2304;
    static constexpr int arrowStripHeight = 20;
    static constexpr int headerShift = 144;

    enum Area { LocalArea = 0, CommunityArea = 1 };
    enum LocalSubArea { DeviceProjects = 0, PrivateCloudProjects = 1 };
    enum CommunitySubArea { Popular = 0, Featured = 1, Recent = 2, NoCommunityQuery = 5 };
    enum LayoutState { Compact = 0, CompactPanelAway = 1, Expanded = 2 };

    explicit DashboardViewController(QWidget* parent = nullptr);
    ~DashboardViewController() override;

    /// Builds the views once, then runs `viewDidLoad`.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return mViewLoaded; }

    /// Not owned; asked to decorate the header titles at load.
    void setComponentStyleDelegate(ComponentStyleDelegate* delegate) { mComponentStyleDelegate = delegate; }
    ComponentStyleDelegate* componentStyleDelegate() const { return mComponentStyleDelegate; }

    // State.
    int dashboardArea() const { return mDashboardArea; }
    int dashboardLocalSubArea() const { return mDashboardLocalSubArea; }
    int dashboardCommunitySubArea() const { return mDashboardCommunitySubArea; }
    int collectionExpanded() const { return mCollectionExpanded; }
    int arrowXOffset() const { return mArrowXOffset; }
    DashboardUICollectionViewFlowLayout& expandedFlowLayout() { return mExpandedFlowLayout; }

    // Views; null until loaded.
    QToolButton* mainLogoButton() const { return mMainLogoButton; }
    QToolButton* learnSculptButton() const { return mLearnSculptButton; }
    QToolButton* createNewButton() const { return mCreateNewButton; }
    QToolButton* recentButton() const { return mRecentButton; }
    QToolButton* communityButton() const { return mCommunityButton; }
    QWidget* communityButtonsGroup() const { return mCommunityButtonsGroup; }
    QToolButton* sharedButton() const { return mSharedButton; }
    QToolButton* favoritesButton() const { return mFavoritesButton; }
    QToolButton* newsButton() const { return mNewsButton; }
    QToolButton* signInButton() const { return mSignInButton; }
    QToolButton* myCornerButton() const { return mMyCornerButton; }
    SegmentedControl* projectsFilter() const { return mProjectsFilter; }
    QLineEdit* projectsSearchBar() const { return mProjectsSearchBar; }
    QLabel* emptyGalleryLogo() const { return mEmptyGalleryLogo; }
    QLabel* emptyGalleryMessage() const { return mEmptyGalleryMessage; }
    CollectionView* projectsCollectionView() const { return mProjectsCollectionView; }
    QLabel* retractibleBottomImageView() const { return mRetractibleBottomImageView; }
    QWidget* undersideView() const { return mUndersideView; }
    QWidget* undersideArrowStrip() const { return mUndersideArrowStrip; }
    QWidget* undersideContentsView() const { return mUndersideContentsView; }

    // Card presentation state.
    DetailsViewController* detailsVC() const { return mDetailsVC; }
    std::optional<IndexPath> selectedProjectIndex() const { return mSelectedProjectIndex; }
    QWidget* containerView() const { return mContainerView; }
    GalleryCell* cellForAnimation() const { return mCellForAnimation; }

    // Actions; the subclass calls the base where it overrides them.
    virtual void showLocalProjects();
    virtual void showCommunityProjects();
    virtual void showSharedProjects();
    virtual void showFavoriteProjects();
    void showNews();
    virtual void showProfile();
    virtual void filterChanged();
    virtual void showFilters(int area);

    // Layouts.
    void showExtendedView();
    void showCollapsedView();
    void expandGalleryWithAnimation(bool animated);
    void performExtendOrCompact(int type, bool animated);
    void expandOrContractCompactCutoutWithAnimation(bool animated);
    void shiftHeader(int position);
    void moveArrowToPosition(int position, double duration);
    int getArrowXDestination(int area, int expansionType) const;
    void setDefaultFramesForObjects();
    void setFullViewFramesForObjects();
    /// The arrow strip's triangle, in strip coordinates.
    QPainterPath getMaskForTriangle() const;
    /// The bottom panel with its notch over the arrow, in panel coordinates.
    QPainterPath getMaskForBottomViewWithTriangle() const;

    // Notification handlers.
    void newsPresented();
    void newsDismissed();
    void profilePresented();
    void profileDismissed();

    // Hooks for the subclass; the base does nothing unless said.
    virtual void refreshLocalAssets() {}
    virtual void refreshOnlineAssets() {}
    virtual void showMyCorner() {}
    virtual void learnButtonPressed() {}
    virtual void startNewProject() {}
    /// Presents the news page over this screen in `rect` (screen coordinates).
    virtual void presentNewsInRect(const QRect& rect) { (void)rect; }

    // The gallery's data source and delegate: no items in the base.
    int numberOfSectionsInCollectionView(CollectionView& view) override;
    int collectionViewNumberOfItemsInSection(CollectionView& view, int section) override;
    /// A `GalleryCell` of "DASHBOARD_CELL" whose delegate is this screen.
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override;
    /// Takes a card from `getDetailsVC` when none is held and flies it out of the cell.
    void collectionViewDidSelectItemAtIndexPath(CollectionView& view, const IndexPath& path) override;

    // The card.
    /// A new card; the subclass answers its own. The caller owns it.
    virtual DetailsViewController* getDetailsVC();
    void showDetailsViewForItemAtIndexPath(const IndexPath& path);
    QWidget* createCellContainerViewForAnimation(CollectionViewCell* cell);
    /// Flips the card out of the cell's copy, or slides it up when shown
    /// without one; the base never calls `completion`, the subclass does.
    void showDetailsWithCompletionBlock(std::function<void()> completion) override;
    void hideDetails(QWidget* view, int action, std::function<void()> completion) override;

protected:
    /// Builds nothing; the subclass adds its views after calling the base.
    virtual void viewDidLoad() {}
    /// The subclass's own choices of a sub-area.
    void setDashboardLocalSubArea(int subArea) { mDashboardLocalSubArea = subArea; }
    void setDashboardCommunitySubArea(int subArea) { mDashboardCommunitySubArea = subArea; }
    /// For a card the subclass shows without a cell, already on screen;
    /// owned from now on.
    void setDetailsVC(DetailsViewController* card);
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildViews();
    void setHeaderTitles(bool decorate);
    void clearHeaderTitles();
    void setHeaderButtonsTakeTouches(bool take);
    void setSelectionMarks(QToolButton* selected);
    void setLocalFilterImages(int subArea);
    void dropDetailsVC();
    void slideCloseDetails(QWidget* view, std::function<void()> completion);
    void cellCloseDetails(QWidget* view, int action, std::function<void()> completion);

    bool mViewLoaded = false;
    ComponentStyleDelegate* mComponentStyleDelegate = nullptr;

    int mDashboardArea = LocalArea;
    int mDashboardLocalSubArea = DeviceProjects;
    int mDashboardCommunitySubArea = NoCommunityQuery;
    int mCollectionExpanded = Compact;
    int mArrowXOffset = 0;
    DashboardUICollectionViewFlowLayout mExpandedFlowLayout;

    QToolButton* mMainLogoButton = nullptr;
    QToolButton* mLearnSculptButton = nullptr;
    QToolButton* mCreateNewButton = nullptr;
    QToolButton* mRecentButton = nullptr;
    QToolButton* mCommunityButton = nullptr;
    QWidget* mCommunityButtonsGroup = nullptr;
    QToolButton* mSharedButton = nullptr;
    QToolButton* mFavoritesButton = nullptr;
    QToolButton* mNewsButton = nullptr;
    QToolButton* mSignInButton = nullptr;
    QToolButton* mMyCornerButton = nullptr;
    SegmentedControl* mProjectsFilter = nullptr;
    QLineEdit* mProjectsSearchBar = nullptr;
    QLabel* mEmptyGalleryLogo = nullptr;
    QLabel* mEmptyGalleryMessage = nullptr;
    CollectionView* mProjectsCollectionView;
    QLabel* mRetractibleBottomImageView = nullptr;
    QWidget* mUndersideView = nullptr;
    QWidget* mUndersideArrowStrip = nullptr;
    QWidget* mUndersideContentsView = nullptr;

    QPointer<DetailsViewController> mDetailsVC;
    std::optional<IndexPath> mSelectedProjectIndex;
    QPointer<QWidget> mContainerView;
    QPointer<GalleryCell> mCellForAnimation;

    std::vector<int> mNotificationTokens;
};
