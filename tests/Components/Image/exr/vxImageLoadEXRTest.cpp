#include "Components/Image/exr/vxImageLoadEXR.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "vxAllocationWatch.h"

#include <OpenEXR/Iex.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfTiledRgbaFile.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using vxImage::FloatPixel3;
using vxImage::TypedImage;

namespace {

using PixelAt = std::function<Imf::Rgba(int x, int y)>;

enum class Writer { RgbaScanlines, RgbaTiles, Luminance, FloatChannels };

struct Fixture {
    Writer writer = Writer::RgbaScanlines;
    Imf::Compression compression = Imf::ZIP_COMPRESSION;
    Imf::LineOrder lineOrder = Imf::INCREASING_Y;
};

int widthOf(const Imath::Box2i& window)
{
    return window.max.x - window.min.x + 1;
}

int heightOf(const Imath::Box2i& window)
{
    return window.max.y - window.min.y + 1;
}

// Writes the window's pixels with OpenEXR's own writers; the display window
// is 64 x 64 at the origin whatever the data window.
void writeEXR(const std::string& path, const Imath::Box2i& window, const PixelAt& pixelAt, Fixture fixture = {})
{
    const int w = widthOf(window), h = heightOf(window);
    std::vector<Imf::Rgba> pixels(static_cast<size_t>(w) * h);
    for (int y = window.min.y; y <= window.max.y; ++y)
        for (int x = window.min.x; x <= window.max.x; ++x)
            pixels[static_cast<size_t>(y - window.min.y) * w + (x - window.min.x)] = pixelAt(x, y);

    Imf::Header header(Imath::Box2i({0, 0}, {63, 63}), window, 1, {0, 0}, 1, fixture.lineOrder, fixture.compression);
    Imf::Rgba* base = Imf::ComputeBasePointer(pixels.data(), window);
    switch (fixture.writer) {
    case Writer::RgbaScanlines:
    case Writer::Luminance: {
        Imf::RgbaOutputFile out(path.c_str(), header,
                                fixture.writer == Writer::Luminance ? Imf::WRITE_Y : Imf::WRITE_RGBA);
        out.setFrameBuffer(base, 1, w);
        out.writePixels(h);
        break;
    }
    case Writer::RgbaTiles: {
        Imf::TiledRgbaOutputFile out(path.c_str(), header, Imf::WRITE_RGBA, 4, 3, Imf::ONE_LEVEL);
        out.setFrameBuffer(base, 1, w);
        out.writeTiles(0, out.numXTiles() - 1, 0, out.numYTiles() - 1);
        break;
    }
    case Writer::FloatChannels: {
        std::vector<float> rgb;
        for (const Imf::Rgba& p : pixels)
            rgb.insert(rgb.end(), {float(p.r), float(p.g), float(p.b)});
        for (const char* name : {"R", "G", "B"})
            header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        Imf::FrameBuffer frame;
        for (int c = 0; c < 3; ++c)
            frame.insert(std::string(1, "RGB"[c]), Imf::Slice::Make(Imf::FLOAT, rgb.data() + c, window,
                                                                    3 * sizeof(float), 3 * sizeof(float) * w));
        Imf::OutputFile out(path.c_str(), header);
        out.setFrameBuffer(frame);
        out.writePixels(h);
        break;
    }
    }
}

// Distinct, exactly representable values for every pixel of the windows used.
Imf::Rgba marked(int x, int y)
{
    return Imf::Rgba(half(float(x)), half(float(y)), half(float(x + 2 * y)), half(0.5f));
}

vx::Reference<TypedImage<FloatPixel3<float>>> asFloat3(const vx::Reference<vxImage::Image>& image)
{
    EXPECT_TRUE(image);
    EXPECT_EQ(image->pixelType(), vxImage::PixelType_Float3);
    return static_cast<TypedImage<FloatPixel3<float>>*>(image.get());
}

bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-3f * std::fmax(1.0f, std::fabs(b));
}

