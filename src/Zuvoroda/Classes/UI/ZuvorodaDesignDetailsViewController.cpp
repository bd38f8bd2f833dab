/*
 * Drives the page of one design: a table of sections, a bar button that leads to customizing or to
 * the 3D view, and the buying, deleting and sharing of the design. setDesign makes the page the
 * design's delegate and starts the loading; the answers come back through the delegate methods at
 * the end, which fill in rows, price and mesh. Edits arrive in didModifyOperation, which drops
 * price and mesh and, in a guided run, opens the next editor. set3DViewAccess picks the bar button
 * from the rows still to be filled. Callbacks of alerts and commits hold a guarded pointer, as the
 * page may be gone by then.
 */
#include "Zuvoroda/Classes/UI/ZuvorodaDesignDetailsViewController.h"

#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/OverlayView/uiActivityIndicator.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Framework/Platform/Bridge/akNotificationCenter.h"
#include "Zuvoroda/Classes/UI/ImageGalleryViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaFeaturedViewController.h"
#include "Zuvoroda/Classes/UI/Editors/DesignPickerViewController.h"
#include "Zuvoroda/Classes/UI/Editors/LocationViewController.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaTexturePickerViewController.h"
#include "Zuvoroda/Classes/UI/Forms/DesignMaterialViewController.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemButton.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemDesign.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemEditorSegues.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemImageField.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemLocation.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemPictureScroll.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelect.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSelectDetailViewController.h"
#include "Zuvoroda/Designs/PrintingOptions.h"
#include "Zuvoroda/Designs/ZuvorodaDesignLists.h"
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "Zuvoroda/Screens/ZuvorodaCartViewController.h"

#include <QImage>
#include <QProgressBar>
#include <QWidgetAction>

#include <algorithm>
#include <utility>

namespace {

// reloadActionBuy finds the Buy row again by this name, so the row must be made with the same
// constant.
const QByteArray buyAction = QByteArrayLiteral("buyButtonClicked");
const QByteArray deleteAction = QByteArrayLiteral("deleteButtonClicked");

// A turning spinner centred in a 25-point square, shown in the bar as it is.
QAction* busyIndicatorItem(QObject* parent)
{
    constexpr int frameSide = 25;
    auto* frame = new QWidget;
    frame->setFixedSize(frameSide, frameSide);
    auto* spinner = new uiActivityIndicator(uiActivityIndicator::Style::SmallGray, frame);
    // Whole-number halves: a spinner of side 20 would stand at 2, with 3 points left on the far
    // side.
    spinner->move((frameSide - spinner->side()) / 2, (frameSide - spinner->side()) / 2);
    spinner->startAnimating();
    auto* item = new QWidgetAction(parent);
    // The action takes ownership of the frame, and the frame owns the spinner, so deleting the
    // item frees all three.
    item->setDefaultWidget(frame);
    return item;
}

}  // namespace

ZuvorodaDesignDetailsViewController* ZuvorodaDesignDetailsViewController::zuvorodaDesignDetailsViewController()
{
    return new ZuvorodaDesignDetailsViewController;
}

// Registers what a picked design opens, once for the picker and once for the featured screen. Both
// callbacks capture nothing and find the stack from the screen they are given; without a design or
// a stack they do nothing.
void ZuvorodaDesignDetailsViewController::installSegues()
{
    DesignPickerViewController::setConfigurableSegue(
        [](DesignPickerViewController& picker, const vx::Reference<Design>& design) {
            uiNavigationController* stack = uiNavigationController::of(&picker);
            if (!design || !stack)
                return;
            ZuvorodaDesignDetailsViewController* page = zuvorodaDesignDetailsViewController();
            // The push comes before setDesign, because showRightButton hangs a button only on a
            // page that already stands on a stack. For the other order, showEvent tries again.
            stack->pushViewController(page, true);
            page->setDesign(design);
        });
    ZuvorodaFeaturedViewController::setConfigurableSegue(
        [](ZuvorodaFeaturedViewController& featured, const vx::Reference<Design>& design) {
            uiNavigationController* stack = uiNavigationController::of(&featured);
            if (!design || !stack)
                return;
            ZuvorodaDesignDetailsViewController* page = zuvorodaDesignDetailsViewController();
            // The featured screen also becomes the page's delegate: it may add to the
            // customization rows, and it is told of a purchase in place of the cart being opened.
            page->delegate = &featured;
            stack->pushViewController(page, true);
            page->setDesign(design);
        });
}

ZuvorodaDesignDetailsViewController::ZuvorodaDesignDetailsViewController() = default;

