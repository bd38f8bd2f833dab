/*
 * Shows cells in a sideways scrolling row and animates changes to it. The sections hold the cells
 * on show, and cells no longer needed wait in pools by identifier until the data source asks for
 * one. Insertions and deletions are collected into a batch, applied to the sections, checked
 * against the data source and then animated between places the layout supplies. Mouse events on
 * the content become taps, which select a cell and inform the delegate. A completion may start the
 * next batch, so the state of the old one is cleared before it runs.
 */
#include "Components/Qt/HierarchyNavigator/HierarchyStripView.h"

#include "Components/Qt/BladeController/BladeAnimation.h"
#include "Components/Qt/HierarchyNavigator/HierarchyCell.h"
#include "Components/Qt/HierarchyNavigator/HierarchyFlowLayout.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kHierarchyStripSlideMilliseconds = 300;
// A press that moves further is no tap.
constexpr int kHierarchyStripTapSlop = 10;

std::vector<HierarchyIndexPath> hierarchyStripWholeSections(const std::vector<int>& sections)
{
    std::vector<HierarchyIndexPath> paths;
    for (int section : sections)
        paths.push_back({section, HierarchyStripUpdate::kWholeSection});
    return paths;
}

}  // namespace

HierarchyStripView::HierarchyStripView(std::unique_ptr<HierarchyFlowLayout> layout, QWidget* parent)
    : QScrollArea(parent), mLayout(std::move(layout)), mContent(new QWidget)
{
    mLayout->setCollectionView(this);
    setFrameShape(QFrame::NoFrame);
    // With the bars hidden, the horizontal one still keeps the scroll position and range that the
    // wheel, selection and scrolling code use.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(mContent);
    mContent->installEventFilter(this);
}

HierarchyStripView::~HierarchyStripView()
{
    // The layout asks this strip for counts; nothing may reach it from here on.
    mLayout->setCollectionView(nullptr);
}

void HierarchyStripView::registerCell(const QString& identifier, CellFactory factory)
{
    mFactories.insert(identifier, std::move(factory));
}

HierarchyCell* HierarchyStripView::dequeueReusableCell(const QString& identifier, const HierarchyIndexPath& path)
{
    std::vector<HierarchyCell*>& pool = mPool[identifier];
    // A pooled cell comes back hidden, with its old frame and contents: the data source refills
    // it, and the strip places and shows it.
    if (!pool.empty()) {
        HierarchyCell* cell = pool.back();
        pool.pop_back();
        return cell;
    }
    const auto factory = mFactories.constFind(identifier);
    // An identifier without a registered factory gives null.
    if (factory == mFactories.constEnd())
        return nullptr;
    HierarchyCell* cell = (*factory)(mLayout->layoutAttributesForItem(path).frame().toRect(), mContent);
    cell->setReuseIdentifier(identifier);
    return cell;
}

int HierarchyStripView::numberOfItemsInSection(int section) const
{
    // A section out of range counts as empty, which lets cellForItem() check section and item with
    // one comparison.
    return section >= 0 && section < numberOfSections() ? int(mSections[section].size()) : 0;
}

HierarchyCell* HierarchyStripView::cellForItem(const HierarchyIndexPath& path) const
{
    if (path.item < 0 || path.item >= numberOfItemsInSection(path.section))
        return nullptr;
    return mSections[path.section][path.item];
}

std::optional<HierarchyIndexPath> HierarchyStripView::indexPathForCell(const HierarchyCell* cell) const
{
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto found = std::ranges::find(mSections[s], cell);
        if (found != mSections[s].end())
            return HierarchyIndexPath{s, int(found - mSections[s].begin())};
    }
    // Cells that are pooled or sliding out belong to no section and have no path.
    return std::nullopt;
}

QSize HierarchyStripView::contentSize() const
{
    return mContent->size();
}

void HierarchyStripView::recycle(HierarchyCell* cell)
{
    // The selection is dropped first, or it would follow the cell to the next item it shows.
    if (cell == mSelected)
        mSelected = nullptr;
    cell->setSelected(false);
    cell->hide();
    mPool[cell->reuseIdentifier()].push_back(cell);
}

void HierarchyStripView::interruptAnimation()
{
    if (BladeAnimation* animation = mAnimation)
        animation->interrupt();
}

