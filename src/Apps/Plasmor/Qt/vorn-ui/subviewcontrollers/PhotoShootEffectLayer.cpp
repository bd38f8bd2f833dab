/*
 * Paints the composed picture, its border and a soft shadow in one widget that reaches past the
 * stage by a margin. setStage holds it together: it keeps the upright stage, drops the old shadow
 * and refits the widget, and setLandscape runs it again because the turned stage has other bounds.
 * Painting takes the shown stage from the parent's coordinates into the widget's own and reuses
 * the cached shadow while it fits.
 */
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/PhotoShootEffectLayer.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace {

constexpr double kEffectLayerLandscapeScale = 0.9;
// Room around the stage for the shadow's blur and rise.
constexpr double kEffectLayerShadowMargin = 2 * PhotoShootEffectLayer::kShadowRadius + PhotoShootEffectLayer::kShadowRise;

// How much of a blurred span [from, to] covers each of `length` pixels: a
// Gaussian blur of a rectangle is the product of its two spans' blurs.
std::vector<double> effectLayerBlurredSpan(int length, double from, double to, double scale)
{
    // Lengths here are device pixels, so sigma grows with the scale: radius 10 gives 5 at scale 1
    // and 10 at scale 2. A pixel deep inside the span is covered by nearly 1, one right at an edge
    // by about 0.5.
    const double sigma = PhotoShootEffectLayer::kShadowRadius / 2 * scale;
    std::vector<double> cover(std::size_t(std::max(length, 0)));
    for (int i = 0; i < length; ++i) {
        const double at = i + 0.5;
        cover[std::size_t(i)] = 0.5 * (std::erf((to - at) / (sigma * std::sqrt(2.0))) -
                                       std::erf((from - at) / (sigma * std::sqrt(2.0))));
    }
    return cover;
}

}  // namespace

PhotoShootEffectLayer::PhotoShootEffectLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QRectF PhotoShootEffectLayer::shownRect(const QRectF& stage, bool landscape)
{
    if (!landscape)
        return stage;
    // A 300 by 400 stage turns to 400 by 300, shrinks to 360 by 270 and keeps its centre.
    const QSizeF turned = stage.size().transposed() * kEffectLayerLandscapeScale;
    return QRectF(stage.center() - QPointF(turned.width() / 2, turned.height() / 2), turned);
}

void PhotoShootEffectLayer::setStage(const QRectF& stage)
{
    mStage = stage;
    // shadow() compares only pixel sizes, so a stage that moves by a fraction of a point within a
    // widget of equal size would keep a stale shadow.
    mShadow = QImage();
    const double margin = kEffectLayerShadowMargin;
    setGeometry(shownStage().adjusted(-margin, -margin, margin, margin).toAlignedRect());
    update();
}

const QImage& PhotoShootEffectLayer::shadow()
{
    const double scale = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (mShadow.size() == pixels)
        return mShadow;
    const QRectF cast = QRectF(shownStage().topLeft() - pos(), shownStage().size()).translated(0, -kShadowRise);
    const std::vector<double> across =
        effectLayerBlurredSpan(pixels.width(), cast.left() * scale, cast.right() * scale, scale);
    const std::vector<double> down =
        effectLayerBlurredSpan(pixels.height(), cast.top() * scale, cast.bottom() * scale, scale);
    mShadow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        // Black stays zero when premultiplied, so only the alpha has to carry the coverage.
        auto* line = reinterpret_cast<QRgb*>(mShadow.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            line[x] = qRgba(0, 0, 0, int(std::lround(255 * kShadowOpacity * across[std::size_t(x)] * down[std::size_t(y)])));
    }
    mShadow.setDevicePixelRatio(scale);
    return mShadow;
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
    // The shadow shows around the stage, never through a clear picture.
    const QRectF shown(shownStage().topLeft() - pos(), shownStage().size());
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(shown.toAlignedRect())));
    painter.drawImage(QPointF(), shadow());
    painter.setClipping(false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin is now the centre of the shown stage. The stage is drawn below at its upright
    // size, and the turn and shrink bring it onto the shown rectangle.
    painter.translate(shown.center());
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
        // The pen straddles its path, so an inset of half its width, 5 points, keeps the whole
        // border inside the stage.
        painter.drawRect(
            stage.adjusted(kBorderWidth / 2.0, kBorderWidth / 2.0, -kBorderWidth / 2.0, -kBorderWidth / 2.0));
    }
}