ZuvorodaDesignDetailsViewController::~ZuvorodaDesignDetailsViewController()
{
    // Another page may have taken over the design since, so the pointer is cleared only if it
    // still names this one.
    if (mDesign && mDesign->delegate == this)
        mDesign->delegate = nullptr;
    if (mGlViewController)
        mGlViewController->setDelegate(nullptr);
    // The rows' cells go with the table, before the rows.
    delete tableView();
}

// Takes a new design, or none, and starts loading it. The old design is released from this page
// first, and a null design ends the work there.
void ZuvorodaDesignDetailsViewController::setDesign(const vx::Reference<Design>& design)
{
    if (mDesign && mDesign->delegate == this)
        mDesign->delegate = nullptr;
    mDesign = design;
    if (!mDesign)
        return;
    // The design is shared and may carry a price from an earlier visit. Clearing it keeps Buy
    // disabled until a new price comes.
    if (mDesign->printingOptions)
        mDesign->printingOptions->price.reset();
    // Set before the fetches below, whose answers go to the delegate.
    mDesign->delegate = this;

    delete mLoadingHUD;
    mLoadingHUD = new AlertOverlay;
    mLoadingHUD->setMessage(QStringLiteral("Loading design..."));
    mLoadingHUD->setHasSpinner(true);
    mLoadingHUD->setSpinnerActive(true);
    mLoadingHUD->setProgressValue(0);
    mLoadingHUD->showInView(this);

    // With its details at hand the design fills the table at once, and setReady takes the overlay
    // down again within this call. Otherwise the overlay stays until the fetch succeeds or fails.
    if (mDesign->extended)
        setExtendedContent(*mDesign, false);
    else
        mDesign->fetchExtendedInformationWithBbox(std::nullopt);

    // A local design has its mesh generated rather than loaded. That happens when it already has
    // an edit session or when no required row is open; otherwise the mesh waits for the edits.
    if (mDesign->local) {
        if (mDesign->edit_session() || mustCustomizeCount() == 0)
            mDesign->generateMesh();
    } else {
        loadMesh();
    }
    mMods.clear();
}

// Loads the mesh once for each new address. setDesign and setExtendedContent both call this: if
// the address was known from the start, the second call finds it in mMeshUrl and returns; if it
// came with the details, the second call does the loading.
void ZuvorodaDesignDetailsViewController::loadMesh()
{
    if (!mDesign || !mDesign->url || mDesign->url == mMeshUrl)
        return;
    mMeshUrl = mDesign->url;
    mDesign->updateMesh();
    if (mGlViewController)
        mGlViewController->updateTransform();
}

// Appends the sections that need the design's details, after the description and the customization
// options. The order of the calls is the order on the page, and reloadDescription counts on the
// description being first.
void ZuvorodaDesignDetailsViewController::setExtendedContent(Design& design, bool /*animated*/)
{
    if (sections.empty())
        prepareDesignSections();
    sections.push_back(std::make_unique<Section>(
        QStringLiteral("3D Printing Parameters"), printingSection,
        std::initializer_list<SectionItem*>{new SectionItemPrintingSize(design, this),
                                            new SectionItemPrintingMaterial(design, this)}));
    sections.push_back(std::make_unique<Section>(QStringLiteral("Pictures"), picturesSection,
                                                 std::initializer_list<SectionItem*>{new SectionItemPictureScroll(design)}));
    sections.push_back(std::make_unique<Section>(
        QStringLiteral("Share"), shareSection,
        std::initializer_list<SectionItem*>{new SectionItemShare(vx::Reference<Design>(&design), this)}));
    sections.push_back(std::make_unique<Section>(
        QStringLiteral("Rating"), ratingSection,
        std::initializer_list<SectionItem*>{new SectionItemRate(vx::Reference<Design>(&design), this)}));
    auto action = std::make_unique<Section>(QStringLiteral("Action"), actionSection);
    if (design.deletable) {
        auto* erase = new SectionItemButton(QStringLiteral("Delete"), this, deleteAction);
        erase->destructive = true;
        action->addItem(erase);
    }
    auto* buy = new SectionItemButton(QStringLiteral("Buy"), this, buyAction);
    // Disabled until reloadActionBuy sees both a price and a configured design.
    buy->enabled = false;
    action->addItem(buy);
    sections.push_back(std::move(action));
    // The table has no animated insertion: the new groups appear at once.
    tableView()->reloadData();

    // Asked for once the Buy row exists, as the answer is shown by looking that row up in the
    // sections.
    design.fetchPriceInformation();
    loadMesh();
    setReady();
}

