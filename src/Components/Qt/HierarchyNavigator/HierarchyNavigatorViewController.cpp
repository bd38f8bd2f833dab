/*
 * Keeps the model of a drill-down browser and steps the strip through its changes. As data source
 * it answers from the current items and the level; as delegate it turns a selection into an
 * opening or a closing. Each stage changes the model and then the strip in one batch, and the
 * batch's completion starts the next stage. The model has to agree with the strip's counts by the
 * end of each batch, or the strip reloads itself. Touches go off at the selection and come back on
 * each path that ends a change.
 */
#include "Components/Qt/HierarchyNavigator/HierarchyNavigatorViewController.h"

#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"

#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace {

// An entry that is not a map becomes an empty item, so indices still match the list.
QList<QVariantMap> hierarchyNavigatorItems(const QVariantList& list)
{
    QList<QVariantMap> items;
    for (const QVariant& item : list)
        items.append(item.toMap());
    return items;
}

}  // namespace

HierarchyNavigatorViewController::HierarchyNavigatorViewController(std::unique_ptr<HierarchyFlowLayout> layout,
                                                                   QWidget* parent)
    : QWidget(parent), mStrip(new HierarchyStripView(std::move(layout), this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(mStrip);
    mStrip->registerCell(kCellIdentifier,
                         [](const QRect& frame, QWidget* parent) { return new HierarchyCell(frame, parent); });
    mStrip->setDataSource(this);
    mStrip->setDelegate(this);
}

void HierarchyNavigatorViewController::setClearBackground()
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Only roles the cells leave to their parents: a name plate's own
    // pattern stays.
    QPalette clear = mStrip->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    mStrip->setPalette(clear);
}

void HierarchyNavigatorViewController::setRootItems(const QList<Item>& items)
{
    mRootItems = items;
    mCurrentItems = {items};
    mHierarchyLevel = 0;
}

int HierarchyNavigatorViewController::numberOfSections(HierarchyStripView&)
{
    return mHierarchyLevel + 1;
}

int HierarchyNavigatorViewController::numberOfItemsInSection(HierarchyStripView&, int section)
{
    // A level above the deepest shows just its opened item, whatever its list holds.
    if (section != mHierarchyLevel)
        return 1;
    // Before any root items are set there is no list for level 0, and the section is empty.
    return section < mCurrentItems.size() ? int(mCurrentItems[section].size()) : 0;
}

HierarchyCell* HierarchyNavigatorViewController::cellForItem(HierarchyStripView& strip, const HierarchyIndexPath& path)
{
    // The cell may have served another item, so everything it shows is written again, including
    // the delete block and the image.
    HierarchyCell* cell = strip.dequeueReusableCell(kCellIdentifier, path);
    cell->setActive(path.section < mHierarchyLevel);
    cell->setDeleteBlock({});
    Item item;
    // A path outside the model gives an empty item, and with it a cell without name or children.
    if (path.section < mCurrentItems.size() && path.item < mCurrentItems[path.section].size())
        item = mCurrentItems[path.section][path.item];
    cell->setChildren(item.value(QStringLiteral("children")).toList());
    cell->setName(item.value(QStringLiteral("name")).toString());
    cell->cellLabel()->setText(cell->name());
    cell->cellImage()->clear();
    cell->setDynamic(item.value(QStringLiteral("type")).toString() == QStringLiteral("dynamic"));
    return cell;
}

QSizeF HierarchyNavigatorViewController::sizeForItem(HierarchyStripView&, HierarchyFlowLayout&,
                                                     const HierarchyIndexPath&)
{
    return {kItemSide, kItemSide};
}

void HierarchyNavigatorViewController::didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path)
{
    strip.setUserInteractionEnabled(false);
    didSelectItem(strip, path, {}, {});
}

void HierarchyNavigatorViewController::didSelectItem(HierarchyStripView& strip, const HierarchyIndexPath& path,
                                                     const Callback& expand, const Callback& collapse)
{
    strip.setUserInteractionEnabled(false);
    HierarchyCell* cell = strip.cellForItem(path);
    // On top of its siblings, the cell covers them while they slide.
    if (cell)
        cell->raise();
    if (cell && cell->active()) {
        if (collapse)
            collapse();
        collapseCurrentLevelForCellAtIndexPath(path, true);
    } else if (cell && (!cell->children().isEmpty() || cell->dynamic())) {
        // The batch never completes inside this call, so `expand` runs before openLevel() adds the
        // new level.
        expandNewLevelForCellAtIndexPath(path);
        if (expand)
            expand();
    } else {
        // Nothing opens or closes, so nothing would turn touches on again.
        strip.setUserInteractionEnabled(true);
    }
    strip.update();
}

void HierarchyNavigatorViewController::openGrownFolder(const HierarchyIndexPath& path, const Item& folder, bool isNew)
{
    if (isNew) {
        // The root items change before the strip hears of the insertion, because the strip
        // compares its counts with this data source. The index is used on the root list, so `path`
        // must lie in section 0.
        QList<Item> items = mRootItems;
        items.insert(path.item, folder);
        setRootItems(items);
        mStrip->insertItems({path});
    } else {
        // The fresh cell reads its children from the current items, and the opening below takes
        // them from the cell; the grown folder must therefore be in the current items already.
        mStrip->reloadItems({path});
    }
    mStrip->setUserInteractionEnabled(false);
    expandNewLevelForCellAtIndexPath(path);
}

