/*
 * Draws one grid tile as a stack of child widgets and turns mouse presses into reports of single
 * and double taps. The layout methods make the children when first needed and place them from the
 * tile's present size. The existence of the border child is itself the selection state, so making
 * or deleting it selects or deselects the tile. A press records a tap count, the release uses it
 * up, and a lone tap waits on a timer whose timeout runs tapAction.
 */
#include "Apps/Plasmor/Qt/ui/ThumbnailView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cassert>
#include <cmath>

/// A picture drawn over the whole view, or aspect fit inside it, at a scale
/// about the view's centre.
class ThumbnailImageView : public QWidget {
public:
    ThumbnailImageView(bool aspectFit, QWidget* parent) : QWidget(parent), mAspectFit(aspectFit)
    {
        // The layers cover the tile, so mouse events must pass through them to the tile, which
        // does the tap counting.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Layers may be made after the tile is on screen, and Qt keeps such a late child hidden
        // until it is shown explicitly.
        show();
    }
    void setImage(const QImage& image)
    {
        mImage = image;
        update();
    }
    const QImage& image() const { return mImage; }
    /// Reads the picture only when the name changes.
    void setImageNamed(const QString& name)
    {
        // The name starts out empty, so a first call with an empty name returns here and the view
        // stays blank.
        if (name == mImageName)
            return;
        mImageName = name;
        setImage(name.isEmpty() ? QImage() : QImage(name));
    }
    void setScale(double scale)
    {
        mScale = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (mImage.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(QRectF(rect()).center());
        painter.scale(mScale, mScale);
        // With aspect fit, a 200 x 100 picture in a 100 x 100 view is drawn 100 x 50 from (-50,
        // -25), the origin now being the view's centre. Without it the picture is stretched to the
        // view.
        QSizeF size = rect().size();
        if (mAspectFit)
            size = QSizeF(mImage.size()).scaled(size, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), mImage);
    }

private:
    bool mAspectFit;
    QImage mImage;
    QString mImageName;
    double mScale = 1;
};

ThumbnailView::ThumbnailView(const QRect& frame, const QString& name, QWidget* parent) : QWidget(parent), mName(name)
{
    setGeometry(frame);
    mSingleTap.setSingleShot(true);
    mSingleTap.setInterval(400);
    connect(&mSingleTap, &QTimer::timeout, this, &ThumbnailView::tapAction);
}

void ThumbnailView::setContentGaps(int top, int bottom, int left, int right)
{
    mTopGap = top;
    mBottomGap = bottom;
    mLeftGap = left;
    mRightGap = right;
}

void ThumbnailView::createLayout()
{
    createContents();
    if (!mBackPlateImageName.isEmpty())
        createBackPlate();
}

void ThumbnailView::updateLayout(const QRect& frame)
{
    setGeometry(frame);
    updateSubviewsFrames();
}

void ThumbnailView::updateSubviewsFrames()
{
    // Unlike createLayout, this makes the back plate even when no frame is named; it then draws
    // nothing. The order of the two calls is free, because a new content view lowers itself
    // beneath its siblings.
    createBackPlate();
    createContents();
    // The border is only moved if it exists: making it here would select the tile.
    if (mSelectedBorderView)
        mSelectedBorderView->setGeometry(getSelBorderFrame());
    addLabel();
}

void ThumbnailView::createBackPlate()
{
    if (!mBackPlateView)
        mBackPlateView = new ThumbnailImageView(false, this);
    mBackPlateView->setImageNamed(mBackPlateImageName);
    mBackPlateView->setGeometry(getBackPlateFrame());
}

void ThumbnailView::createContents()
{
    if (!mContentView) {
        mContentView = new ThumbnailImageView(true, this);
        mContentView->lower();  // the frame picture lies over the picture
    }
    // A scaled picture keeps its scale about the new centre.
    mContentView->setGeometry(getContentViewFrame());
}

void ThumbnailView::createBorderview()
{
    if (!mSelectedBorderView)
        mSelectedBorderView = new ThumbnailImageView(false, this);
    mSelectedBorderView->setImageNamed(mBorderImageName);
    mSelectedBorderView->setGeometry(getSelBorderFrame());
    // A new child lies on top of its siblings, so the border would otherwise cover the caption.
    if (mLabel)
        mLabel->raise();
}

void ThumbnailView::removeBorderview()
{
    delete mSelectedBorderView;
    // isSelected tests this pointer, so it must be cleared along with the delete.
    mSelectedBorderView = nullptr;
}

