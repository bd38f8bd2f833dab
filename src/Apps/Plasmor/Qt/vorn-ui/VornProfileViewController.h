// VornProfileViewController, the member profile: who the member follows,
// the followers and the activity stream; and the community sign-in and
// sign-out the other screens use.
#pragma once

#include "Apps/Plasmor/Qt/community/scpCommunicationErrorAlert.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceRequest.h"
#include "Components/Qt/ZelkDashboard/ProfileViewController.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QStandardItemModel;
class uiActivityIndicator;
class VornPullToRefresh;
class scpMarketplaceSignIn;

/// What the profile asks of the screen that presented it (the project
/// browser), found by a dynamic_cast of the profile's `delegate()`. A
/// delegate that is not one (the project card, which only lends its window
/// to the sign-in page) gets none of these calls.
class VornProfileDelegate {
public:
    virtual ~VornProfileDelegate() = default;
    /// Takes the profile off the screen (animated), then runs `then`.
    virtual void dismissProfile(std::function<void()> then) = 0;
    /// The community projects of one member.
    virtual void showAssetsByMember(const QString& name, const QVariant& memberId) = 0;
    /// The card, or its comments, of a community project; `completion` may
    /// be empty.
    virtual void openAssetCard(const QVariant& assetId, const QString& artistId, std::function<void()> completion) = 0;
    virtual void openAssetComments(const QVariant& assetId, const QString& artistId,
                                   std::function<void()> completion) = 0;
    /// Optional: the header follows the member's sign-in state.
    virtual void updateProfileHeaderButtons() {}
    /// Optional: what the browser shows once the profile has closed.
    virtual void showCommunityProjects() {}
};

/// The workspace keeps one profile for the whole run; its data survives
/// between presentations and is refreshed on every appearance. The lists
/// are 1 (members followed), 2 (followers) and 3 (activity, shown first).
/// Only one community request runs at a time: every refresh, pull to
/// refresh and disappearance first cancels the one in flight. A session the
/// service rejects is forgotten. Main thread only.
class VornProfileViewController : public ProfileViewController {
public:
    using Outcome = std::function<void(bool success)>;

    enum Section { NoSection = 0, FollowingSection = 1, FollowersSection = 2, ActivitySection = 3 };
    static constexpr int rowHeight = 62;
    /// Activity entries after a plain refresh, and in the longer list.
    static constexpr int shortActivityLimit = 5;
    static constexpr int fullActivityLimit = 20;
    static constexpr const char* communicationErrorMessage = scpCommunicationErrorAlert::message;

    explicit VornProfileViewController(QWidget* parent = nullptr);
    ~VornProfileViewController() override;

    /// The workspace's profile; null before the launch or without one.
    static VornProfileViewController* workspaceProfile();
    /// At start-up with a kept session and no member name yet: the member's
    /// info alone, with no delegate.
    static void refreshKeptMember();

    /// The member's info; with `full` then the activity, the followers and
    /// the following list, each after the previous one succeeded, and the
    /// follow overrides emptied. A failure shows the error alert and stops;
    /// `completion` (may be empty) runs only after success.
    void refreshUserData(bool full, Block completion = {});
    /// The pull-to-refresh action: the shown list again.
    void refreshDataTable();

    // The four reads; each block (may be empty) runs once with the outcome.
    void fetchUserInfoWithCompletion(Outcome completion);
    void fetchFollowersWithCompletion(Outcome completion);
    void fetchFollowingWithCompletion(Outcome completion);
    /// The longer list while `loadingFullNotificationList()`.
    void fetchNotificationsWithCompletion(Outcome completion);
    void parseUserInfo(const QVariant& answer, const scpMarketplaceRequest::Error& error);

    /// Whether the member with this id (text or number, compared as integers)
    /// is followed; a follow or unfollow since the last full refresh decides
    /// first.
    bool isFollowingUser(const QVariant& memberId) const;
    /// The cells' follow overrides, member id (as text) → true.
    QVariantMap& recentlyFollow() { return mRecentlyFollow; }
    QVariantMap& recentlyUnfollow() { return mRecentlyUnfollow; }

