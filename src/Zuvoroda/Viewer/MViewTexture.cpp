/*
 * Turns pictures into textures the viewer can upload. Bytes from outside are weighed by their
 * header and decoded by readPicture; potTexture then stretches an image to power-of-two sides and
 * copies it into memory the caller's allocator provides.
 */
#include "Zuvoroda/Viewer/MViewTexture.h"

#include "Apps/Plasmor/Qt/scpRemotePictureDecode.h"
#include "Zuvoroda/Viewer/MViewLog.h"

#include <cstdlib>
#include <cstring>

namespace MViewTexture {

namespace {

int potSide(int side)
{
    // A side of 300 becomes 512, 3000 rises to 4096 and is halved to 2048, and a side of 1 or less
    // gives 1.
    int pot = 1;
    while (pot < side)
        pot *= 2;
    while (pot > 2048)
        pot /= 2;
    return pot;
}

}  // namespace

QSize potSize(QSize size)
{
    return {potSide(size.width()), potSide(size.height())};
}

_texture_* potTexture(const QImage& image, void* (*allocate)(std::uint32_t))
{
    if (image.isNull())
        return nullptr;
    const QSize size = potSize(image.size());
    const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // With both sides capped at 2048 this is at most 16,777,216, well within 32 bits.
    const std::uint32_t bytes = std::uint32_t(size.width()) * std::uint32_t(size.height()) * 4;
    auto* texture = static_cast<_texture_*>(std::calloc(1, sizeof(_texture_)));
    void* pixel = texture ? allocate(bytes) : nullptr;
    if (!pixel) {
        MVIEW_LOG("no memory for a %d x %d texture", size.width(), size.height());
        std::free(texture);
        return nullptr;
    }
    // Copied row by row, so the target is tightly packed whatever the stride of the image's rows.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(static_cast<char*>(pixel) + std::size_t(y) * size.width() * 4, scaled.constScanLine(y),
                    std::size_t(size.width()) * 4);
    texture->pixel = pixel;
    texture->width = std::uint32_t(size.width());
    texture->height = std::uint32_t(size.height());
    return texture;
}

QImage readPicture(const QByteArray& bytes, int maxSide)
{
    const auto header = scpRemotePictureDecode::weigh(bytes, maxSide);
    return header ? header->decode(bytes, header->drawnAt({}, 1, false)) : QImage();
}

}  // namespace MViewTexture
