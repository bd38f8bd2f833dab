// vornPhotoRoomCache, the render room's cached backgrounds and thumbnails.
#pragma once

#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"

#include <QImage>
#include <QSize>
#include <QString>

/// PNG files in one folder: a preset's full-size background under its stem
/// and its pixel size ("Blue_Gradient-1536x2048.png"), so that a change of
/// screen size never reuses a background of the old size, and its thumbnail
/// of 100 by 100 pixels under the stem and "-thumb". Files stay until the
/// system clears its caches. Writes are atomic, so jobs on several threads
/// that write the same file leave one whole picture.
class vornPhotoRoomCache {
public:
    static constexpr int kThumbnailPixels = 100;

    /// Creates the folder when missing (a failure only leaves the cache
    /// empty).
    explicit vornPhotoRoomCache(const QString& folder);

    /// The caches folder's "PhotoRoom" under the user's cache home.
    static QString defaultFolder();

    const QString& folder() const { return mFolder; }
    QString path(const QString& presetName, const QSize& size) const;
    QString thumbnailPath(const QString& presetName) const;

    /// Writes `image` over its extent under the preset's name and the
    /// image's size; a null or unrenderable image writes nothing (an older
    /// file of that name is deleted first either way). Answers whether a
    /// file was written.
    bool cacheImage(const vornPhotoRoomImage& image, const QString& presetName) const;
    /// Writes the thumbnail: `image` scaled to cover 100 by 100 pixels and
    /// cropped to that square about its centre.
    bool cacheThumbnail(const vornPhotoRoomImage& image, const QString& presetName) const;

    /// The cached picture of that size, or null.
    vornPhotoRoomImage cachedImageNamed(const QString& presetName, const QSize& size) const;
    /// The cached thumbnail, or null; read without the image graph, so that
    /// the window's thread can show it at no cost.
    QImage cachedThumbnailNamed(const QString& presetName) const;

private:
    QString mFolder;
};
