/*
 * Lays out picture tiles for the items in the visible band and loads their pictures through the
 * asynchronous loader. createLayout works out the band from the scroll position, drops the loads
 * that left it, makes or reuses a tile per item and submits the missing requests; onImageLoaded
 * later fills in picture, frames and caption. Two maps carry the state: mThumbCache keeps tiles by
 * item name, and mThumbData keeps the band's loads by picture path, pointing at those tiles. Items
 * and configuration must be set before a layout, and mThumbData has to be emptied before the tiles
 * are deleted.
 */
#include "Apps/Plasmor/Qt/ui/ScrollView.h"

#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiTextShadow.h"
#include "Framework/Platform/Bridge/akAsyncLoader.h"
#include "Framework/Platform/Bridge/akImageKey.h"

#include <QLabel>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <cassert>
#include <cmath>

ScrollView* ScrollView::createScrollView(const QRect& frame, QWidget* parent)
{
    auto* view = new ScrollView(parent);
    view->setGeometry(frame);
    return view;
}

ScrollView::ScrollView(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The tablet's scroll indicators lie over the content: the tiles keep
    // the whole width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    // The scroll area takes ownership of the content. Its size is not tied to the viewport, so
    // createLayout and scrollToItemName resize it themselves.
    setWidget(content);
}

// The order matters: with the delegate gone no pick reaches the owner during teardown, and the
// loads are dropped while the tiles they point at still exist. Cancelling is needed here because
// the requests' finalizers hold this view.
ScrollView::~ScrollView()
{
    mTapDelegate = nullptr;
    clearThumbnailMap();
    clearThumbCache();
}

// Stores the lists without touching tiles or loads; the next createLayout applies them.
void ScrollView::setItems(const QStringList& names, const QStringList& pictures, const QStringList& labels)
{
    assert(names.size() == pictures.size() && (labels.isEmpty() || labels.size() == names.size()));
    mItemNames = names;
    mThumbnailImages = pictures;
    mItemLabels = labels;
}

// Guards the divisions in columns and computeStartIndex against a zero or negative divisor.
bool ScrollView::hasPitch() const
{
    const int spacing = mConfig.thumbSpacing;
    return spacing + int(mConfig.thumbSize.width()) > 0 && spacing + int(mConfig.thumbSize.height()) > 0;
}

int ScrollView::columns() const
{
    if (!hasPitch())
        return 1;
    const int spacing = mConfig.thumbSpacing;
    // One spacing comes off first because n tiles have n + 1 gaps. A width of 500 with spacing 10,
    // side margin 15 and tiles 100 wide gives (500 - 10 - 30) / 110 = 4 columns.
    return std::max(1, (viewport()->width() - spacing - 2 * mConfig.sideMargin) /
                           (spacing + int(mConfig.thumbSize.width())));
}

QRect ScrollView::computeFrame(int index) const
{
    const int tw = int(mConfig.thumbSize.width()), th = int(mConfig.thumbSize.height());
    const int s = mConfig.thumbSpacing, m = mConfig.sideMargin, t = mConfig.topMargin;
    if (mLayoutType == Row)
        return QRect(m + s + index * (s + tw), t + s, tw, th);
    const int cols = columns();
    // Counting from 1 puts a multiple of the column count in the last column of its row. With 4
    // columns, index 3 gives k = 4, column 4, row 1, and index 5 gives k = 6, column 2, row 2.
    const int k = index + 1;
    const int col = k % cols ? k % cols : cols;
    const int row = int(std::ceil(double(k) / cols));
    return QRect(m + s + (col - 1) * (s + tw), t + s + (row - 1) * (s + th), tw, th);
}

QSize ScrollView::computeContentSize() const
{
    const int tw = int(mConfig.thumbSize.width()), th = int(mConfig.thumbSize.height());
    const int s = mConfig.thumbSpacing, m = mConfig.sideMargin, t = mConfig.topMargin;
    const int n = int(mItemNames.size());
    if (mLayoutType == Row)
        return QSize(s + 2 * m + n * (s + tw), viewport()->height());
    // A partly filled last row counts in full: 10 items in 4 columns take 3 rows.
    const int rows = int(std::ceil(double(n) / columns()));
    return QSize(viewport()->width(), s + 2 * t + rows * (s + th));
}

