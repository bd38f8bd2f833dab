/*
 * Checks PNG writing, reading and the cost estimate read from a PNG header. Files come from the
 * service's own encoder, from a libpng helper that covers other colour types, or from hand-built
 * chunks that claim sizes their data cannot fill. Written files are decoded by a separate libpng
 * reader, so a mistake shared by the service's reader and writer would still show. Images hold the
 * bottom row first and files the top row first, which is why comparisons flip rows. The memory
 * tests bound what a refused or accepted file makes the reader allocate.
 */
#include "Framework/Platform/Image/akImageIO.h"

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "vxAllocationWatch.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

using vxImage::Byte4;
using vxImage::ImageRGBA;

namespace {

// Colours vary with column and row so that swapped axes or flipped rows show up: pixel (2, 1) is
// {20, 20, 7, 253}. On very wide or tall images the values wrap at 256, which does no harm where
// only the size matters.
vx::Reference<ImageRGBA> gradient(int width, int height)
{
    vx::Reference<ImageRGBA> image(new ImageRGBA);
    image->resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->at(x, y) = Byte4{(unsigned char)(x * 10), (unsigned char)(y * 20), 7, (unsigned char)(255 - x)};
    return image;
}

// A read position in a byte vector it does not own; the vector has to outlive the decode.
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
    // Static storage keeps its value defined after a `longjmp`, which an automatic variable
    // changed since `setjmp` would not guarantee. It is shared between calls, so it is reset on
    // each one and the function must not run on two threads at once.
    static Reader reader;
    reader = Reader{&bytes, 0};
    // libpng reports errors by jumping back here with a nonzero value, so a failure in the calls
    // below ends in this branch, which frees both structures.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // libpng expects exactly `n` bytes from this callback. `png_error` does not return, so a short
    // file never reaches the copy.
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        if (r->at + n > r->bytes->size())
            png_error(p, "short");
        std::memcpy(out, r->bytes->data() + r->at, n);
        r->at += n;
    });
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Read straight from the header with no conversion requested, so the result tells whether the
    // file itself stores 8-bit RGBA.
    const bool rgba8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA && png_get_bit_depth(png, info) == 8;
    rows.assign(height, std::vector<unsigned char>(width * 4));
    for (auto& row : rows)
        png_read_row(png, row.data(), nullptr);
    // Reads on through the closing chunk, so a file that breaks off after its pixels fails as
    // well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return rgba8;
}

}  // namespace

TEST(akImageIOPNG, WritesAnRGBAFileTopRowFirst)
{
    akImageIO io;
    auto image = gradient(5, 3);
    const auto bytes = akImageIOTest::encodePNG(io, image);
    ASSERT_FALSE(bytes.empty());

    png_uint_32 width = 0, height = 0;
    std::vector<std::vector<unsigned char>> rows;
    ASSERT_TRUE(decodeWithLibpng(bytes, width, height, rows));
    ASSERT_EQ(width, 5u);
    ASSERT_EQ(height, 3u);
    // The file's first row is the image's top row, its last.
    for (int fileRow = 0; fileRow < 3; ++fileRow)
        for (int x = 0; x < 5; ++x) {
            // With three rows, file row 0 is image row 2 and file row 2 is image row 0.
            const Byte4& p = image->at(x, 2 - fileRow);
            EXPECT_EQ(rows[fileRow][x * 4 + 0], p.r);
            EXPECT_EQ(rows[fileRow][x * 4 + 1], p.g);
            EXPECT_EQ(rows[fileRow][x * 4 + 3], p.a);
        }
}

TEST(akImageIOPNG, RoundTripKeepsEveryPixel)
{
    akImageIO io;
    auto image = gradient(7, 4);
    const auto bytes = akImageIOTest::encodePNG(io, image);
    auto back = io.readPNGData(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->pixelType(), vxImage::PixelType_Byte4);
    ASSERT_EQ(back->width(), 7);
    ASSERT_EQ(back->height(), 4);
    // Compares the raw memory, 7 * 4 pixels of 4 bytes or 112 bytes, so the row order must survive
    // as well as the colours.
    EXPECT_EQ(std::memcmp(back->rawData(), image->rawData(), 7 * 4 * 4), 0);
}

TEST(akImageIOPNG, CreateGivesNothingForImagesItCannotEncode)
{
    akImageIO io;
    // A null image and one that was never given a size both yield an empty file.
    EXPECT_TRUE(akImageIOTest::encodePNG(io, {}).empty());
    EXPECT_TRUE(akImageIOTest::encodePNG(io, new ImageRGBA).empty());
}

