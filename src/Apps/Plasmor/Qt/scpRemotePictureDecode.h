// scpRemotePictureDecode, a picture from outside weighed from its header and
// decoded at the size it is drawn.
#pragma once

#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Platform/Image/akPictureDecode.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

/// What a picture's bytes tell before any pixel is decoded: its size and
/// what decoding it at a given size holds at once; and the decode, by the
/// platform's bounded reader (akPictureDecode), which never holds more than
/// that. Only PNG and JPEG are read: Qt's readers of other formats trust
/// their headers, and the allocation limit that would hold them is one for
/// the whole process, which no decode can set to what it alone was charged
/// while others run. Values only: any thread.
class scpRemotePictureDecode {
public:
    /// What weighing holds, whatever the bytes: the reader's state while it
    /// reads the header, which skips whatever else precedes the pixels.
    static constexpr qint64 weighingBytes = qint64(256) << 10;

    /// The most pixels a picture may have: what its decode walks, its time
    /// on a worker, whatever size it is drawn at (memory is the budget's).
    static constexpr qint64 maxPixels = qint64(8192) * 8192;

    /// The header of `bytes`; none when they are no PNG or JPEG, or one
    /// whose header is damaged, whose side is beyond `maxSide`, of more
    /// than maxPixels, or that claims more pixels than its bytes can hold.
    static std::optional<scpRemotePictureDecode> weigh(const QByteArray& bytes, int maxSide = akImageIO::MaxDimension);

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

    /// The most bytes decoding at `pixels` holds at once: the reader's own,
    /// the result and its conversions, and a caller's picture made from it.
    qint64 cost(const QSize& pixels) const;

    /// The picture at `drawn`, in the format a pixmap keeps without
    /// converting; null when the bytes do not decode whole or tell another
    /// picture than their header did.
    QImage decode(const QByteArray& bytes, const Drawn& drawn) const;

    QSize size() const { return {mHeader.width, mHeader.height}; }

    /// The picture in the format a pixmap keeps, so that making one of it on
    /// the main thread neither converts nor scans its pixels: without alpha
    /// when every pixel is opaque, else premultiplied.
    static QImage inPixmapFormat(QImage image);

private:
    akPictureDecode::Header mHeader;
};
