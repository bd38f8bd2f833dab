// JPEG bytes through libjpeg.
#include "Framework/Platform/Image/akImageIO.h"

#include "Components/Image/defn/vxImageTypedImage.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg reports an error by calling error_exit, which must not return: it
// longjmps back to the setjmp in decodeJPEG, crossing only libjpeg's frames
// and that function's, which hold nothing with a destructor. Everything that
// must outlast the jump lives here.
struct JPEGDecoding {
    jpeg_error_mgr errors;  // first, so that libjpeg's pointer to it is one to this
    jpeg_progress_mgr progress;
    std::jmp_buf escape;
    JDIMENSION maxDimension;
    const std::atomic<bool>* stop;
    vxImage::Byte4* pixels;
    JDIMENSION width;
    JDIMENSION height;
};

[[noreturn]] void stopOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JPEGDecoding*>(info->err)->escape, 1);
}

// A file that ends early or whose coded data stops short would decode with
// grey filled in; that is a failure here. Other warnings and the trace
// messages are not worth a word.
void onMessage(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        stopOnError(info);
}

// A progressive file may repeat its scans without end, and each one walks
// the whole picture. Real files have a few dozen at most.
constexpr int kMaxScans = 500;

// Called as the decode goes, between scans and rows: a decode nobody waits
// for any more ends there.
void limitScans(j_common_ptr info)
{
    const JPEGDecoding* d = reinterpret_cast<const JPEGDecoding*>(info->err);
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans ||
        (d->stop && d->stop->load(std::memory_order_relaxed)))
        stopOnError(info);
}

// What libjpeg may allocate for its own work: the coefficients of a
// progressive picture take 2 bytes a sample, so this holds 89 million
// pixels with full-resolution colour, twice that with the usual halved one.
constexpr long kMaxWorkingMemory = 512L << 20;

// Adobe's applications, which write nearly all CMYK files, store each ink
// inverted: 255 is none.
vxImage::Byte4 inkToRGB(const vxImage::Byte4& stored, bool inverted)
{
    const int c = inverted ? stored.r : 255 - stored.r;
    const int m = inverted ? stored.g : 255 - stored.g;
    const int y = inverted ? stored.b : 255 - stored.b;
    const int k = inverted ? stored.a : 255 - stored.a;
    return vxImage::Byte4{(unsigned char)((c * k + 127) / 255), (unsigned char)((m * k + 127) / 255),
                          (unsigned char)((y * k + 127) / 255), 255};
}

bool decodeJPEG(jpeg_decompress_struct* info, JPEGDecoding* d, const unsigned char* data, std::size_t size)
{
    if (setjmp(d->escape))
        return false;
    jpeg_create_decompress(info);
    info->progress = &d->progress;
    info->mem->max_memory_to_use = kMaxWorkingMemory;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);

    const JDIMENSION width = info->image_width, height = info->image_height;
    if (width > d->maxDimension || height > d->maxDimension ||
        static_cast<unsigned long long>(width) * height > akImageIO::JPEGMaxPixelsPerByte * size)
        return false;
    const bool ink = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = ink ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (info->output_width != width || info->output_height != height || info->output_components != 4)
        return false;

    d->pixels = new (std::nothrow) vxImage::Byte4[static_cast<std::size_t>(width) * height];
    if (!d->pixels)
        return false;
    d->width = width;
    d->height = height;
    while (info->output_scanline < height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(d->pixels +
                                                  static_cast<std::size_t>(height - 1 - info->output_scanline) * width);
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    if (ink) {
        for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i)
            d->pixels[i] = inkToRGB(d->pixels[i], info->saw_Adobe_marker);
    }
    return true;
}

}  // namespace

vx::Reference<vxImage::Image> akImageIO::readJPEG(const unsigned char* data, std::size_t size, int maxDimension,
                                                  const std::atomic<bool>* stop)
{
    static_assert(MaxDimension <= INT_MAX / 4 / MaxDimension, "an image keeps 32-bit byte counts");
    if (!data || size == 0)
        return {};
    // Zeroed, so that destroying it is safe however far creating it got.
    jpeg_decompress_struct info{};
    JPEGDecoding d{};
    info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = stopOnError;
    d.errors.emit_message = onMessage;
    d.progress.progress_monitor = limitScans;
    d.maxDimension = JDIMENSION(std::clamp(maxDimension, 0, MaxDimension));
    d.stop = stop;
    const bool decoded = decodeJPEG(&info, &d, data, size);
    jpeg_destroy_decompress(&info);
    if (!decoded) {
        delete[] d.pixels;
        return {};
    }
    return vx::Reference<vxImage::Image>(
        new vxImage::ImageRGBA(d.pixels, static_cast<int>(d.width), static_cast<int>(d.height)));
}

namespace {

// Reads the markers up to the first scan; false when they are damaged.
bool readJPEGHeader(jpeg_decompress_struct* info, JPEGDecoding* d, const unsigned char* data, std::size_t size)
{
    if (setjmp(d->escape))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    return true;
}

std::uint64_t roundedUp(JDIMENSION value, int multiple)
{
    return (std::uint64_t(value) + multiple - 1) / multiple * multiple;
}

}  // namespace

std::optional<akImageIO::DecodeCost> akImageIO::jpegDecodeCost(const unsigned char* data, std::size_t size)
{
    if (!data || size == 0)
        return std::nullopt;
    jpeg_decompress_struct info{};
    JPEGDecoding d{};
    info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = stopOnError;
    d.errors.emit_message = onMessage;
    std::optional<DecodeCost> cost;
    if (readJPEGHeader(&info, &d, data, size) && info.image_width <= JDIMENSION(MaxDimension) &&
        info.image_height <= JDIMENSION(MaxDimension)) {
        cost = DecodeCost{int(info.image_width), int(info.image_height),
                          std::uint64_t(info.image_width) * info.image_height * 4};
        // As libjpeg sizes them: each component's blocks rounded up to whole
        // units of its sampling.
        if (info.progressive_mode || info.comps_in_scan < info.num_components)
            for (int i = 0; i < info.num_components; ++i) {
                const jpeg_component_info& component = info.comp_info[i];
                cost->bytes += roundedUp(component.width_in_blocks, component.h_samp_factor) *
                               roundedUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
            }
    }
    jpeg_destroy_decompress(&info);
    return cost;
}
