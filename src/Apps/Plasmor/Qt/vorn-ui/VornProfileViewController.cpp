/*
 * Runs the profile sheet: the member and the section captions on the left, and on the right a list
 * of followed members, followers or activity. Showing the sheet starts a chain of reads through
 * the shared community client; their answers are kept in maps, and reloadData rebuilds the rows
 * from these. Read answers pass through readSucceeded, which must run before reportFailure because
 * it decides whether an alert is due. Leaving for another place goes through dismissThen, so the
 * follow-up runs after the presenter has been asked to dismiss the sheet. Callbacks hold guarded
 * pointers, since the sheet or its presenter may go while they wait.
 */
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"

#include "Apps/Plasmor/Qt/community/scpCommunitySession.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceGetUser.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceSignIn.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfilePictures.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornProfileViewCell.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornPullToRefresh.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int profileFooterHeight = 62;
// Further than this between press and release is a drag, not a tap.
constexpr int profileTapSlop = 10;

vxMarketplace& profileClient()
{
    return vxMarketplace::sharedInstance();
}

void postProfileDismissed()
{
    akNotificationCenter::defaultCenter().post(QLatin1String(DashboardViewController::profileDismissedNotification));
}

// An answer without the key, such as the empty map before the first read, counts as 0.
int profileTotalCount(const QVariantMap& answer)
{
    return answer.value(QStringLiteral("TOTAL_RESULT_COUNT")).toInt();
}

// A notch pointing from the chosen caption to the list.
QPixmap selectionArrowPicture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(33, 63, 115));
    // A triangle with its base on the left edge and its tip halfway down the right one: at 10 by
    // 20 the corners are (0,0), (10,10) and (0,20).
    painter.drawPolygon(
        QPolygonF({QPointF(0, 0), QPointF(size.width(), size.height() / 2.0), QPointF(0, size.height())}));
    return picture;
}

}  // namespace

VornProfileViewController::VornProfileViewController(QWidget* parent)
    : ProfileViewController(parent), mModel(new QStandardItemModel(0, 1, this)),
      mFooterView(new QWidget(rightSideProfileView())),
      mFullNotificationListIV(new uiActivityIndicator(uiActivityIndicator::Style::SmallWhite, mFooterView))
{
    resize(758, 514);
    QTableView* table = dataTableView();
    table->setModel(mModel);
    table->setGeometry(0, 0, 385, 512);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With the Fixed mode set above, each new row takes this height and its contents cannot change
    // it.
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows lie on the sheet itself; a style sheet here would override the
    // rows' text colours.
    table->setFrameShape(QFrame::NoFrame);
    QPalette clear = table->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    table->setPalette(clear);
    signOutButton()->setStyleSheet(
        QStringLiteral("QToolButton { background: rgb(33, 63, 115); border: none; border-radius: 6px; }"));
    selectionArrow()->setPixmap(selectionArrowPicture(selectionArrow()->size()));
    connect(table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The cast relies on reloadData, which puts only VornProfileViewCell widgets into the
        // rows. The selection is cleared afterwards so that no row stays highlighted once its
        // action has run.
        if (auto* cell = static_cast<VornProfileViewCell*>(dataTableView()->indexWidget(index)))
            cell->performCellSpecificAction(*this);
        dataTableView()->clearSelection();
    });
    mRefreshControl = new VornPullToRefresh(*table, [this] { refreshDataTable(); });

    // The footer is as wide as the spinner, which is centred in its height: a side of 20 puts it
    // at y (62 - 20) / 2 = 21. The footer's own top lies at 512 - 62 = 450, just where
    // setFooterShown ends the shortened list.
    const int side = mFullNotificationListIV->side();
    mFooterView->setGeometry(0, 0, side, profileFooterHeight);
    mFullNotificationListIV->setGeometry(0, (profileFooterHeight - side) / 2, side, side);
    // Centred at x 200 under the list, which makes room for it while shown.
    mFooterView->move(200 - side / 2, 512 - profileFooterHeight);
    mFooterView->hide();
}

VornProfileViewController::~VornProfileViewController() = default;

