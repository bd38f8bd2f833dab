/*
 * Draws a small rounded field in code and stretches it behind text as a nine-part picture, so the
 * rim and corners keep their size.
 */
#include "Apps/Plasmor/Qt/vorn-ui/dashboard/VornCardTextCell.h"

#include <qdrawutil.h>
#include <QPainter>

QImage vornCardTextCellPicture()
{
    QImage picture(40, 24, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 21, 24), 1.5));
    painter.setBrush(QColor(236, 236, 238));
    painter.drawRoundedRect(QRectF(1, 1, 38, 22), 6, 6);
    return picture;
}

VornResizableImageView::VornResizableImageView(const QImage& image, const QMargins& capInsets, QWidget* parent)
    : QWidget(parent), mImage(image), mCapInsets(capInsets)
{
    // Clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VornResizableImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawBorderPixmap(&painter, rect(), mCapInsets, QPixmap::fromImage(mImage));
}

VornResizableImageView* vornMakeCardTextCellBackground(QWidget* parent)
{
    // On the 40 x 24 picture these insets leave a 4 x 4 middle to stretch: 40 - 18 - 18 across, 24
    // - 16 - 4 down.
    return new VornResizableImageView(vornCardTextCellPicture(), QMargins(18, 16, 18, 4), parent);
}
