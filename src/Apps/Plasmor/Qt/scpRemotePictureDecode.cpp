/*
 * Sizes, decodes and converts a remote picture, leaving the parsing of its bytes to
 * akPictureDecode. A caller first weighs the bytes, then asks where the picture is drawn, what
 * that costs, and last decodes. The weighed object carries only the header, so the same bytes must
 * be passed again to decode, which checks them against it.
 */
#include "Apps/Plasmor/Qt/scpRemotePictureDecode.h"

#include <QtMath>

#include <algorithm>

namespace {

// The result, its conversion to a pixmap's format and a caller's own
// picture made from it, each at four bytes a pixel.
constexpr qint64 resultBytesPerPixel = 12;

const unsigned char* dataOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

}  // namespace

std::optional<scpRemotePictureDecode> scpRemotePictureDecode::weigh(const QByteArray& bytes, int maxSide)
{
    const auto header = akPictureDecode::readHeader(dataOf(bytes), std::size_t(bytes.size()), maxSide);
    // Multiplied as 64 bits: sides of 65536 each would overflow an int and could pass the limit.
    if (!header || qint64(header->width) * header->height > maxPixels)
        return std::nullopt;
    scpRemotePictureDecode weighed;
    weighed.mHeader = *header;
    return weighed;
}

scpRemotePictureDecode::Drawn scpRemotePictureDecode::drawnAt(const QSizeF& points, qreal ratio, bool stretched) const
{
    const QSize whole = size();
    const auto within = [whole, stretched](const QSizeF& box) {
        if (box.isEmpty())
            return whole;
        if (stretched)
            return QSize(std::min(whole.width(), qCeil(box.width())), std::min(whole.height(), qCeil(box.height())));
        const qreal scale = std::min({1.0, box.width() / whole.width(), box.height() / whole.height()});
        return QSize(std::max(1, qRound(whole.width() * scale)), std::max(1, qRound(whole.height() * scale)));
    };
    // A 300x150 picture fitted in a 200x200 box at ratio 2 takes 200x100 points. The box has
    // 400x400 pixels, but the picture is not enlarged, so it keeps 300x150 and its ratio becomes
    // 300 / 200 = 1.5.
    const QSize inPoints = within(points);
    const QSize pixels = within(points * std::max(ratio, 1.0));
    return {pixels, qreal(pixels.width()) / inPoints.width()};
}

qint64 scpRemotePictureDecode::cost(const QSize& pixels) const
{
    return qint64(akPictureDecode::workBytes(mHeader, pixels.width(), pixels.height())) +
           qint64(pixels.width()) * pixels.height() * resultBytesPerPixel;
}

QImage scpRemotePictureDecode::inPixmapFormat(QImage image)
{
    if (image.hasAlphaChannel()) {
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // An alpha channel may still hold only opaque pixels, so the rows are searched; the first
        // pixel that is not opaque settles it.
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            if (std::any_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 255; }))
                return image;
        }
    }
    return std::move(image).convertToFormat(QImage::Format_RGB32);
}

QImage scpRemotePictureDecode::decode(const QByteArray& bytes, const Drawn& drawn) const
{
    // Its every pixel opaque, a picture without alpha is made so at once.
    QImage image(drawn.pixels, mHeader.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull() ||
        !akPictureDecode::decode(dataOf(bytes), std::size_t(bytes.size()), mHeader, drawn.pixels.width(),
                                 drawn.pixels.height(), image.bits(), image.bytesPerLine()))
        return {};
    image = inPixmapFormat(std::move(image));
    image.setDevicePixelRatio(drawn.ratio);
    return image;
}