void HierarchyStripView::reloadData()
{
    // A running slide is stopped before the cells it moves go to the pool.
    interruptAnimation();
    for (const std::vector<HierarchyCell*>& section : mSections)
        std::ranges::for_each(section, [this](HierarchyCell* cell) { recycle(cell); });
    mSections.clear();
    if (mDataSource) {
        // A negative count is taken as no sections.
        mSections.resize(std::max(0, mDataSource->numberOfSections(*this)));
        for (int s = 0; s < numberOfSections(); ++s) {
            for (int i = 0; i < mDataSource->numberOfItemsInSection(*this, s); ++i)
                mSections[s].push_back(mDataSource->cellForItem(*this, {s, i}));
        }
    }
    // The content is resized first because placements() asks the layout for the elements inside
    // the content's current size.
    resizeContent();
    for (const Placement& placement : placements()) {
        placement.cell->setGeometry(placement.frame);
        placement.cell->show();
    }
}

std::vector<HierarchyStripView::Placement> HierarchyStripView::placements()
{
    std::vector<Placement> result;
    for (const HierarchyLayoutAttributes& attributes :
         mLayout->layoutAttributesForElementsInRect(QRectF(QPointF(0, 0), QSizeF(contentSize()))))
        result.push_back({cellForItem(attributes.indexPath), attributes.frame().toRect()});
    return result;
}

void HierarchyStripView::resizeContent()
{
    const QSize size = mLayout->collectionViewContentSize().toSize();
    // The content is at least as high as the viewport, so presses below a low row still reach it.
    mContent->resize(size.width(), std::max(size.height(), viewport()->height()));
}

void HierarchyStripView::record(HierarchyStripUpdate::Action action, const std::vector<HierarchyIndexPath>& paths)
{
    // Outside a batch this opens one for these paths alone; inside one it only adds to it.
    performBatchUpdates(
        [&] {
            for (const HierarchyIndexPath& path : paths)
                mBatch->push_back({action, path});
        },
        {});
}

void HierarchyStripView::insertItems(const std::vector<HierarchyIndexPath>& paths)
{
    record(HierarchyStripUpdate::Action::Insert, paths);
}

void HierarchyStripView::deleteItems(const std::vector<HierarchyIndexPath>& paths)
{
    record(HierarchyStripUpdate::Action::Delete, paths);
}

void HierarchyStripView::insertSections(const std::vector<int>& sections)
{
    record(HierarchyStripUpdate::Action::Insert, hierarchyStripWholeSections(sections));
}

void HierarchyStripView::deleteSections(const std::vector<int>& sections)
{
    record(HierarchyStripUpdate::Action::Delete, hierarchyStripWholeSections(sections));
}

void HierarchyStripView::performBatchUpdates(const std::function<void()>& updates, Completion completion)
{
    // Calls within a running batch join it.
    if (mBatch) {
        // The completion of a joining call is not run; only the outermost call's is.
        if (updates)
            updates();
        return;
    }
    // The earlier slide is interrupted before the new batch opens, so that updates made by its
    // completion do not join this one.
    interruptAnimation();
    mBatch.emplace();
    if (updates)
        updates();
    // The batch is closed before it is applied, so that an update requested from then on starts
    // its own instead of joining a list already taken.
    std::vector<HierarchyStripUpdate> batch = std::move(*mBatch);
    mBatch.reset();
    applyBatch(std::move(batch), std::move(completion));
}

