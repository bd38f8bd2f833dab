// akResourceImage, the screens' name for one image of a resource library.
#pragma once

#include "Framework/Platform/Bridge/akImage.h"

#include <QList>
#include <QString>

class QImage;
class QObject;

#include <functional>
#include <optional>

/// Holds an image's resource name ("library/imageLibrary/image") and asks
/// the engine's resource loader for its files. Every call opens a Const
/// context on the platform's application. Main thread only.
class akResourceImage {
public:
    explicit akResourceImage(QString resourceName) : mResourceName(std::move(resourceName)) {}

    /// One image per image of the named image library, in name order; empty
    /// when the resource library has no such image library; nothing when the
    /// resource library does not exist.
    static std::optional<QList<akResourceImage>> getImagesFromResLib(const QString& resourceLibrary,
                                                                     const QString& imageLibrary);

    const QString& resourceName() const { return mResourceName; }
    /// Full paths; empty when the name does not resolve (or, for the
    /// thumbnail, the image has none).
    QString filename() const;
    QString thumbnailFilename() const;
    /// The thumbnail (or, without one, the image) with its larger side
    /// `size` pixels, resampled unless it is that size already. A picture
    /// that was not in memory before stays out of it: only the resampled
    /// copy is cached. Nothing when the name resolves to no file, or its
    /// file is gone or does not decode.
    std::optional<akImage> thumbnailWithSize(int size) const;
    /// The same picture for a browser of many: its file is decoded off the
    /// main thread, as a thumbnail (akImageIO::loadThumbnail: nothing wider or
    /// taller than akRES::ImageIO::MaxThumbnailDimension is decoded), and
    /// scaled there, outside the cache. `done` gets it on the main thread
    /// while `context` exists; a null picture when the name resolves to no
    /// file or its file does not decode.
    void thumbnailWithSizeLater(int size, QObject& context, std::function<void(const QImage&)> done) const;

private:
    QString mResourceName;
};
