// CommunityDetailsMenuViewController, the project card's panel for a
// community project.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornDetailsPanel.h"

#include <QStringList>

class QLabel;
class QPushButton;

/// What the card fills in: the title, description, date and artist, the
/// artist's picture and the project's large picture, the tags (one button
/// each; a tap closes the card and searches the community for it), the like
/// and comment counts, and the follow button (its "tag" property 1 when the
/// member follows the artist, 0 when not; hidden until the card knows). The
/// list's entry opens the project: the card downloads it. Main thread only.
class CommunityDetailsMenuViewController : public VornDetailsPanel {
public:
    explicit CommunityDetailsMenuViewController(VornDetailsViewController& card);

    QLabel* communityRightSideTitle() const { return mTitle; }
    QLabel* communityAssetDescription() const { return mDescription; }
    QLabel* communityRightSideDate() const { return mDate; }
    QLabel* communityRightSideArtistName() const { return mArtistName; }
    QLabel* rightSideArtistAvatar() const { return mArtistAvatar; }
    QLabel* communityFullImageView() const { return mFullImage; }
    QPushButton* communityFollowButton() const { return mFollowButton; }
    QWidget* communityTableView() const { return mTableView; }

    /// The tags of an asset's keywords: split at blanks and tabs, no empty
    /// pieces.
    static QStringList tagsFromKeywords(const QString& keywords);
    QStringList tags;
    /// Lays `tags` out on the tag buttons, replacing the ones shown.
    void showTags();
    /// The buttons `showTags` made, in order.
    QList<QPushButton*> tagButtons() const;

    bool isLiked = false;
    unsigned likeCount = 0;
    unsigned commentCount = 0;
    bool isLoggedInUsersAsset = false;

    /// The button's look and "tag" for whether the member follows the
    /// artist; shows it.
    void setFollowing(bool following);
    /// Shows the counts as they now stand.
    void reloadCommunityTableView();
    /// Opens the project: the card downloads it.
    void editModel() override;

private:
    void tagTapped(const QString& tag);
    void followTapped();

    QLabel* mFullImage;
    QLabel* mTitle;
    QLabel* mArtistAvatar;
    QLabel* mArtistName;
    QLabel* mDate;
    QLabel* mDescription;
    QWidget* mTagsView;
    QPushButton* mFollowButton;
    QWidget* mTableView;
    QLabel* mCounts;
};
