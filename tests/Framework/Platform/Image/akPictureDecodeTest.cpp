#include "Framework/Platform/Image/akPictureDecode.h"

#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "vxAllocationWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
constexpr long long MiB = 1 << 20;

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    Bytes rgba;
    const unsigned char* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

Decoded decodeAt(const Bytes& file, int width, int height)
{
    const auto header = akPictureDecode::readHeader(file.data(), file.size(), 16384);
    Decoded decoded{false, width, height, Bytes(std::size_t(width) * height * 4)};
    decoded.ok = header && akPictureDecode::decode(file.data(), file.size(), *header, width, height,
                                                   decoded.rgba.data(), std::ptrdiff_t(width) * 4);
    return decoded;
}

// A picture whose every pixel differs, its alpha too, as RGBA rows.
std::vector<Bytes> rgbaGradient(int width, int height)
{
    std::vector<Bytes> rows(std::size_t(height), Bytes(std::size_t(width) * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* pixel = rows[std::size_t(y)].data() + std::size_t(x) * 4;
            pixel[0] = (unsigned char)(x * 255 / width);
            pixel[1] = (unsigned char)(y * 255 / height);
            pixel[2] = (unsigned char)((x + y) % 7 * 30);
            pixel[3] = (unsigned char)(x % 3 == 0 ? 0 : 128 + y % 128);
        }
    return rows;
}

// Each pixel of the smaller picture is the mean of the source pixels whose
// place falls in it, the colours weighted by their alpha.
Decoded meanOf(const std::vector<Bytes>& rows, int width, int height)
{
    const int sourceWidth = int(rows[0].size() / 4), sourceHeight = int(rows.size());
    Decoded mean{true, width, height, Bytes(std::size_t(width) * height * 4)};
    std::vector<double> sums(std::size_t(width) * height * 5);
    for (int y = 0; y < sourceHeight; ++y)
        for (int x = 0; x < sourceWidth; ++x) {
            const unsigned char* pixel = rows[std::size_t(y)].data() + std::size_t(x) * 4;
            double* sum = sums.data() + (std::size_t(y * height / sourceHeight) * width + x * width / sourceWidth) * 5;
            for (int c = 0; c < 3; ++c)
                sum[c] += pixel[c] * pixel[3] / 255.0;
            sum[3] += pixel[3];
            sum[4] += 1;
        }
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const double* sum = sums.data() + i * 5;
        for (int c = 0; c < 3; ++c)
            mean.rgba[i * 4 + c] = sum[3] ? (unsigned char)std::min(255.0, sum[c] * 255 / sum[3] + 0.5) : 0;
        mean.rgba[i * 4 + 3] = (unsigned char)(sum[3] / sum[4] + 0.5);
    }
    return mean;
}

int largestDifference(const Decoded& a, const Decoded& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (a.rgba[i + 3 - i % 4])  // a colour under no alpha is none
            largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return largest;
}

Bytes encodedPNG(const std::vector<Bytes>& rows, int interlace)
{
    return akImageIOTest::encodeWithLibpng(png_uint_32(rows[0].size() / 4), 8, PNG_COLOR_TYPE_RGBA, interlace, rows);
}

// 16 bits a channel, each the 8-bit value repeated.
Bytes deepPNG(const std::vector<Bytes>& rows)
{
    std::vector<Bytes> deep;
    for (const Bytes& row : rows) {
        deep.emplace_back();
        for (unsigned char sample : row)
            deep.back().insert(deep.back().end(), {sample, sample});
    }
    return akImageIOTest::encodeWithLibpng(png_uint_32(rows[0].size() / 4), 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                                           deep);
}

// Smooth in every channel: a mean over a few pixels more or less moves
// little.
Bytes encodedJPEG(int width, int height, bool progressive, J_COLOR_SPACE space = JCS_RGB)
{
    const int channels = akImageIOTest::componentsOf(space);
    Bytes samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char values[4] = {(unsigned char)(x * 255 / width), (unsigned char)(y * 255 / height),
                                             (unsigned char)((x + y) * 255 / (width + height)),
                                             (unsigned char)(255 - x * 128 / width)};
            samples.insert(samples.end(), values, values + channels);
        }
    return akImageIOTest::writeJPEG(width, height, samples, {space, JCS_UNKNOWN, 95, true, progressive});
}