// Null when there is no application delegate or workspace yet, or when the workspace's profile is
// of another class.
VornProfileViewController* VornProfileViewController::workspaceProfile()
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    scpMainViewController* workspace = app ? app->mainVC() : nullptr;
    return workspace ? dynamic_cast<VornProfileViewController*>(workspace->profileViewController()) : nullptr;
}

// Reads the member of a stored session, for a profile that has no name yet; with no session or a
// name already there it does nothing. Only the member's own record is read, not the lists.
void VornProfileViewController::refreshKeptMember()
{
    if (scpCommunitySession::stored().isEmpty())
        return;
    VornProfileViewController* profile = workspaceProfile();
    if (!profile || !profile->userNameText().isEmpty())
        return;
    // Without a delegate, updateHeader finds the browser through the workspace's dashboard instead
    // of through a presenter.
    profile->setDelegate(nullptr);
    // The browser may have drawn its header before the member was read.
    QPointer<VornProfileViewController> self(profile);
    profile->refreshUserData(false, [self] {
        if (self)
            self->updateHeader();
    });
}

// The sheet's own layout: the member on the left, the list on the right.
void VornProfileViewController::resizeEvent(QResizeEvent* event)
{
    ProfileViewController::resizeEvent(event);
    // Holds the sheet at its fixed size. Another size makes this call raise a nested resize event,
    // and there the size already fits, so it goes no deeper. The two columns fill the width: 373 +
    // 385 = 758.
    resize(758, 514);
    leftSideProfileView()->setGeometry(0, 0, 373, 514);
    rightSideProfileView()->setGeometry(373, 0, 385, 514);
    // Sets the list's height again for the footer's present state.
    setFooterShown(mFooterShown);
    // The arrow's right edge meets the list's left edge at x 373; only its y changes with the
    // section.
    selectionArrow()->move(373 - selectionArrow()->width(), selectionArrow()->y());
    signOutButton()->move(signOutButton()->x(), 514 - signOutButton()->height() - 16);
}

// Null when no delegate is set or when the delegate is a widget that does not implement the
// interface, so callers check the result.
VornProfileDelegate* VornProfileViewController::profileDelegate() const
{
    return dynamic_cast<VornProfileDelegate*>(delegate());
}

// Prefers the presenter and falls back to the workspace's dashboard, so the header is also
// refreshed while the sheet has no delegate. If neither is there, nothing happens.
void VornProfileViewController::updateHeader()
{
    VornProfileDelegate* browser = profileDelegate();
    if (!browser) {
        scpAppDelegate* app = scpAppDelegate::appDelegate();
        scpMainViewController* workspace = app ? app->mainVC() : nullptr;
        browser = workspace ? dynamic_cast<VornProfileDelegate*>(workspace->dashboard()) : nullptr;
    }
    if (browser)
        browser->updateProfileHeaderButtons();
}

// With a presenter, the dismissal and the moment `then` runs are the presenter's affair, so `then`
// must not count on running before this returns. Without one, the sheet hides and `then` runs at
// once; it may be empty.
void VornProfileViewController::dismissThen(std::function<void()> then)
{
    if (VornProfileDelegate* presenter = profileDelegate()) {
        presenter->dismissProfile(std::move(then));
        return;
    }
    hide();
    if (then)
        then();
}

void VornProfileViewController::dismissOverlaySoon()
{
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0.5);
}

