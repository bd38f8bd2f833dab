// akImage, the screens' hold on an engine image.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Image/defn/vxImageImage.h"

class QColor;
class QImage;

/// Keeps a counted reference to an engine image, possibly none.
class akImage {
public:
    explicit akImage(vx::Reference<vxImage::Image> image) : mImage(std::move(image)) {}
    /// A new RGBA image of the size filled with the colour, each component
    /// times 255 truncated.
    static akImage withColor(const QColor& color, int width, int height);

    int width() const { return mImage ? mImage->width() : 0; }
    int height() const { return mImage ? mImage->height() : 0; }
    const vx::Reference<vxImage::Image>& image() const { return mImage; }
    /// copyAsQImage of the held image.
    QImage copyAsQImage() const;

private:
    vx::Reference<vxImage::Image> mImage;
};
