#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"

#include <QPainter>

namespace {

constexpr double kEffectLayerLandscapeScale = 0.9;

}  // namespace

PhotoShootEffectLayer::PhotoShootEffectLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF PhotoShootEffectLayer::shownRect(const QRectF& stage, bool landscape)
{
    if (!landscape)
        return stage;
    const QSizeF turned = stage.size().transposed() * kEffectLayerLandscapeScale;
    return QRectF(stage.center() - QPointF(turned.width() / 2, turned.height() / 2), turned);
}

void PhotoShootEffectLayer::setStage(const QRectF& stage)
{
    mStage = stage;
    setGeometry(shownRect(mStage, mLandscape).toAlignedRect());
    update();
}

void PhotoShootEffectLayer::setLandscape(bool landscape)
{
    mLandscape = landscape;
    setStage(mStage);
}

void PhotoShootEffectLayer::setBorderVisible(bool visible)
{
    mBorderVisible = visible;
    update();
}

void PhotoShootEffectLayer::setContents(const QImage& picture)
{
    mContents = picture;
    update();
}

void PhotoShootEffectLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(QRectF(rect()).center());
    if (mLandscape) {
        painter.rotate(90);
        painter.scale(kEffectLayerLandscapeScale, kEffectLayerLandscapeScale);
    }
    const QRectF stage(-mStage.width() / 2, -mStage.height() / 2, mStage.width(), mStage.height());
    painter.fillRect(stage, QColor::fromRgbF(0, 0, 0, 0.1f));
    if (!mContents.isNull())
        painter.drawImage(stage, mContents);
    if (mBorderVisible) {
        painter.setPen(QPen(Qt::white, kBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            stage.adjusted(kBorderWidth / 2.0, kBorderWidth / 2.0, -kBorderWidth / 2.0, -kBorderWidth / 2.0));
    }
}