std::pair<int, int> ScrollView::computeStartIndex(double start, double end) const
{
    if (!hasPitch())
        return {0, 0};
    const int s = mConfig.thumbSpacing;
    int first = 0, last = 0;
    if (mLayoutType == Row) {
        const double pitch = s + int(mConfig.thumbSize.width());
        const int m = mConfig.sideMargin;
        first = std::max(int(std::ceil((start - m) / pitch)) - 1, 0);
        last = int(std::ceil((end - m) / pitch));
    } else {
        const double pitch = s + int(mConfig.thumbSize.height());
        const int t = mConfig.topMargin, cols = columns();
        // Works in whole rows, each with the gap above it. With a pitch of 110, no top margin and
        // 4 columns, the band 250 to 650 gives first = (3 - 1) * 4 = 8 and last = 6 * 4 = 24,
        // before the cut to the item count. The lower bound of 0 covers a band that starts at or
        // above the first row.
        first = std::max(int(std::ceil((start - t) / pitch)) - 1, 0) * cols;
        last = int(std::ceil((end - t) / pitch)) * cols;
    }
    return {first, std::min(last, int(mItemNames.size()))};
}

QPoint ScrollView::contentOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Changes the scrolling direction only and keeps the other coordinate. An item in the first row
// gives 0, so that the margin shows too. Near the end the offset stops at the last full view:
// content 1000, viewport 400 and distance 700 give 600.
QPoint ScrollView::computeOffsetForIndex(int index) const
{
    const QRect frame = computeFrame(index);
    const QSize content = computeContentSize();
    const int s = mConfig.thumbSpacing;
    // The item's row (or column) at the top (left), but never past the end.
    const auto offsetAlong = [](int distance, int margin, int contentLength, int visibleLength) {
        if (distance <= margin)
            return 0;
        if (contentLength < distance + visibleLength)
            return std::max(contentLength - visibleLength, 0);
        return distance;
    };
    QPoint offset = contentOffset();
    if (mLayoutType == Row)
        offset.setX(offsetAlong(frame.x() - s, mConfig.sideMargin, content.width(), viewport()->width()));
    else
        offset.setY(offsetAlong(frame.y() - s, mConfig.topMargin, content.height(), viewport()->height()));
    return offset;
}

