// akPictureDecode, PNG and JPEG pictures decoded within a bound of memory,
// at the size they are drawn.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

/// The one reader of PNG and JPEG bytes, for files of the application's own
/// and bytes from outside alike. What it allocates is bound by the header
/// and the size asked for, whatever the rest of the bytes say: a PNG is read
/// through libpng with its text and every other chunk that does not shape
/// the pixels skipped unread, a JPEG through libjpeg with no marker saved.
/// A picture is decoded row by row into the size it is drawn, each pixel the
/// mean of those of the whole picture that fall in it, so that the whole
/// picture is never held: a JPEG first at libjpeg's nearest larger eighth of
/// its size, an interlaced PNG's seven passes summed into the small picture
/// as they come. Values and functions only: any thread.
namespace akPictureDecode {

enum class Format { PNG, JPEG };

/// What a picture's bytes tell before any pixel is decoded.
struct Header {
    Format format = Format::PNG;
    int width = 0;
    int height = 0;
    /// Whether a pixel may be transparent.
    bool alpha = false;
    /// A PNG whose pixels come in the seven passes of Adam7.
    bool interlaced = false;
    /// What a JPEG whose first scan holds only part of the picture (a
    /// progressive one, or one scan a component) keeps of its coefficients
    /// until the last, at full resolution whatever the size it is decoded
    /// at: two bytes a sample of each component.
    std::uint64_t coefficientBytes = 0;

    bool operator==(const Header&) const = default;
};

/// The header of PNG or JPEG bytes: a PNG's chunks up to its pixels, a
/// JPEG's markers up to its first scan. None for other bytes, a damaged
/// header, a side of 0 or beyond `maxSide`, and more pixels than the bytes
/// can hold: a PNG's packed samples past what deflate unpacks its file to
/// (1032 times), a JPEG's past 1024 pixels a byte; and a JPEG whose
/// coefficients alone would take more than 512 MiB.
std::optional<Header> readHeader(const unsigned char* data, std::size_t size, int maxSide);

/// The most a decode of a picture of `header` into `width` x `height`
/// allocates besides the pixels it writes: the library's own tables and
/// rows, a JPEG's coefficients, and the sums of the smaller picture. The
/// decode is held to it.
std::uint64_t workBytes(const Header& header, int width, int height);

/// Decodes the picture of `data`, which `readHeader` read as `header`, into
/// `pixels` at `width` x `height` (at least 1 and at most the header's size
/// each): RGBA of 8 bits, alpha not premultiplied, the top row first and
/// each next row `stride` bytes on (negative for rows bottom first). False,
/// with `pixels` partly written, when the bytes do not decode whole, tell a
/// picture other than `header`, would take more than `workBytes`, or when
/// `stop` (when given) turns true: set from another thread when nobody
/// waits for the picture any more.
bool decode(const unsigned char* data, std::size_t size, const Header& header, int width, int height,
            unsigned char* pixels, std::ptrdiff_t stride, const std::atomic<bool>* stop = nullptr);

}  // namespace akPictureDecode
