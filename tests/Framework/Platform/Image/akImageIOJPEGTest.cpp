/*
 * Checks JPEG decoding and the cost estimate read from a JPEG header. Most tests build a file in
 * memory with `writeJPEG`, sometimes damage it or rewrite its claimed size, and pass it to the
 * reader, where a null image means refusal. Correct pixels are judged against an independent
 * decoder run as a separate process, and ink colours against worked values. The memory tests start
 * an allocation watch just before the decode and compare its largest block or peak with a bound,
 * but skip that comparison when the watch cannot run.
 */
#include "Framework/Platform/Image/akImageIO.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "vxAllocationWatch.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using akImageIOTest::componentsOf;
using akImageIOTest::Encoding;
using akImageIOTest::picture;
using akImageIOTest::writeJPEG;
using vxImage::Byte4;

namespace {

vx::Reference<vxImage::Image> read(const std::vector<unsigned char>& bytes)
{
    return akImageIO::readJPEG(bytes.data(), bytes.size());
}

const char* const kPython = "/usr/bin/python3";

// The file decoded by Python's imaging library: RGBA bytes, top row first.
std::string decodedByPIL(const std::vector<unsigned char>& bytes)
{
    // Has to stay in scope until the command has run, since the command reads the picture from
    // this folder.
    vxTest::ScratchFolder folder;
    folder.writeText("picture.jpg", std::string(bytes.begin(), bytes.end()));
    // Writes through `sys.stdout.buffer` because pixel data is binary and must not pass through
    // text encoding. The path is in single quotes to reach Python as one argument.
    const std::string command = std::string(kPython) +
                                " -c 'import sys; from PIL import Image; "
                                "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert(\"RGBA\").tobytes())' '" +
                                folder.at("picture.jpg") + "'";
    return vxTest::runCommand(command).second;
}

// The start of frame's height and width set to a claim; no checksum guards them.
std::vector<unsigned char> claiming(std::vector<unsigned char> bytes, unsigned width, unsigned height)
{
    // Starts after the two-byte start of image marker. The bound keeps `i + 8`, the last byte
    // written below, inside the file.
    for (size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2)) {
            // In a frame header the marker takes two bytes, the length two and the sample
            // precision one, so height starts at offset 5 and width at 7, both high byte first. A
            // width of 16385 becomes 0x40, 0x01.
            const unsigned char size[4] = {(unsigned char)(height >> 8), (unsigned char)height,
                                           (unsigned char)(width >> 8), (unsigned char)width};
            std::copy(size, size + 4, bytes.begin() + i + 5);
            return bytes;
        }
    ADD_FAILURE() << "no start of frame";
    return bytes;
}

}  // namespace

TEST(akImageIOJPEG, DecodesAsPythonsImagingLibraryDoesRowsBottomFirst)
{
    VX_REQUIRE_TOOL(kPython);
    struct Case {
        const char* name;
        int width, height;
        Encoding encoding;
    };
    // The encoding values are positional: input colours, stored colours, quality, full chroma,
    // progressive, arithmetic coding, restart interval. Sizes such as 37 x 23 are not multiples of
    // 8, so the partly filled blocks at the right and bottom edges are decoded too.
    const Case cases[] = {
        {"grey", 33, 17, {JCS_GRAYSCALE}},
        {"colour, halved chroma, size off the blocks", 37, 23, {}},
        {"colour, full chroma, best quality", 16, 16, {JCS_RGB, JCS_UNKNOWN, 100, true}},
        {"stored as RGB", 20, 12, {JCS_RGB, JCS_RGB}},
        {"progressive", 40, 30, {JCS_RGB, JCS_UNKNOWN, 75, false, true}},
        {"arithmetic coding", 24, 24, {JCS_RGB, JCS_UNKNOWN, 90, false, false, true}},
        {"restart markers", 48, 40, {JCS_RGB, JCS_UNKNOWN, 90, false, false, false, 1}},
        {"one pixel", 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes =
            writeJPEG(c.width, c.height, picture(c.width, c.height, componentsOf(c.encoding.input)), c.encoding);
        const std::string theirs = decodedByPIL(bytes);
        // Checked before the rows are compared, because a failed command would give too little
        // output and `substr` throws when it starts past the end. For 33 x 17 the size is 33 * 17
        // * 4 = 2244.
        ASSERT_EQ(theirs.size(), size_t(c.width) * c.height * 4);
        auto image = read(bytes);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelType(), vxImage::PixelType_Byte4);
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), c.height);
        const auto* ours = static_cast<const unsigned char*>(image->rawData());
        // Image row 0 is compared with the last row of the other decoder's output: at height 17,
        // row 0 meets row 16. The bytes must match exactly, although the format is lossy, since
        // both sides decode the same file.
        for (int row = 0; row < c.height; ++row)
            ASSERT_EQ(std::string(ours + size_t(row) * c.width * 4, ours + size_t(row + 1) * c.width * 4),
                      theirs.substr(size_t(c.height - 1 - row) * c.width * 4, size_t(c.width) * 4))
                << "image row " << row;
    }
}

