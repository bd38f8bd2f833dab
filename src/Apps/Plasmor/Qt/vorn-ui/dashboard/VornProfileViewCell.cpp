/*
 * Shows one row of the member profile, either a member or an activity event, with a button that
 * follows or unfollows the person in it. The list and row must be set before the record, because
 * the record's text, picture and button are chosen by the list. The record is kept, and both the
 * button and the row's own tap read it again later. A finished follow request updates the
 * profile's maps and reloads the profile, and does not touch the cell that sent it.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfileViewCell.h"

#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfilePictures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

QString cellText(const char* source)
{
    return QCoreApplication::translate("VornProfileViewCell", source);
}

QString field(const QVariantMap& record, const char* key)
{
    // A missing key gives an empty string, and a number comes back as its digits, so callers need
    // not test for either.
    return record.value(QLatin1String(key)).toString();
}

// A name from the service, in text element 8's face; markup in it stays text.
QString boldRun(const QString& text)
{
    const QFont font = VornFontManager::sharedInstance().returnFontForElement(8);
    // A font set in points reports a pixel size of -1, and then the point size is written instead.
    const QString size = font.pixelSize() > 0 ? QStringLiteral("%1px").arg(font.pixelSize())
                                              : QStringLiteral("%1pt").arg(font.pointSizeF());
    // The five values go in with a single call, which replaces all the marks in one pass. A name
    // that itself contains "%2" therefore stays as it is, where chained calls would fill it in.
    return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2; font-weight:%3; font-style:%4;\">%5</span>")
        .arg(font.family(), size, QString::number(font.weight()),
             font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"), text.toHtmlEscaped());
}

QString plainRun(const char* source)
{
    // Escaped so that a translation can be joined to the marked-up names without being read as
    // markup.
    return cellText(source).toHtmlEscaped();
}

// The follow request takes the member's number; the service's members count
// from 1, and an event with no actor names 0.
std::optional<qint64> memberNumber(const QString& id)
{
    // The flag tells a failed conversion from a real 0: "12" gives 12, while an empty string,
    // "abc", "0" and "-3" all give no number.
    bool numeric = false;
    const qint64 number = id.toLongLong(&numeric);
    return numeric && number > 0 ? std::optional(number) : std::nullopt;
}

}  // namespace

VornProfileViewCell::VornProfileViewCell(QWidget* parent)
    : QWidget(parent), mCellBackgroundImage(new QLabel(this)), mCellForegroundView(new QWidget(this)),
      mCellImage(new QLabel(mCellForegroundView)), mCellOverlayImage(new QLabel(mCellForegroundView)),
      mCellContentTextLabel(new QLabel(mCellForegroundView)), mCellActionButton(new QPushButton(mCellForegroundView))
{
    // In a list the text would take the list's text colour, not the one
    // the font manager gives the label.
    mCellContentTextLabel->setForegroundRole(QPalette::WindowText);
    const int height = VornProfileViewController::rowHeight;
    resize(385, height);
    mCellBackgroundImage->setGeometry(0, 0, 385, height);
    mCellBackgroundImage->setScaledContents(true);
    mCellForegroundView->setGeometry(0, 0, 385, height);
    mCellImage->setGeometry(8, 8, 46, 46);
    mCellImage->setScaledContents(true);
    mCellOverlayImage->setGeometry(40, 36, 20, 20);
    // The text stops short of the button.
    mCellContentTextLabel->setGeometry(64, 4, 212, height - 8);
    // A long sentence breaks within the 212 points of the label, which ends at 276, four short of
    // the button at 280.
    mCellContentTextLabel->setWordWrap(true);
    // The card's follow button, as the card shows it.
    mCellActionButton->setGeometry(280, 16, 96, 30);
    // The icon covers the whole button because the picture carries the word itself; the button has
    // no text of its own.
    mCellActionButton->setIconSize(QSize(96, 30));
    mCellActionButton->setFlat(true);
    // It stays hidden until a record arrives with somebody to follow.
    mCellActionButton->hide();
    connect(mCellActionButton, &QPushButton::clicked, this, [this] { cellActionButtonTapped(); });
}

void VornProfileViewCell::setProfileViewState(int list, int row)
{
    // Only stored; what is on screen changes with the next record.
    mList = list;
    mRow = row;
}

QString VornProfileViewCell::userIdForFollowAction() const
{
    // Member lists name the person under one key and events under another. Any other list gives an
    // empty id, which is no valid member number, so no button appears.
    switch (mList) {
    case VornProfileViewController::FollowingSection:
    case VornProfileViewController::FollowersSection:
        return field(mData, "MEMBERID");
    case VornProfileViewController::ActivitySection:
        return field(mData, "ACTORID");
    default:
        return {};
    }
}

void VornProfileViewCell::setText(const QString& richText)
{
    // The format is set outright, since the label would otherwise guess from the text whether it
    // is markup.
    mCellContentTextLabel->setTextFormat(Qt::RichText);
    mCellContentTextLabel->setText(richText);
}

void VornProfileViewCell::setPlainText(const QString& text)
{
    mCellContentTextLabel->setTextFormat(Qt::PlainText);
    mCellContentTextLabel->setText(text);
}

void VornProfileViewCell::setData(const QVariantMap& record)
{
    // Kept whole, because the button and the row's tap read their ids from it later.
    mData = record;
    // A reused cell shows nothing of its previous record while the new
    // picture loads, or when the new record has none.
    mCellImage->clear();
    mCellOverlayImage->clear();
    mPictureURL.clear();
    mMarkName.clear();
    const QString type = field(record, "TYPE");
    // Records outside the activity list have no event type to consider: they show the name and the
    // member's own picture.
    if (mList != VornProfileViewController::ActivitySection) {
        setText(boldRun(field(record, "MEMBERNAME")));
        mPictureURL = field(record, "AVATARPATH");
    } else if (type == QLatin1String("FOLLOW")) {
        setText(boldRun(field(record, "ACTORNAME")) + plainRun(" started following you."));
        mPictureURL = field(record, "ACTORAVATARPATH");
        mMarkName = QStringLiteral("Card_Profile_NotificationOfFollow");
    } else if (type == QLatin1String("COMMENT")) {
        setText(boldRun(field(record, "ACTORNAME")) + plainRun(" commented on your object ") +
                boldRun(field(record, "ASSETNAME")));
        mPictureURL = field(record, "ASSETIMGPATH");
        mMarkName = QStringLiteral("Card_Profile_NotificationOfComment");
    } else if (type == QLatin1String("LIKE")) {
        setText(boldRun(field(record, "ACTORNAME")) + plainRun(" liked your object ") +
                boldRun(field(record, "ASSETNAME")));
        mPictureURL = field(record, "ASSETIMGPATH");
        mMarkName = QStringLiteral("Card_Profile_NotificationOfLike");
    } else if (type == QLatin1String("FEATURE")) {
        setText(plainRun("Your object ") + boldRun(field(record, "ASSETNAME")) + plainRun(" is featured."));
        mPictureURL = field(record, "ASSETIMGPATH");
        mMarkName = QStringLiteral("Card_Profile_NotificationOfFeatured");
    } else if (type == QLatin1String("CONTEST_WON")) {
        // Contest events set neither a picture nor a mark, so the loading below is skipped for
        // them.
        setPlainText(cellText("You have won a contest."));
    } else if (type == QLatin1String("CONTEST_FINALIST")) {
        setPlainText(cellText("You have been selected as a finalist for a contest."));
    } else {
        // A kind this version does not know: no text rather than the
        // previous record's.
        mCellContentTextLabel->clear();
    }
    updateActionButton();

    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (mPictureURL.isEmpty() || !app)
        return;
    // The mark lies over the picture, so it comes with it.
    const QImage mark = vornProfilePicture(mMarkName);
    // Member rows have no mark name, so their mark is a null image and the overlay stays blank.
    // The guarded pointer covers a cell deleted before its picture arrives.
    QPointer<QLabel> overlay = mCellOverlayImage;
    app->getImageAsynchronouslyFromURL(mPictureURL, mCellImage, {},
                                       [overlay, mark](const QImage&, const std::function<void()>& put) {
                                           put();
                                           if (overlay)
                                               overlay->setPixmap(QPixmap::fromImage(mark));
                                       });
}

void VornProfileViewCell::updateActionButton()
{
    // Nobody to follow: the signed-in member, a featured object, a record
    // without a member (a contest), or an id the service cannot take.
    const QString target = userIdForFollowAction();
    const bool followable = memberNumber(target) && target != vxMarketplace::sharedInstance().userID() &&
                            field(mData, "TYPE") != QLatin1String("FEATURE");
    // The name also serves as the button's visibility: left empty here, it hides a button that the
    // cell's previous record had shown.
    mActionPictureName.clear();
    if (followable && mProfileDelegate) {
        // The picture offers the opposite of the present state: a member already followed gets the
        // unfollow button.
        mActionPictureName =
            mProfileDelegate->isFollowingUser(target) ? QStringLiteral("Card_Unfollow") : QStringLiteral("Card_Follow");
        mCellActionButton->setIcon(QPixmap::fromImage(vornCommunityPicture(mActionPictureName)));
    }
    mCellActionButton->setVisible(!mActionPictureName.isEmpty());
}

void VornProfileViewCell::cellActionButtonTapped()
{
    const QString id = userIdForFollowAction();
    const std::optional<qint64> member = memberNumber(id);
    if (!mProfileDelegate || !member)
        return;
    // The direction is settled at the tap and captured, so the reply is handled as the request
    // that was sent, even if the state changes meanwhile.
    const bool follow = !mProfileDelegate->isFollowingUser(id);
    // The reply may come after the profile has closed, so it is held by a guarded pointer. The
    // callback captures the id by value and nothing of the cell, which may by then show another
    // record or be gone.
    QPointer<VornProfileViewController> profile = mProfileDelegate;
    auto done = [profile, id, follow](const QVariant&, const scpMarketplaceRequest::Error& error) {
        if (!profile)
            return;
        if (error) {
            // A busy answer is dropped without a message; other errors go to the profile's
            // handler. Either way the maps stay unchanged.
            if (error->code != vxMarketplaceError::Busy)
                profile->handleMarketplaceError();
            return;
        }
        (follow ? profile->recentlyFollow() : profile->recentlyUnfollow()).insert(id, true);
        (follow ? profile->recentlyUnfollow() : profile->recentlyFollow()).remove(id);
        // The reload comes after both maps are changed, so the rows are rebuilt from the new
        // state. An id added to one map is removed from the other: following 7 and then
        // unfollowing it leaves 7 only among the recently unfollowed.
        profile->reloadData();
        if (scpAppDelegate* app = scpAppDelegate::appDelegate()) {
            // 758 x 514 points, centred on the window.
            const QWidget* window = profile->window();
            // Half of 758 is 379 and half of 514 is 257. In a window of 1024 x 768 the sheet
            // starts at (133, 127), with 133 left on the right and 127 below.
            const QRect sheet(window->width() / 2 - 379, window->height() / 2 - 257, 758, 514);
            const QString message = follow ? cellText("Followed") : cellText("Unfollowed");
            app->showAlertOverlay(message, false, false, sheet, true);
            app->dismissAlertOverlay(message, 1.0);
        }
    };
    if (follow)
        scpMarketplaceFollowUnfollowMember::followMember(*member, done)->start();
    else
        scpMarketplaceFollowUnfollowMember::unfollowMember(*member, done)->start();
}

void VornProfileViewCell::performCellSpecificAction(VornProfileViewController& profile)
{
    using Profile = VornProfileViewController;
    // The type counts only in the activity list. Members and follow events lead to the person's
    // projects, a like to the object's card and a comment to its comments; featured and contest
    // events match no branch, so a tap on them does nothing.
    const QString type = field(mData, "TYPE");
    const bool activity = mList == Profile::ActivitySection;
    if (mList == Profile::FollowingSection || mList == Profile::FollowersSection ||
        (activity && type == QLatin1String("FOLLOW")))
        profile.goToUserProjects(mData);
    else if (activity && type == QLatin1String("LIKE"))
        profile.goToAssetCard(mData.value(QStringLiteral("ASSETID")), field(mData, "OWNERID"));
    else if (activity && type == QLatin1String("COMMENT"))
        profile.goToAssetComments(mData.value(QStringLiteral("ASSETID")), field(mData, "OWNERID"));
}
