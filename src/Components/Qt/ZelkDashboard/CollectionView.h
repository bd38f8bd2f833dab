// CollectionView, a scrolling grid that reuses its cells.
#pragma once

#include <QRectF>
#include <QScrollArea>
#include <QString>

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CollectionView;
class CollectionViewFlowLayout;

/// An item's place: section and item within it.
struct IndexPath {
    int section = 0;
    int item = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

/// Where the layout puts one item, in the content's coordinates.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    QRectF frame;
};

/// A cell of the grid: its content view fills it; an optional background
/// view stands behind the content. The view hands cells out again once they
/// leave the visible area, so whoever fills one sets all it shows.
class CollectionViewCell : public QWidget {
public:
    explicit CollectionViewCell(const QRect& frame = {}, QWidget* parent = nullptr);

    QWidget* contentView() const { return mContentView; }
    QWidget* backgroundView() const { return mBackgroundView; }
    /// The cell owns `view` from now on and places it behind the content.
    void setBackgroundView(QWidget* view);
    QString reuseIdentifier() const { return mReuseIdentifier; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CollectionView;
    QWidget* mContentView;
    QWidget* mBackgroundView = nullptr;
    QString mReuseIdentifier;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView& view) = 0;
    virtual int collectionViewNumberOfItemsInSection(CollectionView& view, int section) = 0;
    /// A cell from `dequeueReusableCell`, filled for the item.
    virtual CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view, const IndexPath& path) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& view, const IndexPath& path) = 0;
};

/// Shows the items its layout places in the visible area, each in a cell
/// of the class registered for the identifier the data source asks for;
/// cells that scroll out wait for reuse. A click on a cell selects its item.
/// Neither the data source nor the delegate is owned. Main thread only.
class CollectionView : public QScrollArea {
public:
    using CellMaker = std::function<CollectionViewCell*()>;

    /// The layout is not owned and must outlive the view.
    CollectionView(const QRect& frame, CollectionViewFlowLayout& layout, QWidget* parent = nullptr);
    ~CollectionView() override;

    void setDataSource(CollectionViewDataSource* dataSource) { mDataSource = dataSource; }
    void setDelegate(CollectionViewDelegate* delegate) { mDelegate = delegate; }
    CollectionViewFlowLayout& collectionViewLayout() const { return mLayout; }

    void registerCell(const QString& identifier, CellMaker maker);
    /// A waiting cell of the identifier, or a new one from its maker.
    CollectionViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& path);

    /// Asks the data source again and shows what it answers now.
    void reloadData();
    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;
    /// The cell on screen for the item, or null.
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& path) const;
    /// The visible items, in the layout's order.
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    /// Scrolls so that the item stands vertically centred (left edge horizontally).
    void scrollToItemAtIndexPath(const IndexPath& path, bool animated);

    /// The content's visible rectangle. The viewport is the whole view (no
    /// frame, no scroll bars), so its size holds before the view is first shown.
    QRectF visibleRect() const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutVisibleCells();
    void recycle(CollectionViewCell* cell);

    CollectionViewFlowLayout& mLayout;
    CollectionViewDataSource* mDataSource = nullptr;
    CollectionViewDelegate* mDelegate = nullptr;
    std::map<QString, CellMaker> mMakers;
    std::map<QString, std::vector<CollectionViewCell*>> mWaiting;
    std::map<IndexPath, CollectionViewCell*> mVisible;
    std::vector<int> mItemCounts;
};
