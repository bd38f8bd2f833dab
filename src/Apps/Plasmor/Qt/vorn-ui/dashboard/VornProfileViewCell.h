// VornProfileViewCell, one row of the member profile's lists.
#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class VornProfileViewController;

/// A member (lists 1 following and 2 followers) or an activity record
/// (list 3) of the profile: its text, names in text element 8's face, its
/// picture with the record type's mark over it, and a button that follows
/// or unfollows the record's member, hidden for the signed-in member, for
/// featured objects and for records naming no member. Main thread only.
class VornProfileViewCell : public QWidget {
public:
    explicit VornProfileViewCell(QWidget* parent = nullptr);

    QLabel* cellContentTextLabel() const { return mCellContentTextLabel; }
    QLabel* cellBackgroundImage() const { return mCellBackgroundImage; }
    QWidget* cellForegroundView() const { return mCellForegroundView; }
    QLabel* cellImage() const { return mCellImage; }
    QLabel* cellOverlayImage() const { return mCellOverlayImage; }
    QPushButton* cellActionButton() const { return mCellActionButton; }
    /// The record's picture address; empty for none.
    QString pictureURL() const { return mPictureURL; }
    /// The named mark the record's picture gets once it has arrived; empty
    /// for none.
    QString markName() const { return mMarkName; }
    /// "Card_Follow" or "Card_Unfollow", while the button shows.
    QString actionPictureName() const { return mActionPictureName; }

    VornProfileViewController* profileDelegate() const { return mProfileDelegate; }
    void setProfileDelegate(VornProfileViewController* profile) { mProfileDelegate = profile; }
    void setProfileViewState(int list, int row);
    int profileViewState() const { return mList; }
    int row() const { return mRow; }

    /// Keeps the record and fills the cell from it; the previous record's
    /// picture and mark go at once.
    void setData(const QVariantMap& record);
    const QVariantMap& data() const { return mData; }
    /// The member the button follows, as text: "MEMBERID" in lists 1 and 2,
    /// "ACTORID" in list 3; empty for none.
    QString userIdForFollowAction() const;

    /// What choosing the row does: a member's projects, a liked project's
    /// card, a commented project's comments; nothing for other records.
    void performCellSpecificAction(VornProfileViewController& profile);
    /// Follows or unfollows the member, as the profile now sees them.
    void cellActionButtonTapped();

private:
    /// The record's text, marked-up names in element 8's face.
    void setText(const QString& richText);
    void setPlainText(const QString& text);
    void updateActionButton();

    QLabel* mCellBackgroundImage;
    QWidget* mCellForegroundView;
    QLabel* mCellImage;
    QLabel* mCellOverlayImage;
    QLabel* mCellContentTextLabel;
    QPushButton* mCellActionButton;
    QString mPictureURL;
    QString mMarkName;
    QString mActionPictureName;
    QPointer<VornProfileViewController> mProfileDelegate;
    int mList = 0;
    int mRow = 0;
    QVariantMap mData;
};
