/*
 * Checks how akRES::ImageIO writes and reads PNG data held in memory. Small gradient images are
 * encoded into a byte vector, which is then decoded either by libpng directly, to see how the rows
 * are stored, or by the service itself, to see that the pixels survive. Damaged copies of a good
 * file, and input that is no file at all, must give a null image.
 */
#include "Framework/Resources/akRESImageIO.h"

#include "Components/Image/vxImageTypedImage.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

using vxImage::Byte4;
using vxImage::ImageRGBA;

namespace {

// Red depends only on x and green only on y, so a swapped, mirrored or shifted pixel shows up. The
// products must stay below 256 to remain distinct, which holds up to 26 columns and 13 rows.
vx::Reference<ImageRGBA> gradient(int width, int height)
{
    vx::Reference<ImageRGBA> image(new ImageRGBA);
    image->resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->at(x, y) = Byte4{(unsigned char)(x * 10), (unsigned char)(y * 20), 7, (unsigned char)(255 - x)};
    return image;
}

std::vector<unsigned char> encode(akRES::ImageIO& io, vx::Reference<vxImage::Image> image)
{
    // Null and zero make an empty vector if the service sets neither, and delete[] on null does
    // nothing. Otherwise the array is the caller's to free, so it is copied and released here.
    unsigned char* data = nullptr;
    unsigned int size = 0;
    io.createPNGData(image, data, size);
    std::vector<unsigned char> bytes(data, data + size);
    delete[] data;
    return bytes;
}

// A read position in a borrowed byte vector. The vector must outlive the decoding.
struct Reader {
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};

// Reads the file with libpng's own low-level reader, independently of the
// simplified interface the service uses: rows as the file stores them.
bool decodeWithLibpng(const std::vector<unsigned char>& bytes, png_uint_32& width, png_uint_32& height,
                      std::vector<std::vector<unsigned char>>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Static, so its value stays defined when libpng jumps back to setjmp. The assignment below
    // starts each call at offset 0 again.
    static Reader reader;
    reader = Reader{&bytes, 0};
    // With no error handler given, png_error jumps back here and setjmp returns nonzero. png and
    // info are set before this point and not changed until they are destroyed, so they are still
    // valid for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        // A short read has to end in png_error, which does not return, so the copy below never
        // runs past the vector.
        if (r->at + n > r->bytes->size())
            png_error(p, "short");
        std::memcpy(out, r->bytes->data() + r->at, n);
        r->at += n;
    });
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const bool rgba8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA && png_get_bit_depth(png, info) == 8;
    // Four bytes a pixel is the row size of 8-bit RGBA, the format that the return value reports.
    rows.assign(height, std::vector<unsigned char>(width * 4));
    for (auto& row : rows)
        png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return rgba8;
}

}  // namespace

TEST(akRESImageIO, WritesAnRGBAFileTopRowFirst)
{
    akRES::ImageIO io;
    auto image = gradient(5, 3);
    const auto bytes = encode(io, image);
    ASSERT_FALSE(bytes.empty());

    png_uint_32 width = 0, height = 0;
    std::vector<std::vector<unsigned char>> rows;
    ASSERT_TRUE(decodeWithLibpng(bytes, width, height, rows));
    ASSERT_EQ(width, 5u);
    ASSERT_EQ(height, 3u);
    // The file's first row is the image's top row, its last.
    for (int fileRow = 0; fileRow < 3; ++fileRow)
        for (int x = 0; x < 5; ++x) {
            // File row 0 is compared with y = 2, where green is 40, and file row 2 with y = 0,
            // where green is 0.
            const Byte4& p = image->at(x, 2 - fileRow);
            EXPECT_EQ(rows[fileRow][x * 4 + 0], p.r);
            EXPECT_EQ(rows[fileRow][x * 4 + 1], p.g);
            EXPECT_EQ(rows[fileRow][x * 4 + 3], p.a);
        }
}

TEST(akRESImageIO, RoundTripKeepsEveryPixel)
{
    akRES::ImageIO io;
    auto image = gradient(7, 4);
    const auto bytes = encode(io, image);
    auto back = io.readPNGData(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->pixelType(), vxImage::PixelType_Byte4);
    ASSERT_EQ(back->width(), 7);
    ASSERT_EQ(back->height(), 4);
    // 7 columns, 4 rows and 4 bytes a pixel make 112 bytes.
    EXPECT_EQ(std::memcmp(back->rawData(), image->rawData(), 7 * 4 * 4), 0);
}

TEST(akRESImageIO, CreateGivesNothingForImagesItCannotEncode)
{
    akRES::ImageIO io;
    // A null reference and an image that was never given a size both have to come back as zero
    // bytes.
    EXPECT_TRUE(encode(io, {}).empty());
    EXPECT_TRUE(encode(io, new ImageRGBA).empty());
}

TEST(akRESImageIO, BadBytesGiveNull)
{
    akRES::ImageIO io;
    const auto good = encode(io, gradient(6, 6));

    std::vector<std::vector<unsigned char>> cases;
    cases.push_back({});                                                          // empty
    cases.push_back({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});               // not a PNG
    cases.push_back(std::vector<unsigned char>(good.begin(), good.begin() + 8));  // signature only
    // The last 20 bytes are the 12-byte IEND chunk and the 8 bytes before it.
    cases.push_back(std::vector<unsigned char>(good.begin(), good.end() - 20));   // truncated data
    auto corrupt = good;
    corrupt[good.size() / 2] ^= 0x5a;  // breaks the image data's checksum
    cases.push_back(corrupt);
    auto huge = good;
    // IHDR width and height at offsets 16 and 20: 100000 x 100000 (CRC fixed).
    const unsigned char big[8] = {0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0};
    std::memcpy(huge.data() + 16, big, 8);
    // The checksum covers the chunk type at offset 12 and the 13 header bytes after it, 17 in all,
    // and is stored big-endian right behind them, at 29. With it correct, the size itself has to
    // be refused and not a checksum mismatch.
    const png_uint_32 crc = crc32(0, huge.data() + 12, 17);
    const unsigned char crcBytes[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16),
                                       (unsigned char)(crc >> 8), (unsigned char)crc};
    std::memcpy(huge.data() + 29, crcBytes, 4);
    cases.push_back(huge);

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(io.readPNGData(cases[i].data(), cases[i].size())) << "case " << i;
    EXPECT_FALSE(io.readPNGData(nullptr, 100));
}

TEST(akRESImageIO, TemporaryDirectoryIsTheApplications)
{
    akRES::ImageIO io;
    EXPECT_GT(io.getTemporaryDirectory().length(), 0u);
}
