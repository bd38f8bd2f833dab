// LocalDetailsMenuViewController, the project card's menu of a local project
// or of an item of the member's private cloud area.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsTableView.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornMenuRow.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QTemporaryDir;

using LocalMenuInfo = QMap<int, VornMenuRow>;

/// A one-section table whose rows the card's state chooses: the browser's
/// list (state 1), the workspace's (state 2) or the private cloud item's
/// (state 6). Each row names an operation, of the menu or else of the card,
/// which a tap runs on the next pass of the event loop. Every tap turns the
/// table's touches off; the actions that leave the card open turn them back
/// on. Main thread only.
class LocalDetailsMenuViewController : public VornDetailsPanel, private VornDetailsTableSource {
public:
    explicit LocalDetailsMenuViewController(VornDetailsViewController& card);
    ~LocalDetailsMenuViewController() override;

    VornDetailsTableView* localTableView() const { return mLocalTableView; }
    /// The picture of a private cloud item.
    QLabel* myCornerFullImageView() const { return mMyCornerFullImageView; }

    // The row tables, keyed by small numbers, and the lists of keys shown.
    const LocalMenuInfo& localGalleryMenuInfo() const { return mLocalGalleryMenuInfo; }
    const LocalMenuInfo& localWorkspaceMenuInfo() const { return mLocalWorkspaceMenuInfo; }
    const LocalMenuInfo& myCornerMenuInfo() const { return mMyCornerMenuInfo; }
    const QList<int>& localAssetFromGalleryMenuItems() const { return mLocalAssetFromGalleryMenuItems; }
    const QList<int>& localAssetFromWorkspaceMenuItems() const { return mLocalAssetFromWorkspaceMenuItems; }
    const QList<int>& myCornerMenuItems() const { return mMyCornerMenuItems; }
    /// The row definition shown in `row` in the card's state; null past the
    /// list or in another state.
    const VornMenuRow* rowDefinition(int row) const;

    bool hasBeenSaved() const { return mHasBeenSaved; }
    bool isWorkspaceShowingSave() const { return mIsWorkspaceShowingSave; }

    /// Recomputes the lists of states 1 and 2 from the project file as the
    /// card last read it and the open document; the table is not reloaded.
    void setLocalMenuOptions();
    /// Runs the named operation of the menu, else of the card; a name
    /// neither answers gives the table its touches back.
    void performAction(const QString& name);

    // The menu's own operations.
    void editModel() override;
    void duplicateModel();
    void modelFromSkeleton();
    void shareToCommunity();
    void uploadToMyCorner();
    void exportMesh();
    void orderZuvorodaPrint();
    void saveFile();
    void saveAsAction();
    void postSaveOperation();

private:
    // The table's source.
    int numberOfRows() const override;
    qreal heightForRow(int row) const override;
    void configureCell(DetailsViewCell& cell, int row) override;
    void didSelectRow(int row) override;

    std::function<void()> resolveAction(const QString& name);
    /// The row list and the row table of the card's state; none in another
    /// state.
    struct Rows {
        const QList<int>* list = nullptr;
        const LocalMenuInfo* table = nullptr;
    };
    Rows rows() const;
    /// Runs the save under the delegate's overlay (scpAppDelegate::Saving).
    void save(std::function<void(std::function<void(bool saved)> done)> saving);
    void revertCopy(const QString& copy);

    VornDetailsTableView* mLocalTableView;
    QLabel* mMyCornerFullImageView;
    const LocalMenuInfo mLocalGalleryMenuInfo;
    const LocalMenuInfo mLocalWorkspaceMenuInfo;
    const LocalMenuInfo mMyCornerMenuInfo;
    QList<int> mLocalAssetFromGalleryMenuItems;
    QList<int> mLocalAssetFromWorkspaceMenuItems;
    const QList<int> mMyCornerMenuItems{0};
    bool mHasBeenSaved = false;
    bool mIsWorkspaceShowingSave = false;
    // Where a revert keeps its copy until the copy is open.
    std::shared_ptr<QTemporaryDir> mRevertFolder;
};
