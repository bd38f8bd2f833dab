/*
 * Stores rendered preset pictures as PNG files in one folder and reads them back. Both writers go
 * through one helper that renders the image and replaces the file, and both readers build the same
 * path from the preset's stem. A missing file reads as a null picture, which callers take as not
 * cached.
 */
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCache.h"

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomPresets.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

bool photoRoomCacheWrite(const vornPhotoRoomImage& image, const QString& path)
{
    // Removed before rendering, so a failed write leaves no file rather than an outdated picture.
    QFile::remove(path);
    const QImage picture = image.render();
    if (picture.isNull())
        return false;
    // QSaveFile writes to a temporary file that takes the final name only on commit; the early
    // return discards it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG"))
        return false;
    return file.commit();
}

vornPhotoRoomImage photoRoomCacheRead(const QString& path)
{
    return QFile::exists(path) ? vornPhotoRoomImage::fromFile(path) : vornPhotoRoomImage();
}

}  // namespace

vornPhotoRoomCache::vornPhotoRoomCache(const QString& folder) : mFolder(folder)
{
    QDir().mkpath(mFolder);
}

QString vornPhotoRoomCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Plasmor/PhotoRoom");
}

QString vornPhotoRoomCache::path(const QString& presetName, const QSize& size) const
{
    return QStringLiteral("%1/%2-%3x%4.png")
        .arg(mFolder, vornPhotoRoomPresets::stem(presetName))
        .arg(size.width())
        .arg(size.height());
}

QString vornPhotoRoomCache::thumbnailPath(const QString& presetName) const
{
    return QStringLiteral("%1/%2-thumb.png").arg(mFolder, vornPhotoRoomPresets::stem(presetName));
}

bool vornPhotoRoomCache::cacheImage(const vornPhotoRoomImage& image, const QString& presetName) const
{
    // The name comes from the image's own extent, rounded to whole pixels, so a lookup must ask
    // for that same size.
    return photoRoomCacheWrite(image, path(presetName, image.extent().size().toSize()));
}

bool vornPhotoRoomCache::cacheThumbnail(const vornPhotoRoomImage& image, const QString& presetName) const
{
    const QRectF extent = image.extent();
    vornPhotoRoomImage thumbnail;
    // For a null, infinite or empty image the thumbnail stays null: the write below then removes
    // the old file and answers false. The check also keeps the divisions from a zero side.
    if (!image.isNull() && !image.isInfinite() && !extent.isEmpty()) {
        // The larger ratio covers the square: 1536 by 2048 gives 100/1536, about 0.065, so the
        // picture becomes 100 by 133 and the crop takes about 17 off the top and bottom.
        const double s = std::max(kThumbnailPixels / extent.width(), kThumbnailPixels / extent.height());
        const vornPhotoRoomImage covering = image.scaled(s);
        const QPointF centre = covering.extent().center();
        thumbnail = covering.cropped(QRectF(centre.x() - kThumbnailPixels / 2.0, centre.y() - kThumbnailPixels / 2.0,
                                            kThumbnailPixels, kThumbnailPixels));
    }
    return photoRoomCacheWrite(thumbnail, thumbnailPath(presetName));
}

vornPhotoRoomImage vornPhotoRoomCache::cachedImageNamed(const QString& presetName, const QSize& size) const
{
    return photoRoomCacheRead(path(presetName, size));
}

QImage vornPhotoRoomCache::cachedThumbnailNamed(const QString& presetName) const
{
    return QImage(thumbnailPath(presetName));
}
