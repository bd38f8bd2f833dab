/*
 * Makes engine images of a single colour and copies a held image out as a platform picture,
 * leaving the colour and pixel conversions to the akImageConvert functions.
 */
#include "Framework/Platform/Bridge/akImage.h"

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Platform/Bridge/akImageConvert.h"

#include <QColor>
#include <QImage>

#include <algorithm>

akImage akImage::withColor(const QColor& color, int width, int height)
{
    const vxUtil::Color components = asVxUtilColor(color);
    // Truncates instead of rounding: 0.5 gives 127.5 and is stored as 127.
    const auto byteOf = [](float component) { return static_cast<unsigned char>(component * 255); };
    const vxImage::Byte4 fill{byteOf(components.red), byteOf(components.green), byteOf(components.blue),
                              byteOf(components.alpha)};
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(width, height);
    // The count is widened before multiplying, as 50000 by 50000 would overflow a 32-bit int.
    if (image->pixels())
        std::fill_n(image->pixels(), static_cast<long long>(width) * height, fill);
    return akImage(image);
}

QImage akImage::copyAsQImage() const
{
    return ::copyAsQImage(mImage.get());
}