void VornProfileViewController::showEvent(QShowEvent* event)
{
    ProfileViewController::showEvent(event);
    // Taps are watched on whichever window receives the input.
    qApp->installEventFilter(this);
    VornFontManager& fonts = VornFontManager::sharedInstance();
    for (QLabel* caption : {followingLabel(), followerLabel(), notificationLabel()})
        fonts.decorateLabelText(*caption, 9);
    fonts.decorateLabelText(*followingCount(), 10);
    fonts.decorateLabelText(*followersCount(), 10);
    fonts.decorateLabelText(*userName(), 11);
    fonts.decorateButtonText(*signOutButton(), 5, uiControlState::Normal);

    // Must be cleared before the reads start: fetchNotificationsWithCompletion picks its limit by
    // this flag, and the first activity read is meant to be the short one.
    mLoadingFullNotificationList = false;
    // Shows what earlier reads left in the maps until the new answers arrive.
    showNotificationInfo();
    profileClient().cancelRequest();
    QPointer<VornProfileViewController> self(this);
    // Two stages: the chain fills all sections with a short activity list, then a second activity
    // read with the full limit runs under the spinner. The block runs only when the chain gets to
    // its last read, so an earlier failure leaves the short list and no footer.
    refreshUserData(true, [self] {
        self->mLoadingFullNotificationList = true;
        self->mFullNotificationListIV->startAnimating();
        self->setFooterShown(true);
        self->reloadData();
        // The sheet is the timer's context, so the call is dropped if the sheet is destroyed
        // within the 100 ms.
        QTimer::singleShot(100, self, [self] {
            // The outcome is ignored on purpose of the layout: the footer goes either way, and a
            // failed read leaves the short list in place because readThen stores only successful
            // answers.
            self->fetchNotificationsWithCompletion([self](bool) {
                if (!self)
                    return;
                self->mLoadingFullNotificationList = false;
                self->mFullNotificationListIV->stopAnimating();
                self->setFooterShown(false);
                self->reloadData();
            });
        });
    });
}

void VornProfileViewController::hideEvent(QHideEvent* event)
{
    ProfileViewController::hideEvent(event);
    qApp->removeEventFilter(this);
    // Forgets a press whose release has not come, so that it cannot pair with a release after the
    // next show.
    mTapStart.reset();
    profileClient().cancelRequest();
}

void VornProfileViewController::setFooterShown(bool shown)
{
    mFooterShown = shown;
    // The list gives up the footer's height while that shows: 512 - 62 = 450, and the full 512
    // otherwise.
    dataTableView()->setGeometry(0, 0, 385, 512 - (shown ? profileFooterHeight : 0));
    mFooterView->setVisible(shown);
}

bool VornProfileViewController::footerSpinning() const
{
    return mFooterShown && mFullNotificationListIV->isAnimating();
}

// Reads the member alone, or with `full` the member, the activity, the followers and the followed
// members, each started when the one before has succeeded. Whatever request the client is running
// is cancelled first. `completion` runs after the last read; a failure before that is reported and
// ends the chain without running it. For the last read of a full chain, failure is reported but
// `completion` still runs.
void VornProfileViewController::refreshUserData(bool full, Block completion)
{
    profileClient().cancelRequest();
    QPointer<VornProfileViewController> self(this);
    // Each read goes on to `next` once it succeeded; a failure ends the chain.
    auto onSuccess = [self](std::function<void()> next) -> Outcome {
        return [self, next = std::move(next)](bool success) {
            if (!self)
                return;
            if (!success) {
                self->reportFailure();
                self->dismissOverlaySoon();
                return;
            }
            next();
        };
    };
    // The last read ends the chain whatever its outcome.
    auto finish = [self, full, completion](bool success) {
        if (!self)
            return;
        if (!success)
            self->reportFailure();
        self->dismissOverlaySoon();
        // A full chain drops the local follow and unfollow marks, so from here isFollowingUser
        // answers from mFollowingData alone until new marks are made.
        if (full) {
            self->mRecentlyFollow.clear();
            self->mRecentlyUnfollow.clear();
        }
        if (completion)
            completion();
    };
    if (!full) {
        // onSuccess has already handled a failure by the time this runs, so the outcome passed on
        // is a plain true.
        fetchUserInfoWithCompletion(onSuccess([finish] { finish(true); }));
        return;
    }
    fetchUserInfoWithCompletion(onSuccess([self, onSuccess, finish] {
        self->fetchNotificationsWithCompletion(onSuccess([self, onSuccess, finish] {
            self->fetchFollowersWithCompletion(
                onSuccess([self, finish] { self->fetchFollowingWithCompletion(finish); }));
        }));
    }));
}

// Records whether a failure is to stay silent and drops a rejected session. Callers run it before
// their completion, because reportFailure reads the flag it sets: a Busy error sets it and no
// alert appears, while a success or another error clears it.
bool VornProfileViewController::readSucceeded(const scpMarketplaceRequest::Error& error)
{
    mLastFailureQuiet = error && error->code == vxMarketplaceError::Busy;
    if (error)
        checkForExpiredSession(*error);
    return !error;
}

