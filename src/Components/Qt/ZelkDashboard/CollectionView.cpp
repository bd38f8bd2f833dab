/*
 * Shows the items of a data source in a scrolling grid, with cells only for those in the visible
 * rectangle. Reloading, scrolling and resizing all end in one layout pass, which asks the layout
 * for the visible frames, keeps cells already shown and gets the others from the data source,
 * which dequeues them here. Cells left over are hidden and filed by reuse identifier until
 * dequeued again. Cells are watched through an event filter, which turns a left click into a
 * selection. A data source needs its cell makers registered before the first reload.
 */
#include "Components/Qt/ZelkDashboard/CollectionView.h"

#include "Components/Qt/ZelkDashboard/CollectionViewFlowLayout.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>

CollectionViewCell::CollectionViewCell(const QRect& frame, QWidget* parent)
    : QWidget(parent), mContentView(new QWidget(this))
{
    setGeometry(frame);
    // Qt holds back resize events until a widget is shown, so the content is sized here too.
    mContentView->setGeometry(rect());
}

void CollectionViewCell::setBackgroundView(QWidget* view)
{
    // The old background goes first; null only removes it. Reparenting hides a widget, hence the
    // show below.
    delete mBackgroundView;
    mBackgroundView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->lower();
        view->show();
    }
}

void CollectionViewCell::resizeEvent(QResizeEvent*)
{
    mContentView->setGeometry(rect());
    if (mBackgroundView)
        mBackgroundView->setGeometry(rect());
}

CollectionView::CollectionView(const QRect& frame, CollectionViewFlowLayout& layout, QWidget* parent)
    : QScrollArea(parent), mLayout(layout)
{
    setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns background filling on, so it is turned off only after that
    // call.
    content->setAutoFillBackground(false);
    mLayout.setCollectionView(this);
}

CollectionView::~CollectionView()
{
    // Another view may have taken the layout over since; its link is then left alone.
    if (mLayout.collectionView() == this)
        mLayout.setCollectionView(nullptr);
}

void CollectionView::registerCell(const QString& identifier, CellMaker maker)
{
    mMakers[identifier] = std::move(maker);
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath&)
{
    std::vector<CollectionViewCell*>& waiting = mWaiting[identifier];
    CollectionViewCell* cell = nullptr;
    // The cell recycled last is handed out first, still filled for its former item. A new one is
    // made only when none waits, and gets its identifier and event filter once, for life.
    if (!waiting.empty()) {
        cell = waiting.back();
        waiting.pop_back();
    } else {
        auto maker = mMakers.find(identifier);
        if (maker == mMakers.end())
            return nullptr;
        cell = maker->second();
        cell->mReuseIdentifier = identifier;
        cell->setParent(widget());
        cell->installEventFilter(this);
    }
    return cell;
}

void CollectionView::reloadData()
{
    // Recycled before the layout pass, these cells can serve the new data at once. The counts are
    // renewed before it too, so they are current while cells are being filled.
    for (auto& [path, cell] : mVisible)
        recycle(cell);
    mVisible.clear();
    mItemCounts.clear();
    const int sections = mDataSource ? std::max(0, mDataSource->numberOfSectionsInCollectionView(*this)) : 0;
    for (int section = 0; section < sections; ++section)
        mItemCounts.push_back(std::max(0, mDataSource->collectionViewNumberOfItemsInSection(*this, section)));
    layoutVisibleCells();
}

int CollectionView::numberOfSections() const
{
    return int(mItemCounts.size());
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return section >= 0 && section < numberOfSections() ? mItemCounts[section] : 0;
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& path) const
{
    auto found = mVisible.find(path);
    return found == mVisible.end() ? nullptr : found->second;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : mVisible)
        paths.push_back(path);
    return paths;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& path, bool animated)
{
    for (const CollectionViewLayoutAttributes& attributes : mLayout.allLayoutAttributes()) {
        if (!(attributes.indexPath == path))
            continue;
        QScrollBar* bar = verticalScrollBar();
        // In a view 400 high, an item centred at 700 gives 500; one centred at 100 gives -100,
        // which is clamped to the top.
        const int target = std::clamp(int(attributes.frame.center().y() - contentsRect().height() / 2.0),
                                      bar->minimum(), bar->maximum());
        if (!animated) {
            bar->setValue(target);
            return;
        }
        // With no start value set, the animation runs from the bar's present value; each step
        // scrolls and so lays out cells on the way.
        auto* scroll = new QPropertyAnimation(bar, "value", this);
        scroll->setEndValue(target);
        scroll->setDuration(300);
        scroll->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
}

QRectF CollectionView::visibleRect() const
{
    return QRectF(QPointF(0, verticalScrollBar()->value()), QSizeF(contentsRect().size()));
}

void CollectionView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    layoutVisibleCells();
}

void CollectionView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutVisibleCells();
}

bool CollectionView::eventFilter(QObject* watched, QEvent* event)
{
    // A cell takes the press, so its release follows: inside a graphics
    // view an ignored press gets no release.
    if (event->type() == QEvent::MouseButtonPress && mDelegate &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && mDelegate) {
        auto* release = static_cast<QMouseEvent*>(event);
        // A cell being destroyed is no longer one by then, yet still gets a
        // release that was under way.
        auto* cell = dynamic_cast<CollectionViewCell*>(watched);
        if (cell && release->button() == Qt::LeftButton && cell->rect().contains(release->position().toPoint())) {
            // Only a cell now on screen has a path here, so one recycled between press and release
            // selects nothing.
            for (const auto& [path, visible] : mVisible) {
                if (visible == cell) {
                    // Copied, since the delegate may reload and so destroy the map's key.
                    const IndexPath chosen = path;
                    mDelegate->collectionViewDidSelectItemAtIndexPath(*this, chosen);
                    return true;
                }
            }
        }
    }
    // QScrollArea follows its content's size through this same filter, so other events must reach
    // it.
    return QScrollArea::eventFilter(watched, event);
}

void CollectionView::layoutVisibleCells()
{
    // Resized first, as this updates the scroll range and perhaps the position that visibleRect
    // reads. The content is at least as wide as the view: 300 by 900 in a view 320 wide becomes
    // 320 by 900.
    widget()->resize(mLayout.collectionViewContentSize().toSize().expandedTo(QSize(contentsRect().width(), 0)));
    if (!mDataSource)
        return;
    std::map<IndexPath, CollectionViewCell*> stillVisible;
    for (const CollectionViewLayoutAttributes& attributes : mLayout.layoutAttributesForElementsInRect(visibleRect())) {
        CollectionViewCell* cell = nullptr;
        auto shown = mVisible.find(attributes.indexPath);
        if (shown != mVisible.end()) {
            cell = shown->second;
            // Taken out of the old map, so that what remains there after the loop has left the
            // screen.
            mVisible.erase(shown);
        } else {
            cell = mDataSource->collectionViewCellForItemAtIndexPath(*this, attributes.indexPath);
            // An item without a cell stays blank and is asked for again at the next pass.
            if (!cell)
                continue;
            cell->show();
        }
        // A cell already on screen keeps whether it is hidden (the card
        // hides the one it flew out of).
        cell->setGeometry(attributes.frame.toRect());
        stillVisible[attributes.indexPath] = cell;
    }
    for (auto& [path, cell] : mVisible)
        recycle(cell);
    mVisible = std::move(stillVisible);
}

void CollectionView::recycle(CollectionViewCell* cell)
{
    // The cell stays a child of the content, hidden, until it is dequeued.
    cell->hide();
    mWaiting[cell->reuseIdentifier()].push_back(cell);
}