void ThumbnailView::setPicture(const QImage& picture)
{
    if (!mContentView)
        createContents();
    mContentView->setImage(picture);
}

QImage ThumbnailView::picture() const
{
    return mContentView ? mContentView->image() : QImage();
}

void ThumbnailView::setLabel(QLabel* label)
{
    // Without this return, setting the same label again would delete the one about to be kept.
    if (label == mLabel)
        return;
    delete mLabel;
    mLabel = label;
    // Qt hides a widget when its parent changes, so the caption appears only once addLabel shows
    // it.
    if (mLabel)
        mLabel->setParent(this);
}

void ThumbnailView::addLabel()
{
    if (!mLabel)
        return;
    mLabel->setGeometry(getLabelFrame());
    mLabel->show();
    mLabel->raise();
}

void ThumbnailView::doSelect(bool select)
{
    assert(mSelectable && "only a selectable tile is selected or deselected");
    if (!select)
        removeBorderview();
    else if (!mBorderImageName.isEmpty())
        createBorderview();
}

void ThumbnailView::scaleContents(double factor)
{
    if (!mContentView)
        createContents();
    mContentView->setScale(factor);
}

void ThumbnailView::tapAction()
{
    // A tile that is not selectable reports false. The toggle comes before the delegate call, so
    // isSelected already agrees with the reported value inside the callback.
    bool selected = false;
    if (mSelectable) {
        selected = !isSelected();
        if (selected)
            createBorderview();
        else
            removeBorderview();
    }
    if (mDelegate)
        mDelegate->thumbnailTapped(mName, selected);
}

QRect ThumbnailView::getBackPlateFrame() const
{
    return rect();
}

QRect ThumbnailView::getContentViewFrame() const
{
    // A 100 x 80 tile with gaps of 5 above, 15 below and 10 on either side gives an 80 x 60
    // rectangle at (10, 5).
    return QRect(mLeftGap, mTopGap, width() - (mLeftGap + mRightGap), height() - (mTopGap + mBottomGap));
}

QRect ThumbnailView::getSelBorderFrame() const
{
    return rect();
}

QRect ThumbnailView::getLabelFrame() const
{
    if (!mLabel)
        return {};
    const double labelWidth = mLabel->width(), labelHeight = mLabel->height();
    // The width of the picture as fit inside the content rectangle; none
    // without a picture.
    const QSize content = getContentViewFrame().size();
    const QImage shown = picture();
    double fitWidth = 0;
    if (!shown.isNull()) {
        const double scale =
            std::min(double(content.width()) / shown.width(), double(content.height()) / shown.height());
        fitWidth = scale * shown.width();
    }
    // The sides are measured about the tile's centre. In a tile 100 wide, with the picture fit to
    // 80 and a caption 30 wide, alignment 0 gives x = 10 (the picture's left edge), 1 gives 35 and
    // 2 gives 60 (ending at the picture's right edge). Other values leave x at 0.
    double x = 0;
    switch (mLabelAlignment) {
    case 0:
        x = (width() - fitWidth) / 2;
        break;
    case 1:
        x = (width() - labelWidth) / 2;
        break;
    case 2:
        x = (width() + fitWidth) / 2 - labelWidth;
        break;
    default:
        break;
    }
    const double y = height() - (labelHeight + mLabelBottomOffset);
    // An odd size would put the text between pixels.
    const auto even = [](double size) { return (long(size) % 2) ? size - 1 : size; };
    return QRectF(x, y, even(labelWidth), even(labelHeight)).toRect();
}

void ThumbnailView::mousePressEvent(QMouseEvent* event)
{
    // Qt sends a double click as press, release, double click, release, so the first release
    // starts the timer and the second finds a count of 2.
    mPressTaps = 1;
    event->accept();
}

void ThumbnailView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mPressTaps = 2;
    event->accept();
}

void ThumbnailView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    mNumTaps = mPressTaps;
    // The count is used up here, so a release without a press before it reports nothing.
    mPressTaps = 0;
    if (mNumTaps == 2) {
        mSingleTap.stop();
        if (mDelegate)
            mDelegate->thumbnailDoubleTapped(mName);
    } else if (mNumTaps == 1) {
        // Starting a timer that already runs restarts it, so the wait is measured from the latest
        // release.
        mSingleTap.start();
    }
}
