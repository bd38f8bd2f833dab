// JPEG pictures through libjpeg, at the eighth of their size nearest above
// the size drawn.
#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Platform/Image/akPictureDecodeFormats.h"
#include "Framework/Platform/Image/akPictureRows.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace akPictureDecode {

namespace {

// What a file's coefficients may take, kept at full resolution until its
// last scan: 89 million pixels with full-resolution colour, twice that
// with the usual halved one.
constexpr std::uint64_t maxCoefficientBytes = std::uint64_t(512) << 20;

// A progressive file may repeat its scans without end, and each one walks
// the whole picture. Real files have a few dozen at most.
constexpr int maxScans = 500;

// libjpeg's rows at the width it decodes: a few for each channel, at up to
// 16 bits a sample, with the colour conversion's.
std::uint64_t libjpegRowBytes(int width)
{
    return std::uint64_t(width) * 128;
}

// libjpeg reports an error by calling error_exit, which must not return: it
// longjmps back to the setjmp of the function reading, crossing only
// libjpeg's frames and that function's, which hold nothing with a
// destructor. Everything that must outlast the jump lives here.
struct JPEGDecoding {
    jpeg_error_mgr errors;  // first, so that libjpeg's pointer to it is one to this
    jpeg_progress_mgr progress;
    std::jmp_buf escape;
    const std::atomic<bool>* stop;
};

[[noreturn]] void stopOnJPEGError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JPEGDecoding*>(info->err)->escape, 1);
}

// A file that ends early or whose coded data stops short would decode with
// grey filled in; that is a failure here. Other warnings and the trace
// messages are not worth a word.
void onJPEGMessage(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        stopOnJPEGError(info);
}

// Called as the decode goes, between scans and rows: a decode nobody waits
// for any more ends there.
void limitJPEGScans(j_common_ptr info)
{
    const JPEGDecoding* d = reinterpret_cast<const JPEGDecoding*>(info->err);
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > maxScans ||
        (d->stop && d->stop->load(std::memory_order_relaxed)))
        stopOnJPEGError(info);
}

// libjpeg's structure, zeroed so that destroying it is safe however far
// making it got, with the handlers of this file.
class JPEGDecompressor {
public:
    explicit JPEGDecompressor(const std::atomic<bool>* stop)
    {
        mInfo.err = jpeg_std_error(&mDecoding.errors);
        mDecoding.errors.error_exit = stopOnJPEGError;
        mDecoding.errors.emit_message = onJPEGMessage;
        mDecoding.progress.progress_monitor = limitJPEGScans;
        mDecoding.stop = stop;
    }
    ~JPEGDecompressor() { jpeg_destroy_decompress(&mInfo); }
    JPEGDecompressor(const JPEGDecompressor&) = delete;
    JPEGDecompressor& operator=(const JPEGDecompressor&) = delete;

    jpeg_decompress_struct* info() { return &mInfo; }
    JPEGDecoding* decoding() { return &mDecoding; }

private:
    jpeg_decompress_struct mInfo{};
    JPEGDecoding mDecoding{};
};

std::uint64_t roundedUp(JDIMENSION value, int multiple)
{
    return (std::uint64_t(value) + multiple - 1) / multiple * multiple;
}