void VornProfileViewController::fetchUserInfoWithCompletion(Outcome completion)
{
    QPointer<VornProfileViewController> self(this);
    scpMarketplaceGetUser::getUserWithCompletion([self, completion](const QVariant& answer,
                                                                    const scpMarketplaceRequest::Error& error) {
        if (!self)
            return;
        // The answer is stored before the completion runs, so the next step of a chain already
        // finds the new name.
        self->parseUserInfo(answer, error);
        const bool success = self->readSucceeded(error);
        if (completion)
            completion(success);
        // Checked again because the completion is outside code and the sheet may be gone after it.
        if (self) {
            self->userName()->update();
            self->profilePicture()->update();
        }
    })->start();
}

// The member's picture comes on the image queue, so a slow picture host never
// holds the screen; the picture of another address is never shown meanwhile,
// and the header shows the picture once it has come.
void VornProfileViewController::parseUserInfo(const QVariant& answer, const scpMarketplaceRequest::Error& error)
{
    // A failed read keeps the name and picture already shown.
    if (error)
        return;
    const QVariantMap member = answer.toMap();
    setUserNameText(member.value(QStringLiteral("MEMBERNAME")).toString());
    const QString address =
        member.value(QStringLiteral("PROFILE")).toMap().value(QStringLiteral("AVATARPATH")).toString();
    // Only a changed address clears the picture, so reading the same member again does not make it
    // flicker away. The clearing comes before the check for an empty address, so a member without
    // a picture does not keep the previous member's.
    if (address != mAvatarAddress) {
        mAvatarAddress = address;
        setUserImage({});
    }
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (address.isEmpty() || !app)
        return;
    QPointer<VornProfileViewController> self(this);
    // The browser's header shows the picture too, while the profile is
    // hidden: it comes at the profile's size whether or not that is in view.
    app->getImageAsynchronouslyFromURL(
        address, profilePicture(), {},
        [self, address](const QImage& picture, const std::function<void()>&) {
            // Drops a late picture: if A's picture arrives after B's address was stored, the
            // addresses differ and B's sheet stays as it is.
            if (!self || self->mAvatarAddress != address)
                return;
            self->setUserImage(QPixmap::fromImage(picture));
            self->updateHeader();
        },
        {}, scpPictureBox{profilePicture()->size(), profilePicture()->hasScaledContents()});
}

// Wraps the handling shared by the list reads: `keep` stores the answer on success only, then the
// error is judged, then `completion` hears the outcome. A failed read therefore leaves the earlier
// data in place, and nothing runs once the sheet is gone.
scpMarketplaceReplyRequest::Completion VornProfileViewController::readThen(std::function<void(const QVariant&)> keep,
                                                                           Outcome completion)
{
    QPointer<VornProfileViewController> self(this);
    return [self, keep = std::move(keep),
            completion = std::move(completion)](const QVariant& answer, const scpMarketplaceRequest::Error& error) {
        if (!self)
            return;
        if (!error)
            keep(answer);
        const bool success = self->readSucceeded(error);
        if (completion)
            completion(success);
    };
}

void VornProfileViewController::fetchFollowersWithCompletion(Outcome completion)
{
    // Capturing the bare `this` is enough here, since readThen calls `keep` only after finding the
    // sheet still alive.
    auto keep = [this](const QVariant& answer) {
        mFollowerData = answer.toMap();
        updateCounts();
    };
    scpMarketplaceGetFollowers::getFollowers(readThen(keep, std::move(completion)))->start();
}

void VornProfileViewController::fetchFollowingWithCompletion(Outcome completion)
{
    auto keep = [this](const QVariant& answer) {
        mFollowingData = answer.toMap();
        updateCounts();
    };
    scpMarketplaceGetFollowing::getFollowing(readThen(keep, std::move(completion)))->start();
}

