// CommunityDetailsMenuViewController, the project card's panel for a
// community project.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornMenuRow.h"
#include "Components/Qt/ZelkDashboard/DetailsViewSplitCell.h"

#include <QMap>
#include <QMenu>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
struct vxMarketplaceError;

/// What a share hands on: the text a mail gets.
struct APActivityProvider {
    QString defaultMsg;
};

/// What the card fills in: the title, description, date and artist, the
/// artist's picture and the project's large picture (kept for sharing, never
/// shown here), the tags (on the fixed tag buttons; a tap closes the card
/// and searches the community for it), the like and comment counts, and the
/// follow button (its "tag" property 1 while the member follows the artist,
/// 0 when not; hidden until the card knows). The action table likes,
/// opens the comments, shares or reports (one split row) and downloads.
/// Likes and follows change what is shown only once the service has said
/// yes. Main thread only.
class CommunityDetailsMenuViewController : public VornDetailsPanel, public DetailsViewSplitCellDelegate {
public:
    static constexpr int rowHeight = 64;
    /// The application's page for the share texts, under this key of the
    /// user defaults; `defaultStoreLink` when none is set.
    static constexpr char storeLinkKey[] = "StoreLink";
    static constexpr char defaultStoreLink[] = "https://plasmor.app";

    explicit CommunityDetailsMenuViewController(VornDetailsViewController& card);

    QLabel* communityRightSideTitle() const { return mTitle; }
    QLabel* communityAssetDescription() const { return mDescription; }
    QLabel* communityRightSideDate() const { return mDate; }
    QLabel* communityRightSideArtistName() const { return mArtistName; }
    QLabel* rightSideArtistAvatar() const { return mArtistAvatar; }
    QLabel* communityFullImageView() const { return mFullImage; }
    QPushButton* communityFollowButton() const { return mFollowButton; }
    QListWidget* communityTableView() const { return mTableView; }
    /// Each button's "tag" property is its index into `tags`.
    const QList<QPushButton*>& tagButtonsCollection() const { return mTagButtons; }

    const QMap<int, VornMenuRow>& communityMenuInfo() const { return mCommunityMenuInfo; }
    const QList<int>& communityAssetMenuItems() const { return mCommunityAssetMenuItems; }

    /// The tags of an asset's keywords: split at blanks and tabs, no empty
    /// pieces.
    static QStringList tagsFromKeywords(const QString& keywords);
    QStringList tags;
    /// Lays `tags` out on the tag buttons; with no tags the buttons stay as
    /// they are.
    void showTags();

    bool isLiked() const { return mIsLiked; }
    /// Also the card asset's favourite mark.
    void setIsLiked(bool liked);
    unsigned likeCount = 0;
    unsigned commentCount = 0;
    bool isLoggedInUsersAsset = false;

    /// The button's look and "tag" for whether the member follows the
    /// artist; shows it.
    void setFollowing(bool following);
    /// Sets every row up again as the panel's values now stand.
    void reloadCommunityTableView();

    /// The actions of the table's rows, by the names the rows carry; each
    /// receives the tapped row (null from elsewhere).
    void likeButtonTapped(QWidget* cell);
    void commentButtonTapped(QWidget* cell);
    void shareCommunityAsset(QWidget* cell);
    void flagAsset(QWidget* cell);
    /// Opens the project: the card downloads it.
    void editModel() override;
    void showComments() { commentButtonTapped(nullptr); }

    /// The share menu while it is open or its mail is being handed on; null
    /// otherwise.
    QMenu* linkPopover() const { return mLinkPopover; }
    /// The action the next selection runs instead of its row's own; empty
    /// for none.
    const QString& customRespondingFunction() const { return mCustomRespondingFunction; }

    void leftSelectionTapped(QAbstractButton* sender) override;
    void rightSelectionTapped(QAbstractButton* sender) override;
    void tableViewDidSelectRowAtIndexPath(QAbstractItemView* tableView, const QModelIndex& indexPath) override;

private:
    /// The row's cell, made or reused, set up for the row.
    QWidget* cellForRow(int row);
    void runAction(const QString& name, QWidget* cell);
    void tagButtonTapped(QPushButton* button);
    void followArtistTapped();
    void handleMarketplaceError(const vxMarketplaceError& error);
    /// Once the community client is free, the member profile signs the
    /// member in, then `then` runs with the panel if it is still there.
    void signInThen(std::function<void(CommunityDetailsMenuViewController&)> then);
    void likeOrUnlike();
    void confirmReport();
    void mailShare(const APActivityProvider& provider, const QByteArray& png);
    /// The next share may start at once.
    void dropLinkPopover(QMenu* popover);

    QMap<int, VornMenuRow> mCommunityMenuInfo;
    QList<int> mCommunityAssetMenuItems;
    QString mCustomRespondingFunction;
    bool mIsLiked = false;

    QLabel* mFullImage;
    QLabel* mTitle;
    QLabel* mArtistAvatar;
    QLabel* mArtistName;
    QLabel* mDate;
    QLabel* mDescription;
    QList<QPushButton*> mTagButtons;
    QPushButton* mFollowButton;
    QListWidget* mTableView;
    QPointer<QMenu> mLinkPopover;
};
