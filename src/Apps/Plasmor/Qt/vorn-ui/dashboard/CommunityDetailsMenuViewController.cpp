/*
 * Runs the panel that a project card shows for a community project. A tapped row resolves to an
 * action name, either the row's own or the one a half of the split row left in
 * mCustomRespondingFunction, and runAction turns that name into a method call on the next turn of
 * the event loop. Liking and reporting first pass through signInThen. Likes and follows send a
 * request and change the panel only in its answer. cellForRow draws from mIsLiked, the counts and
 * isLoggedInUsersAsset, so reloadCommunityTableView has to follow a change to any of them.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/CommunityDetailsMenuViewController.h"

#include "Apps/Plasmor/Qt/community/scpMarketplaceAssetRequests.h"
#include "Apps/Plasmor/Qt/community/scpMarketplaceMemberRequests.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornCommentsManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCommunityPictures.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"
#include "Framework/Platform/Mail/akMail.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int panelWidth = 320;
constexpr int margin = 16;
constexpr int tagButtonCount = 6;
constexpr int tagButtonsPerLine = 3;
// The position of the split cell, which must also be the position of key 2 in
// mCommunityAssetMenuItems: cellForRow picks the cell's type by row but fills it by key.
constexpr int splitRow = 2;

QLabel* makeLabel(QWidget* parent, const QRect& frame, int pixelSize)
{
    // Members write the titles, descriptions and names shown.
    QLabel* label = uiPlainLabel(parent);
    label->setGeometry(frame);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(pixelSize));
    return label;
}

QString menuText(const char* english)
{
    // The context must stay equal to the one the translations are filed under; a text not found
    // there comes back in English.
    return QCoreApplication::translate("CommunityDetailsMenuViewController", english);
}

QString storeLink()
{
    const scpAppDelegate* app = scpAppDelegate::appDelegate();
    const QString kept =
        app ? app->userDefaults().value(QLatin1String(CommunityDetailsMenuViewController::storeLinkKey)).toString()
            : QString();
    // A missing application, an unset key and an empty stored value all end in the default link.
    return kept.isEmpty() ? QString::fromLatin1(CommunityDetailsMenuViewController::defaultStoreLink) : kept;
}

// The mail program could not be asked, or refused the message.
void showUnableToSendMail(QWidget* presenter)
{
    showBlockAlertView(presenter, menuText("Unable to Send Email"),
                       menuText("This device is not configured to send email"), menuText("Cancel"));
}

// The action table by row key; the Share row's right half (Report) is the
// split cell's own.
QMap<int, VornMenuRow> communityRows()
{
    // The action names must match the keys in runAction's table, since a name not found there runs
    // nothing. The Like row's title and icon here are replaced in cellForRow by those for the
    // current state.
    constexpr int height = CommunityDetailsMenuViewController::rowHeight;
    return {
        {0,
         {QStringLiteral("Like"), QStringLiteral("likeButtonTapped:"), height, QStringLiteral("Card_Icon_Like.png")}},
        {1,
         {QStringLiteral("Comments"), QStringLiteral("commentButtonTapped:"), height,
          QStringLiteral("Card_Icon_Comment.png")}},
        {2,
         {QStringLiteral("Share"), QStringLiteral("shareCommunityAsset:"), height,
          QStringLiteral("Card_Icon_ShareSocial.png")}},
        {3,
         {QStringLiteral("Download"), QStringLiteral("editModel:"), height, QStringLiteral("Card_Icon_Download.png")}},
    };
}

}  // namespace

// Everything is placed by hand for a panel 320 wide: the title at 12 to 44, the artist's line at
// 50 to 84, the description at 92 to 158, the tag buttons from 166, and the table at the bottom.
// Moving one block means checking its neighbours. The child widgets have the panel as parent and
// are deleted with it.
CommunityDetailsMenuViewController::CommunityDetailsMenuViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mCommunityMenuInfo(communityRows()), mCommunityAssetMenuItems({0, 1, 2, 3}),
      mFullImage(new QLabel(this)), mTitle(makeLabel(this, {margin, 12, panelWidth - 2 * margin, 32}, 20)),
      mArtistAvatar(new QLabel(this)), mArtistName(makeLabel(this, {56, 50, 140, 16}, 13)),
      mDate(makeLabel(this, {56, 68, 140, 16}, 12)),
      mDescription(makeLabel(this, {margin, 92, panelWidth - 2 * margin, 66}, 13)),
      mFollowButton(new QPushButton(this)), mTableView(new QListWidget(this))
{
    VornFontManager::sharedInstance().decorateLabelText(*mTitle, 3);
    // Only the card's picture and a share show it.
    mFullImage->hide();
    mArtistAvatar->setGeometry(margin, 50, 32, 32);
    mArtistAvatar->setScaledContents(true);

    mFollowButton->setObjectName(QStringLiteral("communityFollowButton"));
    mFollowButton->setGeometry(panelWidth - margin - 96, 52, 96, 30);
    mFollowButton->setFlat(true);
    mFollowButton->setIconSize(QSize(96, 30));
    mFollowButton->setProperty("tag", 0);
    mFollowButton->hide();
    connect(mFollowButton, &QPushButton::clicked, this, [this] { followArtistTapped(); });

    // Three buttons and two gaps of 6 fill the width between the margins: (320 - 32 - 12) / 3 =
    // 92. They start at 16, 114 and 212, and the last ends at 304, one margin from the edge.
    constexpr int tagWidth = (panelWidth - 2 * margin - (tagButtonsPerLine - 1) * 6) / tagButtonsPerLine;
    for (int i = 0; i < tagButtonCount; ++i) {
        auto* button = new QPushButton(this);
        button->setProperty("tag", i);
        button->setGeometry(margin + (i % tagButtonsPerLine) * (tagWidth + 6), 166 + (i / tagButtonsPerLine) * 30,
                            tagWidth, 24);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, button] { tagButtonTapped(button); });
        mTagButtons.append(button);
    }

    mTableView->setObjectName(QStringLiteral("communityTableView"));
    // Four rows of 64 take 256 at the panel's lower edge, so with the scroll bars off nothing is
    // cut. A fifth row would need a taller table. The panel's height is read once, here, so it
    // must already be set when this runs.
    mTableView->setGeometry(0, height() - 4 * rowHeight, panelWidth, 4 * rowHeight);
    mTableView->setFrameShape(QFrame::NoFrame);
    mTableView->setFocusPolicy(Qt::NoFocus);
    mTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows tint themselves; the card shows between them.
    DashboardAnimation::setBackgroundColor(mTableView->viewport(), Qt::transparent);
    connect(mTableView, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& row) { tableViewDidSelectRowAtIndexPath(mTableView, row); });
    reloadCommunityTableView();
}

QStringList CommunityDetailsMenuViewController::tagsFromKeywords(const QString& keywords)
{
    // Runs of blanks and tabs count as one separator, and leading or trailing ones leave no piece:
    // "clay  dragon" gives "clay" and "dragon". Other white space, such as a line break, stays
    // inside a tag.
    static const QRegularExpression separators(QStringLiteral("[ \t]+"));
    return keywords.split(separators, Qt::SkipEmptyParts);
}

void CommunityDetailsMenuViewController::showTags()
{
    if (tags.isEmpty())
        return;
    for (QPushButton* button : std::as_const(mTagButtons)) {
        const int i = button->property("tag").toInt();
        // With two tags, buttons 0 and 1 show and 2 to 5 are hidden. Tags past the sixth have no
        // button and are not shown.
        const bool shown = i >= 0 && i < tags.size() && !tags.at(i).isEmpty();
        if (shown)
            button->setText(tags.at(i));
        button->setVisible(shown);
    }
}

void CommunityDetailsMenuViewController::setIsLiked(bool liked)
{
    // Set even without a card. The table is not redrawn here; the caller reloads it, as
    // likeOrUnlike does once it has adjusted the count too.
    mIsLiked = liked;
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    card->cloudAsset().setIsMemberFavorite(liked);
    // The card holds a copy of the browser's record, which a card opened
    // from it again reads.
    if (auto* browser = dynamic_cast<VornDashboardViewController*>(card->detailsRootDelegate()))
        for (scpCloudAsset& listed : browser->cloudAssets())
            if (listed.assetId() == card->cloudAsset().assetId())
                listed.setIsMemberFavorite(liked);
}

void CommunityDetailsMenuViewController::setFollowing(bool following)
{
    const QImage picture =
        vornCommunityPicture(following ? QStringLiteral("Card_Unfollow") : QStringLiteral("Card_Follow"));
    mFollowButton->setIcon(QPixmap::fromImage(picture));
    // This is more than a mark for the look: followArtistTapped reads it to decide whether the
    // next tap follows or unfollows.
    mFollowButton->setProperty("tag", following ? 1 : 0);
    mFollowButton->show();
}

// The table.

void CommunityDetailsMenuViewController::reloadCommunityTableView()
{
    // Rows go in ascending order because cellForRow appends an item that does not exist yet;
    // starting at a later row would put its item at the wrong index.
    for (int row = 0; row < mCommunityAssetMenuItems.size(); ++row)
        cellForRow(row);
}

QWidget* CommunityDetailsMenuViewController::cellForRow(int row)
{
    QListWidgetItem* item = mTableView->item(row);
    if (!item)
        item = new QListWidgetItem(mTableView);
    item->setSizeHint(QSize(panelWidth, rowHeight));
    const bool split = row == splitRow;
    const char* identifier = split ? DetailsViewSplitCell::reuseIdentifier : DetailsViewCell::reuseIdentifier;
    QWidget* cell = mTableView->itemWidget(item);
    // The cell is built only when the row has none or has one of the other kind; otherwise it is
    // reused and just filled again. Styling that never changes therefore belongs in this block,
    // and whatever depends on the panel's values belongs below it.
    if (!cell || cell->objectName() != QLatin1String(identifier)) {
        VornFontManager& fonts = VornFontManager::sharedInstance();
        if (split) {
            auto* halves = new DetailsViewSplitCell;
            fonts.decorateLabelText(*halves->detailsRightLabel(), 2);
            cell = halves;
        } else {
            auto* counted = new DetailsViewCell;
            fonts.decorateLabelText(*counted->detailsCounter(), 2);
            QPalette light = counted->detailsCounterSubtext()->palette();
            light.setColor(QPalette::WindowText, Qt::white);
            counted->detailsCounterSubtext()->setPalette(light);
            cell = counted;
        }
        cell->setObjectName(QLatin1String(identifier));
        fonts.decorateLabelText(*dynamic_cast<DetailsCellDelegate&>(*cell).detailsLabel(), 2);
        // Not the list's own base colour: the rows' tints are their window colour.
        cell->setBackgroundRole(QPalette::Window);
        DashboardAnimation::setBackgroundColor(cell, Qt::transparent);
        // The list takes ownership of the cell and deletes it with the item or when another widget
        // is set in its place.
        mTableView->setItemWidget(item, cell);
    }
    // A cast across to the interface that both kinds of cell share. Being a reference cast, it
    // throws if a cell does not implement it.
    auto& details = dynamic_cast<DetailsCellDelegate&>(*cell);
    // Reset on each pass, before the Like case may take the flags away, so that a reused row
    // becomes tappable again once isLoggedInUsersAsset is false.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Rows 0 and 2 get the tint, rows 1 and 3 stay clear.
    DashboardAnimation::setBackgroundColor(
        details.detailsBackground(), row % 2 ? QColor(Qt::transparent) : QColor::fromRgbF(52 / 255.0, 0.2, 0.2, 0.4));

    const int key = mCommunityAssetMenuItems.at(row);
    const VornMenuRow definition = mCommunityMenuInfo.value(key);
    QString title = definition.title;
    QString icon = definition.icon;
    // Null for the split cell, so only the cases whose rows use the counting cell, keys 0, 1 and
    // 3, may dereference it.
    auto* counted = dynamic_cast<DetailsViewCell*>(cell);
    switch (key) {
    case 0:
        title = mIsLiked ? QStringLiteral("Liked") : QStringLiteral("Like");
        icon = mIsLiked ? QStringLiteral("Card_Icon_Like_Active.png") : QStringLiteral("Card_Icon_Like.png");
        counted->detailsCounterContainer()->show();
        counted->detailsCounter()->setText(QString::number(likeCount));
        counted->detailsCounterSubtext()->setText(QStringLiteral("Likes"));
        // Members cannot like their own projects.
        if (isLoggedInUsersAsset)
            item->setFlags(Qt::NoItemFlags);
        break;
    case 1:
        counted->detailsCounterContainer()->show();
        counted->detailsCounter()->setText(QString::number(commentCount));
        counted->detailsCounterSubtext()->setText(QStringLiteral("Comments"));
        break;
    case 2: {
        // Unchecked, and valid only because key 2 sits at splitRow, where the split cell was made
        // above.
        auto* halves = static_cast<DetailsViewSplitCell*>(cell);
        halves->detailsRightLabel()->setText(QStringLiteral("Report"));
        halves->detailsRightImage()->setPixmap(
            QPixmap::fromImage(vornCommunityPicture(QStringLiteral("Card_Icon_Flag.png"))));
        halves->setDelegate(this);
        halves->setDelegateTableView(mTableView);
        // The split cell holds its own index, so it has to be set again if rows are ever
        // reordered.
        halves->setIndexPathForCell(mTableView->model()->index(row, 0));
        break;
    }
    case 3:
        // Downloads have no count to show, so the label stands alone in this row.
        counted->detailsCounterContainer()->hide();
        break;
    default:
        break;
    }
    details.detailsLabel()->setText(title);
    details.detailsImage()->setPixmap(QPixmap::fromImage(vornCommunityPicture(icon)));
    return cell;
}

void CommunityDetailsMenuViewController::leftSelectionTapped(QAbstractButton*)
{
    // Only notes the choice. The selection that follows reads and clears it, so this has to be
    // called before tableViewDidSelectRowAtIndexPath.
    mCustomRespondingFunction = QStringLiteral("shareCommunityAsset:");
}

void CommunityDetailsMenuViewController::rightSelectionTapped(QAbstractButton*)
{
    // Without this note the selection would fall back to the row's own action, which is sharing.
    mCustomRespondingFunction = QStringLiteral("flagAsset:");
}

void CommunityDetailsMenuViewController::tableViewDidSelectRowAtIndexPath(QAbstractItemView* tableView,
                                                                          const QModelIndex& indexPath)
{
    // Rows act as buttons, so no row stays highlighted after the tap.
    tableView->clearSelection();
    QListWidgetItem* item = mTableView->item(indexPath.row());
    // A row that takes no touches runs nothing, and a half's choice is not
    // kept for another row.
    if (item && item->flags().testFlag(Qt::ItemIsEnabled)) {
        const QString action = mCustomRespondingFunction.isEmpty()
                                   ? mCommunityMenuInfo.value(mCommunityAssetMenuItems.at(indexPath.row())).action
                                   : mCustomRespondingFunction;
        // Held weakly, because a reload or a closing card may delete the cell before the action
        // runs; the action then receives null.
        QPointer<QWidget> cell = mTableView->itemWidget(item);
        // Runs once the click has been fully handled, so an action that closes the card or opens a
        // menu does not do so from inside the list's own signal. The name is copied because the
        // member is cleared below, and with the panel as context the call is dropped if the panel
        // goes first.
        QTimer::singleShot(0, this, [this, action, cell] { runAction(action, cell); });
    }
    // Cleared even when the row was disabled; otherwise a Report choice left over would run on the
    // next row tapped.
    mCustomRespondingFunction.clear();
}

void CommunityDetailsMenuViewController::runAction(const QString& name, QWidget* cell)
{
    using Action = std::function<void(CommunityDetailsMenuViewController&, QWidget*)>;
    static const QHash<QString, Action> actions = {
        {QStringLiteral("likeButtonTapped:"), [](auto& menu, QWidget* c) { menu.likeButtonTapped(c); }},
        {QStringLiteral("commentButtonTapped:"), [](auto& menu, QWidget* c) { menu.commentButtonTapped(c); }},
        {QStringLiteral("shareCommunityAsset:"), [](auto& menu, QWidget* c) { menu.shareCommunityAsset(c); }},
        {QStringLiteral("flagAsset:"), [](auto& menu, QWidget* c) { menu.flagAsset(c); }},
        {QStringLiteral("editModel:"), [](auto& menu, QWidget*) { menu.editModel(); }},
    };
    // An unknown name yields an empty function, which the check below turns into no action at all.
    const Action action = actions.value(name);
    if (action)
        action(*this, cell);
}

// The row actions.

// A request still running (the card's own details or the members followed)
// runs to its end first: cancelled, it would leave the card loading for good.
void CommunityDetailsMenuViewController::signInThen(std::function<void(CommunityDetailsMenuViewController&)> then)
{
    QPointer<CommunityDetailsMenuViewController> menu(this);
    VornCommentsManager::whenClientIsFree(this, [menu, then = std::move(then)] {
        VornDetailsViewController* card = menu->detailsDelegate();
        VornProfileViewController* profile = VornProfileViewController::workspaceProfile();
        // With no card or no workspace profile the action is dropped without a message.
        if (!card || !profile)
            return;
        // The sign-in page, when it is needed, stands over the card's opener.
        if (auto* root = dynamic_cast<QWidget*>(card->detailsRootDelegate()))
            profile->setDelegate(root);
        profile->communitySignInWithCompletionBlock(
            [menu, then] {
                // Signing in may take as long as the member likes, and the card can be closed
                // meanwhile, so the panel is checked again.
                if (menu)
                    then(*menu);
            },
            {});
    });
}

void CommunityDetailsMenuViewController::likeButtonTapped(QWidget*)
{
    // The direction is not chosen here but in likeOrUnlike, after the sign-in, from the state that
    // holds by then.
    signInThen([](CommunityDetailsMenuViewController& menu) { menu.likeOrUnlike(); });
}

void CommunityDetailsMenuViewController::likeOrUnlike()
{
    VornDetailsViewController* card = detailsDelegate();
    const std::optional<qint64> assetId = card ? card->cloudAsset().assetId() : std::nullopt;
    if (!assetId)
        return;
    // Fixed when the request is made and captured by the answer, so the panel ends in the state
    // that was asked for rather than flipping whatever it holds when the answer comes.
    const bool like = !mIsLiked;
    QPointer<CommunityDetailsMenuViewController> menu(this);
    // A refusal leaves the row as it was, and says nothing.
    const auto done = [menu, like](const scpMarketplaceRequest::Error& error) {
        if (error || !menu)
            return;
        menu->setIsLiked(like);
        // The count is unsigned: taking one from 0 would wrap to a huge number, so an unlike at 0
        // leaves it there.
        if (like)
            ++menu->likeCount;
        else if (menu->likeCount > 0)
            --menu->likeCount;
        // Comes last, since the row's title, icon and counter are all drawn from the values just
        // changed.
        menu->reloadCommunityTableView();
    };
    const auto request = like ? scpMarketplaceLikeUnlike::likeAsset(*assetId, done)
                              : scpMarketplaceLikeUnlike::unlikeAsset(*assetId, done);
    request->start();
}

void CommunityDetailsMenuViewController::commentButtonTapped(QWidget*)
{
    // The panel only switches the card's state; the tapped cell is not used, which is why
    // showComments can pass null.
    if (VornDetailsViewController* card = detailsDelegate())
        card->setVornDetailsState(scpProjectCard::Comments);
}

void CommunityDetailsMenuViewController::shareCommunityAsset(QWidget* cell)
{
    VornDetailsViewController* card = detailsDelegate();
    // One share at a time: the pointer stays set from the opening of the menu until the mail has
    // been handed on or the menu dismissed, and taps in between do nothing.
    if (mLinkPopover || !card)
        return;
    const APActivityProvider provider{QStringLiteral("Check out this sculpture created with Plasmor!\n\n"
                                                     "Get Plasmor today: ") +
                                      storeLink() + QStringLiteral("\n\n") +
                                      card->cloudAsset().assetURL().value_or(QString())};
    // Without the picture (not come yet, or not encoded) nothing is shown.
    QByteArray png;
    // The picture is encoded before the menu opens and the bytes are captured by value, so a later
    // change to the label does not alter a share in progress.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (mFullImage->pixmap().isNull() || !mFullImage->pixmap().save(&buffer, "PNG") || png.isEmpty())
        return;

    // What the desktop can share to; a choice keeps the menu as the share
    // in progress until it has been handed on.
    auto* menu = new QMenu(this);
    mLinkPopover = menu;
    connect(menu->addAction(QStringLiteral("Mail")), &QAction::triggered, this, [this, menu, provider, png] {
        // Set before mailShare so that the check after aboutToHide leaves the menu alone; from
        // here on mailShare's finished step drops it.
        menu->setProperty("handingOn", true);
        mailShare(provider, png);
    });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // The choice, if any, comes right after the menu has gone.
        QTimer::singleShot(0, menu, [this, menu] {
            if (!menu->property("handingOn").toBool())
                dropLinkPopover(menu);
        });
    });
    // Without a tapped cell the menu opens over the table. On a row of 320 by 64 the point is (80,
    // 32), the middle of the left half, where Share is.
    QWidget* anchor = cell ? cell : mTableView;
    menu->popup(anchor->mapToGlobal(QPoint(anchor->width() / 4, anchor->height() / 2)));
}

void CommunityDetailsMenuViewController::mailShare(const APActivityProvider& provider, const QByteArray& png)
{
    QPointer<QMenu> popover = mLinkPopover;
    // Each way out of this method goes through here, so the menu is released and the next share
    // can start whether or not the mail went out.
    const auto finished = [this, popover](bool handedOn) {
        dropLinkPopover(popover);
        if (!handedOn)
            showUnableToSendMail(this);
    };
    if (!akMail::canSendMail()) {
        finished(false);
        return;
    }
    // The mail program reads the picture after it has been handed on, so it
    // stays in the temporary folder.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("plasmor-share-XXXXXX")));
    folder.setAutoRemove(false);
    QFile picture(folder.filePath(QStringLiteral("Vexling.png")));
    // A short write counts as a failure too. Automatic removal is already off, so the folder has
    // to be removed by hand on this path.
    if (!folder.isValid() || !picture.open(QIODevice::WriteOnly) || picture.write(png) != png.size()) {
        folder.remove();
        finished(false);
        return;
    }
    // Closing flushes the file, so the picture is complete on disk before its path is handed on.
    picture.close();
    akMail::compose({QString(), provider.defaultMsg, {picture.fileName()}}, this, finished);
}

void CommunityDetailsMenuViewController::dropLinkPopover(QMenu* popover)
{
    // The caller's pointer is weak and may have become null if the menu was already deleted.
    if (!popover)
        return;
    // Only the share's own menu is cleared, so a late answer from an earlier share cannot release
    // a newer one.
    if (mLinkPopover == popover)
        mLinkPopover = nullptr;
    // Deferred because this can run inside a signal of the menu's own action, when mailShare fails
    // at once; deleting it there would pull the sender from under the signal.
    popover->deleteLater();
}

void CommunityDetailsMenuViewController::flagAsset(QWidget*)
{
    // The member signs in first and is asked to confirm afterwards, so the report can start as
    // soon as the answer is given.
    signInThen([](CommunityDetailsMenuViewController& menu) { menu.confirmReport(); });
}

void CommunityDetailsMenuViewController::confirmReport()
{
    // The alert goes with the panel, so its answer always finds it.
    showBlockAlertView(this, QStringLiteral("Confirm Action"),
                       QStringLiteral("Are you sure you want to report this Vexling as inappropriate?"),
                       QStringLiteral("Cancel"), {}, QStringLiteral("Report"), [this] {
                           // The card and its asset are read when the member answers, not when the
                           // alert opens. The request gets an empty callback, so its outcome is
                           // not shown.
                           VornDetailsViewController* card = detailsDelegate();
                           if (const std::optional<qint64> assetId = card ? card->cloudAsset().assetId() : std::nullopt)
                               scpMarketplaceFlagAsset::flagAsset(*assetId, {})->start();
                       });
}

void CommunityDetailsMenuViewController::editModel()
{
    if (VornDetailsViewController* card = detailsDelegate())
        card->askForDownloadServer();
}

// The layout's own controls.

void CommunityDetailsMenuViewController::tagButtonTapped(QPushButton* button)
{
    VornDetailsViewController* card = detailsDelegate();
    DetailsViewManagerDelegate* root = card ? card->detailsRootDelegate() : nullptr;
    if (!root)
        return;
    // Copied before the card is told to hide, because the search runs from the completion block,
    // when the button may be gone. For the same reason the block captures the opener and the text
    // but not the panel.
    const QString tag = button->text();
    root->hideDetails(card, DetailsViewController::TagSearch, [root, tag] {
        if (auto* browser = dynamic_cast<VornDashboardViewController*>(root))
            browser->searchGallery(tag);
    });
}

void CommunityDetailsMenuViewController::followArtistTapped()
{
    VornDetailsViewController* card = detailsDelegate();
    const int tag = mFollowButton->property("tag").toInt();
    if (!card || (tag != 0 && tag != 1))
        return;
    const qint64 artist = card->cloudAsset().artistId().value_or(QString()).toLongLong();
    // Tag 0 means not following yet, so the tap follows; tag 1 unfollows. The tag changes only in
    // setFollowing, after a successful answer.
    const bool follow = tag == 0;
    QPointer<CommunityDetailsMenuViewController> menu(this);
    const auto done = [menu, follow](const QVariant&, const scpMarketplaceRequest::Error& error) {
        // The answer may come after the card has closed, and both the error path and the overlay's
        // position need the card.
        if (!menu || !menu->detailsDelegate())
            return;
        if (error) {
            // A Busy error is passed over in silence and the button keeps its state, so the member
            // can tap again.
            if (error->code != vxMarketplaceError::Busy)
                menu->handleMarketplaceError(*error);
            return;
        }
        menu->setFollowing(follow);
        if (scpAppDelegate* app = scpAppDelegate::appDelegate()) {
            const QString message = follow ? QStringLiteral("Followed") : QStringLiteral("Unfollowed");
            // The overlay is placed by the card's geometry and dismissed by the same message text,
            // so both calls must use one string.
            app->showAlertOverlay(message, false, false, menu->detailsDelegate()->geometry(), true);
            app->dismissAlertOverlay(message, 1.0);
        }
    };
    const auto request = follow ? scpMarketplaceFollowUnfollowMember::followMember(artist, done)
                                : scpMarketplaceFollowUnfollowMember::unfollowMember(artist, done);
    request->start();
}

void CommunityDetailsMenuViewController::handleMarketplaceError(const vxMarketplaceError& error)
{
    if (VornDetailsViewController* card = detailsDelegate())
        card->handleMarketplaceError(error);
}
