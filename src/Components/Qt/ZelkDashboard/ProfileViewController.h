// ProfileViewController, the member profile's generic screen.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QTableView;

/// The signed-in member's picture, name, follower and following counts and
/// a list of followers, followed members or notifications in the right half.
/// The application's profile fills the list and signs in and out through
/// the hooks. The screen keeps square corners however it is presented, on a
/// ground and within an edge of its own.
/// Main thread only.
class ProfileViewController : public QWidget {
public:
    using Block = std::function<void()>;

    explicit ProfileViewController(QWidget* parent = nullptr);

    /// Not owned; the screen that presented the profile.
    QWidget* delegate() const { return mDelegate; }
    void setDelegate(QWidget* delegate) { mDelegate = delegate; }

    QAbstractButton* signOutButton() const { return mSignOutButton; }
    QLabel* followingLabel() const { return mFollowingLabel; }
    QLabel* followerLabel() const { return mFollowerLabel; }
    QLabel* notificationLabel() const { return mNotificationLabel; }
    QLabel* followingCount() const { return mFollowingCount; }
    QLabel* followersCount() const { return mFollowersCount; }
    QTableView* dataTableView() const { return mDataTableView; }
    QLabel* profilePicture() const { return mProfilePicture; }
    QLabel* userName() const { return mUserName; }
    QWidget* leftSideProfileView() const { return mLeftSideProfileView; }
    QWidget* rightSideProfileView() const { return mRightSideProfileView; }
    QLabel* selectionArrow() const { return mSelectionArrow; }

    QString userNameText() const { return mUserNameText; }
    /// Shown by `userName`.
    void setUserNameText(const QString& text);
    QPixmap userImage() const { return mUserImage; }
    /// Shown by `profilePicture`.
    void setUserImage(const QPixmap& image);

    // Hooks; nothing in the base.
    virtual void signOutTapped() {}
    virtual void communitySignInWithCompletionBlock(Block completion, Block failure)
    {
        (void)completion;
        (void)failure;
    }
    virtual void communitySignOutWithCompletionBlock(Block completion, Block failure)
    {
        (void)completion;
        (void)failure;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Drops any rounded mask its presentation gave it.
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> mDelegate;
    QAbstractButton* mSignOutButton;
    QLabel* mFollowingLabel;
    QLabel* mFollowerLabel;
    QLabel* mNotificationLabel;
    QLabel* mFollowingCount;
    QLabel* mFollowersCount;
    QTableView* mDataTableView;
    QString mUserNameText;
    QPixmap mUserImage;
    QLabel* mProfilePicture;
    QLabel* mUserName;
    QWidget* mLeftSideProfileView;
    QWidget* mRightSideProfileView;
    QLabel* mSelectionArrow;
};
