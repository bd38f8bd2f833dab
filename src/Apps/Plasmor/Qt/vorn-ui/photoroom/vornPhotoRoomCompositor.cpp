/*
 * Builds the room's picture as a chain of image operations. A background comes from a photo file,
 * the preset cache or a preset run afresh; compose lays the content over it, applies the effect
 * and renders. LoadedBackground keeps the last background so that repeated compositions skip the
 * loading. Results are cropped to the bounds, except a clear background, which compose crops
 * later.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCache.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomFilterStack.h"

#include <QImage>

#include <algorithm>

namespace {

vornPhotoRoomImage compositorCentred(const vornPhotoRoomImage& image, const QRectF& bounds)
{
    const QPointF offset = bounds.center() - image.extent().center();
    return image.translated(offset.x(), offset.y());
}

}  // namespace

double vornPhotoRoomCompositor::fillScale(const QSizeF& photo, const QSizeF& target)
{
    // A 4000 by 3000 photo for 1536 by 2048 gives 0.384 and 0.683; the larger makes it about 2731
    // by 2048, and fitPhoto crops the extra width evenly from both sides. The photo's sides must
    // not be zero.
    return std::max(target.width() / photo.width(), target.height() / photo.height());
}

vornPhotoRoomImage vornPhotoRoomCompositor::fitPhoto(const vornPhotoRoomImage& photo, const QRectF& bounds,
                                                    bool landscape)
{
    if (photo.isNull() || photo.extent().isEmpty())
        return {};
    // Turned before scaling, because the turn swaps width and height and so changes which ratio is
    // the larger.
    const vornPhotoRoomImage turned = landscape ? photo.rotatedQuarterTurn() : photo;
    const vornPhotoRoomImage filled = turned.scaled(fillScale(turned.extent().size(), bounds.size()));
    return compositorCentred(filled, bounds).cropped(bounds);
}

vornPhotoRoomImage vornPhotoRoomCompositor::presetBackground(const QString& preset, const QRectF& bounds, double scale,
                                                             const vornPhotoRoomCache& cache)
{
    // The cache knows only the size of the bounds, not their position, so a cached picture is
    // moved to their corner.
    vornPhotoRoomImage cached = cache.cachedImageNamed(preset, bounds.size().toSize());
    if (!cached.isNull())
        return cached.translated(bounds.x(), bounds.y());
    const vornPhotoRoomImage made =
        vornPhotoRoomFilterStack::imageFromFilterStackNamed(preset, {}, scale).cropped(bounds);
    // The result is not checked: after a failed write the background is still returned, and is
    // made again next time.
    cache.cacheImage(made, preset);
    return made;
}

vornPhotoRoomImage vornPhotoRoomCompositor::loadBackground(const Background& source, const vornPhotoRoomCache& cache)
{
    if (!source.photoFile.isEmpty()) {
        const vornPhotoRoomImage photo =
            fitPhoto(vornPhotoRoomImage::fromFile(source.photoFile), source.bounds, source.landscape);
        // A photo that can't be read or is empty falls through to the preset.
        if (!photo.isNull())
            return photo;
    }
    if (source.preset.isEmpty())
        return vornPhotoRoomImage::filled(0, 0, 0, 0);
    return presetBackground(source.preset, source.bounds, source.scale, cache);
}

const vornPhotoRoomImage& vornPhotoRoomCompositor::LoadedBackground::load(const Background& source,
                                                                          const vornPhotoRoomCache& cache)
{
    // The source starts unset and so equals no background, which makes the first call load.
    if (source != mSource) {
        mImage = loadBackground(source, cache);
        mSource = source;
    }
    return mImage;
}

QImage vornPhotoRoomCompositor::compose(const vornPhotoRoomImage& background, const vornPhotoRoomImage& content,
                                        const QString& effect, const QRectF& bounds, double scale)
{
    const vornPhotoRoomImage under = background.isNull() ? vornPhotoRoomImage::filled(0, 0, 0, 0) : background;
    vornPhotoRoomImage picture = content.over(under).cropped(bounds);
    // The effect runs on the already cropped picture, and its result is cropped again because a
    // filter's output need not keep to its input's extent.
    if (!effect.isEmpty())
        picture = vornPhotoRoomFilterStack::imageFromFilterStackNamed(effect, picture, scale).cropped(bounds);
    return picture.render();
}

vornPhotoRoomImage vornPhotoRoomCompositor::thumbnailSource(const QString& preset, bool effect, const QImage& sample,
                                                            const QRectF& bounds)
{
    vornPhotoRoomImage input;
    if (effect) {
        const vornPhotoRoomImage image = vornPhotoRoomImage::fromImage(sample);
        if (image.isNull())
            return {};
        const QRectF extent = image.extent();
        // The smaller ratio shows the whole sample: 200 by 400 in 768 by 1024 gives 2.56, so it
        // becomes 512 by 1024 with 128 left free on each side.
        const double fit = std::min(bounds.width() / extent.width(), bounds.height() / extent.height());
        input = compositorCentred(image.scaled(fit), bounds);
    }
    return vornPhotoRoomFilterStack::imageFromFilterStackNamed(preset, input, 1.0).cropped(bounds);
}