    void showFollowingInfo();
    void showFollowerInfo();
    void showNotificationInfo();
    /// A tap anywhere in the window while the profile is shown, at `windowPos`.
    void handleTapBehind(const QPoint& windowPos);
    /// Where a point of the window that received the input lies in this
    /// profile's window; nothing for another window. The program shows its
    /// screens scaled in a view, whose window receives their input.
    std::optional<QPoint> inputWindowPosition(const QObject* watched, const QPointF& position);

    // Navigation, after the delegate has dismissed the profile.
    /// A member record (lists 1 and 2) or an activity record (list 3).
    void goToUserProjects(const QVariantMap& record);
    void goToAssetCard(const QVariant& assetId, const QString& artistId);
    void goToAssetComments(const QVariant& assetId, const QString& artistId);

    /// Signed in already: `completion` at once. Otherwise the sign-in page
    /// over the delegate's window; after it the member's info, the header,
    /// the push registration, then `completion`; a failed or cancelled
    /// sign-in runs `failure`. Either may be empty.
    void communitySignInWithCompletionBlock(Block completion, Block failure) override;
    void communitySignOutWithCompletionBlock(Block completion, Block failure) override;
    void signOutTapped() override;

    /// A rejected session (code 1) is forgotten and the header told.
    void checkForExpiredSession(const vxMarketplaceError& error);
    /// The "Communication Error" alert.
    void handleMarketplaceError();

    int activeProfileSection() const { return mActiveProfileSection; }
    bool loadingFullNotificationList() const { return mLoadingFullNotificationList; }
    const QVariantMap& followingData() const { return mFollowingData; }
    const QVariantMap& followerData() const { return mFollowerData; }
    /// Activity records keyed "1", "2", ... in stream order.
    const QVariantMap& notificationData() const { return mNotificationData; }
    /// The list's footer, 62 points high, while the longer activity loads.
    QWidget* footerView() const { return mFooterView; }
    bool footerSpinning() const;
    /// The rows the shown list has.
    int numberOfRows() const;
    /// Redraws the list's rows from the data.
    void reloadData();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VornProfileDelegate* profileDelegate() const;
    /// The header that shows the member: the delegate's, else (at launch,
    /// with no delegate) the workspace's browser's.
    void updateHeader();
    /// The delegate takes the profile away; without one it hides itself.
    void dismissThen(std::function<void()> then);
    /// Then "ProfileViewDismissed", then `ask` of the delegate, if it is a
    /// VornProfileDelegate.
    void dismissThenAsk(std::function<void(VornProfileDelegate& browser)> ask);
    /// `succeeded` after success, else `failure` (may be empty); nothing once
    /// the profile has gone.
    void startSignInOrOut(const std::shared_ptr<scpMarketplaceSignIn>& signInOrOut, Block failure,
                          std::function<void(VornProfileViewController& self)> succeeded);
    void selectSection(int section);
    /// The members of list 1 or 2 as received.
    QVariantList sectionMembers() const;
    void updateCounts();
    void setFooterShown(bool shown);
    void registerForPushThen(Block completion);
    /// A read's common end: an error goes to checkForExpiredSession.
    bool readSucceeded(const scpMarketplaceRequest::Error& error);
    /// The completion of a list's read: a reply goes to `keep`, then the
    /// outcome to `completion`; nothing once the profile has gone.
    scpMarketplaceReplyRequest::Completion readThen(std::function<void(const QVariant& answer)> keep,
                                                    Outcome completion);
    /// The error alert, unless the last read was refused as the client was busy.
    void reportFailure();
    void dismissOverlaySoon();

    int mActiveProfileSection = NoSection;
    bool mLoadingFullNotificationList = false;
    bool mLastFailureQuiet = false;
    QVariantMap mFollowingData;
    QVariantMap mFollowerData;
    QVariantMap mNotificationData;
    QVariantMap mRecentlyFollow;
    QVariantMap mRecentlyUnfollow;
    QString mAvatarAddress;
    std::optional<QPoint> mTapStart;
    QStandardItemModel* mModel;
    VornPullToRefresh* mRefreshControl;
    QWidget* mFooterView;
    bool mFooterShown = false;
    uiActivityIndicator* mFullNotificationListIV;
};
