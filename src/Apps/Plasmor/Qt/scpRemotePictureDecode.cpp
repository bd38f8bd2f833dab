#include "Apps/Plasmor/Qt/scpRemotePictureDecode.h"

#include "Framework/Platform/Image/akImageIO.h"

#include <QBuffer>
#include <QImageReader>
#include <QtMath>

#include <algorithm>

namespace {

// 4096 x 4096 pixels of four bytes: those of more bytes a pixel get fewer.
constexpr qint64 decodedLimit = qint64(64) << 20;
// What the libraries keep besides the pictures and their rows: tables, the
// inflater's window.
constexpr qint64 libraryBytes = qint64(256) << 10;
// The result, its conversion to a pixmap's format and a caller's own
// picture made from it, each at four bytes a pixel.
constexpr qint64 resultBytesPerPixel = 12;

qint64 pixelCount(const QSize& size)
{
    return qint64(size.width()) * size.height();
}

// Qt's PNG reader shrinks an 8-bit picture of colour, or of grey with
// alpha, row by row when it is not interlaced; any other it decodes whole.
// The header (IHDR) is the first chunk, at a fixed place.
bool pngScalesInRows(const QByteArray& bytes)
{
    if (bytes.size() < 29 || bytes.mid(12, 4) != "IHDR")
        return false;
    const int depth = quint8(bytes[24]), colour = quint8(bytes[25]), interlace = quint8(bytes[28]);
    return depth == 8 && (colour == 2 || colour == 4 || colour == 6) && interlace == 0;
}

}  // namespace

std::optional<scpRemotePictureDecode> scpRemotePictureDecode::weigh(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    scpRemotePictureDecode header;
    header.mSize = reader.size();
    const QImage::Format format = reader.imageFormat();
    const int bytesAPixel =
        format == QImage::Format_Invalid ? 4 : std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
    if (!header.mSize.isValid() || header.mSize.isEmpty() ||
        pixelCount(header.mSize) * std::max(4, bytesAPixel) > decodedLimit)
        return std::nullopt;

    const qint64 pixels = pixelCount(header.mSize);
    // Rows of the whole width, a few for each channel, at up to 16 bits a
    // sample, and a table of the rows.
    header.mWorkBytes = qint64(header.mSize.width()) * 128 + qint64(header.mSize.height()) * 8;
    const QByteArray kind = reader.format();
    if (kind == "jpeg") {
        const auto cost =
            akImageIO::jpegDecodeCost(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()));
        if (!cost || QSize(cost->width, cost->height) != header.mSize)
            return std::nullopt;
        header.mReaderScales = true;
        header.mJPEG = true;
        header.mGrey = format == QImage::Format_Grayscale8;
        header.mWorkBytes += qint64(cost->coefficientBytes);
    } else if (kind == "png" && pngScalesInRows(bytes)) {
        header.mReaderScales = true;
    } else {
        // The whole picture; a copy at four bytes a pixel when its format
        // has another depth; and a format other than PNG may keep a second
        // picture of its own (a GIF's frame beneath the next).
        header.mWorkBytes += pixels * bytesAPixel + (bytesAPixel == 4 ? 0 : pixels * 4) + (kind == "png" ? 0 : pixels * 4);
    }
    return header;
}

scpRemotePictureDecode::Drawn scpRemotePictureDecode::drawnAt(const QSizeF& points, qreal ratio, bool stretched) const
{
    const auto within = [this, stretched](const QSizeF& box) {
        if (box.isEmpty())
            return mSize;
        if (stretched)
            return QSize(std::min(mSize.width(), qCeil(box.width())), std::min(mSize.height(), qCeil(box.height())));
        const qreal scale = std::min({1.0, box.width() / mSize.width(), box.height() / mSize.height()});
        return QSize(std::max(1, qRound(mSize.width() * scale)), std::max(1, qRound(mSize.height() * scale)));
    };
    const QSize inPoints = within(points);
    const QSize pixels = within(points * std::max(ratio, 1.0));
    return {pixels, qreal(pixels.width()) / inPoints.width()};
}

qint64 scpRemotePictureDecode::cost(const QSize& pixels) const
{
    qint64 bytes = mWorkBytes + libraryBytes + pixelCount(pixels) * resultBytesPerPixel;
    if (mJPEG && pixels != mSize) {
        // libjpeg decodes at the eighths of the size that keep the picture
        // at least as large as asked (at most twice as large, at least an
        // eighth of the whole), which Qt then shrinks; a grey one is made
        // four bytes a pixel to be shrunk.
        const qreal factor =
            std::min(qreal(mSize.width()) / pixels.width(), qreal(mSize.height()) / pixels.height());
        const auto side = [factor](int whole) {
            return std::min<qint64>(whole, std::max(qCeil(whole / 8.0), qCeil(2 * whole / factor)));
        };
        bytes += side(mSize.width()) * side(mSize.height()) * (mGrey ? 5 : 4);
    }
    return bytes;
}

QImage scpRemotePictureDecode::inPixmapFormat(QImage image)
{
    if (image.hasAlphaChannel()) {
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (mReaderScales && drawn.pixels != mSize)
        reader.setScaledSize(drawn.pixels);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != drawn.pixels) {
        // In place when the depth stays: shrinking then makes no copy of
        // the whole picture.
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        image = image.scaled(drawn.pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image = inPixmapFormat(std::move(image));
    image.setDevicePixelRatio(drawn.ratio);
    return image;
}