// The little-endian pieces of an EXR file written byte by byte.
std::string int32(std::int64_t value)
{
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xff);
    return bytes;
}

std::string exrStart(std::int64_t version = 2)
{
    return std::string("\x76\x2f\x31\x01", 4) + int32(version);
}

std::string attribute(const std::string& name, const std::string& type, std::int64_t size, const std::string& value)
{
    return name + '\0' + type + '\0' + int32(size) + value;
}

// An attribute OpenEXR would read into 2 GB.
const std::string kHuge = attribute("a", "b", 0x7fffffff, "");

// Replaces the value of an attribute in a file OpenEXR wrote.
void claim(std::string& bytes, const std::string& name, const std::string& type, const std::string& value)
{
    const std::string key = attribute(name, type, std::int64_t(value.size()), "");
    const size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos) << name;
    bytes.replace(at + key.size(), value.size(), value);
}

std::string box(const Imath::Box2i& window)
{
    return int32(window.min.x) + int32(window.min.y) + int32(window.max.x) + int32(window.max.y);
}

class vxImageLoadEXR : public vxTest::ScratchDirectory {
protected:
    // Loading the bytes throws a refusal whose message holds `reason`, and
    // nothing large is allocated on the way.
    void expectRefused(const std::string& bytes, const std::string& reason)
    {
        const std::string path = at("hostile.exr");
        writeText("hostile.exr", bytes);
        const bool watching = vxTest::AllocationWatch::start();
        const auto start = std::chrono::steady_clock::now();
        try {
            vxImage::loadEXR(path.c_str());
            ADD_FAILURE() << "loaded";
        } catch (const Iex::InputExc& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused otherwise: " << e.what();
        }
        if (watching) {
            EXPECT_LT(vxTest::AllocationWatch::largest(), size_t(1) << 20);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
};

TEST_F(vxImageLoadEXR, ColumnsShiftCyclicallyByThreeQuartersOfTheWidth)
{
    struct Case {
        int width;
        std::vector<int> columns;  // the file column each image column holds
    };
    const Case cases[] = {
        {4, {3, 0, 1, 2}},     // a b c d -> d a b c
        {5, {3, 4, 0, 1, 2}},  // a b c d e -> d e a b c
        {1, {0}},              // unchanged
        {2, {1, 0}},           // floor(6 / 4) = 1
        {8, {6, 7, 0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string path = at("row.exr");
        writeEXR(path, Imath::Box2i({0, 0}, {c.width - 1, 0}),
                 [](int x, int) { return Imf::Rgba(half(float(x + 1)), half(0.25f), half(-2.0f), half(1.0f)); });
        auto image = asFloat3(vxImage::loadEXR(path.c_str()));
        ASSERT_EQ(image->width(), c.width);
        ASSERT_EQ(image->height(), 1);
        EXPECT_FALSE(image->wrapU());
        EXPECT_FALSE(image->wrapV());
        for (int i = 0; i < c.width; ++i) {
            const FloatPixel3<float>& p = image->at(i, 0);
            EXPECT_EQ(p.r, float(c.columns[i] + 1)) << "column " << i;
            EXPECT_EQ(p.g, 0.25f);
            EXPECT_EQ(p.b, -2.0f);
        }
    }
}

// Pixel (x, y) of the data window lands in row max y - y, column
// (x - min x - floor(3W / 4)) mod W, whatever wrote the file.
TEST_F(vxImageLoadEXR, EveryWriterAndWindowPlacesThePixels)
{
    struct Case {
        const char* name;
        Imath::Box2i window;
        Fixture fixture;
    };
    const Case cases[] = {
        {"half RGBA, two rows at the origin", Imath::Box2i({0, 0}, {3, 1}), {}},
        {"half RGBA, window off the origin", Imath::Box2i({-3, 5}, {6, 11}), {}},
        {"half RGBA, bottom row stored first, PIZ",
         Imath::Box2i({7, -9}, {19, -2}),
         {Writer::RgbaScanlines, Imf::PIZ_COMPRESSION, Imf::DECREASING_Y}},
        {"half RGBA, uncompressed, window inside the display window",
         Imath::Box2i({10, 20}, {14, 22}),
         {Writer::RgbaScanlines, Imf::NO_COMPRESSION}},
        {"float R, G and B channels", Imath::Box2i({2, -4}, {8, 0}), {Writer::FloatChannels}},
        {"tiles", Imath::Box2i({-5, -5}, {12, 3}), {Writer::RgbaTiles}},
        {"luminance only", Imath::Box2i({-2, 1}, {5, 6}), {Writer::Luminance, Imf::RLE_COMPRESSION}},
        {"half RGBA, rows in two bands", Imath::Box2i({-1, -150}, {2, 149}), {}},
        {"tiles, rows in two bands", Imath::Box2i({3, 7}, {5, 306}), {Writer::RgbaTiles}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool grey = c.fixture.writer == Writer::Luminance;
        // A grey file keeps one value per pixel.
        const PixelAt pixelAt = grey ? PixelAt([](int x, int y) {
            const half v(float(x + 8 * y));
            return Imf::Rgba(v, v, v);
        })
                                     : PixelAt(marked);
        const std::string path = at("window.exr");
        writeEXR(path, c.window, pixelAt, c.fixture);

        auto image = asFloat3(vxImage::loadEXR(path.c_str()));
        const int w = widthOf(c.window), h = heightOf(c.window);
        ASSERT_EQ(image->width(), w);
        ASSERT_EQ(image->height(), h);
        for (int y = c.window.min.y; y <= c.window.max.y; ++y)
            for (int x = c.window.min.x; x <= c.window.max.x; ++x) {
                const int column = ((x - c.window.min.x - 3 * w / 4) % w + w) % w;
                const FloatPixel3<float>& got = image->at(column, c.window.max.y - y);
                const Imf::Rgba want = pixelAt(x, y);
                EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
                    << "file pixel (" << x << ", " << y << ") reads as (" << got.r << ", " << got.g << ", " << got.b
                    << ")";
            }
    }
}

TEST_F(vxImageLoadEXR, AlphaHasNoEffect)
{
    const Imath::Box2i window({1, 1}, {6, 3});
    std::vector<std::vector<unsigned char>> loaded;
    for (float alpha : {1.0f, 0.0f, -7.5f}) {
        const std::string path = at("alpha.exr");
        writeEXR(path, window, [alpha](int x, int y) {
            Imf::Rgba p = marked(x, y);
            p.a = half(alpha * float(x));
            return p;
        });
        auto image = vxImage::loadEXR(path.c_str());
        ASSERT_TRUE(image);
        const auto* bytes = static_cast<const unsigned char*>(image->rawData());
        loaded.emplace_back(bytes, bytes + size_t(image->width()) * image->height() * image->sizeofPixel());
    }
    EXPECT_EQ(loaded[0], loaded[1]);
    EXPECT_EQ(loaded[0], loaded[2]);
}

TEST_F(vxImageLoadEXR, FilesOpenEXRCannotReadThrowItsExceptions)
{
    const std::string good = at("good.exr");
    writeEXR(good, Imath::Box2i({0, 0}, {31, 31}), marked, {Writer::RgbaScanlines, Imf::NO_COMPRESSION});
    const std::string bytes = vxTest::fileBytes(good);
    ASSERT_GT(bytes.size(), 1000u);

    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not an EXR file", "P6\n1 1\n255\nabc"},
        {"magic number only", bytes.substr(0, 4)},
        {"cut in the header", bytes.substr(0, 100)},
        {"cut in the pixels", bytes.substr(0, bytes.size() / 2)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        writeText("bad.exr", content);
        EXPECT_THROW(vxImage::loadEXR(at("bad.exr").c_str()), Iex::BaseExc);
    }
    EXPECT_THROW(vxImage::loadEXR(at("missing.exr").c_str()), Iex::BaseExc);
}

// The files claim their windows but hold no pixels: nothing that reads them
// may trust the claim with memory.
TEST_F(vxImageLoadEXR, WindowsBeyondTheLimitAreRefusedBeforeAllocating)
{
    const int limit = vxImage::EXRMaxDimension;
    const Imath::Box2i claims[] = {
        Imath::Box2i({0, 0}, {limit, 0}),
        Imath::Box2i({0, 0}, {0, limit}),
        Imath::Box2i({-limit, -limit}, {0, 0}),
        Imath::Box2i({100, 100}, {20099, 20099}),
    };
    for (const Imath::Box2i& claim : claims) {
        SCOPED_TRACE(std::to_string(widthOf(claim)) + " x " + std::to_string(heightOf(claim)));
        const std::string path = at("claim.exr");
        {
            // The reader's limit is OpenEXR's own and holds for the whole
            // process, writers included: lift it while writing the claim.
            Imf::Header::setMaxImageSize(0, 0);
            Imf::Header header(claim, claim);
            Imf::RgbaOutputFile out(path.c_str(), header, Imf::WRITE_RGBA);
            Imf::Header::setMaxImageSize(limit, limit);
        }
        const bool watching = vxTest::AllocationWatch::start();
        EXPECT_THROW(vxImage::loadEXR(path.c_str()), Iex::BaseExc);
        if (watching) {
            EXPECT_LT(vxTest::AllocationWatch::largest(), size_t(32) << 20);
        }
    }

    // The limit itself is read.
    const std::string widest = at("widest.exr");
    writeEXR(widest, Imath::Box2i({0, 0}, {limit - 1, 0}), marked);
    auto image = asFloat3(vxImage::loadEXR(widest.c_str()));
    ASSERT_EQ(image->width(), limit);
    EXPECT_EQ(image->at(0, 0).r, float(3 * limit / 4));
}

// Every size a header gives is checked against the bytes left before
// OpenEXR reads it; a value that does not fill its attribute would make
// OpenEXR read the bytes after it differently, here into a 2 GB attribute.
TEST_F(vxImageLoadEXR, AttributeSizesBeyondTheFileAreRefused)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"24 bytes claiming 2 GB", exrStart() + kHuge + "abcdefgh", "claims 2147483647 bytes"},
        {"a negative size", exrStart() + attribute("a", "b", -1, "abcd"), "claims -1 bytes"},
        {"a size one beyond the end", exrStart() + attribute("owner", "string", 6, "12345"), "claims 6 bytes"},
        {"an int hiding an attribute", exrStart() + attribute("x", "int", 12, int32(1) + kHuge), "not 4"},
        {"a float list hiding an attribute", exrStart() + attribute("f", "floatvector", 5, int32(0) + kHuge),
         "has a size of 5"},
        {"a channel list hiding an attribute",
         exrStart() + attribute("channels", "chlist", 19 + 8,
                                std::string("R\0", 2) + int32(1) + int32(0) + int32(1) + int32(1) + '\0' + kHuge),
         "does not fill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.bytes, c.reason);
    }
}

// The pixels a file claims, and the chunks OpenEXR decodes them in, are
// bounded by its size before anything is allocated for them; a flat picture
// that deflate packs as tightly as it can still loads.
TEST_F(vxImageLoadEXR, PixelsBeyondWhatTheFileHoldsAreRefused)
{
    const std::string path = at("claim.exr");
    {
        // A window written without its pixels: 2 KB claiming 128 MB.
        Imf::RgbaOutputFile out(path.c_str(), Imf::Header(4096, 4096), Imf::WRITE_RGBA);
    }
    expectRefused(vxTest::fileBytes(path), "pixels are more than 1032");

    {
        Imf::Header header(1, 1, 1, {0, 0}, 1, Imf::INCREASING_Y, Imf::DWAB_COMPRESSION);
        for (int c = 0; c < 64; ++c)
            header.channels().insert("C" + std::to_string(c), Imf::Channel(Imf::FLOAT));
        Imf::OutputFile out(path.c_str(), header);
    }
    // One row of 16,384 pixels in 64 float channels, decoded in chunks of 256
    // rows: a chunk of 1 GB.
    std::string wide = vxTest::fileBytes(path);
    claim(wide, "dataWindow", "box2i", box(Imath::Box2i({0, 0}, {16383, 0})));
    expectRefused(wide, "channels unpack to more than 2064");

    {
        Imf::TiledRgbaOutputFile out(path.c_str(), Imf::Header(1, 1), Imf::WRITE_RGBA, 1, 1, Imf::ONE_LEVEL);
    }
    // One pixel in a tile of 4,096 x 4,096: a tile of 128 MB.
    std::string tile = vxTest::fileBytes(path);
    claim(tile, "tiles", "tiledesc", int32(4096) + int32(4096) + '\0');
    expectRefused(tile, "channels unpack to more than 2064");

    const Imath::Box2i flat({0, 0}, {1023, 1023});
    writeEXR(path, flat, [](int, int) { return Imf::Rgba(half(0.5f), half(0.25f), half(2.0f), half(1.0f)); });
    ASSERT_GT(1024.0 * 1024 * 8 / double(vxTest::fileBytes(path).size()), 400.0) << "packed less than 400 to 1";
    auto image = asFloat3(vxImage::loadEXR(path.c_str()));
    ASSERT_EQ(image->width(), 1024);
    EXPECT_EQ(image->at(1023, 1023).b, 2.0f);
}

// A flat picture of 16384 x 16384 pixels packs into 2 MB: every chunk is
// OpenEXR's own packing of 16 flat rows, its row number changed. Its float
// image would take 3 GB, beyond the budget of any picture the loader makes.
TEST_F(vxImageLoadEXR, PicturesBeyondThePixelBudgetAreRefusedBeforeAllocating)
{
    const int side = vxImage::EXRMaxDimension;
    const std::string path = at("flat.exr");
    writeEXR(path, Imath::Box2i({0, 0}, {side - 1, 15}),
             [](int, int) { return Imf::Rgba(half(0.25f), half(0.25f), half(0.25f), half(1.0f)); });
    std::string band = vxTest::fileBytes(path);
    // The header ends where the one offset names its own end.
    size_t headerEnd = 0;
    auto offsetAt = [&](size_t at) {
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(band[at + i]);
        return value;
    };
    while (headerEnd + 8 < band.size() && offsetAt(headerEnd) != headerEnd + 8)
        ++headerEnd;
    ASSERT_LT(headerEnd + 8, band.size());
    const std::string chunkBody = band.substr(headerEnd + 8 + 4);
    std::string header = band.substr(0, headerEnd);
    claim(header, "dataWindow", "box2i", box(Imath::Box2i({0, 0}, {side - 1, side - 1})));

    const int chunks = side / 16;
    std::string offsets, body;
    for (int c = 0; c < chunks; ++c) {
        const std::uint64_t offset = header.size() + 8 * size_t(chunks) + body.size();
        offsets += int32(std::int64_t(offset & 0xffffffff)) + int32(std::int64_t(offset >> 32));
        body += int32(16 * c) + chunkBody;
    }
    const std::string bytes = header + offsets + body;
    ASSERT_LT(bytes.size(), size_t(4) << 20);
    expectRefused(bytes, "pixels an image may have");
}

// The half pixels are decoded a band of rows at a time: beside the result
// the loader never holds a whole copy of the picture.
TEST_F(vxImageLoadEXR, DecodesABandAtATime)
{
    const std::string path = at("tall.exr");
    writeEXR(path, Imath::Box2i({0, 0}, {63, 4095}), marked);
    const long long result = 64LL * 4096 * sizeof(FloatPixel3<float>);
    const long long halfCopy = 64LL * 4096 * sizeof(Imf::Rgba);
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "no sanitizer to watch the allocations";
    auto image = asFloat3(vxImage::loadEXR(path.c_str()));
    EXPECT_LT(vxTest::AllocationWatch::peak(), result + halfCopy / 2);
    EXPECT_EQ(image->at(0, 4095 - 1000).g, 1000.0f);
}

}  // namespace