// The limit is chosen when the request starts, so mLoadingFullNotificationList has to be set
// before this call; changing it later does not affect a running read.
void VornProfileViewController::fetchNotificationsWithCompletion(Outcome completion)
{
    auto keep = [this](const QVariant& answer) {
        mNotificationData = answer.toMap().value(QStringLiteral("ACTIVITY")).toMap();
    };
    scpMarketplaceGetActivityStream::getActivityWithCompletion(readThen(keep, std::move(completion)))
        ->startWithLimit(mLoadingFullNotificationList ? fullActivityLimit : shortActivityLimit);
}

// Local marks come before the list last read, so a follow or unfollow shows without a new read; if
// an id is in both sets, the follow wins.
bool VornProfileViewController::isFollowingUser(const QVariant& memberId) const
{
    const QString key = memberId.toString();
    if (mRecentlyFollow.contains(key))
        return true;
    if (mRecentlyUnfollow.contains(key))
        return false;
    // The list is compared by number, so an id held as the text "42" matches one held as the
    // number 42.
    const qlonglong id = memberId.toLongLong();
    const QVariantList following = mFollowingData.value(QStringLiteral("FOLLOWING")).toList();
    return std::any_of(following.cbegin(), following.cend(), [id](const QVariant& member) {
        return member.toMap().value(QStringLiteral("MEMBERID")).toLongLong() == id;
    });
}

// The counts show the service's totals; the rows are the members received,
// which may be fewer.
void VornProfileViewController::updateCounts()
{
    // With a total of 250 and 100 members received, the caption says 250 while the list has 100
    // rows.
    followersCount()->setText(QString::number(profileTotalCount(mFollowerData)));
    followingCount()->setText(QString::number(profileTotalCount(mFollowingData)));
}

// Empty for the activity section, whose entries are in a map of their own and are looked up in
// reloadData.
QVariantList VornProfileViewController::sectionMembers() const
{
    if (mActiveProfileSection == FollowingSection)
        return mFollowingData.value(QStringLiteral("FOLLOWING")).toList();
    if (mActiveProfileSection == FollowersSection)
        return mFollowerData.value(QStringLiteral("FOLLOWER")).toList();
    return {};
}

int VornProfileViewController::numberOfRows() const
{
    if (mActiveProfileSection == ActivitySection)
        return int(mNotificationData.size());
    return int(sectionMembers().size());
}

// Rebuilds the rows for the active section from the stored maps, without any network work. It has
// to be called after a change to those maps or to the section.
void VornProfileViewController::reloadData()
{
    updateCounts();
    const int rows = numberOfRows();
    const QVariantList members = sectionMembers();
    // Going through zero rows makes the view let go of the old row widgets; setting the new count
    // directly would keep those of the rows that remain.
    mModel->setRowCount(0);
    mModel->setRowCount(rows);
    const QImage strip = vornProfilePicture(QStringLiteral("Card_Profile_FloatingStrip"));
    for (int row = 0; row < rows; ++row) {
        auto* cell = new VornProfileViewCell;
        VornFontManager::sharedInstance().decorateLabelText(*cell->cellContentTextLabel(), 7);
        // Rows 0, 2, 4 and so on get the strip, which makes the list striped.
        if (row % 2 == 0)
            cell->cellBackgroundImage()->setPixmap(QPixmap::fromImage(strip));
        cell->setProfileViewState(mActiveProfileSection, row);
        cell->setProfileDelegate(this);
        cell->cellForegroundView()->show();
        // Activity entries are keyed by position from "1", so row 0 reads "1" and row 9 reads
        // "10". Looking them up by number keeps their order, as the map itself sorts its keys as
        // text, with "10" before "2". A missing key gives an invalid value, and the row stays
        // without data.
        const QVariant entry = mActiveProfileSection == ActivitySection
                                   ? mNotificationData.value(QString::number(row + 1))
                                   : members.value(row);
        if (entry.isValid())
            cell->setData(entry.toMap());
        // The view owns the cell from here on.
        dataTableView()->setIndexWidget(mModel->index(row, 0), cell);
    }
}

void VornProfileViewController::showFollowingInfo()
{
    selectSection(FollowingSection);
}

void VornProfileViewController::showFollowerInfo()
{
    selectSection(FollowersSection);
}