// Builds the customization rows from the design's operations. The caller must have checked that
// there are operations, since they are dereferenced here unchecked.
std::unique_ptr<Section> ZuvorodaDesignDetailsViewController::operationSection()
{
    auto section = std::make_unique<Section>(QStringLiteral("Customization Options"), customizeSection);
    for (const QJsonValue& operation : *mDesign->operations)
        section->addOpDict(operation, this);
    if (delegate)
        delegate->customizeSection(*section, *mDesign);
    // Set after the client has had its turn, so that rows it added report to this page too.
    for (const auto& row : section->items())
        row->delegate = this;
    return section;
}

void ZuvorodaDesignDetailsViewController::addCustomizeRow(Section& section)
{
    section.addItem(new SectionItemCustomize(mDesign, this));
}

void ZuvorodaDesignDetailsViewController::prepareDesignSections()
{
    sections.clear();
    sections.push_back(std::make_unique<Section>(
        std::nullopt, descriptionSection,
        std::initializer_list<SectionItem*>{new SectionItemDescription(*mDesign, this)}));
    // Null when the design has no operations; the page then has no customization section and
    // `editors` is false.
    std::unique_ptr<Section> operations = mDesign->operations ? operationSection() : nullptr;
    // True if at least one row opens an editor, that is, isn't InPlace. It is worked out before
    // the section is moved away and before the Customize row joins it.
    const bool editors = operations && std::any_of(operations->items().begin(), operations->items().end(),
                                                   [](const auto& row) { return row->type() != SectionItem::InPlace; });
    if (operations) {
        if (editors)
            addCustomizeRow(*operations);
        sections.push_back(std::move(operations));
    }
    tableView()->reloadData();
    // Runs after the sections are in place, as mustCustomizeCount reads them. Without editors the
    // 3D view is open (1). With editors it opens only if the design was edited and no required row
    // is left: a new design whose editors are all optional still starts with Customize (2).
    set3DViewAccess(!editors || (mDesign->edited() && mustCustomizeCount() == 0) ? 1 : 2);
}

// Gives the first section with this id, or null. The pointer holds until that section is replaced,
// as didStartCustomizing does, or the list is cleared.
Section* ZuvorodaDesignDetailsViewController::firstSection(int sectionId) const
{
    for (const auto& section : sections)
        if (section->sectionId == sectionId)
            return section.get();
    return nullptr;
}

// Counts the rows that must still be filled before the 3D view opens; each condition adds 0 or 1.
// Take an untouched Pushed row, an untouched optional Modal row and a modified Pushed row: this
// gives 1, while mayCustomizeCount, which includes optional rows, gives 2.
int ZuvorodaDesignDetailsViewController::mustCustomizeCount() const
{
    int count = 0;
    for (const auto& section : sections)
        if (section->sectionId == customizeSection)
            for (const auto& row : section->items())
                count += row->type() != SectionItem::InPlace && !row->modified() && !row->optional;
    return count;
}

int ZuvorodaDesignDetailsViewController::mayCustomizeCount() const
{
    int count = 0;
    for (const auto& section : sections)
        if (section->sectionId == customizeSection)
            for (const auto& row : section->items())
                count += row->type() != SectionItem::InPlace && !row->modified();
    return count;
}

// Chooses the bar button and with it mEnable3d, which nextButtonClicked and
// didClickDescriptionImage check. 2 shows Customize, 1 an enabled "3D View", 0 the same button
// disabled, and a negative value a spinner. A value above 2 keeps the button as it is and merely
// reloads the Customize row.
void ZuvorodaDesignDetailsViewController::set3DViewAccess(int access)
{
    QPointer<QAction> button;
    if (access == 2) {
        button = uiBarButtonItem(QStringLiteral("Customize"), uiBarButtonStyle::Plain, this,
                                 [this] { customizeButtonClicked(); });
        mEnable3d = false;
    } else {
        reloadCustomizeButton();
        if (access < 0) {
            // Nothing to press while something runs.
            button = busyIndicatorItem(this);
            mEnable3d = false;
        } else if (access <= 1) {
            button = uiBarButtonItem(QStringLiteral("3D View"), uiBarButtonStyle::Done, this,
                                     [this] { nextButtonClicked(); });
            mEnable3d = access == 1;
            button->setEnabled(mEnable3d);
        } else {
            return;
        }
    }
    // Kept even when the page is on no stack yet; showEvent hangs it up later.
    mRightButton = button;
    showRightButton();
}

