// ScrollView, a scrolling grid or row of picture tiles, with
// ScrollViewDelegate, which hears its picks, and ThumbViewData, one tile's
// picture load.
#pragma once

#include "Apps/Plasmor/Qt/ui/ThumbnailConfig.h"
#include "Apps/Plasmor/Qt/ui/ThumbnailView.h"

#include <QHash>
#include <QScrollArea>
#include <QStringList>

#include <memory>
#include <utility>

class akAsyncLoaderRequest;

/// The owner of a grid.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void itemPicked(const QString& name, bool selected) = 0;
    virtual void itemDoubleTapped(const QString& name) = 0;
};

/// The load of one laid-out tile's picture.
struct ThumbViewData {
    std::shared_ptr<akAsyncLoaderRequest> request;
    int index = 0;
    ThumbnailView* thumbView = nullptr;
};

/// Items (a name, a picture file and optionally a caption) shown as tiles
/// in a vertical grid that fills the width with columns, or in one
/// horizontal row. Only the items of the visible band, in whole rows or
/// columns, are laid out, and only their pictures are loaded (in the
/// background, through the platform's loader); an item leaving the band
/// loses its tile from the view, its picture and its pending load. A tile is
/// made once per item name and reused. The view lays out only when told
/// (createLayout, updateLayout), not as it scrolls.
///
/// Notation of the layout: tw, th the tile size, s the spacing, m the side
/// margin, t the top margin, W and H the visible width and height, all cut
/// to whole numbers; a grid has (W - s - 2m) / (s + tw) columns, at least
/// one. A configuration with no pitch (s + tw or s + th of 0) lays out
/// nothing. Main thread only.
class ScrollView : public QScrollArea, public akThumbnailViewDelegate {
public:
    enum LayoutType { Row = 0, Grid = 2 };

    /// A white view with that frame.
    static ScrollView* createScrollView(const QRect& frame, QWidget* parent = nullptr);
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    /// Not owned.
    void setTapDelegate(ScrollViewDelegate* delegate) { mTapDelegate = delegate; }
    /// Names (a tile's identity), picture paths and captions in the same
    /// order; no captions: empty.
    void setItems(const QStringList& names, const QStringList& pictures, const QStringList& labels = {});
    /// 0: not selectable; 1: single selection; any other: multiple.
    void setItemsSelectable(int selectable) { mItemsSelectable = selectable; }
    void setThumbConfig(const ThumbnailConfig& config) { mConfig = config; }
    const ThumbnailConfig& thumbConfig() const { return mConfig; }
    /// Row or Grid; 1 is no layout.
    void setLayoutType(int type) { mLayoutType = type; }
    /// Charged for each picture in the resource cache before it is decoded.
    void setThumbImageSize(unsigned bytes) { mThumbImageSize = bytes; }

    void createLayout();
    void updateLayout() { createLayout(); }

    QRect computeFrame(int index) const;
    QSize computeContentSize() const;
    /// The items [first, end) whose tiles meet the band from `start` to
    /// `end` along the scrolling direction.
    std::pair<int, int> computeStartIndex(double start, double end) const;
    /// The scroll position that shows the item.
    QPoint computeOffsetForIndex(int index) const;
    void scrollToItemName(const QString& name);
    QPoint contentOffset() const;

    /// Single selection by name; the tile must have been made.
    void selectThumb(const QString& name);
    void deselectAll();
    QRect getThumbFrame(const QString& name) const;

    /// Every laid-out tile leaves the view and loses its picture and load.
    void releaseThumbRequests();
    void clearThumbnailMap();
    void clearThumbCache();

    /// The tile made for the item, or null.
    ThumbnailView* thumbnail(const QString& name) const { return mThumbCache.value(name); }
    /// The loads of the laid-out tiles, by picture path.
    const QHash<QString, ThumbViewData>& thumbData() const { return mThumbData; }

    void thumbnailTapped(const QString& name, bool selected) override;
    void thumbnailDoubleTapped(const QString& name) override;

private:
    int columns() const;
    bool hasPitch() const;
    ThumbnailView* createThumbnail(int index);
    void onImageLoaded(akAsyncLoaderRequest& request);
    void setBorderImagesInThumb(ThumbnailView& thumb, const QImage& picture);
    void createLabel(ThumbnailView& thumb, const QString& text);
    /// Takes the tile off the view, clears its picture and cancels its load.
    void dropLoad(const ThumbViewData& load);

    ScrollViewDelegate* mTapDelegate = nullptr;
    QStringList mItemNames, mThumbnailImages, mItemLabels;
    int mItemsSelectable = 0;
    ThumbnailConfig mConfig;
    int mLayoutType = Grid;
    QHash<QString, ThumbViewData> mThumbData;
    QHash<QString, ThumbnailView*> mThumbCache;  // children of the content, for the life of the view
    unsigned mThumbImageSize = 1048576;
};