// Comment markers of 65,533 bytes each after the start of the file, up to
// about `bytes` of them.
Bytes withComments(const Bytes& file, std::size_t bytes)
{
    Bytes marked(file.begin(), file.begin() + 2);
    for (std::size_t added = 0; added < bytes; added += 65533) {
        marked.insert(marked.end(), {0xff, 0xfe, 0xff, 0xff});
        marked.insert(marked.end(), 65533, 'c');
    }
    marked.insert(marked.end(), file.begin() + 2, file.end());
    return marked;
}

// Drawn smaller, a picture is the mean of its pixels whatever order its
// rows come in, at any depth; drawn at its size, it is itself.
TEST(akPictureDecode, APictureDrawnSmallerIsTheMeanOfItsPixels)
{
    const std::vector<Bytes> rows = rgbaGradient(97, 61);
    const struct {
        const char* name;
        Bytes file;
    } files[] = {
        {"plain", encodedPNG(rows, PNG_INTERLACE_NONE)},
        {"interlaced", encodedPNG(rows, PNG_INTERLACE_ADAM7)},
        {"16 bits", deepPNG(rows)},
    };
    const int sizes[][2] = {{97, 61}, {40, 25}, {96, 7}, {7, 60}, {1, 1}};
    for (const auto& file : files)
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << file.name << " at " << size[0] << " x " << size[1]);
            const Decoded decoded = decodeAt(file.file, size[0], size[1]);
            ASSERT_TRUE(decoded.ok);
            EXPECT_LE(largestDifference(decoded, meanOf(rows, size[0], size[1])), 1);
        }
}

// A JPEG is decoded at libjpeg's eighth of its size nearest above the size
// drawn and brought down to it from there: close to the mean of the whole.
TEST(akPictureDecode, AJPEGDrawnSmallerIsCloseToTheMeanOfItsPixels)
{
    for (const J_COLOR_SPACE space : {JCS_RGB, JCS_GRAYSCALE, JCS_CMYK}) {
        const Bytes file = encodedJPEG(640, 480, space == JCS_CMYK, space);
        const Decoded whole = decodeAt(file, 640, 480);
        ASSERT_TRUE(whole.ok);
        std::vector<Bytes> rows;
        for (int y = 0; y < 480; ++y)
            rows.emplace_back(whole.at(0, y), whole.at(0, y) + 640 * 4);
        for (const auto& size : {std::pair(80, 60), std::pair(100, 75), std::pair(333, 250)}) {
            SCOPED_TRACE(testing::Message() << space << " at " << size.first << " x " << size.second);
            const Decoded decoded = decodeAt(file, size.first, size.second);
            ASSERT_TRUE(decoded.ok);
            EXPECT_LE(largestDifference(decoded, meanOf(rows, size.first, size.second)), 6);
        }
    }
}

// What a decode allocates stays within what it was told it takes, and a
// large picture drawn small never holds itself whole: an interlaced PNG's
// passes are summed into the small picture (four sums a pixel), a
// progressive JPEG keeps its coefficients and rows of the eighth it decodes
// at.
TEST(akPictureDecode, ADecodeAllocatesNoMoreThanItSaysItTakes)
{
    const std::vector<Bytes> flat(2048, Bytes(2048 * 4, 0x60));
    const struct {
        const char* name;
        Bytes file;
    } files[] = {
        {"plain PNG", encodedPNG(flat, PNG_INTERLACE_NONE)},
        {"interlaced PNG", encodedPNG(flat, PNG_INTERLACE_ADAM7)},
        {"baseline JPEG", encodedJPEG(2048, 2048, false)},
        {"progressive CMYK JPEG", encodedJPEG(1024, 1024, true, JCS_CMYK)},
    };
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "the bound needs the allocation watch";
    for (const auto& file : files)
        for (const int side : {64, 700, 1024}) {
            SCOPED_TRACE(testing::Message() << file.name << " at " << side);
            const auto header = akPictureDecode::readHeader(file.file.data(), file.file.size(), 16384);
            ASSERT_TRUE(header);
            Bytes pixels(std::size_t(side) * side * 4);
            vxTest::AllocationWatch::start();
            EXPECT_TRUE(akPictureDecode::decode(file.file.data(), file.file.size(), *header, side, side, pixels.data(),
                                                side * 4));
            EXPECT_LE(vxTest::AllocationWatch::peak(), (long long)akPictureDecode::workBytes(*header, side, side));
            if (side == 64) {
                EXPECT_LT(vxTest::AllocationWatch::peak(), (long long)header->coefficientBytes + MiB);
            }
        }
}

