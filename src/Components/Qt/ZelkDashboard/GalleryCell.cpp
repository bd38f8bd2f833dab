/*
 * Stacks a project picture between a shaded ground and a frame overlay, both painted in code at
 * fixed sizes. On a resize only the project picture follows the cell.
 */
#include "Components/Qt/ZelkDashboard/GalleryCell.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// Sizes the label to its picture so that nothing is scaled, and lets mouse events through to what
// lies beneath. The parent owns the returned label.
QLabel* pictureView(QWidget* parent, const QPixmap& picture, const QPoint& origin)
{
    auto* view = new QLabel(parent);
    view->setPixmap(picture);
    view->setGeometry(QRect(origin, picture.size()));
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

}  // namespace

GalleryCell::GalleryCell(const QRect& frame, QWidget* parent) : CollectionViewCell(frame, parent)
{
    // Back to front, the way a child added later draws over an earlier one.
    pictureView(contentView(), backgroundPicture(), {1, 1});
    mImage = new QLabel(contentView());
    mImage->setScaledContents(true);
    mImage->setAlignment(Qt::AlignCenter);
    mImage->setGeometry(rect());
    mImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    pictureView(contentView(), frameOverlayPicture(), {0, 0});
    // Children are clipped to their parents: nothing of the frame's pictures
    // draws outside the cell.
}

QPixmap GalleryCell::backgroundPicture()
{
    QPixmap picture(180, 180);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, 180);
    shade.setColorAt(0, QColor(70, 74, 82));
    shade.setColorAt(1, QColor(38, 40, 46));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(0, 0, 180, 180), 6, 6);
    return picture;
}

QPixmap GalleryCell::frameOverlayPicture()
{
    QPixmap picture(182, 183);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 2));
    // A pen 2 wide on a path starting at 1 inks 0 to 2 and, on the far sides, 180 to 182 across
    // and 181 to 183 down, which just fills the pixmap without clipping.
    painter.drawRoundedRect(QRectF(1, 1, 180, 181), 6, 6);
    painter.setPen(QPen(QColor(0, 0, 0, 110), 1));
    // The half-pixel offset puts the 1 wide line on whole pixels, 2 to 3, directly inside the
    // light ring.
    painter.drawRoundedRect(QRectF(2.5, 2.5, 177, 178), 5, 5);
    return picture;
}

void GalleryCell::resizeEvent(QResizeEvent* event)
{
    CollectionViewCell::resizeEvent(event);
    mImage->setGeometry(rect());
}