void HierarchyStripView::applyBatch(std::vector<HierarchyStripUpdate> updates, Completion completion)
{
    using Action = HierarchyStripUpdate::Action;
    // Deletions name the places before the update, insertions those after:
    // delete from the back, then insert from the front.
    std::vector<std::pair<HierarchyCell*, HierarchyIndexPath>> deleted;
    std::vector<HierarchyIndexPath> deletions;
    std::vector<HierarchyIndexPath> insertions;
    for (const HierarchyStripUpdate& update : updates)
        (update.action == Action::Delete ? deletions : insertions).push_back(update.path);
    // Deleting 0, 1 and 3 of four cells runs as 3, 1, 0 and leaves the old cell 2 at index 0. A
    // whole section has the largest item number, so it sorts before single items of the same
    // section.
    std::ranges::sort(deletions, std::greater<>());
    std::ranges::sort(insertions);
    for (const HierarchyIndexPath& path : deletions) {
        if (path.item == HierarchyStripUpdate::kWholeSection) {
            if (path.section >= numberOfSections())
                continue;
            // The cells leave the sections but stay visible widgets until the slide ends; their
            // old paths are kept for the layout.
            for (int i = 0; i < numberOfItemsInSection(path.section); ++i)
                deleted.emplace_back(mSections[path.section][i], HierarchyIndexPath{path.section, i});
            mSections.erase(mSections.begin() + path.section);
        } else if (HierarchyCell* cell = cellForItem(path)) {
            deleted.emplace_back(cell, path);
            mSections[path.section].erase(mSections[path.section].begin() + path.item);
        }
    }
    std::vector<HierarchyCell*> inserted;
    // New sections are all made, still empty, before any cell is requested, so section numbers are
    // final when the cells go in.
    for (const HierarchyIndexPath& path : insertions) {
        if (path.item == HierarchyStripUpdate::kWholeSection) {
            if (path.section <= numberOfSections())
                mSections.insert(mSections.begin() + path.section, std::vector<HierarchyCell*>());
        }
    }
    for (const HierarchyIndexPath& path : insertions) {
        if (path.item == HierarchyStripUpdate::kWholeSection) {
            for (int i = 0; mDataSource && i < mDataSource->numberOfItemsInSection(*this, path.section); ++i)
                inserted.push_back(
                    mSections[path.section].emplace_back(mDataSource->cellForItem(*this, {path.section, i})));
        } else if (mDataSource && path.section < numberOfSections() &&
                   path.item <= numberOfItemsInSection(path.section)) {
            HierarchyCell* cell = mDataSource->cellForItem(*this, path);
            mSections[path.section].insert(mSections[path.section].begin() + path.item, cell);
            inserted.push_back(cell);
        }
    }

    // A batch that does not match the data leaves the strip showing the data.
    bool matches = mDataSource && mDataSource->numberOfSections(*this) == numberOfSections();
    // Only the counts are compared; items of equal number but other content pass.
    for (int s = 0; matches && s < numberOfSections(); ++s)
        matches = mDataSource->numberOfItemsInSection(*this, s) == numberOfItemsInSection(s);
    if (!matches) {
        qWarning("HierarchyStripView: a batch update does not match the data source; reloading");
        // The deleted cells are in no section any more, so the reload would not recycle them.
        std::ranges::for_each(deleted, [this](const auto& entry) { recycle(entry.first); });
        reloadData();
        // The strip now shows the data, so the completion is told true, and still only after this
        // call has returned.
        if (completion)
            QMetaObject::invokeMethod(
                this, [completion] { completion(true); }, Qt::QueuedConnection);
        return;
    }

    // The layout needs the update lists for the start and end places below, and the new sections
    // for its counts.
    mLayout->prepareForCollectionViewUpdates(updates);
    resizeContent();
    // The targets include the inserted cells; the loop below only sets where those start.
    std::vector<Placement> targets = placements();
    for (HierarchyCell* cell : inserted) {
        cell->setGeometry(mLayout->initialLayoutAttributesForAppearingItem(*indexPathForCell(cell)).frame().toRect());
        cell->show();
    }
    for (const auto& [cell, path] : deleted)
        targets.push_back({cell, mLayout->finalLayoutAttributesForDisappearingItem(path).frame().toRect()});
    // All places are computed by now, so the layout can forget the updates before the slide
    // begins.
    mLayout->finalizeCollectionViewUpdates();

    const auto place = [targets] {
        for (const Placement& target : targets)
            target.cell->setGeometry(target.frame);
    };
    // An interrupted slide jumps to its end places. The deleted cells are pooled before the
    // completion runs, so a batch it starts can use them again.
    const auto finish = [this, place, deleted, completion](bool finished) {
        if (!finished)
            place();
        for (const auto& entry : deleted)
            recycle(entry.first);
        if (completion)
            completion(finished);
    };
    // Completions never run inside the call that starts the batch, so that
    // what a caller does after starting it comes first, as with a slide.
    if (BladeAnimation::animationsInstant() || targets.empty()) {
        place();
        QMetaObject::invokeMethod(
            this, [finish] { finish(true); }, Qt::QueuedConnection);
        return;
    }
    std::vector<QWidget*> widgets;
    for (const Placement& target : targets)
        widgets.push_back(target.cell);
    mAnimation = BladeAnimation::start(widgets, place, kHierarchyStripSlideMilliseconds, QEasingCurve::InOutQuad,
                                       [this, finish](bool finished) {
                                           // Cleared first because the completion may start a new
                                           // slide: clearing afterwards would lose that one, and
                                           // the new batch would find this ended one to interrupt.
                                           mAnimation = nullptr;
                                           finish(finished);
                                       });
}

void HierarchyStripView::reloadItems(const std::vector<HierarchyIndexPath>& paths)
{
    for (const HierarchyIndexPath& path : paths) {
        HierarchyCell* old = cellForItem(path);
        if (!old || !mDataSource)
            continue;
        // Recycling before asking puts the old cell on top of its pool, so a request with the same
        // identifier gets that very cell back. The number of items stays as it is.
        recycle(old);
        HierarchyCell* cell = mDataSource->cellForItem(*this, path);
        mSections[path.section][path.item] = cell;
        cell->setGeometry(mLayout->layoutAttributesForItem(path).frame().toRect());
        cell->show();
    }
}

