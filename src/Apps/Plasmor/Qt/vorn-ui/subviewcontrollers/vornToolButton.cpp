/*
 * Paints a button by hand, back to front: plate, picture, title, then a pale film while it is held
 * down. The setters only store what they are given and ask for a repaint, and paintEvent works out
 * the look from that state each time. Either selected pixmap may be null, in which case the normal
 * one stands in for it.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornToolButton.h"

#include "Components/Qt/Utilities/uiComponentStyle.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace {

// Used twice: titleRect places the title in this band and paintEvent keeps the picture out of it,
// so both move together.
constexpr int kToolButtonTitleHeight = 18;

}  // namespace

vornToolButton::vornToolButton(const QString& title, const QPixmap& image, const QPixmap& selectedImage,
                               QWidget* parent)
    : QAbstractButton(parent), mImage(image), mSelectedImage(selectedImage)
{
    setText(title);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    setFont(font);
    if (!title.isEmpty())
        uiComponentStyle::decorateButtonText(*this, 1);
    // The text element's dark title suits a light panel; ours are dark.
    QPalette light = palette();
    // Changes one role in a copy of the palette taken after the decoration, so the other roles
    // stay as they were.
    light.setColor(QPalette::ButtonText, QColor(226, 228, 232));
    setPalette(light);
}

void vornToolButton::setSelected(bool selected)
{
    mSelected = selected;
    update();
}

void vornToolButton::setBackground(const QPixmap& normal, const QPixmap& selected, const QMargins& caps)
{
    mBackground = normal;
    mSelectedBackground = selected;
    mCaps = caps;
    update();
}

QRect vornToolButton::titleRect() const
{
    // On a plate the title keeps clear of its rounded bottom.
    const int bottom = mBackground.isNull() ? 2 : 8;
    // On a button 60 high the title starts at 60 - 18 - 8 = 34 with a plate and at 40 without one.
    return QRect(0, height() - kToolButtonTitleHeight - bottom, width(), kToolButtonTitleHeight);
}

void vornToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& background = mSelected && !mSelectedBackground.isNull() ? mSelectedBackground : mBackground;
    if (!background.isNull())
        qDrawBorderPixmap(&painter, rect(), mCaps, background);

    // The picture above the title, both centred.
    const QRect imageArea = text().isEmpty() ? rect() : rect().adjusted(0, 0, 0, -kToolButtonTitleHeight);
    const QPixmap& image = mSelected && !mSelectedImage.isNull() ? mSelectedImage : mImage;
    if (!image.isNull()) {
        const QSizeF size = image.deviceIndependentSize();
        // QRect::center() rounds down, hence the 1: across 72 pixels it gives 35, so the middle is
        // 36 and a picture 40 wide starts at 16.
        const QPointF topLeft(imageArea.center().x() + 1 - size.width() / 2,
                              imageArea.center().y() + 1 - size.height() / 2);
        painter.drawPixmap(topLeft, image);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        // A local copy, so the blue of the selected title never reaches the widget's own palette.
        QPalette title = palette();
        if (mSelected)
            title.setColor(QPalette::ButtonText, QColor(120, 186, 250));
        // Through the style, which draws the text element's shadow with it.
        style()->drawItemText(&painter, titleRect(), Qt::AlignHCenter | Qt::AlignVCenter, title, true, text(),
                              QPalette::ButtonText);
    }
    // Last, so that the film lies over plate, picture and title alike.
    if (isDown())
        painter.fillRect(rect(), QColor(255, 255, 255, 24));
}