TEST(akImageIOPNG, BadBytesGiveNull)
{
    akImageIO io;
    const auto good = akImageIOTest::encodePNG(io, gradient(6, 6));

    std::vector<std::vector<unsigned char>> cases;
    cases.push_back({});                                                          // empty
    cases.push_back({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});               // not a PNG
    cases.push_back(std::vector<unsigned char>(good.begin(), good.begin() + 8));  // signature only
    // The closing chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the chunk
    // before it.
    cases.push_back(std::vector<unsigned char>(good.begin(), good.end() - 20));   // truncated data
    auto corrupt = good;
    corrupt[good.size() / 2] ^= 0x5a;  // breaks the image data's checksum
    cases.push_back(corrupt);
    auto huge = good;
    // IHDR width and height at offsets 16 and 20: 100000 x 100000 (CRC fixed).
    const unsigned char big[8] = {0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0};
    std::memcpy(huge.data() + 16, big, 8);
    // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12, with the result stored at offset 29. Left stale, it would get the file refused
    // for a bad checksum and the huge size would go untested.
    const png_uint_32 crc = crc32(0, huge.data() + 12, 17);
    const unsigned char crcBytes[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16),
                                       (unsigned char)(crc >> 8), (unsigned char)crc};
    std::memcpy(huge.data() + 29, crcBytes, 4);
    cases.push_back(huge);

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(io.readPNGData(cases[i].data(), cases[i].size())) << "case " << i;
    // The null pointer comes with a nonzero length, so the length alone cannot be what causes the
    // refusal.
    EXPECT_FALSE(io.readPNGData(nullptr, 100));
}

namespace {

using akImageIOTest::encodeWithLibpng;
using akImageIOTest::put32;
using akImageIOTest::putChunk;

// A well-formed file of under 70 bytes whose header claims width x height
// RGBA pixels, followed by a few compressed zero bytes of image data.
std::vector<unsigned char> claimingPNG(png_uint_32 width, png_uint_32 height)
{
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, width);
    put32(header, height);
    // Bit depth 8 and colour type 6, which is RGBA, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(bytes, "IHDR", header);
    const unsigned char zeros[16] = {};
    unsigned char packed[64];
    // Holds the buffer's capacity going in; `compress` replaces it with the number of bytes
    // written.
    uLongf packedSize = sizeof packed;
    EXPECT_EQ(compress(packed, &packedSize, zeros, sizeof zeros), Z_OK);
    putChunk(bytes, "IDAT", std::vector<unsigned char>(packed, packed + packedSize));
    putChunk(bytes, "IEND", {});
    return bytes;
}

}  // namespace

TEST(akImageIOPNG, ReadsEveryColourTypeAsRGBA)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        // The expected rows in the file's order, top first.
        std::vector<Byte4> top, bottom;
    };
    const Byte4 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    const Byte4 red{255, 0, 0, 128}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // The palette case also passes a single alpha value, 128. It belongs to entry 0, and entries
    // without one are opaque, which is why red alone is expected to be half transparent.
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Packed samples start at the high bits: 0b10100000 holds 1, 0, 1 for white, black, white, and
    // 0b00011000 holds the indices 0, 1, 2 for red, green, blue. The 16-bit samples repeat one
    // byte, as in 0x8080, so they reduce to that byte, 128, whether the reader rounds or drops the
    // low half.
    const Case cases[] = {
        {"grey, 1 bit",
         encodeWithLibpng(3, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {{0b10100000}, {0b01000000}}),
         {white, black, white},
         {black, white, black}},
        {"grey and alpha",
         encodeWithLibpng(3, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE,
                          {{10, 20, 30, 40, 50, 60}, {70, 80, 90, 100, 110, 120}}),
         {{10, 10, 10, 20}, {30, 30, 30, 40}, {50, 50, 50, 60}},
         {{70, 70, 70, 80}, {90, 90, 90, 100}, {110, 110, 110, 120}}},
        {"palette, 2 bits, transparent entry",
         encodeWithLibpng(3, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {{0b00011000}, {0b10010000}}, palette,
                          {128}),
         {red, green, blue},
         {blue, green, red}},
        {"RGB, 16 bits",
         encodeWithLibpng(3, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                          {{0xff, 0xff, 0, 0, 0x80, 0x80, 0, 0, 0xff, 0xff, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
                           {0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1, 1, 2, 2, 3, 3}}),
         {{255, 0, 128, 255}, {0, 255, 0, 255}, {128, 128, 128, 255}},
         {black, white, {1, 2, 3, 255}}},
        {"RGBA, interlaced",
         encodeWithLibpng(3, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7,
                          {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}}),
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}},
         {{13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24}}},
    };
    akImageIO io;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        auto image = io.readPNGData(c.file.data(), static_cast<unsigned int>(c.file.size()));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width(), 3);
        ASSERT_EQ(image->height(), 2);
        const auto* pixels = static_cast<const Byte4*>(image->rawData());
        for (int x = 0; x < 3; ++x) {
            // The image's row 0 is the file's last.
            const Byte4 expected[2] = {c.bottom[x], c.top[x]};
            for (int y = 0; y < 2; ++y) {
                const Byte4& p = pixels[y * 3 + x];
                // Compared as integers so that a failure prints numbers instead of characters.
                EXPECT_EQ(std::vector<int>({p.r, p.g, p.b, p.a}),
                          std::vector<int>({expected[y].r, expected[y].g, expected[y].b, expected[y].a}))
                    << "x " << x << " y " << y;
            }
        }
    }
}