bool isInk(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

Header jpegHeaderOf(const jpeg_decompress_struct& info)
{
    Header header;
    header.format = Format::JPEG;
    header.width = int(info.image_width);
    header.height = int(info.image_height);
    // As libjpeg sizes them: each component's blocks rounded up to whole
    // units of its sampling.
    if (info.progressive_mode || info.comps_in_scan < info.num_components)
        for (int i = 0; i < info.num_components; ++i) {
            const jpeg_component_info& component = info.comp_info[i];
            header.coefficientBytes += roundedUp(component.width_in_blocks, component.h_samp_factor) *
                                       roundedUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
        }
    return header;
}

// Reads the markers up to the first scan, none of them kept; false when
// they are damaged.
bool readJPEGMarkers(JPEGDecompressor& jpeg, const unsigned char* data, std::size_t size, long memoryLimit)
{
    jpeg_decompress_struct* info = jpeg.info();
    if (setjmp(jpeg.decoding()->escape))
        return false;
    jpeg_create_decompress(info);
    info->progress = &jpeg.decoding()->progress;
    info->mem->max_memory_to_use = memoryLimit;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    return true;
}

// The eighths libjpeg decodes at: the fewest that keep the picture at least
// `width` x `height`.
int eighthsFor(const Header& header, int width, int height)
{
    int eighths = 1;
    while (eighths < 8 && ((std::int64_t(header.width) * eighths + 7) / 8 < width ||
                           (std::int64_t(header.height) * eighths + 7) / 8 < height))
        ++eighths;
    return eighths;
}

int scaled(int side, int eighths)
{
    return int((std::int64_t(side) * eighths + 7) / 8);
}

// Adobe's applications, which write nearly all CMYK files, store each ink
// inverted: 255 is none.
void inkToRGB(unsigned char* pixel, bool inverted)
{
    const int c = inverted ? pixel[0] : 255 - pixel[0];
    const int m = inverted ? pixel[1] : 255 - pixel[1];
    const int y = inverted ? pixel[2] : 255 - pixel[2];
    const int k = inverted ? pixel[3] : 255 - pixel[3];
    pixel[0] = (unsigned char)((c * k + 127) / 255);
    pixel[1] = (unsigned char)((m * k + 127) / 255);
    pixel[2] = (unsigned char)((y * k + 127) / 255);
    pixel[3] = 255;
}

bool decodeJPEGRows(JPEGDecompressor& jpeg, const unsigned char* data, std::size_t size, const Header& header,
                    int eighths, unsigned char* row, akPictureRows& rows, long memoryLimit)
{
    if (!readJPEGMarkers(jpeg, data, size, memoryLimit))
        return false;
    jpeg_decompress_struct* info = jpeg.info();
    if (setjmp(jpeg.decoding()->escape))
        return false;
    if (jpegHeaderOf(*info) != header)
        return false;
    const bool ink = isInk(*info);
    info->out_color_space = ink ? JCS_CMYK : JCS_EXT_RGBA;
    info->scale_num = unsigned(eighths);
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    const int width = scaled(header.width, eighths), height = scaled(header.height, eighths);
    if (info->output_width != JDIMENSION(width) || info->output_height != JDIMENSION(height) ||
        info->output_components != 4)
        return false;
    while (info->output_scanline < info->output_height) {
        const int y = int(info->output_scanline);
        jpeg_read_scanlines(info, &row, 1);
        if (ink)
            for (int x = 0; x < width; ++x)
                inkToRGB(row + std::size_t(x) * 4, info->saw_Adobe_marker);
        rows.take(y, 0, 1, width, row);
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

std::optional<Header> readJPEGHeader(const unsigned char* data, std::size_t size, int maxSide)
{
    JPEGDecompressor jpeg(nullptr);
    if (!readJPEGMarkers(jpeg, data, size, long(libraryBytes)))
        return std::nullopt;
    const jpeg_decompress_struct& info = *jpeg.info();
    if (info.image_width < 1 || info.image_height < 1 || info.image_width > JDIMENSION(maxSide) ||
        info.image_height > JDIMENSION(maxSide) ||
        (unsigned long long)info.image_width * info.image_height > akImageIO::JPEGMaxPixelsPerByte * size)
        return std::nullopt;
    const Header header = jpegHeaderOf(info);
    if (header.coefficientBytes > maxCoefficientBytes)
        return std::nullopt;
    return header;
}

std::uint64_t jpegWorkBytes(const Header& header, int width, int height)
{
    const int eighths = eighthsFor(header, width, height);
    const int decodedWidth = scaled(header.width, eighths);
    return libraryBytes + header.coefficientBytes + libjpegRowBytes(decodedWidth) + std::uint64_t(decodedWidth) * 4 +
           akPictureRows::bytes(decodedWidth, scaled(header.height, eighths), width, height, false);
}

bool decodeJPEG(const unsigned char* data, std::size_t size, const Header& header, int width, int height,
                unsigned char* pixels, std::ptrdiff_t stride, const std::atomic<bool>* stop)
{
    const int eighths = eighthsFor(header, width, height);
    const int decodedWidth = scaled(header.width, eighths);
    akPictureRows rows(decodedWidth, scaled(header.height, eighths), width, height, pixels, stride, false);
    const std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[std::size_t(decodedWidth) * 4]);
    if (!row || !rows.prepare())
        return false;
    JPEGDecompressor jpeg(stop);
    // What libjpeg holds of its own: past it, it fails rather than allocate.
    const long memoryLimit = long(libraryBytes + header.coefficientBytes + libjpegRowBytes(decodedWidth));
    if (!decodeJPEGRows(jpeg, data, size, header, eighths, row.get(), rows, memoryLimit))
        return false;
    rows.finish();
    return true;
}

}  // namespace akPictureDecode
