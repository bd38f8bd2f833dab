// scpRemotePictureDecode, a remote picture weighed from its header and
// decoded at the size it is drawn.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

/// What a picture's bytes tell before any pixel is decoded: its size, how
/// it decodes and what decoding it at a given size holds at once. Qt's
/// JPEG reader decodes at a fraction of the size through libjpeg, and its
/// PNG reader shrinks a plain 8-bit colour picture row by row; any other
/// picture (an interlaced, paletted, grey or 16-bit PNG, another format) is
/// decoded whole and then scaled. Values only: any thread.
class scpRemotePictureDecode {
public:
    /// The header of `bytes`; none when they name no picture Qt reads, or
    /// one whose size is missing or past 64 MiB at four bytes a pixel, or at
    /// the bytes of the format the header names when it has more (4096 x
    /// 4096 at most): a few kilobytes may promise gigabytes.
    static std::optional<scpRemotePictureDecode> weigh(const QByteArray& bytes);

    /// Where the picture is drawn: pixels and their device pixel ratio.
    struct Drawn {
        QSize pixels;
        qreal ratio = 1;
    };
    /// The picture drawn in a box of `points` at `ratio` device pixels a
    /// point: stretched to the box, or fitted inside it with its aspect
    /// kept. It is never enlarged, and keeps the points it would take at
    /// one pixel a point. An empty box takes the picture as it is.
    Drawn drawnAt(const QSizeF& points, qreal ratio, bool stretched) const;

    /// The most bytes decoding at `pixels` holds at once, the result and its
    /// conversions included.
    qint64 cost(const QSize& pixels) const;

    /// The picture at `drawn`, in the format a pixmap keeps without
    /// converting; null when the bytes do not decode.
    QImage decode(const QByteArray& bytes, const Drawn& drawn) const;

    QSize size() const { return mSize; }

    /// The picture in the format a pixmap keeps, so that making one of it on
    /// the main thread neither converts nor scans its pixels: without alpha
    /// when every pixel is opaque, else premultiplied.
    static QImage inPixmapFormat(QImage image);

private:
    QSize mSize;
    // Whether Qt's reader scales while it decodes.
    bool mReaderScales = false;
    bool mJPEG = false;
    bool mGrey = false;
    // Held beside the picture at its drawn size: coefficients, rows, or
    // the whole picture with its conversion.
    qint64 mWorkBytes = 0;
};
