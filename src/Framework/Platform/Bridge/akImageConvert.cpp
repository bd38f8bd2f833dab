/*
 * Copies pictures and colours between Qt and the engine. Both picture directions go row by row and
 * reverse the row order, because Qt keeps the top row first and the engine the bottom one. On the
 * way in a picture is also premultiplied and fitted to the screen's pixels; on the way out the
 * bytes are copied unchanged.
 */
#include "Framework/Platform/Bridge/akImageConvert.h"

#include "Components/Image/defn/vxImageTypedImage.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cstring>

QImage copyAsQImage(const vxImage::Image* image)
{
    if (!image || image->pixelType() != vxImage::PixelType_Byte4)
        return QImage();
    const int width = image->width();
    const int height = image->height();
    QImage picture(width, height, QImage::Format_RGBA8888);
    if (picture.isNull() || !image->rawData())
        return picture;
    const auto* pixels = static_cast<const vxImage::Byte4*>(image->rawData());
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(height - 1 - y), pixels + static_cast<long long>(y) * width,
                    static_cast<std::size_t>(width) * sizeof(vxImage::Byte4));
    return picture;
}

vx::Reference<vxImage::Image> copyAsVXImage(const QImage& picture)
{
    if (picture.isNull())
        return new vxImage::ImageRGBA;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a screen of scale 2, a picture 100 pixels wide becomes 200 wide at ratio 1 and stays 100
    // at ratio 2. Without a screen the scale counts as 1.
    const double scale = (screen ? screen->devicePixelRatio() : 1.0) / picture.devicePixelRatio();
    const int width = static_cast<int>(picture.width() * scale);
    const int height = static_cast<int>(picture.height() * scale);
    // Truncation can reach zero: one pixel at a factor of 0.5 gives width 0.
    if (width <= 0 || height <= 0)
        return new vxImage::ImageRGBA;
    // Premultiplied before the smooth scaling, so that the colour of fully transparent pixels
    // doesn't bleed into the edges.
    QImage pixels = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.width() != width || pixels.height() != height)
        pixels = pixels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto* buffer = new vxImage::Byte4[static_cast<std::size_t>(width) * height];
    for (int y = 0; y < height; ++y)
        std::memcpy(buffer + static_cast<long long>(y) * width, pixels.constScanLine(height - 1 - y),
                    static_cast<std::size_t>(width) * sizeof(vxImage::Byte4));
    return new vxImage::ImageRGBA(buffer, width, height);
}

QColor asQColor(const vxUtil::Color& color)
{
    return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha);
}

vxUtil::Color asVxUtilColor(const QColor& color)
{
    if (!color.isValid())
        return vxUtil::Color{0, 0, 0, 1};
    const QColor rgb = color.toRgb();
    return vxUtil::Color{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}