TEST(akImageIOJPEG, InkIsTurnedIntoLight)
{
    // Adobe's convention, which libjpeg's CMYK files follow: stored 255 is no ink.
    struct Case {
        // The four fields carry cyan, magenta, yellow and black here, not red, green, blue and
        // alpha.
        Byte4 stored;
        Byte4 expected;
    };
    // Each colour is scaled by the stored black: 64 * 128 / 255 is about 32, and 255 * 128 / 255
    // is 128. A stored black of 0 is full ink and gives black whatever the other three are.
    const Case cases[] = {
        {{255, 128, 0, 255}, {255, 128, 0, 255}},
        {{64, 255, 255, 128}, {32, 128, 128, 255}},
        {{255, 255, 255, 0}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> samples;
        for (int i = 0; i < 16 * 16; ++i)
            samples.insert(samples.end(), {c.stored.r, c.stored.g, c.stored.b, c.stored.a});
        auto image = read(writeJPEG(16, 16, samples, {JCS_CMYK, JCS_UNKNOWN, 100}));
        ASSERT_TRUE(image);
        const Byte4 p = static_cast<vxImage::ImageRGBA*>(image.get())->at(5, 9);
        // The colours went through lossy coding, so they may be off by 2; alpha is not stored in
        // the file and must be exactly 255.
        EXPECT_NEAR(p.r, c.expected.r, 2);
        EXPECT_NEAR(p.g, c.expected.g, 2);
        EXPECT_NEAR(p.b, c.expected.b, 2);
        EXPECT_EQ(p.a, 255);
    }
}

TEST(akImageIOJPEG, BadBytesGiveNull)
{
    const auto good = writeJPEG(64, 64, picture(64, 64, 3), {});
    // Proves that the uncut file decodes, so the refusals of its shortened copies below come from
    // the cuts.
    ASSERT_TRUE(read(good));
    const std::vector<unsigned char> cases[] = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
        {0xff, 0xd8},                                                  // start of image only
        std::vector<unsigned char>(good.begin(), good.begin() + 100),  // cut in the tables
        // Cut in the coded data: libjpeg would fill the rest in grey.
        std::vector<unsigned char>(good.begin(), good.begin() + good.size() * 2 / 3),
        // The end marker moved forward: the coded data stops short.
        [&] {
            auto early = std::vector<unsigned char>(good.begin(), good.begin() + good.size() * 2 / 3);
            early.insert(early.end(), {0xff, 0xd9});
            return early;
        }(),
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(read(cases[i])) << "case " << i;
    EXPECT_FALSE(akImageIO::readJPEG(nullptr, 100));
}

TEST(akImageIOJPEG, ScansBeyondTheLimitAreRefused)
{
    const auto progressive = writeJPEG(32, 32, picture(32, 32, 3), {JCS_RGB, JCS_UNKNOWN, 90, false, true});
    // The first scan (the DC one, whose data reads the same whatever came
    // before), from its marker to the next one, told again and again.
    size_t start = 2;
    // 0xff 0xda is the start of scan marker.
    while (start + 1 < progressive.size() && !(progressive[start] == 0xff && progressive[start + 1] == 0xda))
        ++start;
    // The segment length is big-endian and counts its own two bytes but not the marker, so this
    // lands on the first coded byte. A scan header for three components has length 12, giving
    // `start + 14`.
    size_t end = start + 2 + (progressive[start + 2] << 8 | progressive[start + 3]);
    // Inside coded data, 0xff 0x00 is a stuffed data byte and 0xff 0xd0 to 0xd7 are restart
    // markers; neither ends the scan. The mask maps those eight markers to 0xd0, while 0xd9
    // becomes 0xd8 and stops the loop.
    while (end + 1 < progressive.size() &&
           !(progressive[end] == 0xff && progressive[end + 1] != 0 && (progressive[end + 1] & 0xf8) != 0xd0))
        ++end;
    // The loop also stops at the end of the file, so this confirms that a real marker was found.
    ASSERT_LT(end + 1, progressive.size());
    // The opening part already holds the scan once, so `times` copies are added to it: 100 gives
    // 101 equal scans and 600 gives 601, followed by the file's remaining scans.
    auto repeated = [&](int times) {
        std::vector<unsigned char> bytes(progressive.begin(), progressive.begin() + end);
        for (int i = 0; i < times; ++i)
            bytes.insert(bytes.end(), progressive.begin() + start, progressive.begin() + end);
        bytes.insert(bytes.end(), progressive.begin() + end, progressive.end());
        return bytes;
    };
    EXPECT_TRUE(read(repeated(100)));
    EXPECT_FALSE(read(repeated(600)));
}

TEST(akImageIOJPEG, TinyFilesClaimingHugePicturesAllocateNothingBig)
{
    const auto small = writeJPEG(16, 16, picture(16, 16, 3), {});
    const auto smallProgressive = writeJPEG(16, 16, picture(16, 16, 3), {JCS_RGB, JCS_UNKNOWN, 90, false, true});
    ASSERT_LT(small.size(), 2000u);
    // Noise compresses badly, which makes the file large enough for the last claim. The fixed seed
    // gives the same samples on each run.
    std::vector<unsigned char> noise(300 * 300 * 3);
    unsigned state = 1;
    for (unsigned char& sample : noise)
        sample = (unsigned char)((state = state * 1103515245u + 12345u) >> 23);
    const auto bigProgressive = writeJPEG(300, 300, noise, {JCS_RGB, JCS_UNKNOWN, 100, true, true});
    // 9500 x 9500 is 90,250,000 pixels. The file must be big enough to pass the pixels-per-byte
    // rule, or that rule would refuse the claim before the coefficient limit is tried.
    ASSERT_GT(bigProgressive.size(), 9500u * 9500u / akImageIO::JPEGMaxPixelsPerByte);
    struct Claim {
        const std::vector<unsigned char>& file;
        unsigned width, height;
    };
    // The first two go one past the limit on each side in turn, and 65535 is the most a 16-bit
    // side can state. The last file has full chroma, so its coefficients take 9500 * 9500 * 3
    // components * 2 bytes, about 540 MB.
    const Claim claims[] = {
        {small, akImageIO::MaxDimension + 1, 16},
        {small, 16, akImageIO::MaxDimension + 1},
        {small, 65535, 65535},
        {small, akImageIO::MaxDimension, akImageIO::MaxDimension},  // within the sides, not within the bytes
        {smallProgressive, 12000, 12000},
        // Within the bytes, but its coefficients would take 540 MB.
        {bigProgressive, 9500, 9500},
    };
    for (const Claim& claim : claims) {
        const bool watching = vxTest::AllocationWatch::start();
        EXPECT_FALSE(read(claiming(claim.file, claim.width, claim.height))) << claim.width << " x " << claim.height;
        if (watching) {
            // Refusal alone is not enough: it must come before a buffer of the claimed size is
            // allocated. The copy made by `claiming` falls inside the watched span, so the files
            // themselves must stay under this 1 MiB too.
            EXPECT_LT(vxTest::AllocationWatch::largest(), 1u << 20) << claim.width << " x " << claim.height;
        }
    }
}

// A caller's own bound on the sides is held from the header, and a decode
// that the caller stops from elsewhere ends without a picture.
TEST(akImageIOJPEG, ACallersBoundAndStopAreHeld)
{
    const auto file = writeJPEG(64, 48, picture(64, 48, 3), {});
    // The bound applies to the longer side: 64 admits a 64 x 48 picture, and 63 refuses it
    // although the height would fit.
    EXPECT_TRUE(akImageIO::readJPEG(file.data(), file.size(), 64));
    EXPECT_FALSE(akImageIO::readJPEG(file.data(), file.size(), 63));
    EXPECT_FALSE(akImageIO::readJPEG(file.data(), file.size(), 47));

    // Decoded to four bytes per pixel this takes 2048 * 512 * 4 bytes, or 4 MiB, so a decode that
    // allocated the picture before checking the bound would exceed the 1 MiB allowed below.
    const auto flat = writeJPEG(2048, 512, std::vector<unsigned char>(2048 * 512 * 3, 200), {});
    const bool watching = vxTest::AllocationWatch::start();
    EXPECT_FALSE(akImageIO::readJPEG(flat.data(), flat.size(), 2047));
    if (watching) {
        EXPECT_LT(vxTest::AllocationWatch::largest(), 1u << 20);
    }
    const std::atomic<bool> stopped = true;
    EXPECT_FALSE(akImageIO::readJPEG(flat.data(), flat.size(), akImageIO::MaxDimension, &stopped));
    // The same call with the flag clear succeeds, so the refusal above came from the flag's value.
    const std::atomic<bool> going = false;
    EXPECT_TRUE(akImageIO::readJPEG(flat.data(), flat.size(), akImageIO::MaxDimension, &going));
}

// The cost read from the header is what the decode holds at its height, for
// every kind of scan and colour: a progressive or ink picture's coefficients
// included, each component at its own resolution.
TEST(akImageIOJPEG, ItsCostFromTheHeaderIsWhatItsDecodeHolds)
{
    // Neither side is a multiple of 8, so the estimate has to count blocks that are only partly
    // covered by the picture.
    const int width = 1001, height = 603;
    struct Case {
        const char* name;
        Encoding encoding;
    };
    const Case cases[] = {
        {"colour", {}},
        {"colour, progressive", {JCS_RGB, JCS_UNKNOWN, 90, false, true}},
        {"colour at full resolution, progressive", {JCS_RGB, JCS_UNKNOWN, 90, true, true}},
        {"grey, progressive", {JCS_GRAYSCALE, JCS_UNKNOWN, 90, false, true}},
        {"ink", {JCS_CMYK}},
        {"ink, progressive", {JCS_CMYK, JCS_UNKNOWN, 90, false, true}},
        {"ink stored as YCCK, progressive", {JCS_CMYK, JCS_YCCK, 90, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = writeJPEG(width, height, picture(width, height, componentsOf(c.encoding.input)), c.encoding);
        const std::optional<akImageIO::DecodeCost> cost = akImageIO::jpegDecodeCost(file.data(), file.size());
        ASSERT_TRUE(cost);
        EXPECT_EQ(cost->width, width);
        EXPECT_EQ(cost->height, height);
        // Without a working watch the size checks above still count; only the memory comparison is
        // skipped.
        if (!vxTest::AllocationWatch::start())
            continue;
        ASSERT_TRUE(read(file));
        // Beyond the picture and the coefficients, the decoder keeps a few
        // rows and its tables.
        EXPECT_GE(vxTest::AllocationWatch::peak(), (long long)cost->bytes);
        // The peak may exceed the estimate by less than 256 KiB. The picture alone takes 1001 *
        // 603 * 4 = 2,414,412 bytes, so leaving out a component's coefficients would not go
        // unnoticed in that margin.
        EXPECT_LT(vxTest::AllocationWatch::peak(), (long long)cost->bytes + (256 << 10));
    }

    const auto small = writeJPEG(16, 16, picture(16, 16, 3), {});
    // The first 100 bytes end before the frame header, so there is no size to read.
    EXPECT_FALSE(akImageIO::jpegDecodeCost(small.data(), 100));
    const auto wide = claiming(small, akImageIO::MaxDimension + 1, 16);
    EXPECT_FALSE(akImageIO::jpegDecodeCost(wide.data(), wide.size()));
    const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0};
    EXPECT_FALSE(akImageIO::jpegDecodeCost(png.data(), png.size()));
}