void VornProfileViewController::showNotificationInfo()
{
    selectSection(ActivitySection);
}

// Moves the arrow, highlights the caption with its count and rebuilds the list. The footer is not
// touched here; handleTapBehind sets it after a tap.
void VornProfileViewController::selectSection(int section)
{
    mActiveProfileSection = section;
    QLabel* caption = section == FollowingSection   ? followingLabel()
                      : section == FollowersSection ? followerLabel()
                                                    : notificationLabel();
    QLabel* arrow = selectionArrow();
    // Caption and arrow may have different parents, so the centre is mapped into the arrow's.
    // mapTo needs that parent to be an ancestor of the caption.
    const QPoint centre = caption->mapTo(arrow->parentWidget(), caption->rect().center());
    arrow->move(arrow->x(), centre.y() - arrow->height() / 2);
    // The activity section has no count; null matches none of the labels in the loop below.
    QLabel* count = section == FollowingSection   ? followingCount()
                    : section == FollowersSection ? followersCount()
                                                  : nullptr;
    for (QLabel* label : {followingLabel(), followingCount(), followerLabel(), followersCount(), notificationLabel()}) {
        const bool chosen = label == caption || label == count;
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, chosen ? QColor(33, 63, 115) : QColor(Qt::transparent));
        label->setPalette(palette);
        // A plain label does not paint its Window colour unless it fills its background, so the
        // palette alone would show nothing.
        label->setAutoFillBackground(chosen);
    }
    reloadData();
}

// Turns a press and a release close together into a tap, and passes the event on in any case, so
// the widgets under the tap still get it. Sitting on the application, it meets the same click
// again for the widgets it is delivered to; inputWindowPosition lets through only the one sent to
// the native window, so a tap counts once.
bool VornProfileViewController::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (press || event->type() == QEvent::MouseButtonRelease) {
        if (const std::optional<QPoint> windowPos =
                inputWindowPosition(watched, static_cast<QMouseEvent*>(event)->position())) {
            if (press) {
                mTapStart = windowPos;
            } else if (mTapStart) {
                // The distance is the sum of both axes: from (100,100) to (104,105) is 9 and a
                // tap, to (106,105) is 11 and a drag.
                const bool tap = (*windowPos - *mTapStart).manhattanLength() <= profileTapSlop;
                mTapStart.reset();
                if (tap)
                    handleTapBehind(*windowPos);
            }
        }
    }
    return ProfileViewController::eventFilter(watched, event);
}

// Gives the position in the coordinates of the sheet's top-level widget, or nothing when the event
// was not sent to the window that takes its input. A top-level widget of its own is compared with
// its native window directly; one embedded in a graphics scene is looked for through the views of
// that scene.
std::optional<QPoint> VornProfileViewController::inputWindowPosition(const QObject* watched, const QPointF& position)
{
    QWidget* top = window();
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy)
        return watched == top->windowHandle() ? std::optional(position.toPoint()) : std::nullopt;
    const QList<QGraphicsView*> views = proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>();
    for (QGraphicsView* view : views) {
        if (watched == view->window()->windowHandle()) {
            // The way in runs from the native window to the view, then to the scene, then to the
            // embedded widget, so scaling and scrolling of the view are taken into account.
            const QPoint inView = view->mapFrom(view->window(), position.toPoint());
            return proxy->mapFromScene(view->mapToScene(inView)).toPoint();
        }
    }
    return std::nullopt;
}

