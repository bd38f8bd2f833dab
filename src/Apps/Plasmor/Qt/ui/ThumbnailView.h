// ThumbnailView, one tile of a thumbnail grid, and akThumbnailViewDelegate,
// which hears its taps.
#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class ThumbnailImageView;

class akThumbnailViewDelegate {
public:
    virtual ~akThumbnailViewDelegate() = default;
    virtual void thumbnailTapped(const QString& name, bool selected) = 0;
    virtual void thumbnailDoubleTapped(const QString& name) = 0;
};

/// A picture (aspect fit inside the content gaps) under its frame picture,
/// with a selection border while selected and an optional caption on top.
/// A lone tap is reported 0.4 s after it ends, so that a second tap can turn
/// it into a double tap; a selectable tile toggles its selection on a tap.
/// Main thread only.
class ThumbnailView : public QWidget {
public:
    ThumbnailView(const QRect& frame, const QString& name, QWidget* parent = nullptr);

    const QString& name() const { return mName; }
    /// Not owned.
    void setDelegate(akThumbnailViewDelegate* delegate) { mDelegate = delegate; }
    void setSelectable(bool selectable) { mSelectable = selectable; }
    bool selectable() const { return mSelectable; }
    void setContentGaps(int top, int bottom, int left, int right);
    void setLabelAlignment(int alignment) { mLabelAlignment = alignment; }
    void setLabelBottomOffset(int offset) { mLabelBottomOffset = offset; }
    void setBackPlateImageName(const QString& name) { mBackPlateImageName = name; }
    const QString& backPlateImageName() const { return mBackPlateImageName; }
    void setBorderImageName(const QString& name) { mBorderImageName = name; }
    const QString& borderImageName() const { return mBorderImageName; }

    /// Makes the picture view, then the frame picture view when a frame is named.
    void createLayout();
    /// Takes the frame, then re-places every part.
    void updateLayout(const QRect& frame);
    void updateSubviewsFrames();

    /// The item's picture; null for none.
    void setPicture(const QImage& picture);
    QImage picture() const;
    /// Takes the caption (replacing and deleting the old one); null removes it.
    void setLabel(QLabel* label);
    QLabel* label() const { return mLabel; }
    /// Places the caption and brings it to the front.
    void addLabel();

    /// Shows the border (only when one is named) or removes it. The tile
    /// must be selectable.
    void doSelect(bool select);
    bool isSelected() const { return mSelectedBorderView != nullptr; }
    void scaleContents(double factor);
    void tapAction();
    int numTaps() const { return mNumTaps; }

    QRect getBackPlateFrame() const;
    QRect getContentViewFrame() const;
    QRect getSelBorderFrame() const;
    QRect getLabelFrame() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createBackPlate();
    void createContents();
    void createBorderview();
    void removeBorderview();

    QString mName;
    akThumbnailViewDelegate* mDelegate = nullptr;
    ThumbnailImageView* mBackPlateView = nullptr;
    ThumbnailImageView* mContentView = nullptr;
    ThumbnailImageView* mSelectedBorderView = nullptr;
    QLabel* mLabel = nullptr;
    int mLabelAlignment = 1;
    int mLabelBottomOffset = 0;
    int mTopGap = 0, mBottomGap = 0, mLeftGap = 0, mRightGap = 0;
    bool mSelectable = false;
    QString mBackPlateImageName, mBorderImageName;
    int mPressTaps = 0;  // the taps of the touch now down
    int mNumTaps = 0;    // the taps of the last touch that ended
    QTimer mSingleTap;
};
