// VornProfileViewCell, one row of the member profile's lists.
#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class VornProfileViewController;

/// A member (lists 1 following and 2 followers) or an activity record
/// (list 3) of the profile: its text, its picture, the record type's mark,
/// and a button that follows or unfollows the member, hidden for the
/// signed-in member, for featured objects and for records naming no
/// member. Main thread only.
class VornProfileViewCell : public QWidget {
public:
    explicit VornProfileViewCell(QWidget* parent = nullptr);

    QLabel* cellContentTextLabel() const { return mCellContentTextLabel; }
    QLabel* cellBackgroundImage() const { return mCellBackgroundImage; }
    QWidget* cellForegroundView() const { return mCellForegroundView; }
    QLabel* pictureView() const { return mPictureView; }
    QPushButton* actionButton() const { return mActionButton; }
    /// The named picture of the record type's mark; empty for none.
    QString markName() const { return mMarkName; }
    /// "Card_Follow" or "Card_Unfollow", while the button shows.
    QString actionPictureName() const { return mActionPictureName; }

    VornProfileViewController* profileDelegate() const { return mProfileDelegate; }
    void setProfileDelegate(VornProfileViewController* profile) { mProfileDelegate = profile; }
    void setProfileViewState(int list, int row);
    int profileViewState() const { return mList; }
    int row() const { return mRow; }

    /// Keeps the record and fills the cell from it.
    void setData(const QVariantMap& record);
    const QVariantMap& data() const { return mData; }
    /// The member the button follows: "MEMBERID" in lists 1 and 2,
    /// "ACTORID" in list 3.
    QVariant memberId() const;

    /// What choosing the row does: a member's projects, a liked project's
    /// card, a commented project's comments; nothing for other records.
    void performCellSpecificAction(VornProfileViewController& profile);
    /// Follows or unfollows the member, as the profile now sees them.
    void actionButtonTapped();

private:
    void setMark(const QString& name);

    QLabel* mCellBackgroundImage;
    QWidget* mCellForegroundView;
    QLabel* mPictureView;
    QLabel* mMarkView;
    QLabel* mCellContentTextLabel;
    QPushButton* mActionButton;
    QString mMarkName;
    QString mActionPictureName;
    QPointer<VornProfileViewController> mProfileDelegate;
    int mList = 0;
    int mRow = 0;
    QVariantMap mData;
};