void VornProfileViewController::handleTapBehind(const QPoint& windowPos)
{
    QWidget* top = window();
    // Inside the sheet a tap can only choose a section by its caption or count; elsewhere in the
    // sheet it does nothing here. A tap outside closes the sheet and shows the community projects.
    if (rect().contains(mapFrom(top, windowPos))) {
        const std::pair<QLabel*, int> targets[] = {{followingLabel(), FollowingSection},
                                                   {followingCount(), FollowingSection},
                                                   {followerLabel(), FollowersSection},
                                                   {followersCount(), FollowersSection},
                                                   {notificationLabel(), ActivitySection}};
        for (const auto& [label, section] : targets) {
            if (label->isVisible() && label->rect().contains(label->mapFrom(top, windowPos))) {
                selectSection(section);
                // The spinner belongs to the activity list, so it is hidden over the other
                // sections and comes back with this one if its read is still running.
                mFooterView->setVisible(section == ActivitySection && mFooterShown);
                return;
            }
        }
        return;
    }
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
    postProfileDismissed();
    // Kept apart from the sheet because the block below may run later; the guarded pointer turns
    // null if the presenter has gone by then, and the cast then gives null.
    QPointer<QWidget> presenter = delegate();
    if (VornProfileDelegate* browser = profileDelegate())
        browser->updateProfileHeaderButtons();
    dismissThen([presenter] {
        if (auto* browser = dynamic_cast<VornProfileDelegate*>(presenter.data()))
            browser->showCommunityProjects();
    });
}

// Reads only the active section's list again, after cancelling the client's current request.
// Success or failure, the rows are rebuilt and the pull control is released; after a failure the
// rows show the data kept from before.
void VornProfileViewController::refreshDataTable()
{
    profileClient().cancelRequest();
    mFullNotificationListIV->stopAnimating();
    QPointer<VornProfileViewController> self(this);
    auto done = [self](bool success) {
        if (!self)
            return;
        self->mLoadingFullNotificationList = false;
        self->reloadData();
        self->mRefreshControl->endRefreshing();
        if (!success)
            self->reportFailure();
    };
    if (mActiveProfileSection == FollowingSection) {
        fetchFollowingWithCompletion(done);
    } else if (mActiveProfileSection == FollowersSection) {
        fetchFollowersWithCompletion(done);
    } else if (mActiveProfileSection == ActivitySection) {
        // Set before the read so that a pull asks for the full activity list; `done` clears it
        // again.
        mLoadingFullNotificationList = true;
        fetchNotificationsWithCompletion(done);
    } else {
        mRefreshControl->endRefreshing();
    }
}

// Dismisses the sheet, announces it, then hands the browser to `ask`. If the presenter has gone or
// is no browser, only the announcement is made.
void VornProfileViewController::dismissThenAsk(std::function<void(VornProfileDelegate& browser)> ask)
{
    QPointer<QWidget> presenter = delegate();
    dismissThen([presenter, ask = std::move(ask)] {
        postProfileDismissed();
        if (auto* browser = dynamic_cast<VornProfileDelegate*>(presenter.data()))
            ask(*browser);
    });
}

void VornProfileViewController::goToUserProjects(const QVariantMap& record)
{
    // Member rows and activity rows name the person under different keys, so the active section
    // must still be the one the record came from. Name and id are copied out here because the
    // request runs after the dismissal.
    const bool member = mActiveProfileSection != ActivitySection;
    const QString name = record.value(QLatin1String(member ? "MEMBERNAME" : "ACTORNAME")).toString();
    const QVariant id = record.value(QLatin1String(member ? "MEMBERID" : "ACTORID"));
    dismissThenAsk([name, id](VornProfileDelegate& browser) { browser.showAssetsByMember(name, id); });
}

void VornProfileViewController::goToAssetCard(const QVariant& assetId, const QString& artistId)
{
    dismissThenAsk([assetId, artistId](VornProfileDelegate& browser) { browser.openAssetCard(assetId, artistId, {}); });
}

void VornProfileViewController::goToAssetComments(const QVariant& assetId, const QString& artistId)
{
    dismissThenAsk(
        [assetId, artistId](VornProfileDelegate& browser) { browser.openAssetComments(assetId, artistId, {}); });
}

// Without a push service there is no token, and the registration completes
// at once.
void VornProfileViewController::registerForPushThen(Block completion)
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    const QString token = app ? app->userDefaults().value(QStringLiteral("PushToken")).toString() : QString();
    // The error is ignored, so `completion` runs whether or not the registration worked and
    // signing in or out does not depend on it.
    scpMarketplaceRegisterDeviceForPush::registerDeviceForPushWithToken(
        token,
        [completion](const QVariant&, const scpMarketplaceRequest::Error&) {
            if (completion)
                completion();
        })
        ->start();
}

