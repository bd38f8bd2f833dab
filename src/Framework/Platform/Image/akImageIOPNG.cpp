// PNG bytes through libpng.
#include "Framework/Platform/Image/akImageIO.h"

#include "Components/Image/defn/vxImageTypedImage.h"

#include <png.h>

#include <climits>
#include <cstring>
#include <new>

namespace {

// Writing goes through libpng's simplified interface, which keeps its error
// longjmp inside itself and answers 0 on failure.

// Rows run bottom first in an image and top first in a PNG file: a negative
// row stride tells libpng to walk the buffer from its last row.
png_int_32 bottomUpStride(int width)
{
    return -static_cast<png_int_32>(width) * 4;
}

// Deflate codes at best 258 repeated bytes in 2 bits, so no file's image
// data unpacks to more than 1032 times the file's size.
constexpr unsigned long long kMaxInflation = 1032;

// The bytes libpng's read callback walks, and the result: everything that
// must outlast an error's longjmp lives here, not in the decoder's locals.
struct PNGDecoding {
    const unsigned char* data;
    size_t size;
    size_t at;
    vxImage::Byte4* pixels;
    png_uint_32 width;
    png_uint_32 height;
};

void readFromMemory(png_structp png, png_bytep out, size_t count)
{
    auto* d = static_cast<PNGDecoding*>(png_get_io_ptr(png));
    if (count > d->size - d->at)
        png_error(png, "unexpected end of data");
    std::memcpy(out, d->data + d->at, count);
    d->at += count;
}

[[noreturn]] void stopOnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Reads the header, refuses a picture beyond maxDimension or larger than
// the file can unpack to before allocating for it, then decodes RGBA rows
// bottom row first into d->pixels. libpng reports an error by a longjmp
// back to the setjmp here, crossing only its own frames.
bool decodePNG(png_structp png, png_infop info, PNGDecoding* d, png_uint_32 maxDimension)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, maxDimension, maxDimension);
    // Only the chunks that shape the pixels are read: text, profiles and the
    // rest are skipped without being unpacked.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte gammaChunks[] = "gAMA\0sRGB";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, gammaChunks, 2);
    png_set_read_fn(png, d, readFromMemory);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const unsigned long long packedBytes = static_cast<unsigned long long>(width) * height *
                                           png_get_bit_depth(png, info) * png_get_channels(png, info) / 8;
    if (width > maxDimension || height > maxDimension || packedBytes > kMaxInflation * d->size)
        return false;

    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (!(png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width * 4)
        return false;

    d->pixels = new (std::nothrow) vxImage::Byte4[static_cast<size_t>(width) * height];
    if (!d->pixels)
        return false;
    d->width = width;
    d->height = height;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(d->pixels + static_cast<size_t>(height - 1 - y) * width),
                         nullptr);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

void akImageIO::createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size)
{
    data = nullptr;
    size = 0;
    if (!image || image->pixelType() != vxImage::PixelType_Byte4 || !image->rawData() || image->width() <= 0 ||
        image->height() <= 0)
        return;

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image->width());
    png.height = static_cast<png_uint_32>(image->height());
    png.format = PNG_FORMAT_RGBA;

    const png_int_32 stride = bottomUpStride(image->width());
    png_alloc_size_t needed = 0;
    if (!png_image_write_to_memory(&png, nullptr, &needed, 0, image->rawData(), stride, nullptr) || needed == 0 ||
        needed > UINT_MAX) {
        png_image_free(&png);
        return;
    }
    unsigned char* buffer = new unsigned char[needed];
    png_alloc_size_t written = needed;
    if (!png_image_write_to_memory(&png, buffer, &written, 0, image->rawData(), stride, nullptr)) {
        png_image_free(&png);
        delete[] buffer;
        return;
    }
    data = buffer;
    size = static_cast<unsigned int>(written);
}

vx::Reference<vxImage::Image> akImageIO::readPNGData(const unsigned char* data, unsigned int size)
{
    return readPNG(data, size);
}

vx::Reference<vxImage::Image> akImageIO::readThumbnailPNGData(const unsigned char* data, unsigned int size)
{
    return readPNG(data, size, MaxThumbnailDimension);
}

vx::Reference<vxImage::Image> akImageIO::readPNG(const unsigned char* data, unsigned int size, int maxDimension)
{
    static_assert(MaxDimension <= INT_MAX / 4 / MaxDimension, "an image keeps 32-bit byte counts");
    if (!data || size == 0 || maxDimension < 1)
        return {};
    if (maxDimension > MaxDimension)
        maxDimension = MaxDimension;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnPNGError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PNGDecoding d = {data, size, 0, nullptr, 0, 0};
    const bool decoded = info && decodePNG(png, info, &d, static_cast<png_uint_32>(maxDimension));
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        delete[] d.pixels;
        return {};
    }
    return vx::Reference<vxImage::Image>(
        new vxImage::ImageRGBA(d.pixels, static_cast<int>(d.width), static_cast<int>(d.height)));
}

std::optional<akImageIO::DecodeCost> akImageIO::pngDecodeCost(const unsigned char* data, std::size_t size)
{
    // The signature, then the header chunk, which comes first: its length,
    // its type, then the width and the height, most significant byte first.
    static const unsigned char start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (!data || size < 24 || std::memcmp(data, start, sizeof start) != 0)
        return std::nullopt;
    const auto side = [data](std::size_t at) {
        return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
               std::uint32_t(data[at + 3]);
    };
    const std::uint32_t width = side(16), height = side(20);
    if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension)
        return std::nullopt;
    return DecodeCost{int(width), int(height), std::uint64_t(width) * height * 4};
}