// What a header says of text, comments or anything else besides the
// pixels is never unpacked or kept: eight zTXt chunks of a megabyte each,
// 2 MiB of comment markers, read and decoded in a few kilobytes.
TEST(akPictureDecode, WhatAPictureSaysBesideItsPixelsIsNeverUnpacked)
{
    const struct {
        const char* name;
        Bytes file;
    } files[] = {
        {"PNG with text", akImageIOTest::hostilePicture("text-chunks.png")},
        {"JPEG with comments", withComments(encodedJPEG(16, 16, false), 2 << 20)},
    };
    const bool watching = vxTest::AllocationWatch::start();
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_FALSE(file.file.empty());
        vxTest::AllocationWatch::start();
        const Decoded decoded = decodeAt(file.file, 16, 16);
        EXPECT_TRUE(decoded.ok);
        if (watching) {
            EXPECT_LT(vxTest::AllocationWatch::peak(), MiB);
        }
    }
    if (!watching)
        GTEST_SKIP() << "the bound needs the allocation watch";
}

// Only PNG and JPEG have a header here; a picture of another format, which
// may say one size and hold another, has none.
TEST(akPictureDecode, OtherFormatsHaveNoHeader)
{
    for (const char* name : {"lying-screen.gif", "png-in-small-icon.ico"}) {
        const Bytes file = akImageIOTest::hostilePicture(name);
        ASSERT_FALSE(file.empty()) << name;
        EXPECT_FALSE(akPictureDecode::readHeader(file.data(), file.size(), 16384)) << name;
    }
    const Bytes large = akImageIOTest::hostilePicture("large-flat.png");
    const auto header = akPictureDecode::readHeader(large.data(), large.size(), 16384);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 8000);
    EXPECT_FALSE(akPictureDecode::readHeader(large.data(), large.size(), 4096)) << "past the caller's side";
}

// A decode told a header other than its bytes' stops before its pixels,
// and so does one whose caller stops it.
TEST(akPictureDecode, ADecodeStopsWhereItsBytesTellAnotherPicture)
{
    const Bytes small = encodedPNG(rgbaGradient(16, 16), PNG_INTERLACE_NONE);
    const Bytes wide = encodedPNG(rgbaGradient(64, 16), PNG_INTERLACE_NONE);
    const Bytes picture = encodedJPEG(64, 16, false);
    const auto header = akPictureDecode::readHeader(wide.data(), wide.size(), 16384);
    const auto jpegHeader = akPictureDecode::readHeader(picture.data(), picture.size(), 16384);
    ASSERT_TRUE(header && jpegHeader);
    Bytes pixels(64 * 16 * 4);
    EXPECT_FALSE(akPictureDecode::decode(small.data(), small.size(), *header, 64, 16, pixels.data(), 64 * 4));
    EXPECT_FALSE(akPictureDecode::decode(picture.data(), picture.size(), *header, 64, 16, pixels.data(), 64 * 4));
    EXPECT_FALSE(akPictureDecode::decode(wide.data(), wide.size(), *jpegHeader, 64, 16, pixels.data(), 64 * 4));
    EXPECT_FALSE(akPictureDecode::decode(wide.data(), wide.size(), *header, 65, 16, pixels.data(), 65 * 4))
        << "larger than itself";

    const std::atomic<bool> stopped{true};
    EXPECT_FALSE(akPictureDecode::decode(wide.data(), wide.size(), *header, 64, 16, pixels.data(), 64 * 4, &stopped));
    EXPECT_FALSE(
        akPictureDecode::decode(picture.data(), picture.size(), *jpegHeader, 64, 16, pixels.data(), 64 * 4, &stopped));
    EXPECT_TRUE(akPictureDecode::decode(wide.data(), wide.size(), *header, 64, 16, pixels.data(), 64 * 4));
}

}  // namespace