// Puts the kept button on the bar, if the page stands on a stack.
void ZuvorodaDesignDetailsViewController::showRightButton()
{
    uiNavigationController* stack = navigationController();
    if (!stack || !stack->viewControllers().contains(this))
        return;
    QAction* old = stack->navigationItem(this).rightBarButtonItem;
    // Called at each show, often with the button already in place; going on would delete the very
    // button on the bar.
    if (old == mRightButton)
        return;
    stack->navigationItem(this).rightBarButtonItem = mRightButton;
    stack->updateBars();
    // The old item goes after the bar has let go of it, and through deleteLater, so that a click
    // handler of its own that is still running can finish.
    if (old)
        old->deleteLater();
}

void ZuvorodaDesignDetailsViewController::showEvent(QShowEvent* event)
{
    uiTableViewController::showEvent(event);
    showRightButton();
}

// Tells an editor which finishing button to show: 1 outside a guided run, 2 while more rows
// follow, 3 for the last. The row being opened still counts as unmodified, so with three rows left
// the answer is 2, and with one left, the row itself, it is 3.
int ZuvorodaDesignDetailsViewController::customizationButtonType() const
{
    if (!mCustomizing)
        return 1;
    return mayCustomizeCount() < 2 ? 3 : 2;
}

void ZuvorodaDesignDetailsViewController::nextButtonClicked()
{
    if (mEnable3d)
        performSegueWithIdentifier(QStringLiteral("pickDesignFromConfigurable"), this);
}

// --- Refreshing the rows ---------------------------------------------------

void ZuvorodaDesignDetailsViewController::reloadDescription()
{
    // prepareDesignSections puts the description at section 0, row 0.
    if (!sections.empty() && sections[0]->nbItems() > 0)
        tableView()->reloadRowsAtIndexPaths({{0, 0}}, false);
}

void ZuvorodaDesignDetailsViewController::reloadPrintingInfo()
{
    // The table wants positions, not ids, so the section is searched for; its place shifts with
    // the optional customization section.
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i]->sectionId == printingSection) {
            QList<uiIndexPath> paths;
            for (int row = 0; row < sections[i]->nbItems(); ++row)
                paths.append({int(i), row});
            tableView()->reloadRowsAtIndexPaths(paths, false);
            return;
        }
}

void ZuvorodaDesignDetailsViewController::reloadCustomizeButton()
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i]->sectionId != customizeSection)
            continue;
        // The Customize row follows however many rows the operations gave, so it is known by its
        // type.
        for (int row = 0; row < sections[i]->nbItems(); ++row)
            if (dynamic_cast<SectionItemCustomize*>(&sections[i]->item(row))) {
                tableView()->reloadRowsAtIndexPaths({{int(i), row}}, false);
                return;
            }
    }
}

void ZuvorodaDesignDetailsViewController::reloadActionBuy()
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i]->sectionId != actionSection)
            continue;
        for (int row = 0; row < sections[i]->nbItems(); ++row) {
            auto* button = dynamic_cast<SectionItemButton*>(&sections[i]->item(row));
            if (!button || button->action != buyAction)
                continue;
            // Without printing options there is no price, and the row falls back to a plain,
            // disabled "Buy". A price of "12.50" gives "Buy for 12.50", which can be pressed once
            // the design is configured too.
            const std::optional<QString> price =
                mDesign->printingOptions ? mDesign->printingOptions->price : std::nullopt;
            button->title = price ? QStringLiteral("Buy for %1").arg(*price) : QStringLiteral("Buy");
            button->enabled = price && mDesign->configured;
            tableView()->reloadRowsAtIndexPaths({{int(i), row}}, false);
            return;
        }
        return;
    }
}

// Clears the price without asking for a new one, as an edit has yet to reach the design.
// didSyncOperationsWithServer asks later, through updatePrice.
void ZuvorodaDesignDetailsViewController::invalidatePrice()
{
    if (mDesign->printingOptions)
        mDesign->printingOptions->price.reset();
    reloadDescription();
    reloadActionBuy();
}

void ZuvorodaDesignDetailsViewController::updatePrice()
{
    // Cleared before the request, so that an answer given at once isn't wiped. The reloads then
    // show whichever state holds: no price yet, or the new one.
    if (mDesign->printingOptions)
        mDesign->printingOptions->price.reset();
    mDesign->fetchPriceInformation();
    reloadDescription();
    reloadActionBuy();
}

void ZuvorodaDesignDetailsViewController::setReady()
{
    delete mLoadingHUD;
}

// --- The table --------------------------------------------------------------

bool ZuvorodaDesignDetailsViewController::didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    // A tap by the user ends the guided run. customizeNext calls the row's didSelect directly and
    // so doesn't pass through here.
    mCustomizing = false;
    return SectionTableViewController::didSelectRowAtIndexPath(table, path);
}

