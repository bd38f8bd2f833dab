// VornDashboardViewController, the application's project browser.
#pragma once

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/community/scpCloudAsset.h"
#include "Apps/Plasmor/Qt/scpLocalAsset.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornThumbnailCache.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
// The frame keeps its flying cell by a guarded pointer, which needs the whole class.
#include "Components/Qt/ZelkDashboard/GalleryCell.h"

#include <QList>

#include <functional>

class QAbstractButton;
class VornGalleryCell;

/// The browser over the projects of the "Form" folder, newest first, and
/// (filled by the community's queries) the community's items. The gallery
/// shows the local projects while the area and its sub-area are both 0,
/// else the community's items. Pictures are kept scaled to the cell in a
/// cache by the project's file name or the picture's address; the cache
/// empties on a memory warning and whenever a project is launched from
/// here. Choosing a local project flies its card out of the cell; launching
/// is the presenter's, which dismisses the browser. While it is shown the
/// user default "DashboardStateActive" is true. Main thread only.
class VornDashboardViewController : public DashboardViewController, public ProjectLauncherDelegate {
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

    explicit VornDashboardViewController(ProjectLauncherDelegate& presenter, QWidget* parent = nullptr);
    ~VornDashboardViewController() override;

    const QList<scpLocalAsset>& localAssets() const { return mLocalAssets; }
    QList<scpCloudAsset>& cloudAssets() { return mCloudAssets; }
    /// Community items deleted from the card in this run; never listed again.
    QList<qint64>& blackListedDeletedAssets() { return mBlackListedDeletedAssets; }
    VornThumbnailCache& cache() { return mCache; }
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
    /// A new card for the local project being chosen.
    DetailsViewController* getDetailsVC() override;
    /// The main-thread end of a community picture's download: cached under
    /// its address, and shown only if the cell still waits for that address.
    void communityPictureArrived(VornGalleryCell* cell, const QString& url, const QImage& picture,
                                 const std::function<void()>& put);

    // Launching is the presenter's.
    void startNewProject() override;
    bool loadExistingProject(const scpLocalAsset& asset) override;
    void loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy) override;
    void saveFile() override;
    bool saveAsAction() override;
    void showDetailsWithCompletionBlock(std::function<void()> completion) override;
    void hideDetails(QWidget* view, int action, std::function<void()> completion) override;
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
    QImage scaledToItem(const QImage& picture) const;
    void updateRecentButtonPicture();

    ProjectLauncherDelegate& mPresenter;
    QList<scpLocalAsset> mLocalAssets;
    QList<scpCloudAsset> mCloudAssets;
    QList<qint64> mBlackListedDeletedAssets;
    VornThumbnailCache mCache;
    std::optional<IndexPath> mChosen;
};
