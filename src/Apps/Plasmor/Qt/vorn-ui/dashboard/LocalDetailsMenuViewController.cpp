/*
 * Fills the project card's menu and carries out the tapped row. The card's state picks a list of
 * item keys and the table those keys belong to; a row leads through its key to a title, height,
 * picture and action name. A tap disables the table, and on the next turn of the event loop the
 * action name is resolved to a method of this menu or of the card. Opening, saving and reverting
 * outlast that call, so their callbacks hold the menu or the card through guarded pointers.
 * setLocalMenuOptions has to run before the table reloads, since it fills the lists the rows come
 * from.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/LocalDetailsMenuViewController.h"

#include "Apps/Plasmor/Qt/ProjectLauncherDelegate.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornFontManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornLocalMenuPictures.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
#include "Components/Qt/ZelkDashboard/DetailsViewCell.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr qreal tallRow = 128;
constexpr qreal saveRow = 120;
// Also the height given to a row that has no definition.
constexpr qreal plainRow = 64;

// Printing needs a sculpt mesh.
const QList<int> galleryItemsWithSculpt{0, 1, 3, 4, 5, 6, 7};
// The numbers are keys into galleryMenuInfo in display order, not row positions. Besides the
// print, 7, this list leaves out the skeleton copy, 3.
const QList<int> galleryItemsWithoutSculpt{0, 1, 4, 5, 6};
// Keys into workspaceMenuInfo. A modified document is offered just three things: overwrite, save
// as new, or leave without saving.
const QList<int> workspaceItemsToSave{10, 11, 8};
// Key 9 has to stay first here and in the list below: setLocalMenuOptions overwrites element 0
// once the project has been saved.
const QList<int> workspaceItemsWithSculpt{9, 0, 2, 3, 4, 5, 6};
const QList<int> workspaceItemsWithoutSculpt{9, 0, 3, 4, 5};

const QColor evenRowColour = QColor::fromRgbF(52 / 255., 0.2, 0.2, 0.4);
const QColor blueRowColour = QColor::fromRgbF(33 / 255., 63 / 255., 115 / 255., 1);
const QColor greyRowColour = QColor::fromRgbF(0.2, 0.2, 0.2, 1);

// Keys mean different things in the two tables: "Duplicate" is 1 here and 0 in workspaceMenuInfo.
// A list of keys is therefore only good with its own table, a pairing that rows() keeps. The
// action names have to match those in resolveAction to the letter, colon included.
LocalMenuInfo galleryMenuInfo()
{
    return {
        {0, {"Open", "editModel:", tallRow, "Card_Icon_Open_ReturnToWorkspace.png"}},
        {1, {"Duplicate", "duplicateModel:", plainRow, "Card_Icon_Duplicate.png"}},
        {2, {"Delete this project", "deleteAsset", tallRow, "Card_Icon_Delete.png"}},
        {3, {"New Vexling from Skeleton", "modelFromSkeleton:", plainRow, "Card_Icon_NewFromSkeleton.png"}},
        {4, {"Share with the Community", "shareToCommunity", plainRow, "Card_Icon_ShareModel.png"}},
        {5, {"Export to Cloud", "uploadToMyCorner:", plainRow, "Card_Icon_UploadToCloud.png"}},
        {6, {"Export Mesh", "exportMesh:", plainRow, "Card_Icon_SendExport.png"}},
        {7, {"Order a 3d Print of this", "orderZuvorodaPrint", plainRow, "Card_Icon_3dPrint.png"}},
    };
}

// Keys 7 and 9 look the same to the user but act differently: 7 runs returnToGallery, while 9
// shares returnToGalleryNoSave with 8.
LocalMenuInfo workspaceMenuInfo()
{
    return {
        {0, {"Duplicate", "duplicateModel:", plainRow, "Card_Icon_Duplicate.png"}},
        {1, {"Delete", "deleteAsset", plainRow, "Card_Icon_Delete.png"}},
        {2, {"New Vexling from Skeleton", "modelFromSkeleton:", plainRow, "Card_Icon_NewFromSkeleton.png"}},
        {3, {"Share with the Community", "shareToCommunity", plainRow, "Card_Icon_ShareModel.png"}},
        {4, {"Export to Cloud", "uploadToMyCorner:", plainRow, "Card_Icon_UploadToCloud.png"}},
        {5, {"Export Mesh", "exportMesh:", plainRow, "Card_Icon_SendExport.png"}},
        {6, {"Order a 3d Print of this", "orderZuvorodaPrint", plainRow, "Card_Icon_3dPrint.png"}},
        {7, {"Go to My Projects", "returnToGallery", tallRow, "Card_Icon_Gallery.png"}},
        {8, {"Go to My Projects Without Saving", "returnToGalleryNoSave", tallRow, "Card_Icon_Gallery.png"}},
        {9, {"Go to My Projects", "returnToGalleryNoSave", tallRow, "Card_Icon_Gallery.png"}},
        {10, {"Save (overwrite existing)", "saveFile", saveRow, "Card_Icon_SaveBlue.png"}},
        {11, {"Save as New", "saveAsAction", saveRow, "Card_Icon_SaveCopy.png"}},
    };
}

// The workspace: where the overlays of long steps stand.
QRect workspaceFrame()
{
    // Falls back to a fixed 768 by 1024 frame when there is no application delegate or main view.
    const scpAppDelegate* app = scpAppDelegate::appDelegate();
    return app && app->mainVC() ? app->mainVC()->geometry() : QRect(0, 0, 768, 1024);
}

// Shows `message` over `frame`, then ends with `last` after `seconds` and
// runs `then`.
void overlayThen(const QString& message, bool spinner, const QRect& frame, const QString& last, double seconds,
                 std::function<void()> then)
{
    // Without an application delegate there is no overlay and no delay: the step runs before this
    // function returns, so callers cannot count on it coming later.
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app) {
        then();
        return;
    }
    app->showAlertOverlay(message, spinner, false, frame, true);
    app->dismissAlertOverlay(last, seconds, std::move(then));
}

}  // namespace

LocalDetailsMenuViewController::LocalDetailsMenuViewController(VornDetailsViewController& card)
    : VornDetailsPanel(card), mLocalTableView(new VornDetailsTableView(*this, this)),
      mMyCornerFullImageView(new QLabel(this)), mLocalGalleryMenuInfo(galleryMenuInfo()),
      mLocalWorkspaceMenuInfo(workspaceMenuInfo()),
      mMyCornerMenuInfo({{0, {"Download and Open", "editModel:", saveRow, "Card_Icon_DownloadBlue.png"}}})
{
    const bool myCorner = card.getVornDetailsState() == scpProjectCard::MyCornerMenu;
    mMyCornerFullImageView->setGeometry(16, 16, width() - 32, 180);
    mMyCornerFullImageView->setAlignment(Qt::AlignCenter);
    mMyCornerFullImageView->setVisible(myCorner);
    // 212 is the margin of 16, the picture's 180 and another 16 below it. Without the picture the
    // table takes the whole panel.
    const int top = myCorner ? 212 : 0;
    mLocalTableView->setGeometry(0, top, width(), height() - top);
    if (!myCorner)
        setLocalMenuOptions();
    // Comes last, because the rows are looked up in the lists filled just above.
    mLocalTableView->reloadData();
}

// The table asks this menu for its rows until it goes: it goes first.
LocalDetailsMenuViewController::~LocalDetailsMenuViewController()
{
    delete mLocalTableView;
}

// Fills the gallery list and the workspace list whatever state the card is in; rows() chooses
// between them later. The table is not reloaded here, so a caller that wants the change seen has
// to do that. Without a card the lists stay as they were.
void LocalDetailsMenuViewController::setLocalMenuOptions()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    // A revert's copy is the project's duplicate: the file read before holds the same.
    const bool hasSculpt = card->localMetadata().value(QStringLiteral("hasSculptMesh")).toBool();
    const bool modified = akDynamicDispatch::tryCallFunction(QStringLiteral("isDocumentModified")).toBool();

    mLocalAssetFromGalleryMenuItems = hasSculpt ? galleryItemsWithSculpt : galleryItemsWithoutSculpt;
    // configureCell colours the workspace rows by this flag, so it has to change together with the
    // list.
    mIsWorkspaceShowingSave = modified;
    if (modified) {
        mLocalAssetFromWorkspaceMenuItems = workspaceItemsToSave;
        return;
    }
    // This assigns a copy, so the replacement below leaves the constant list alone: {9, 0, 3, 4,
    // 5} becomes {7, 0, 3, 4, 5}.
    mLocalAssetFromWorkspaceMenuItems = hasSculpt ? workspaceItemsWithSculpt : workspaceItemsWithoutSculpt;
    // After a save the way back saves whatever changes since.
    if (mHasBeenSaved)
        mLocalAssetFromWorkspaceMenuItems[0] = 7;
}

// Hands out pointers to this menu's own members, so they are good only while the menu lives. With
// no card, or in another state, both are null and the menu has no rows.
LocalDetailsMenuViewController::Rows LocalDetailsMenuViewController::rows() const
{
    const VornDetailsViewController* card = detailsDelegate();
    switch (card ? card->getVornDetailsState() : scpProjectCard::NoState) {
    case scpProjectCard::BrowserLocalProjectMenu:
        return {&mLocalAssetFromGalleryMenuItems, &mLocalGalleryMenuInfo};
    case scpProjectCard::LocalProjectMenu:
        return {&mLocalAssetFromWorkspaceMenuItems, &mLocalWorkspaceMenuInfo};
    case scpProjectCard::MyCornerMenu:
        return {&mMyCornerMenuItems, &mMyCornerMenuInfo};
    default:
        return {};
    }
}

// Goes from row to key to definition. In the workspace with unsaved changes, row 2 holds key 8,
// "Go to My Projects Without Saving". The result is null without a card, for a row outside the
// list and for a key the table lacks; callers have to test it.
const VornMenuRow* LocalDetailsMenuViewController::rowDefinition(int row) const
{
    const auto [list, table] = rows();
    if (!list || row < 0 || row >= list->size())
        return nullptr;
    const auto found = table->constFind(list->at(row));
    return found == table->cend() ? nullptr : &*found;
}

int LocalDetailsMenuViewController::numberOfRows() const
{
    const QList<int>* list = rows().list;
    return list ? int(list->size()) : 0;
}

qreal LocalDetailsMenuViewController::heightForRow(int row) const
{
    const VornMenuRow* definition = rowDefinition(row);
    return definition ? definition->height : plainRow;
}

void LocalDetailsMenuViewController::configureCell(DetailsViewCell& cell, int row)
{
    VornFontManager::sharedInstance().decorateLabelText(*cell.detailsLabel(), 2);
    // The label keeps room for the hidden counter: long titles wrap.
    cell.detailsLabel()->setWordWrap(true);
    cell.detailsCounterContainer()->hide();
    // Even rows are tinted and odd ones clear, unless the item's key picks a colour of its own
    // below.
    QColor background = row % 2 ? QColor(Qt::transparent) : evenRowColour;
    if (const VornMenuRow* definition = rowDefinition(row)) {
        cell.setObjectName(definition->title);
        cell.detailsLabel()->setText(definition->title);
        cell.detailsImage()->setPixmap(QPixmap::fromImage(vornLocalMenuPicture(definition->icon)));
        // Colours go by key, so an item keeps its colour when the list changes and its row moves.
        // A definition is found only when rows() had a card, which is why the delegate is used
        // here without a test.
        const int key = rows().list->at(row);
        switch (detailsDelegate()->getVornDetailsState()) {
        case scpProjectCard::BrowserLocalProjectMenu:
            if (key == 0)
                background = blueRowColour;
            else if (key == 2)
                background = QColor::fromRgbF(48 / 255., 0, 0, 0.4);
            break;
        case scpProjectCard::LocalProjectMenu:
            if (mIsWorkspaceShowingSave && key == 8)
                background = greyRowColour;
            else if (mIsWorkspaceShowingSave && key == 10)
                background = blueRowColour;
            else if (mIsWorkspaceShowingSave && key == 11)
                background = Qt::transparent;
            else if (!mIsWorkspaceShowingSave && (key == 7 || key == 9))
                background = QColor::fromRgbF(0.2, 0.2, 0.2, 0.4);
            break;
        case scpProjectCard::MyCornerMenu:
            background = QColor::fromRgbF(22 / 255., 65 / 255., 116 / 255., 1);
            break;
        }
    }
    QPalette palette = cell.detailsBackground()->palette();
    palette.setColor(QPalette::Window, background);
    cell.detailsBackground()->setPalette(palette);
}

void LocalDetailsMenuViewController::didSelectRow(int row)
{
    const VornMenuRow* definition = rowDefinition(row);
    if (!definition)
        return;
    // Keeps a second tap from starting another action while the first is under way. A duplicate, a
    // failed open, an unknown action and the end of a save enable the table again.
    mLocalTableView->setEnabled(false);
    // Waits until the table has finished handling the tap, as an action may close the card or
    // change its panel. With the menu as its context, the timer does not fire once the menu is
    // gone. The action's name is captured rather than the pointer to its definition.
    QTimer::singleShot(0, this, [this, name = definition->action] { performAction(name); });
}

void LocalDetailsMenuViewController::performAction(const QString& name)
{
    // Nothing here touches the menu once the action has run, since the action may have led to its
    // removal.
    if (const std::function<void()> action = resolveAction(name))
        action();
    else
        mLocalTableView->setEnabled(true);
}

// Looks among the menu's own methods first, then among the card's. An unknown name, or a card
// action without a card, gives an empty function, which performAction takes as nothing to do.
std::function<void()> LocalDetailsMenuViewController::resolveAction(const QString& name)
{
    using Menu = LocalDetailsMenuViewController;
    static const QHash<QString, void (Menu::*)()> menuActions{
        {QStringLiteral("editModel:"), &Menu::editModel},
        {QStringLiteral("duplicateModel:"), &Menu::duplicateModel},
        {QStringLiteral("modelFromSkeleton:"), &Menu::modelFromSkeleton},
        {QStringLiteral("shareToCommunity"), &Menu::shareToCommunity},
        {QStringLiteral("uploadToMyCorner:"), &Menu::uploadToMyCorner},
        {QStringLiteral("exportMesh:"), &Menu::exportMesh},
        {QStringLiteral("orderZuvorodaPrint"), &Menu::orderZuvorodaPrint},
        {QStringLiteral("saveFile"), &Menu::saveFile},
        {QStringLiteral("saveAsAction"), &Menu::saveAsAction},
        {QStringLiteral("postSaveOperation"), &Menu::postSaveOperation},
    };
    using Card = VornDetailsViewController;
    // The cast picks the overload of returnToGallery that takes no arguments.
    static const QHash<QString, void (Card::*)()> cardActions{
        {QStringLiteral("returnToGallery"), static_cast<void (Card::*)()>(&Card::returnToGallery)},
        {QStringLiteral("returnToGalleryNoSave"), &Card::returnToGalleryNoSave},
        {QStringLiteral("deleteAsset"), &Card::deleteAsset},
    };
    // A name missing from the hash yields a null member pointer, so the test fails and the card's
    // actions are tried.
    if (const auto own = menuActions.value(name))
        return [this, own] { (this->*own)(); };
    VornDetailsViewController* card = detailsDelegate();
    // The card is captured as a plain pointer, which suits a caller that runs the result at once,
    // as performAction does.
    if (const auto cards = cardActions.value(name); cards && card)
        return [card, cards] { (card->*cards)(); };
    return {};
}

void LocalDetailsMenuViewController::editModel()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    // "Open" and "Download and Open" share this action; the kind of asset tells them apart.
    if (card->asset().assetType() != DashboardAsset::Local) {
        card->askForDownloadServer();
        return;
    }
    // The open may run after the overlay has grown, when the menu or the card could be gone, so
    // both are guarded. The launcher is held by plain reference and has to outlive the wait; the
    // asset is copied.
    QPointer<LocalDetailsMenuViewController> self(this);
    QPointer<VornDetailsViewController> shown(card);
    const auto open = [self, shown, &launcher = card->launcher(), asset = card->localAsset()] {
        const bool opened = launcher.loadExistingProject(asset);
        // The overlay goes before the outcome is looked at, so that it does not stay up after a
        // failed open either.
        if (scpAppDelegate* app = scpAppDelegate::appDelegate())
            app->dismissAlertOverlay(QString(), 0);
        // A failed open leaves the card up; the launcher has said why.
        if (!opened) {
            if (self)
                self->mLocalTableView->setEnabled(true);
            return;
        }
        if (shown)
            launcher.hideDetails(shown, DetailsViewController::OpenProject, {});
    };
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    if (!app) {
        open();
        return;
    }
    // "Opening..." stands, grown into view, until the project is open.
    app->showAlertOverlay(QStringLiteral("Opening..."), true, false, workspaceFrame(), true);
    // The load runs to its end inside the callback and holds up the event loop meanwhile, so it
    // starts only once the overlay has had time to appear. The delay is given in seconds, hence
    // the division.
    performBlockAfterDelay(app->window(), open, AlertOverlay::appearingMilliseconds() / 1000.0);
}

void LocalDetailsMenuViewController::duplicateModel()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    const bool copied =
        FileIO::duplicateForm(card->localAsset().filename(), scpAppDelegate::generateNewFileName(), false);
    // Only a dashboard as launcher calls for a refresh when the card closes, and only if a copy
    // was made.
    if (copied && dynamic_cast<DashboardViewController*>(&card->launcher()))
        card->setRefreshOnClose(true);
    const QString message = copied ? QStringLiteral("Duplicated") : QStringLiteral("Couldn't Duplicate");
    // The overlay covers just the card, whose corner is converted to window coordinates. The same
    // text is used to show it and to end it, so the message does not change.
    overlayThen(message, false, QRect(card->mapTo(card->window(), QPoint()), card->size()), message, 1.0, [] {});
    // Enabled on failure too, and without waiting for the message to go.
    mLocalTableView->setEnabled(true);
}

void LocalDetailsMenuViewController::modelFromSkeleton()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    ProjectLauncherDelegate& root = card->launcher();
    // The launcher's type tells whether the card was opened from the dashboard or over the
    // workspace. In the workspace the notification goes out before the copying starts.
    const bool fromBrowser = dynamic_cast<DashboardViewController*>(&root) != nullptr;
    if (!fromBrowser)
        akNotificationCenter::defaultCenter().post(QStringLiteral("RemoveNotificatonObserversForCurrentTab"));
    QPointer<LocalDetailsMenuViewController> self(this);
    overlayThen(QStringLiteral("Preparing..."), true, workspaceFrame(), QString(), 1.0, [self] {
        // The menu or its card may have gone during the overlay's second; nothing has been copied
        // by then, so there is nothing to undo.
        if (!self || !self->detailsDelegate())
            return;
        // The copy lies in a folder of its own that only the user may enter:
        // a name anyone could foresee in the shared temporary folder could be
        // taken first, with another file or a link.
        self->mRevertFolder =
            std::make_shared<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("PlasmorRevert-XXXXXX")));
        const QString name = scpAppDelegate::generateNewFileName();
        // An empty path stands for a folder that could not be made and takes the same way as a
        // copy that failed.
        const QString copy = self->mRevertFolder->isValid() ? self->mRevertFolder->filePath(name) : QString();
        // A copy that failed fails to open: the launcher reports it.
        FileIO::duplicateForm(self->detailsDelegate()->localAsset().filename(), copy, true);
        self->revertCopy(copy);
    });
}

// The card closes and the launcher opens the copy, reverts it and saves it
// as a new project; the project the card showed stays as it is.
void LocalDetailsMenuViewController::revertCopy(const QString& copy)
{
    // Needs a card; the callback in modelFromSkeleton has just checked for one.
    VornDetailsViewController& card = *detailsDelegate();
    ProjectLauncherDelegate& root = card.launcher();
    // The asset carries only the file name. The full path in the temporary folder travels beside
    // it as `copy`.
    const scpLocalAsset asset(QFileInfo(copy).fileName());
    card.setAsset(asset);
    // Hiding the card can take the menu with it, and a QTemporaryDir deletes its folder when
    // destroyed. The shared pointer in the callback keeps the copy on disk until it has been
    // loaded.
    std::shared_ptr<QTemporaryDir> folder = mRevertFolder;
    const auto revert = [&root, asset, copy, folder] {
        root.loadProjectForSkeletonRevert(asset, copy);
        if (folder)
            folder->remove();
    };
    QPointer<VornDetailsViewController> shown(&card);
    if (dynamic_cast<DashboardViewController*>(&root))
        card.setRefreshOnClose(true);
    // The two cases run in opposite order. From the browser the card stays up during the revert,
    // then it is hidden and the dashboard dismissed. In the workspace the card is hidden first,
    // and the overlay and the revert follow from the completion.
    if (card.getVornDetailsState() == scpProjectCard::BrowserLocalProjectMenu) {
        overlayThen(QStringLiteral("Reverting..."), true, workspaceFrame(), QString(), 1.0, [&root, shown, revert] {
            revert();
            // The card may have closed while the overlay stood, in which case there is nothing
            // left to hide.
            if (shown)
                root.hideDetails(shown, DetailsViewController::OpenProject, {});
            scpAppDelegate* app = scpAppDelegate::appDelegate();
            if (app && app->mainVC() && dynamic_cast<DashboardViewController*>(&root))
                app->mainVC()->dismissDashboard();
        });
        return;
    }
    root.hideDetails(&card, DetailsViewController::SkeletonRevert, [revert] {
        overlayThen(QStringLiteral("Reverting..."), true, workspaceFrame(), QString(), 1.0, revert);
    });
}

void LocalDetailsMenuViewController::shareToCommunity()
{
    if (VornDetailsViewController* card = detailsDelegate())
        card->setVornDetailsState(scpProjectCard::UploadForm);
}

void LocalDetailsMenuViewController::uploadToMyCorner()
{
    if (VornDetailsViewController* card = detailsDelegate())
        card->upload(false);
}

void LocalDetailsMenuViewController::exportMesh()
{
    if (VornDetailsViewController* card = detailsDelegate())
        card->setVornDetailsState(scpProjectCard::MeshExport);
}

void LocalDetailsMenuViewController::orderZuvorodaPrint()
{
    // A user who has seen the tutorial starts at page 4 of the introduction, others at page 0.
    if (VornDetailsViewController* card = detailsDelegate())
        card->setVornDetailsState(scpProjectCard::PrintOrder,
                                  {{QStringLiteral("zuvorodaIntroPage"), card->hasSeenZuvorodaTutorial() ? 4 : 0}});
}

void LocalDetailsMenuViewController::saveFile()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    // The launcher reports a save that failed.
    save([&root = card->launcher()](std::function<void(bool)> saved) { root.saveFile(std::move(saved)); });
}

void LocalDetailsMenuViewController::saveAsAction()
{
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    // Captures the launcher rather than the card or the menu, so the save does not depend on
    // either staying open.
    save([&root = card->launcher()](std::function<void(bool)> saved) {
        // Unlike in saveFile, the error is shown from here. The result is passed on in both cases,
        // as the table stays disabled until save() hears how it ended.
        root.saveAsAction([saved = std::move(saved)](bool written) {
            if (scpAppDelegate* app = scpAppDelegate::appDelegate(); app && app->mainVC() && !written)
                app->mainVC()->showSaveError();
            saved(written);
        });
    });
}

// Takes a function that starts the save and hands it a callback for the result. With an
// application delegate the start goes through saveWithOverlay; without one it is called directly.
// Either way the table is enabled again only through `ended`.
void LocalDetailsMenuViewController::save(std::function<void(std::function<void(bool)>)> saving)
{
    QPointer<LocalDetailsMenuViewController> self(this);
    const auto ended = [self](bool saved) {
        // The card may have been closed during the save; then there is no menu left to update.
        if (!self)
            return;
        if (saved)
            self->postSaveOperation();
        else
            self->mLocalTableView->setEnabled(true);
    };
    if (scpAppDelegate* app = scpAppDelegate::appDelegate())
        app->saveWithOverlay(std::move(saving), ended);
    else
        saving(ended);
}

void LocalDetailsMenuViewController::postSaveOperation()
{
    // Set before anything else, so that the next setLocalMenuOptions on an unmodified document
    // puts key 7 in place of 9.
    mHasBeenSaved = true;
    VornDetailsViewController* card = detailsDelegate();
    if (!card)
        return;
    QPointer<LocalDetailsMenuViewController> self(this);
    // The table stays disabled until the card has prepared its view, so no row can be tapped in
    // between. The menu may be gone by then, hence the guard.
    card->prepareLocalViewWithCompletion([self] {
        if (self)
            self->mLocalTableView->setEnabled(true);
    });
}