// --- Guided customisation and edits -----------------------------------------

void ZuvorodaDesignDetailsViewController::didStartCustomizing(Design&)
{
    // An edit session means the design was customized before: it is reset and its rows are built
    // anew, so that the run starts from unmodified rows. Otherwise the run starts with the rows as
    // they are.
    if (mDesign->edit_session()) {
        mDesign->reset();
        for (auto& section : sections)
            if (section->sectionId == customizeSection && mDesign->operations) {
                // Assigning through the reference swaps the section in its own slot, so its index
                // and those of the other sections stay the same.
                section = operationSection();
                addCustomizeRow(*section);
                break;
            }
        reloadActionBuy();
        tableView()->reloadData();
        set3DViewAccess(2);
    }
    customizeButtonClicked();
}

void ZuvorodaDesignDetailsViewController::customizeButtonClicked()
{
    mCustomizing = true;
    // A new run starts with no edits held back.
    mMods.clear();
    customizeNext();
}

// Opens the next untouched editor row and returns whether there was one. Modal rows go before
// Pushed ones, each kind in table order: with untouched rows Pushed, Modal, Pushed, the run opens
// row 1, then 0, then 2. InPlace rows are passed over.
bool ZuvorodaDesignDetailsViewController::customizeNext()
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i]->sectionId != customizeSection)
            continue;
        std::optional<int> next;
        for (int type : {int(SectionItem::Modal), int(SectionItem::Pushed)}) {
            for (int row = 0; row < sections[i]->nbItems() && !next; ++row)
                if (sections[i]->item(row).type() == type && !sections[i]->item(row).modified())
                    next = row;
            if (next)
                break;
        }
        if (next) {
            const uiIndexPath path{int(i), *next};
            item(path).didSelect(path, *this);
            return true;
        }
    }
    return false;
}

// Takes one edit from a row. The row must already report itself as modified, because the counts
// below decide whether this was the last edit of a guided run. In a run over two rows, the first
// edit is held and the second editor opens; the second edit sends both and opens the 3D view.
void ZuvorodaDesignDetailsViewController::didModifyOperation(std::int32_t opIndex, const QJsonObject& dict,
                                                             SectionItem& sender)
{
    mMods.push_back({opIndex, dict});
    // Price and mesh belong to the design before the edit, so both go before the new values are
    // sent.
    invalidatePrice();
    dropMesh();
    // Outside a guided run an edit goes to the design at once. Within one, the edits wait and are
    // sent together, in the order they were made.
    if (!mCustomizing || mayCustomizeCount() == 0) {
        // The list is emptied before the loop, so an edit reported during the loop doesn't touch
        // the list being walked.
        for (const DesignModification& mod : std::exchange(mMods, {}))
            mDesign->updateOperation(mod.operation, mod.dict);
    }
    // A Modal editor is closed each time. A Pushed one stays on the stack during a guided run,
    // with the next screen opening over it; popToPage clears them all at the end.
    if (sender.type() == SectionItem::Modal || (sender.type() == SectionItem::Pushed && !mCustomizing))
        sender.dismiss(*this);
    if (mCustomizing) {
        if (mayCustomizeCount() > 0) {
            customizeNext();
        } else {
            mCustomizing = false;
            customizationDone();
        }
    } else if (mustCustomizeCount() == 0) {
        set3DViewAccess(1);
    }
}

// Marks the mesh as void before letting go of it, as others may still hold a reference, and tells
// the 3D screen to show none.
void ZuvorodaDesignDetailsViewController::dropMesh()
{
    if (mMesh)
        mMesh->invalidate();
    mMesh = {};
    if (mGlViewController)
        mGlViewController->designDidUpdateMesh(*mDesign, nullptr);
}

// Goes straight to the segue, past the mEnable3d check: the run has just filled the last row. The
// mesh was dropped with the last edit, so the 3D screen may open without one and get it from
// didUpdateMesh.
void ZuvorodaDesignDetailsViewController::customizationDone()
{
    performSegueWithIdentifier(QStringLiteral("pickDesignFromConfigurable"), this);
}

// --- Segues -----------------------------------------------------------------

void ZuvorodaDesignDetailsViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    // Worked out before any screen opens, then given to the editors that have a finishing button.
    const int completion = customizationButtonType();
    uiNavigationController* stack = navigationController();
    // Comes before the stack check, since the 3D screen is presented within a navigation
    // controller of its own.
    if (identifier == QLatin1String("pickDesignFromConfigurable")) {
        Zuvoroda3DViewController* screen = Zuvoroda3DViewController::zuvoroda3DViewController();
        mGlViewController = screen;
        screen->setDelegate(this);
        screen->setDesign(mDesign);
        // A mesh that came before the screen opened is handed over now; later ones arrive through
        // didUpdateMesh.
        if (mMesh)
            screen->designDidUpdateMesh(*mDesign, mMesh.get());
        presentViewController(new uiNavigationController(screen), true);
        return;
    }
    // The shared editor segues get the first try. Below, the sender's type and the identifier must
    // both fit, or nothing opens.
    if (!stack || performEditorSegue(identifier, sender, mDesign, completion, *stack))
        return;
    if (auto* row = dynamic_cast<SectionItemPrintingMaterial*>(sender);
        row && identifier == QLatin1String("chooseMaterial") && mDesign->printingOptions) {
        DesignMaterialViewController* list = designMaterialViewController();
        list->delegate = row;
        list->materials = mDesign->printingOptions->availableMaterials;
        list->selectedMaterial = mDesign->printingOptions->orderMaterial;
        stack->pushViewController(list, true);
        list->tableView()->reloadData();
    } else if (auto* row = dynamic_cast<SectionItemPictureScroll*>(sender);
               row && identifier == QLatin1String("fromConfigToGallery")) {
        ImageGalleryViewController* gallery = ImageGalleryViewController::imageGalleryViewController();
        gallery->design = mDesign;
        gallery->initialIndex = row->numImage;
        stack->pushViewController(gallery, true);
    } else if (auto* row = dynamic_cast<SectionItemLocation*>(sender);
               row && identifier == QLatin1String("configurableToLocation")) {
        LocationViewController* editor = LocationViewController::locationViewController();
        // The row is the editor's delegate and lends it the current region along with its smallest
        // and largest spans.
        editor->setCompletionButtonType(completion);
        editor->setDelegate(row);
        editor->latitude = row->latitude;
        editor->longitude = row->longitude;
        editor->latitude_delta = row->latitude_delta;
        editor->longitude_delta = row->longitude_delta;
        editor->latitude_min_delta = row->latitude_min_delta;
        editor->longitude_min_delta = row->longitude_min_delta;
        editor->latitude_max_delta = row->latitude_max_delta;
        editor->longitude_max_delta = row->longitude_max_delta;
        stack->pushViewController(editor, true);
    } else if (auto* row = dynamic_cast<SectionItemSelect*>(sender);
               row && identifier == QLatin1String("configurableToSelectDetail")) {
        SectionItemSelectDetailViewController* list = sectionItemSelectDetailViewController();
        list->choices = row->choices;
        list->selectedValue = row->value;
        list->setWindowTitle(row->label);
        list->delegate = row;
        stack->pushViewController(list, true);
    } else if (auto* row = dynamic_cast<SectionItemDesign*>(sender);
               row && identifier == QLatin1String("configurableToDesignList")) {
        DesignPickerViewController* picker = DesignPickerViewController::designPickerViewController();
        picker->setCompletionButtonType(completion);
        picker->nullable = row->optional;
        picker->delegate = row;
        picker->setSearch(!row->list);
        // Without a list of its own the picker loads the gallery to search in.
        if (row->list)
            picker->setDesignLists({*row->list});
        stack->pushViewController(picker, true);
        // Set after the push, because the title belongs to the picker's entry on this stack;
        // updateBars then shows it.
        stack->navigationItem(picker).title = row->label;
        stack->updateBars();
    } else if (auto* row = dynamic_cast<SectionItemImageField*>(sender);
               row && identifier == QLatin1String("configurableToTextureList")) {
        auto* picker = ZuvorodaTexturePickerViewController::zuvorodaTexturePickerViewController();
        picker->setCompletionButtonType(completion);
        picker->textureList = row->choices.value_or(QString());
        picker->nullable = row->optional;
        picker->delegate = row;
        stack->pushViewController(picker, true);
        stack->navigationItem(picker).title = row->label;
        stack->updateBars();
    }
}

// Returns from the 3D screen. A purchase from there goes straight to didBuyDesign, without the
// question that buyButtonClicked asks.
void ZuvorodaDesignDetailsViewController::zuvoroda3DViewControllerDidFinishWithAction(Zuvoroda3DViewController&,
                                                                                      int action)
{
    const bool buy = action == Zuvoroda3DViewControllerDelegate::Buy;
    dismissViewControllerAnimated(!buy);
    // The save answers at once and may push the cart: the screens above the
    // page go first, so that the cart is not popped with them.
    popToPage();
    set3DViewAccess(mustCustomizeCount() > 0 ? 2 : 1);
    if (buy)
        didBuyDesign(*mDesign);
}

