/*
 * Draws one help row from four labels, a picture, a title, a subtitle and a disclosure mark,
 * placed by hand instead of by a Qt layout. Changes of text, picture, selection or size all end in
 * layoutRow, which has a centred arrangement and a selected one that gives the subtitle the
 * remaining height. The cell does not grow by itself: heightShowingDetail only reports the height
 * that the selected arrangement needs. A completed click is passed on through mTap.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpCell.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int cellMargin = 10;
constexpr int cellImageSide = 44;
constexpr int cellAccessoryWidth = 30;

}  // namespace

uiHelpCell::uiHelpCell(QWidget* parent)
    : QWidget(parent), mImage(new QLabel(this)), mText(new QLabel(this)), mDetail(new QLabel(this)),
      mAccessory(new QLabel(QStringLiteral("\u203A"), this))
{
    resize(width(), standardHeight);
    mImage->setAlignment(Qt::AlignCenter);
    mImage->hide();
    QFont title = font();
    title.setPixelSize(17);
    title.setBold(true);
    mText->setFont(title);
    QFont detail(QStringLiteral("Helvetica"));
    detail.setPixelSize(14);
    mDetail->setFont(detail);
    mDetail->setWordWrap(true);
    mDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont mark = font();
    mark.setPixelSize(28);
    mAccessory->setFont(mark);
    mAccessory->setAlignment(Qt::AlignCenter);
    mAccessory->hide();
    for (QLabel* label : {mText, mDetail, mAccessory})
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

void uiHelpCell::setTitle(const QString& title)
{
    mText->setText(title);
    layoutRow();
}

void uiHelpCell::setDetail(const QString& detail)
{
    mDetail->setText(detail);
    layoutRow();
}

void uiHelpCell::setImage(const QPixmap& image)
{
    // The target side is in device pixels: at a ratio of 2, a picture of 200 by 100 pixels is
    // scaled to 88 by 44.
    mImage->setPixmap(image.isNull() ? QPixmap()
                                     : image.scaled(QSize(cellImageSide, cellImageSide) * image.devicePixelRatio(),
                                                    Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Visibility has to be settled before the layout, because textX depends on it.
    mImage->setVisible(!image.isNull());
    layoutRow();
}

void uiHelpCell::setDisclosure(bool disclosure)
{
    // No new layout is needed, as textWidth keeps the mark's space free even while it is hidden.
    mAccessory->setVisible(disclosure);
}

void uiHelpCell::setSelected(bool selected)
{
    mSelected = selected;
    layoutRow();
}

// Has to agree with the selected branch of layoutRow, and the picture and title should be set
// first. With a title 20 high and text measuring 51, the title ends at 10 + 22 + 10 = 42 and the
// row needs 42 + 10 + 51 + 10 = 113, or standardHeight if that is larger. Halving the title height
// rounds up to match the layout for odd heights.
int uiHelpCell::heightShowingDetail(const QString& text, int rowWidth) const
{
    // The selected layout: the title centred beside the picture, the
    // subtitle 10 below it and 10 above the row's bottom.
    const int titleBottom = cellMargin + cellImageSide / 2 + (mText->sizeHint().height() + 1) / 2;
    const QRect measured =
        QFontMetrics(mDetail->font()).boundingRect(QRect(0, 0, textWidth(rowWidth), 1 << 20), Qt::TextWordWrap, text);
    return std::max(int(standardHeight), titleBottom + cellMargin + measured.height() + cellMargin);
}

int uiHelpCell::textX() const
{
    // isVisibleTo also answers true while the cell itself is not yet shown, which isVisible would
    // not. Text starts at 64 beside a picture, else at 15.
    return mImage->isVisibleTo(this) ? cellMargin + cellImageSide + cellMargin : 15;
}

int uiHelpCell::textWidth(int rowWidth) const
{
    // Stays at least 1 in very narrow rows: 80 - 64 - 30 would be -14.
    return std::max(1, rowWidth - textX() - cellAccessoryWidth);
}

void uiHelpCell::layoutRow()
{
    const int x = textX();
    const int w = textWidth(width());
    const int titleHeight = mText->sizeHint().height();
    mAccessory->setGeometry(width() - cellAccessoryWidth, 0, cellAccessoryWidth, height());
    if (mSelected) {
        mImage->setGeometry(cellMargin, cellMargin, cellImageSide, cellImageSide);
        mText->setGeometry(x, cellMargin + cellImageSide / 2 - titleHeight / 2, w, titleHeight);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get past the
        // title.
        const int top = mText->geometry().bottom() + 1 + cellMargin;
        mDetail->setGeometry(x, top, w, std::max(0, height() - top - cellMargin));
        return;
    }
    mImage->setGeometry(cellMargin, (height() - cellImageSide) / 2, cellImageSide, cellImageSide);
    // The subtitle is cut to leave 8 free in all: in a row 60 high with a title of 20, a subtitle
    // of 34 gets 32 and the title starts at 4.
    const int detailHeight =
        std::min(mDetail->text().isEmpty() ? 0 : mDetail->heightForWidth(w), height() - titleHeight - 8);
    const int top = (height() - titleHeight - detailHeight) / 2;
    mText->setGeometry(x, top, w, titleHeight);
    mDetail->setGeometry(x, top + titleHeight, w, std::max(0, detailHeight));
}

void uiHelpCell::resizeEvent(QResizeEvent*)
{
    layoutRow();
}

void uiHelpCell::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the cell the receiver of the matching release.
    event->accept();
}

void uiHelpCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the row cancels the tap.
    if (rect().contains(event->position().toPoint()) && mTap)
        mTap();
}