TEST(akImageIOPNG, PicturesBeyondTheLimitAreRefused)
{
    akImageIO io;
    const int limit = akImageIO::MaxDimension;
    const auto widest = akImageIOTest::encodePNG(io, gradient(limit, 1));
    // The encoder has to accept a side one past the limit, since the refusals tested below are the
    // reader's.
    const auto tooWide = akImageIOTest::encodePNG(io, gradient(limit + 1, 1));
    const auto tooTall = akImageIOTest::encodePNG(io, gradient(1, limit + 1));
    EXPECT_TRUE(io.readPNGData(widest.data(), widest.size()));
    EXPECT_FALSE(io.readPNGData(tooWide.data(), tooWide.size()));
    EXPECT_FALSE(io.readPNGData(tooTall.data(), tooTall.size()));
    // A caller's limit can only tighten the built-in one; even `INT_MAX` does not admit this file.
    EXPECT_FALSE(akImageIO::readPNG(tooWide.data(), tooWide.size(), INT_MAX));

    // A caller wanting a thumbnail sets a lower limit.
    const auto small = akImageIOTest::encodePNG(io, gradient(7, 4));
    EXPECT_FALSE(akImageIO::readPNG(small.data(), small.size(), 6));
    // Zero is a real limit that nothing fits, not a way of asking for none.
    EXPECT_FALSE(akImageIO::readPNG(small.data(), small.size(), 0));
    EXPECT_TRUE(akImageIO::readPNG(small.data(), small.size(), 7));

    // A file as compressed as deflate allows is within what it can unpack to.
    vx::Reference<ImageRGBA> blank(new ImageRGBA);
    blank->resize(512, 512);
    std::memset(blank->rawData(), 0, 512 * 512 * 4);
    const auto packed = akImageIOTest::encodePNG(io, blank);
    // 512 * 512 * 4 is 1,048,576 bytes of pixels in under 2000, more than 500 to 1. Deflate tops
    // out near 1032 to 1, so a check on file size must leave room for honest files like this one.
    EXPECT_LT(packed.size(), 2000u);
    EXPECT_TRUE(io.readPNGData(packed.data(), packed.size()));
}

TEST(akImageIOPNG, TinyFilesClaimingHugePicturesAllocateNothingBig)
{
    akImageIO io;
    // 30000 x 30000 needs 3.6 billion bytes, past a signed 32-bit count, while 23170 x 23170 needs
    // 2,147,395,600 and just fits one. 16384 x 16384 passes the side limit, so only the file's
    // small size can rule it out.
    const png_uint_32 claims[][2] = {
        {30000, 30000},
        {23170, 23170},  // 2 GiB of pixels, within what an image can hold
        {16384, 16384},  // within the limit, but far more than 70 bytes unpack to
        {16385, 1},
    };
    const bool watching = vxTest::AllocationWatch::start();
    for (const auto& claim : claims) {
        const auto bytes = claimingPNG(claim[0], claim[1]);
        ASSERT_LT(bytes.size(), 70u);
        // Started again after the file is built, so the measurement covers the read of this claim.
        vxTest::AllocationWatch::start();
        EXPECT_FALSE(io.readPNGData(bytes.data(), bytes.size())) << claim[0] << " x " << claim[1];
        if (watching) {
            EXPECT_LT(vxTest::AllocationWatch::largest(), 1u << 20) << claim[0] << " x " << claim[1];
        }
    }
}

// The cost read from the header chunk is what the decode holds, for the
// widest rows a file may have, interlaced; other bytes, and sides of none
// or past the limit, have no cost.
TEST(akImageIOPNG, ItsCostFromTheHeaderIsWhatItsDecodeHolds)
{
    const png_uint_32 width = 1001, height = 603;
    const auto file =
        encodeWithLibpng(width, 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7,
                         std::vector<std::vector<unsigned char>>(height, std::vector<unsigned char>(width * 8, 0x5a)));
    const std::optional<akImageIO::DecodeCost> cost = akImageIO::pngDecodeCost(file.data(), file.size());
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->width, int(width));
    EXPECT_EQ(cost->height, int(height));
    if (vxTest::AllocationWatch::start()) {
        ASSERT_TRUE(akImageIO::readPNG(file.data(), static_cast<unsigned int>(file.size())));
        // Beyond the picture, a few rows and the inflater's window.
        EXPECT_GE(vxTest::AllocationWatch::peak(), (long long)cost->bytes);
        EXPECT_LT(vxTest::AllocationWatch::peak(), (long long)cost->bytes + (256 << 10));
    }

    // Width and height fill offsets 16 to 23, so a cut at 23 bytes loses the last byte of the
    // height. The JPEG opening is 24 bytes long, enough to cover those fields, so it has to be
    // refused for its content and not its length.
    const std::vector<unsigned char> none[] = {
        claimingPNG(akImageIO::MaxDimension + 1, 1),
        claimingPNG(1, 0),
        std::vector<unsigned char>(file.begin(), file.begin() + 23),
        {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xff, 0xd9, 0, 0},
    };
    for (const auto& bytes : none)
        EXPECT_FALSE(akImageIO::pngDecodeCost(bytes.data(), bytes.size()));
}