void ZuvorodaDesignDetailsViewController::popToPage()
{
    uiNavigationController* stack = navigationController();
    // Without this check the loop below could never find the page on top and so would have no end.
    if (!stack || !stack->viewControllers().contains(this))
        return;
    // Pops without animation, one screen at a time, until the page is on top.
    while (stack->topViewController() != this)
        stack->popViewControllerAnimated(false);
}

// --- The rows' other requests -------------------------------------------------

void ZuvorodaDesignDetailsViewController::didRateDesign(Design& design, int mark)
{
    design.setVote(mark);
}

void ZuvorodaDesignDetailsViewController::didToggleFavoriteDesign(Design& design)
{
    design.toggleFavorite();
}

void ZuvorodaDesignDetailsViewController::designDidModifyScale(Design&, float)
{
    updatePrice();
}

void ZuvorodaDesignDetailsViewController::designDidModifyMaterial(Design& design, OrderMaterial&)
{
    // The material changes the printing rows and the look in 3D as well as the price, whereas a
    // change of scale only asks for a new price here.
    reloadPrintingInfo();
    updatePrice();
    if (mGlViewController)
        mGlViewController->useDesignMaterial(design);
}

void ZuvorodaDesignDetailsViewController::didClickDescriptionImage(Design&)
{
    // The picture is a second way into the 3D view, open under the same condition as the bar
    // button.
    if (mEnable3d)
        performSegueWithIdentifier(QStringLiteral("pickDesignFromConfigurable"), this);
}

void ZuvorodaDesignDetailsViewController::buyButtonClicked(QObject*)
{
    buyButtonClicked();
}

void ZuvorodaDesignDetailsViewController::buyButtonClicked()
{
    // The question quotes the price known at the press; "No" has nothing to do.
    const QString price = mDesign->printingOptions ? mDesign->printingOptions->price.value_or(QString()) : QString();
    QPointer<ZuvorodaDesignDetailsViewController> page(this);
    showBlockAlertView(this, QStringLiteral("Confirm"), QStringLiteral("Add to cart for %1 ?").arg(price),
                       QStringLiteral("No"), {}, QStringLiteral("Yes"), [page] {
                           if (page)
                               page->didBuyDesign(*page->mDesign);
                       });
}

// Commits the design first; the order then goes on with the copy that the commit hands back.
void ZuvorodaDesignDetailsViewController::didBuyDesign(Design& design)
{
    QPointer<ZuvorodaDesignDetailsViewController> page(this);
    design.commit([page](Design&, Design& copy) {
        if (page)
            page->didCommitForOrder(copy);
    });
}

void ZuvorodaDesignDetailsViewController::didCommitForOrder(Design& copy)
{
    // The page holds a reference to the ordered copy, which also goes to the cart below.
    mOrderedDesign = vx::Reference<Design>(&copy);
    // Posted before the ways part, so listeners hear of the purchase whether a delegate or the
    // cart takes over.
    akNotificationCenter::defaultCenter().post(QStringLiteral("didBuy"), &copy);
    if (delegate) {
        delegate->zuvorodaDesignDetailsViewControllerDidBuyDesign(*this, copy);
        return;
    }
    uiNavigationController* stack = navigationController();
    if (!stack)
        return;
    ZuvorodaCartViewController* cart = ZuvorodaCartViewController::zuvorodaCartViewController();
    cart->setDesign(mOrderedDesign);
    stack->pushViewController(cart, true);
}

void ZuvorodaDesignDetailsViewController::deleteButtonClicked()
{
    QPointer<ZuvorodaDesignDetailsViewController> page(this);
    showBlockAlertView(this, QStringLiteral("Confirm"), QStringLiteral("Delete design?"), QStringLiteral("No"), {},
                       QStringLiteral("Yes"), [page] {
                           if (page)
                               page->didDeleteDesign(*page->mDesign);
                       });
}

void ZuvorodaDesignDetailsViewController::didDeleteDesign(Design& design)
{
    // If the design can't be erased, the lists, the page and the user's view stay as they were.
    if (!design.erase())
        return;
    // Entries are compared by object, not by content, so an equal design elsewhere in the list
    // stays. The removal comes before the notification, so that listeners find the shorter list.
    if (auto& own = ZuvorodaDesignLists::singleton().private_designs)
        own->removeIf([&design](const vx::Reference<Design>& entry) { return entry.get() == &design; });
    akNotificationCenter::defaultCenter().post(QStringLiteral("refreshDesignList"));
    QPointer<ZuvorodaDesignDetailsViewController> page(this);
    // The page closes when the user answers, and by then it may be gone or off its stack, hence
    // both checks.
    showBlockAlertView(this, QStringLiteral("Design deleted"), QString(), QStringLiteral("OK"), [page] {
        if (page && page->navigationController())
            page->navigationController()->popViewControllerAnimated(true);
    });
}

