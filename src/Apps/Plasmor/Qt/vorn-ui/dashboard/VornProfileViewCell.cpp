#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfileViewCell.h"

#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfilePictures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

QString cellText(const char* source)
{
    return QCoreApplication::translate("VornProfileViewCell", source);
}

QString field(const QVariantMap& record, const char* key)
{
    return record.value(QLatin1String(key)).toString();
}

}  // namespace

VornProfileViewCell::VornProfileViewCell(QWidget* parent)
    : QWidget(parent), mCellBackgroundImage(new QLabel(this)), mCellForegroundView(new QWidget(this)),
      mPictureView(new QLabel(mCellForegroundView)), mMarkView(new QLabel(mCellForegroundView)),
      mCellContentTextLabel(new QLabel(mCellForegroundView)), mActionButton(new QPushButton(mCellForegroundView))
{
    // In a list the text would take the list's text colour, not the one
    // the font manager gives the label.
    mCellContentTextLabel->setForegroundRole(QPalette::WindowText);
    const int height = VornProfileViewController::rowHeight;
    resize(385, height);
    mCellBackgroundImage->setGeometry(0, 0, 385, height);
    mCellBackgroundImage->setScaledContents(true);
    mCellForegroundView->setGeometry(0, 0, 385, height);
    mPictureView->setGeometry(8, 8, 46, 46);
    mPictureView->setScaledContents(true);
    mMarkView->setGeometry(40, 36, 20, 20);
    mMarkView->hide();
    mCellContentTextLabel->setGeometry(64, 4, 244, height - 8);
    mCellContentTextLabel->setWordWrap(true);
    // The card's follow button, as the card shows it.
    mActionButton->setGeometry(280, 16, 96, 30);
    mActionButton->setIconSize(QSize(96, 30));
    mActionButton->setFlat(true);
    mActionButton->hide();
    connect(mActionButton, &QPushButton::clicked, this, [this] { actionButtonTapped(); });
}

void VornProfileViewCell::setProfileViewState(int list, int row)
{
    mList = list;
    mRow = row;
}

QVariant VornProfileViewCell::memberId() const
{
    return mData.value(QLatin1String(mList == VornProfileViewController::ActivitySection ? "ACTORID" : "MEMBERID"));
}

void VornProfileViewCell::setMark(const QString& name)
{
    mMarkName = name;
    mMarkView->setPixmap(QPixmap::fromImage(vornProfilePicture(name)));
    mMarkView->setVisible(!name.isEmpty());
}

void VornProfileViewCell::setData(const QVariantMap& record)
{
    mData = record;
    QString picture;
    const QString type = field(record, "TYPE");
    if (mList != VornProfileViewController::ActivitySection) {
        mCellContentTextLabel->setText(field(record, "MEMBERNAME"));
        picture = field(record, "AVATARPATH");
        setMark({});
    } else if (type == QLatin1String("FOLLOW")) {
        mCellContentTextLabel->setText(field(record, "ACTORNAME") + cellText(" started following you."));
        picture = field(record, "ACTORAVATARPATH");
        setMark(QStringLiteral("Card_Profile_NotificationOfFollow"));
    } else if (type == QLatin1String("COMMENT") || type == QLatin1String("LIKE")) {
        const bool comment = type == QLatin1String("COMMENT");
        mCellContentTextLabel->setText(
            field(record, "ACTORNAME") +
            (comment ? cellText(" commented on your object ") : cellText(" liked your object ")) +
            field(record, "ASSETNAME"));
        picture = field(record, "ASSETIMGPATH");
        setMark(comment ? QStringLiteral("Card_Profile_NotificationOfComment")
                        : QStringLiteral("Card_Profile_NotificationOfLike"));
    } else if (type == QLatin1String("FEATURE")) {
        mCellContentTextLabel->setText(cellText("Your object ") + field(record, "ASSETNAME") +
                                       cellText(" is featured."));
        setMark(QStringLiteral("Card_Profile_NotificationOfFeatured"));
    } else if (type == QLatin1String("CONTEST_WON")) {
        mCellContentTextLabel->setText(cellText("You have won a contest."));
        setMark({});
    } else if (type == QLatin1String("CONTEST_FINALIST")) {
        mCellContentTextLabel->setText(cellText("You have been selected as a finalist for a contest."));
        setMark({});
    } else {
        mCellContentTextLabel->clear();
        setMark({});
    }

    mPictureView->clear();
    if (!picture.isEmpty())
        if (scpAppDelegate* app = scpAppDelegate::appDelegate())
            app->getImageAsynchronouslyFromURL(picture, mPictureView);

    // Nobody to follow: the signed-in member, a featured object, a record
    // without a member (a contest).
    bool ownId = false;
    const qlonglong member = memberId().toLongLong();
    const qlonglong self = vxMarketplace::sharedInstance().userID().toLongLong(&ownId);
    const bool followable = member != 0 && !(ownId && member == self) && type != QLatin1String("FEATURE");
    mActionPictureName.clear();
    if (followable && mProfileDelegate) {
        mActionPictureName = mProfileDelegate->isFollowingUser(memberId()) ? QStringLiteral("Card_Unfollow")
                                                                           : QStringLiteral("Card_Follow");
        mActionButton->setIcon(QPixmap::fromImage(vornCommunityPicture(mActionPictureName)));
    }
    mActionButton->setVisible(!mActionPictureName.isEmpty());
}

void VornProfileViewCell::actionButtonTapped()
{
    if (!mProfileDelegate)
        return;
    const QString id = memberId().toString();
    const bool follow = !mProfileDelegate->isFollowingUser(id);
    QPointer<VornProfileViewController> profile = mProfileDelegate;
    auto done = [profile, id, follow](const QVariant&, const scpMarketplaceRequest::Error& error) {
        if (!profile)
            return;
        if (error) {
            if (error->code != vxMarketplaceError::Busy)
                profile->handleMarketplaceError();
            return;
        }
        (follow ? profile->recentlyFollow() : profile->recentlyUnfollow()).insert(id, true);
        (follow ? profile->recentlyUnfollow() : profile->recentlyFollow()).remove(id);
        profile->reloadData();
        if (scpAppDelegate* app = scpAppDelegate::appDelegate()) {
            const QRect sheet(profile->mapTo(profile->window(), QPoint()), profile->size());
            app->showAlertOverlay(follow ? cellText("Followed") : cellText("Unfollowed"), false, false, sheet, false);
            app->dismissAlertOverlay(QString(), 1.0);
        }
    };
    const qint64 member = id.toLongLong();
    if (follow)
        scpMarketplaceFollowUnfollowMember::followMember(member, done)->start();
    else
        scpMarketplaceFollowUnfollowMember::unfollowMember(member, done)->start();
}

void VornProfileViewCell::performCellSpecificAction(VornProfileViewController& profile)
{
    const QString type = field(mData, "TYPE");
    if (mList != VornProfileViewController::ActivitySection || type == QLatin1String("FOLLOW"))
        profile.goToUserProjects(mData);
    else if (type == QLatin1String("LIKE"))
        profile.goToAssetCard(mData.value(QStringLiteral("ASSETID")), field(mData, "OWNERID"));
    else if (type == QLatin1String("COMMENT"))
        profile.goToAssetComments(mData.value(QStringLiteral("ASSETID")), field(mData, "OWNERID"));
}