// A member already signed in completes at once, without a new read or registration. Otherwise the
// steps are sign-in, the member's record, the header, the push registration and at last
// `completion`. `failure` stands for a refused sign-in.
void VornProfileViewController::communitySignInWithCompletionBlock(Block completion, Block failure)
{
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->dismissAlertOverlay(QString(), 0);
    if (!profileClient().userID().isEmpty()) {
        if (completion)
            completion();
        return;
    }
    startSignInOrOut(scpMarketplaceSignIn::marketplaceSignIn(delegate()), std::move(failure),
                     [completion](VornProfileViewController& self) {
                         QPointer<VornProfileViewController> profile(&self);
                         self.refreshUserData(false, [profile, completion] {
                             // No check is needed here, since refreshUserData runs its block only
                             // after finding the profile alive.
                             if (VornProfileDelegate* browser = profile->profileDelegate())
                                 browser->updateProfileHeaderButtons();
                             profile->registerForPushThen(completion);
                         });
                     });
}

void VornProfileViewController::communitySignOutWithCompletionBlock(Block completion, Block failure)
{
    startSignInOrOut(scpMarketplaceSignIn::marketplaceSignOut(delegate()), std::move(failure),
                     [completion](VornProfileViewController& self) {
                         if (VornProfileDelegate* browser = self.profileDelegate())
                             browser->updateProfileHeaderButtons();
                         // The session is dropped before the registration, so the registration
                         // goes out after the member has been signed out here as well.
                         scpCommunitySession::forget(profileClient());
                         self.registerForPushThen(completion);
                     });
}

// The part shared by signing in and out: at most one of the two blocks runs, and neither does if
// the profile is gone when the answer comes. `failure` may be empty, `succeeded` may not.
void VornProfileViewController::startSignInOrOut(const std::shared_ptr<scpMarketplaceSignIn>& signInOrOut,
                                                 Block failure,
                                                 std::function<void(VornProfileViewController& self)> succeeded)
{
    QPointer<VornProfileViewController> self(this);
    signInOrOut->startWithCompletionBlock(
        [self, failure = std::move(failure), succeeded = std::move(succeeded)](bool success) {
            if (!self)
                return;
            if (success)
                succeeded(*self);
            else if (failure)
                failure();
        });
}

// The sheet goes first and the sign-out starts after it, so its answer finds the sheet already
// dismissed. The presenter is kept separately for the blocks that run then; both outcomes end at
// the community projects.
void VornProfileViewController::signOutTapped()
{
    QPointer<VornProfileViewController> self(this);
    QPointer<QWidget> presenter = delegate();
    dismissThen([self, presenter] {
        postProfileDismissed();
        if (!self)
            return;
        self->communitySignOutWithCompletionBlock(
            [presenter] {
                if (auto* browser = dynamic_cast<VornProfileDelegate*>(presenter.data()))
                    browser->showCommunityProjects();
            },
            // A refused sign-out has signed the member out here all the same.
            [presenter] {
                if (auto* browser = dynamic_cast<VornProfileDelegate*>(presenter.data())) {
                    // communitySignOutWithCompletionBlock refreshes the header only on success, so
                    // this path does it itself.
                    browser->updateProfileHeaderButtons();
                    browser->showCommunityProjects();
                }
            });
    });
}

// Reacts to a rejected session alone: the stored session is forgotten and the header redrawn.
// Other errors leave the member signed in.
void VornProfileViewController::checkForExpiredSession(const vxMarketplaceError& error)
{
    if (error.code != vxMarketplaceError::SessionRejected)
        return;
    scpCommunitySession::forget(profileClient());
    if (VornProfileDelegate* browser = profileDelegate())
        browser->updateProfileHeaderButtons();
}

// The client's delegate goes only when no request needs it any more.
void VornProfileViewController::handleMarketplaceError()
{
    scpCommunicationErrorAlert::show(this);
    if (!profileClient().processingRequest())
        profileClient().setDelegate(nullptr);
}

// Speaks for the latest read only, as each call of readSucceeded overwrites the flag.
void VornProfileViewController::reportFailure()
{
    if (!mLastFailureQuiet)
        handleMarketplaceError();
}