// --- Sharing -----------------------------------------------------------------

void ZuvorodaDesignDetailsViewController::didShareDesign(Design& design, int method)
{
    // 0 is mail, 1 Facebook and 2 Twitter. Other numbers stop here, before anything is committed.
    if (method < 0 || method > 2)
        return;
    QPointer<ZuvorodaDesignDetailsViewController> page(this);
    design.commit([page, method](Design& committed, Design& copy) {
        if (page)
            page->didCommitForSharing(committed, copy, method);
    });
}

// The commit may answer with the design itself or with a separate copy. A separate copy gets this
// page as its delegate, so that its messages come here too. The sharing itself waits until
// `finish` calls back.
void ZuvorodaDesignDetailsViewController::didCommitForSharing(Design& design, Design& copy, int method)
{
    if (&copy != &design)
        copy.delegate = this;
    QPointer<ZuvorodaDesignDetailsViewController> page(this);
    copy.finish(
        [page, method](Design& finished) {
            if (page)
                page->didFinishForSharing(finished, method);
        },
        method == 1);
}

void ZuvorodaDesignDetailsViewController::didFinishForSharing(Design& finished, int method)
{
    switch (method) {
    case 0:
        // The last argument is true when what is mailed is a separate copy rather than the page's
        // own design.
        finished.composeMail(QImage(), this, &finished != mDesign.get());
        break;
    case 1:
        finished.shareFacebook();
        break;
    case 2:
        finished.shareTwitter(this);
        break;
    }
}

// --- The design's answers -------------------------------------------------------

void ZuvorodaDesignDetailsViewController::didFetchExtendedDesignInformation(Design& design)
{
    // A copy made for sharing also has this page as its delegate; only the page's own design may
    // fill the table.
    if (&design == mDesign.get())
        setExtendedContent(design, true);
}

void ZuvorodaDesignDetailsViewController::failFetchExtendedDesignInformation(Design& design)
{
    if (&design != mDesign.get())
        return;
    QPointer<ZuvorodaDesignDetailsViewController> page(this);
    // The overlay goes at once, while the page stays behind the alert until OK is pressed.
    showBlockAlertView(this, QStringLiteral("Network Error"), QStringLiteral("Could not load design"),
                       QStringLiteral("OK"), [page] {
                           if (page && page->navigationController())
                               page->navigationController()->popViewControllerAnimated(true);
                       });
    setReady();
}

void ZuvorodaDesignDetailsViewController::didFetchPriceInformation(Design& design, const QString& price)
{
    // Stored before the reloads, because reloadActionBuy reads the price from the design, not from
    // this call.
    if (design.printingOptions)
        design.printingOptions->price = price;
    reloadDescription();
    reloadActionBuy();
    if (mGlViewController)
        mGlViewController->didUpdatePrice(design);
}

void ZuvorodaDesignDetailsViewController::didSyncOperationsWithServer(Design&)
{
    // The edits have arrived, so the price that invalidatePrice cleared can be asked for again.
    updatePrice();
}

void ZuvorodaDesignDetailsViewController::didUpdateMesh(Design& design, ZuvorodaMesh& mesh)
{
    // Kept for a 3D screen opened later; one that is already open gets the mesh below.
    mMesh = vx::Reference<ZuvorodaMesh>(&mesh);
    // A mesh alone doesn't open the 3D view: with a required row still open, the button stays at
    // Customize.
    set3DViewAccess(mustCustomizeCount() > 0 ? 2 : 1);
    if (mGlViewController)
        mGlViewController->designDidUpdateMesh(design, &mesh);
    reloadPrintingInfo();
}

void ZuvorodaDesignDetailsViewController::updateMeshProgress(Design& design, ZuvorodaMesh& mesh, float progress)
{
    // Progress is shown on the 3D screen alone; without one it is dropped.
    if (mGlViewController)
        mGlViewController->designMeshDidProgress(design, mesh, progress);
}

void ZuvorodaDesignDetailsViewController::failUpdateMesh(Design&, ZuvorodaMesh&, const QString& message)
{
    showBlockAlertView(this, QStringLiteral("Error"), message, QStringLiteral("OK"));
}

void ZuvorodaDesignDetailsViewController::meshMessage(Design&, ZuvorodaMesh&, const QString& message)
{
    showBlockAlertView(this, QStringLiteral("Warning"), message, QStringLiteral("OK"));
}