void ScrollView::scrollToItemName(const QString& name)
{
    const int index = int(mItemNames.indexOf(name));
    assert(index >= 0 && "scrolling to an item the view does not have");
    // The scroll bars' ranges follow the content's size, so it is brought up to date first;
    // otherwise setValue could cut the offset to an old range.
    widget()->resize(computeContentSize());
    const QPoint offset = computeOffsetForIndex(index);
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

void ScrollView::createLayout()
{
    assert((mLayoutType == Row || mLayoutType == Grid) && "no such layout");
    const QPoint offset = contentOffset();
    const auto [first, end] = mLayoutType == Row ? computeStartIndex(offset.x(), offset.x() + viewport()->width())
                                                 : computeStartIndex(offset.y(), offset.y() + viewport()->height());
    QSet<QString> visiblePaths;
    for (int index = first; index < end; ++index)
        visiblePaths.insert(mThumbnailImages[index]);
    // Drops what left the band before new requests go out. Entries stay in the map after their
    // picture has arrived, so a repeated layout does not load it again.
    for (auto load = mThumbData.begin(); load != mThumbData.end();) {
        if (visiblePaths.contains(load.key())) {
            ++load;
            continue;
        }
        dropLoad(load.value());
        load = mThumbData.erase(load);
    }
    for (int index = first; index < end; ++index) {
        ThumbnailView* thumb = createThumbnail(index);
        const QString& path = mThumbnailImages[index];
        if (mThumbData.contains(path))
            continue;
        auto request = akAsyncLoaderRequest::request();
        request->setImageKey(std::make_shared<akImageKey>(path, mThumbImageSize));
        request->setFinalizer([this](akAsyncLoaderRequest& loaded) { onImageLoaded(loaded); });
        // Entered before the request is submitted, since onImageLoaded looks the path up and may
        // run inside submitRequest.
        mThumbData.insert(path, ThumbViewData{request, index, thumb});
        akAsyncLoader::asyncLoader().submitRequest(request);  // may arrive at once
    }
    widget()->resize(computeContentSize());
}

ThumbnailView* ScrollView::createThumbnail(int index)
{
    const QString& name = mItemNames[index];
    const QRect frame = computeFrame(index);
    // A reused tile gets only a new frame. Changes to gaps, caption offset or selectability reach
    // tiles made after the change, so clear the tiles to apply them to all.
    if (ThumbnailView* thumb = mThumbCache.value(name)) {
        thumb->updateLayout(frame);
        thumb->show();
        return thumb;
    }
    auto* thumb = new ThumbnailView(frame, name, widget());
    thumb->setDelegate(this);
    thumb->setSelectable(mItemsSelectable != 0);
    thumb->setContentGaps(mConfig.thumbContentTopGap, mConfig.thumbContentBottomGap, mConfig.thumbContentLeftGap,
                          mConfig.thumbContentRightGap);
    thumb->setLabelBottomOffset(mConfig.labelBottomOffset);
    thumb->createLayout();
    mThumbCache.insert(name, thumb);
    thumb->show();
    return thumb;
}

void ScrollView::onImageLoaded(akAsyncLoaderRequest& request)
{
    const auto load = mThumbData.constFind(request.imageKey()->filename());
    assert(load != mThumbData.constEnd() && "a picture arrived for no load");
    ThumbnailView& thumb = *load->thumbView;
    const int index = load->index;
    const QImage picture = request.imageKey()->image();
    thumb.setPicture(picture);
    setBorderImagesInThumb(thumb, picture);
    if (!mItemLabels.isEmpty())
        createLabel(thumb, mItemLabels[index]);
    // Runs last, when the picture, the frame names and the caption are in place.
    thumb.updateLayout(computeFrame(index));
}

void ScrollView::setBorderImagesInThumb(ThumbnailView& thumb, const QImage& picture)
{
    // A square picture counts as landscape, and so does a null one, whose height of 0 must not be
    // divided by.
    const bool portrait = !picture.isNull() && double(picture.width()) / picture.height() < 1;
    thumb.setBorderImageName(portrait ? mConfig.thumbSelectedFramePortrait : mConfig.thumbSelectedFrameLandscape);
    thumb.setBackPlateImageName(portrait ? mConfig.thumbFramePortrait : mConfig.thumbFrameLandscape);
}

void ScrollView::createLabel(ThumbnailView& thumb, const QString& text)
{
    assert(mConfig.labelFont && "captions need a font");
    QLabel* label = uiPlainLabel(text);
    label->resize(mConfig.labelSize.toSize());
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(*mConfig.labelFont);
    uiSetTextShadow(*label, {{1, 1}, Qt::black});
    thumb.setLabel(label);
    thumb.setLabelAlignment(mConfig.labelAlignment);
    thumb.addLabel();
}

// Leaves the entry in mThumbData for the caller to remove, as the callers are iterating over that
// map. The tile itself stays in mThumbCache for reuse.
void ScrollView::dropLoad(const ThumbViewData& load)
{
    load.thumbView->hide();
    load.thumbView->setPicture(QImage());
    if (load.request)
        akAsyncLoader::asyncLoader().removeRequest(load.request);
}

void ScrollView::selectThumb(const QString& name)
{
    deselectAll();
    ThumbnailView* thumb = mThumbCache.value(name);
    assert(thumb && "selecting an item without a tile");
    // Border names are set when a picture arrives, so a tile still waiting for its first one has
    // none; onImageLoaded later picks the border that fits.
    if (thumb->borderImageName().isEmpty())
        thumb->setBorderImageName(mConfig.thumbSelectedFrameLandscape);
    thumb->doSelect(true);
}

void ScrollView::deselectAll()
{
    // Goes through the cache, so tiles hidden outside the band are deselected as well.
    for (ThumbnailView* thumb : std::as_const(mThumbCache))
        thumb->doSelect(false);
}

QRect ScrollView::getThumbFrame(const QString& name) const
{
    const ThumbnailView* thumb = mThumbCache.value(name);
    assert(thumb && "the frame of an item without a tile");
    // In the content's coordinates, as of the tile's last layout; a tile outside the band keeps
    // its old frame.
    return thumb->geometry();
}

// Forgetting the loads too: a later layout loads the band's pictures again
// instead of finding loads whose pictures are gone.
void ScrollView::releaseThumbRequests()
{
    for (const ThumbViewData& load : std::as_const(mThumbData))
        dropLoad(load);
    mThumbData.clear();
}

// Unlike releaseThumbRequests, also cuts the tiles' link to this view. createThumbnail sets that
// link on new tiles only, so clearThumbCache should follow, as in the destructor.
void ScrollView::clearThumbnailMap()
{
    for (const ThumbViewData& load : std::as_const(mThumbData)) {
        load.thumbView->setDelegate(nullptr);
        dropLoad(load);
    }
    mThumbData.clear();
}

// Loads in mThumbData point at these tiles, so that map must be empty by now.
void ScrollView::clearThumbCache()
{
    for (ThumbnailView* thumb : std::as_const(mThumbCache)) {
        thumb->setDelegate(nullptr);
        delete thumb;
    }
    mThumbCache.clear();
}

void ScrollView::thumbnailTapped(const QString& name, bool selected)
{
    if (!mTapDelegate)
        return;
    // In single selection the other tiles are deselected before the delegate hears of the pick.
    // Without a delegate the method has already returned, and the others keep their state.
    if (mItemsSelectable == 1) {
        for (ThumbnailView* thumb : std::as_const(mThumbCache))
            if (thumb->name() != name)
                thumb->doSelect(false);
    }
    mTapDelegate->itemPicked(name, selected);
}

void ScrollView::thumbnailDoubleTapped(const QString& name)
{
    if (mTapDelegate)
        mTapDelegate->itemDoubleTapped(name);
}
