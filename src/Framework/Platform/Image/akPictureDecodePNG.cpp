// PNG pictures through libpng, row by row.
#include "Framework/Platform/Image/akPictureDecodeFormats.h"
#include "Framework/Platform/Image/akPictureRows.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace akPictureDecode {

namespace {

// Deflate codes at best 258 repeated bytes in 2 bits, so no file's image
// data unpacks to more than 1032 times the file's size.
constexpr unsigned long long maxInflation = 1032;

// libpng's two rows at the widest pixel its transformations make, 64 bits.
std::uint64_t libpngRowBytes(int width)
{
    return std::uint64_t(width) * 16;
}

// What libpng allocates, counted against what the decode may take. Each
// block carries its size in front of it, for the free.
struct PNGAllocations {
    std::uint64_t limit;
    std::uint64_t used = 0;
};

constexpr std::size_t blockHeader = alignof(std::max_align_t);

png_voidp allocateForPNG(png_structp png, png_alloc_size_t bytes)
{
    auto* counted = static_cast<PNGAllocations*>(png_get_mem_ptr(png));
    if (bytes > counted->limit - counted->used)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(bytes + blockHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &bytes, sizeof bytes);
    counted->used += bytes;
    return block + blockHeader;
}

void releaseForPNG(png_structp png, png_voidp pointer)
{
    if (!pointer)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - blockHeader;
    png_alloc_size_t bytes;
    std::memcpy(&bytes, block, sizeof bytes);
    static_cast<PNGAllocations*>(png_get_mem_ptr(png))->used -= bytes;
    std::free(block);
}

// The bytes libpng's read callback walks, and whatever must outlast an
// error's longjmp.
struct PNGReading {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
    const std::atomic<bool>* stop = nullptr;
    png_bytep row = nullptr;
};

void readPNGFromMemory(png_structp png, png_bytep out, std::size_t count)
{
    auto* reading = static_cast<PNGReading*>(png_get_io_ptr(png));
    if (count > reading->size - reading->at)
        png_error(png, "unexpected end of data");
    std::memcpy(out, reading->data + reading->at, count);
    reading->at += count;
}

[[noreturn]] void stopOnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignorePNGWarning(png_structp, png_const_charp) {}

// libpng reports an error by a longjmp back to the caller's setjmp, crossing
// only its own frames: the structures live in the caller's frame, made and
// destroyed there.
class PNGReader {
public:
    PNGReader(const unsigned char* data, std::size_t size, std::uint64_t limit) : mAllocations{limit}
    {
        mReading.data = data;
        mReading.size = size;
        mPNG = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, stopOnPNGError, ignorePNGWarning, &mAllocations,
                                        allocateForPNG, releaseForPNG);
        mInfo = mPNG ? png_create_info_struct(mPNG) : nullptr;
    }
    ~PNGReader()
    {
        if (mPNG)
            png_free(mPNG, mReading.row);
        png_destroy_read_struct(&mPNG, &mInfo, nullptr);
    }
    PNGReader(const PNGReader&) = delete;
    PNGReader& operator=(const PNGReader&) = delete;

    bool made() const { return mInfo; }
    png_structp png() const { return mPNG; }
    png_infop info() const { return mInfo; }
    PNGReading& reading() { return mReading; }

private:
    PNGAllocations mAllocations;
    PNGReading mReading;
    png_structp mPNG = nullptr;
    png_infop mInfo = nullptr;
};

// Reads the chunks up to the pixels. Only those that shape them are read:
// text, profiles and the rest are skipped without being unpacked.
void readPNGInfo(PNGReader& reader, int maxSide)
{
    png_structp png = reader.png();
    png_set_user_limits(png, png_uint_32(maxSide), png_uint_32(maxSide));
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte gammaChunks[] = "gAMA\0sRGB";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, gammaChunks, 2);
    png_set_read_fn(png, &reader.reading(), readPNGFromMemory);
    png_read_info(png, reader.info());
}

Header pngHeaderOf(png_structp png, png_infop info)
{
    Header header;
    header.format = Format::PNG;
    header.width = int(png_get_image_width(png, info));
    header.height = int(png_get_image_height(png, info));
    header.alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    header.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    return header;
}

bool readPNGHeaderOf(PNGReader& reader, int maxSide, Header& header)
{
    if (setjmp(png_jmpbuf(reader.png())))
        return false;
    readPNGInfo(reader, maxSide);
    png_structp png = reader.png();
    png_infop info = reader.info();
    header = pngHeaderOf(png, info);
    const unsigned long long packedBytes = (unsigned long long)header.width * header.height *
                                           png_get_bit_depth(png, info) * png_get_channels(png, info) / 8;
    return packedBytes <= maxInflation * reader.reading().size;
}

// Every row as RGBA of 8 bits, into `rows`; an interlaced picture's passes
// each as the smaller picture it is, its pixels put in their places.
bool decodePNGRows(PNGReader& reader, const Header& header, akPictureRows& rows)
{
    if (setjmp(png_jmpbuf(reader.png())))
        return false;
    readPNGInfo(reader, std::max(header.width, header.height));
    png_structp png = reader.png();
    png_infop info = reader.info();
    if (pngHeaderOf(png, info) != header)
        return false;

    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (!header.alpha)
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(header.width) * 4)
        return false;
    PNGReading& reading = reader.reading();
    reading.row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));

    const int passes = header.interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 width = png_uint_32(header.width), height = png_uint_32(header.height);
        const int columns = header.interlaced ? int(PNG_PASS_COLS(width, pass)) : header.width;
        const int passRows = header.interlaced ? int(PNG_PASS_ROWS(height, pass)) : header.height;
        // libpng skips a pass without pixels.
        if (columns == 0 || passRows == 0)
            continue;
        const int firstX = header.interlaced ? int(PNG_PASS_START_COL(pass)) : 0;
        const int stepX = header.interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
        for (int passRow = 0; passRow < passRows; ++passRow) {
            if (reading.stop && reading.stop->load(std::memory_order_relaxed))
                png_error(png, "stopped");
            png_read_row(png, reading.row, nullptr);
            const int y = header.interlaced ? int(PNG_ROW_FROM_PASS_ROW(png_uint_32(passRow), pass)) : passRow;
            rows.take(y, firstX, stepX, columns, reading.row);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<Header> readPNGHeader(const unsigned char* data, std::size_t size, int maxSide)
{
    PNGReader reader(data, size, libraryBytes);
    Header header;
    if (!reader.made() || !readPNGHeaderOf(reader, maxSide, header))
        return std::nullopt;
    return header;
}

std::uint64_t pngWorkBytes(const Header& header, int width, int height)
{
    return libraryBytes + libpngRowBytes(header.width) + std::uint64_t(header.width) * 4 +
           akPictureRows::bytes(header.width, header.height, width, height, header.interlaced);
}

bool decodePNG(const unsigned char* data, std::size_t size, const Header& header, int width, int height,
               unsigned char* pixels, std::ptrdiff_t stride, const std::atomic<bool>* stop)
{
    akPictureRows rows(header.width, header.height, width, height, pixels, stride, header.interlaced);
    if (!rows.prepare())
        return false;
    PNGReader reader(data, size, libraryBytes + libpngRowBytes(header.width) + std::uint64_t(header.width) * 4);
    reader.reading().stop = stop;
    if (!reader.made() || !decodePNGRows(reader, header, rows))
        return false;
    rows.finish();
    return true;
}

}  // namespace akPictureDecode