void HierarchyNavigatorViewController::expandNewLevelForCellAtIndexPath(const HierarchyIndexPath& path)
{
    HierarchyCell* cell = mStrip->cellForItem(path);
    // Without a cell or a list nothing will open, so no completion would turn touches on again.
    if (!cell || path.section >= mCurrentItems.size()) {
        mStrip->setUserInteractionEnabled(true);
        return;
    }
    cell->setActive(true);
    std::vector<HierarchyIndexPath> siblings;
    for (int i = 0; i < mCurrentItems[path.section].size(); ++i) {
        if (i != path.item)
            siblings.push_back({path.section, i});
    }
    // Copied now because the completion runs later, when the cell may have been refilled for
    // another item.
    const QVariantList children = cell->children();
    mStrip->performBatchUpdates(
        [&] {
            // Removing from the back keeps the remaining indices valid. Opening C among A, B, C, D
            // removes 3, 1 and 0 and leaves C at index 0, while the strip is given the same places
            // as they were before the update.
            for (auto sibling = siblings.rbegin(); sibling != siblings.rend(); ++sibling)
                mCurrentItems[path.section].removeAt(sibling->item);
            mStrip->deleteItems(siblings);
        },
        [this, section = path.section, children](bool finished) { openLevel(section, children, finished); });
}

void HierarchyNavigatorViewController::openLevel(int section, const QVariantList& children, bool finished)
{
    // Level and list grow together and before the strip is told, also after an interruption, so
    // that a reload already shows the new level. Opening in section 0 makes the level 1 and puts
    // the children at index 1.
    ++mHierarchyLevel;
    mCurrentItems.append(hierarchyNavigatorItems(children));
    if (!finished) {
        showInterrupted();
        return;
    }
    mStrip->performBatchUpdates([&] { mStrip->insertSections({section + 1}); },
                                [this](bool finished) {
                                    if (!finished)
                                        showInterrupted();
                                    mStrip->setUserInteractionEnabled(true);
                                });
}

void HierarchyNavigatorViewController::collapseCurrentLevelForCellAtIndexPath(const HierarchyIndexPath& path,
                                                                              bool keepParent)
{
    HierarchyCell* cell = mStrip->cellForItem(path);
    if (cell)
        cell->setActive(false);
    // The name outlives the cell's reuse and later finds the item among its siblings.
    const QString name = cell ? cell->name() : QString();
    std::vector<int> sections;
    // Goes from the deepest level up so that each index is still valid: from level 3, closing an
    // item in section 1 drops 3 and 2 and leaves level 1. For an item already at the deepest level
    // nothing is dropped, and the batch is empty.
    for (int level = mHierarchyLevel; path.section < level; --level) {
        sections.push_back(level);
        mCurrentItems.removeAt(level);
        --mHierarchyLevel;
    }
    mStrip->performBatchUpdates(
        [&] { mStrip->deleteSections(sections); },
        [this, path, name, keepParent](bool finished) { restoreSiblings(path, name, keepParent, finished); });
}

void HierarchyNavigatorViewController::restoreSiblings(const HierarchyIndexPath& path, const QString& name,
                                                       bool keepParent, bool finished)
{
    QList<Item> siblings = mRootItems;
    if (path.section > 0) {
        // The level above is reduced to its opened item, so the parent sits at index 0, and its
        // cell still carries the full list of children.
        const HierarchyCell* parent = mStrip->cellForItem({path.section - 1, 0});
        siblings = parent ? hierarchyNavigatorItems(parent->children()) : QList<Item>();
    }
    // The tapped item is there already: the others go before and after it,
    // in tree order.
    std::optional<HierarchyIndexPath> found;
    std::vector<HierarchyIndexPath> inserted;
    const auto rebuild = [&] {
        int n = 1;
        for (const Item& sibling : siblings) {
            if (sibling.value(QStringLiteral("name")).toString() == name) {
                found = HierarchyIndexPath{path.section, n - 1};
                continue;
            }
            // `n` is one more than the number of siblings inserted so far. With C left of A, B, C,
            // D, A goes to 0 and B to 1, C is found at 2, and D goes to 3. These are places after
            // the update, as the strip expects for insertions.
            const int index = found ? n : n - 1;
            mCurrentItems[path.section].insert(index, sibling);
            inserted.push_back({path.section, index});
            ++n;
        }
    };
    // After an interruption the model is completed in one go, the removal included, and shown by a
    // single reload.
    if (!finished) {
        rebuild();
        if (found && !keepParent)
            removeCollapsedItem(*found, false);
        showInterrupted();
        return;
    }
    rebuild();
    mStrip->performBatchUpdates([&] { mStrip->insertItems(inserted); },
                                [this, found, keepParent](bool finished) {
                                    if (found && !keepParent) {
                                        // When this batch was interrupted, only the model loses
                                        // the item here; the reload below then shows it gone.
                                        removeCollapsedItem(*found, finished);
                                    } else if (found) {
                                        mStrip->scrollToItem(*found, true);
                                    }
                                    if (!finished)
                                        showInterrupted();
                                    mStrip->setUserInteractionEnabled(true);
                                });
}

void HierarchyNavigatorViewController::removeCollapsedItem(const HierarchyIndexPath& found, bool animated)
{
    // Below the top level only the shown list changes. At the top the root items are replaced,
    // which also sets level 0, where the closing has already arrived.
    if (found.section > 0) {
        mCurrentItems[found.section].removeAt(found.item);
    } else {
        QList<Item> roots = mRootItems;
        roots.removeAt(found.item);
        setRootItems(roots);
    }
    if (!animated)
        return;
    // Beneath the others, the cell is covered by them as it slides out.
    if (HierarchyCell* cell = mStrip->cellForItem(found))
        cell->lower();
    mStrip->deleteItems({found});
}

void HierarchyNavigatorViewController::showInterrupted()
{
    // The reload reads the model, so callers finish their change to it first.
    mStrip->reloadData();
    mStrip->setUserInteractionEnabled(true);
}
