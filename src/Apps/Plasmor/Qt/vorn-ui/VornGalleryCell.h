// VornGalleryCell, a gallery cell of the application's browser.
#pragma once

#include "Components/Qt/ZelkDashboard/GalleryCell.h"

#include <QSizeF>
#include <QString>

/// Remembers which community picture it waits for or shows, so a picture
/// that arrives after the cell went to another item stays out of it.
class VornGalleryCell : public GalleryCell {
public:
    using GalleryCell::GalleryCell;

    const QString& thumbnailURL() const { return mThumbnailURL; }
    void setThumbnailURL(const QString& url) { mThumbnailURL = url; }
    /// A downloaded picture this wide or this high is kept unscaled; zero
    /// (nothing sets it) scales every picture.
    QSizeF maxImageSize() const { return mMaxImageSize; }
    void setMaxImageSize(const QSizeF& size) { mMaxImageSize = size; }

private:
    QString mThumbnailURL;
    QSizeF mMaxImageSize;
};