void HierarchyStripView::scrollToItem(const HierarchyIndexPath& path, bool animated)
{
    HierarchyCell* cell = cellForItem(path);
    if (!cell)
        return;
    // The layout's place is used, not the cell's own, which may still be sliding.
    const QRect frame = mLayout->layoutAttributesForItem(path).frame().toRect();
    QScrollBar* bar = horizontalScrollBar();
    int value = bar->value();
    // Scrolls only as far as needed. QRect::right() is one less than left plus width, hence the +
    // 1: in a viewport 300 wide at value 0, a frame from 276 with width 92 ends at 368 and gives
    // 68.
    if (frame.left() < value)
        value = frame.left();
    else if (frame.right() + 1 > value + viewport()->width())
        value = frame.right() + 1 - viewport()->width();
    value = std::clamp(value, bar->minimum(), bar->maximum());
    if (!animated || BladeAnimation::animationsInstant()) {
        bar->setValue(value);
        return;
    }
    // Without a start value the animation begins at the bar's current one, and it deletes itself
    // at the end.
    auto* scroll = new QPropertyAnimation(bar, "value", this);
    scroll->setEndValue(value);
    scroll->setDuration(kHierarchyStripSlideMilliseconds);
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

bool HierarchyStripView::isUserInteractionEnabled() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void HierarchyStripView::setUserInteractionEnabled(bool enabled)
{
    // The attribute also covers the children, so cells get no presses either; calls from code
    // still work.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

std::optional<HierarchyIndexPath> HierarchyStripView::selectedItem() const
{
    // The path is looked up at each call, so it follows the cell when items before it come or go.
    return mSelected ? indexPathForCell(mSelected) : std::nullopt;
}

HierarchyCell* HierarchyStripView::cellAt(const QPoint& contentPoint) const
{
    // The point may hit a label or image inside a cell, so the search climbs to the cell around
    // it. A cell sliding out has no path and cannot be tapped.
    for (QWidget* widget = mContent->childAt(contentPoint); widget; widget = widget->parentWidget()) {
        if (auto* cell = dynamic_cast<HierarchyCell*>(widget))
            return indexPathForCell(cell) ? cell : nullptr;
    }
    return nullptr;
}

bool HierarchyStripView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mContent)
        return QScrollArea::eventFilter(watched, event);
    // Presses on cells pass up to the content, which turns them into taps.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        mPressPoint = press->position().toPoint();
        mPressed = cellAt(mPressPoint);
        event->accept();
        return true;
    }
    case QEvent::MouseMove:
        // Going too far gives up the tap for good; moving back does not restore it.
        if (mPressed && (static_cast<QMouseEvent*>(event)->position().toPoint() - mPressPoint).manhattanLength() >
                            kHierarchyStripTapSlop)
            mPressed = nullptr;
        event->accept();
        return true;
    case QEvent::MouseButtonRelease: {
        // The pressed cell is forgotten before the tap, whose handling may recycle it. A tap needs
        // press and release on the same cell.
        HierarchyCell* pressed = mPressed;
        mPressed = nullptr;
        if (pressed && pressed == cellAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            tap(pressed);
        event->accept();
        return true;
    }
    default:
        return QScrollArea::eventFilter(watched, event);
    }
}

void HierarchyStripView::tap(HierarchyCell* cell)
{
    // The path exists because cellAt() returns only cells that have one.
    const HierarchyIndexPath path = *indexPathForCell(cell);
    if (mDelegate && !mDelegate->shouldSelectItem(*this, path))
        return;
    if (mSelected)
        mSelected->setSelected(false);
    // The selection is complete before the delegate hears of it, since its answer may change or
    // recycle cells.
    mSelected = cell;
    cell->setSelected(true);
    if (mDelegate)
        mDelegate->didSelectItem(*this, path);
}

void HierarchyStripView::selectItem(const HierarchyIndexPath& path)
{
    HierarchyCell* cell = cellForItem(path);
    if (!cell)
        return;
    if (mSelected)
        mSelected->setSelected(false);
    mSelected = cell;
    cell->setSelected(true);
    QScrollBar* bar = horizontalScrollBar();
    // The delegate is neither asked nor told. The cell moves to the left edge as far as the scroll
    // range allows.
    bar->setValue(
        std::clamp(int(mLayout->layoutAttributesForItem(path).frame().left()), bar->minimum(), bar->maximum()));
}

void HierarchyStripView::wheelEvent(QWheelEvent* event)
{
    // One row: any wheel scrolls it sideways.
    const QPoint delta = event->angleDelta();
    // The larger axis wins, and the vertical one on a tie. A delta of 120 moves the row by 60,
    // towards the start when positive; the bar keeps the value within its range.
    const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps / 2);
    event->accept();
}
