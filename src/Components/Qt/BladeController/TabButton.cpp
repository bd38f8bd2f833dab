/*
 * Paints a room tab entirely by itself, a stretched plate with a shadowed title, while the picture
 * is a child label on top. The plate is requested again for each paint and each height query.
 */
#include "Components/Qt/BladeController/TabButton.h"

#include "Components/Qt/BladeController/TabHandlesImages.h"

#include <QLabel>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// Drawn afresh, small as it is: a pixmap must not outlive the application.
QPixmap tabButtonPlate()
{
    return tabHandlesImage(QStringLiteral("ToolsetSwitcher_Button.png"));
}

}  // namespace

// The id drops spaces only, so "Living Room" becomes "LivingRoom".
TabButton::TabButton(const QString& name, const QPixmap& image, QWidget* parent)
    : QPushButton(name, parent), mTabId(QString(name).remove(QLatin1Char(' '))), mImageView(new QLabel(this))
{
    mImageView->setPixmap(image);
    mImageView->setScaledContents(true);
    mImageView->resize(image.deviceIndependentSize().toSize());
    // Clicks on the picture must pass through to the button beneath.
    mImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette light = palette();
    light.setColor(QPalette::ButtonText, Qt::white);
    setPalette(light);
}

int TabButton::backgroundImageHeight()
{
    return qRound(tabButtonPlate().deviceIndependentSize().height());
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The 9-pixel margins keep the plate's rounded corners unstretched; only the parts between
    // them scale.
    qDrawBorderPixmap(&painter, rect(), QMargins(9, 9, 9, 9), tabButtonPlate());
    if (text().isEmpty())
        return;
    // The title sits low, under the picture, with a dark shadow above it.
    painter.setFont(font());
    // In a button 110 high the title's centre moves from 55 to 92.
    const QRect titleArea = rect().translated(0, 37);
    painter.setPen(QColor(0, 0, 0, 160));
    painter.drawText(titleArea.translated(0, -1), Qt::AlignCenter, text());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(titleArea, Qt::AlignCenter, text());
}
