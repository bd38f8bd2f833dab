/*
 * Saves packed atlases as PNG files, reads them back with libpng and PIL, and compares the result
 * pixel by pixel. describedAtlas gives a Packing that knows its tiles, size and pixel layout, and
 * saveImage takes the colours from the source images handed over beside it. Images count their
 * rows from the bottom while a PNG starts at the top, so file row r of an atlas h high is image
 * row h - 1 - r. Further tests follow the progress signal, the inputs that are refused and what
 * happens when the disk is full.
 */
#include "Components/Image/io/vxImageSaveImage.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Image/alg/vxImageAlgTestSupport.h"
#include "Components/Image/alg/vxImageFlipVertical.h"
#include "Components/Image/alg/vxImagePack.h"
#include "Components/Image/alg/vxImagePacking.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vxImage::Byte4;
using vxUtil::IntRange2d;

const Byte4 kWhite{255, 255, 255, 255};

// A decoded picture, rows top first as in the file.
struct Picture {
    // The size stays 0 x 0 when decoding fails, so a test asserts the width and height before it
    // looks at pixels.
    int width = 0;
    int height = 0;
    std::vector<Byte4> pixels;

    // Does no range check. The cast makes the product a size_t: in a picture 128 wide, column 0 of
    // file row 64 is index 8192.
    const Byte4& at(int x, int fileRow) const { return pixels[size_t(fileRow) * width + x]; }
};

// Uses libpng's simplified read API. The picture is filled in only after the last step has
// succeeded, so a failure at either call gives back an empty one and never a half-read one.
Picture decodeWithLibpng(const std::string& path)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    // The format has to be set after the header is read, which fills it in from the file, and
    // before the pixels are read. It makes libpng convert whatever the file holds to four 8-bit
    // channels, the layout of Byte4.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Byte4> pixels(size_t(image.width) * image.height);
    // A row stride of 0 means tightly packed rows, which is how the vector was sized. No
    // background colour or colour map is needed for RGBA output.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return picture;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels = std::move(pixels);
    return picture;
}

// Inside single quotes the shell takes everything literally except the quote itself, so each quote
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Decodes with Debian's PIL: its mode must be RGBA; an empty picture otherwise.
Picture decodeWithPIL(const vxTest::ScratchFolder& folder, const std::string& name)
{
    // The script writes one text line with mode, width and height, then the raw pixels, for
    // instance "RGBA 128 128" followed by 65536 bytes. It does not convert the mode, so a file
    // saved without alpha is noticed here, whereas the libpng reader would hide it.
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1])\n"
                               "head = '%s %d %d\\n' % (im.mode, im.size[0], im.size[1])\n"
                               "open(sys.argv[2], 'wb').write(head.encode() + im.tobytes())\n";
    const std::string command = "/usr/bin/python3 -c " + shellQuoted(script) + " " + shellQuoted(folder.at(name)) +
                                " " + shellQuoted(folder.at(name + ".rgba"));
    Picture picture;
    if (std::system(command.c_str()) != 0)
        return picture;
    const std::string bytes = folder.readText(name + ".rgba");
    const size_t eol = bytes.find('\n');
    char mode[16] = {};
    int width = 0, height = 0;
    // The width in %15s leaves room for the terminator in mode[16]. The byte count must match the
    // size exactly, because the memcpy below copies as much as the header promises.
    if (eol == std::string::npos || std::sscanf(bytes.c_str(), "%15s %d %d", mode, &width, &height) != 3 ||
        std::string(mode) != "RGBA" || bytes.size() - eol - 1 != size_t(width) * height * 4)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * height);
    std::memcpy(picture.pixels.data(), bytes.data() + eol + 1, picture.pixels.size() * 4);
    return picture;
}

vx::vector<vxImage::Image*> imageListOf(std::initializer_list<vxImage::Image*> images)
{
    return vx::vector<vxImage::Image*>(images);
}

// A described RGBA atlas with the tiles placed by hand.
vxImage::Packing describedAtlas(int width, int height, std::initializer_list<IntRange2d> tiles)
{
    // The number of tiles is fixed here and the loop below fills them by index, so both come from
    // the same list.
    vxImage::Packing packing(int(tiles.size()), 1);
    int i = 0;
    for (const IntRange2d& tile : tiles)
        packing.getPaddedTiles()[i++] = tile;
    // The last argument is the size of a pixel in bytes, 4 for Byte4; the refusal test passes 16
    // for a float layout.
    packing.describeImage(vxImage::PixelType_Byte4, width, height, 4);
    return packing;
}

// Records each value that a Progress reports while it is being watched. The callback keeps a
// pointer to this object, so a log has to stay where it is after watch.
struct ProgressLog {
    std::vector<double> values;
    vxRTB::SignalClient client;

    void onUpdate(vxUtil::Progress& p) { values.push_back(p.get()); }
    void watch(vxUtil::Progress& p)
    {
        p.getSigUpdate().addCallback(
            new vxRTB::FunctionArgMember<vxUtil::Progress&, ProgressLog>(this, &ProgressLog::onUpdate), client);
    }
};

using vxImageSaveImage = vxTest::ScratchDirectory;

// Two 64 x 64 tiles side by side at the bottom of a 128 x 128 atlas: the
// file's first 64 rows are the white top of the atlas, then come the tiles'
// rows from their last (image row 63) down to row 0.
TEST_F(vxImageSaveImage, WritesTheAtlasTopRowFirst)
{
    auto left = vxTest::patternImage(64, 64, 1);
    auto right = vxTest::patternImage(64, 64, 2);
    const vxImage::Packing packing = describedAtlas(128, 128, {IntRange2d(0, 0, 64, 64), IntRange2d(64, 0, 64, 64)});
    vxUtil::Progress progress;
    ASSERT_TRUE(vxImage::saveImage(path("atlas.png"), imageListOf({left.get(), right.get()}), packing, progress));

    const Picture picture = decodeWithLibpng(at("atlas.png"));
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 128);
    for (int row = 0; row < 128; ++row) {
        for (int x = 0; x < 128; ++x) {
            // File row 64 is the first below the white half and maps to image row 127 - 64 = 63,
            // the last row of both tiles; file row 127 maps to row 0. The right tile starts at
            // atlas column 64, hence x - 64.
            const Byte4 expected = row < 64 ? kWhite : x < 64 ? left->at(x, 127 - row) : right->at(x - 64, 127 - row);
            ASSERT_EQ(picture.at(x, row), expected) << "file row " << row << ", column " << x;
        }
    }
    EXPECT_EQ(picture.at(0, 64), left->at(0, 63));
    EXPECT_EQ(picture.at(64, 127), right->at(0, 0));
}

// The file holds what a built atlas holds inside the tiles and white
// everywhere else, border rings included, and outside readers agree.
TEST_F(vxImageSaveImage, OutsideReadersSeeTheAtlasThatPackingBuilds)
{
    VX_REQUIRE_TOOL("pngcheck");
    VX_REQUIRE_TOOL("/usr/bin/python3");
    // The tiles differ in size and shape, down to a single pixel, so the atlas has gaps as well as
    // borders. Two border settings show that the white rings follow the setting.
    for (int borderParam : {1, 3}) {
        auto a = vxTest::patternImage(100, 37, 1);
        auto b = vxTest::patternImage(20, 90, 2);
        auto c = vxTest::patternImage(33, 33, 3);
        auto d = vxTest::patternImage(1, 1, 4);
        const auto images = imageListOf({a.get(), b.get(), c.get(), d.get()});
        vxImage::Packing built(4, borderParam);
        vxImage::imagePack(built, images, 0.5f, false, true);
        vxImage::Packing described(4, borderParam);
        vxImage::imagePack(described, images, 0.5f, false, false);
        // The expected pixels come from the built atlas but the tile interiors from the described
        // one, so the comparison below means something only if both packings placed their tiles
        // alike.
        ASSERT_TRUE(built.getPaddedTiles() == described.getPaddedTiles());

        const std::string name = "atlas" + std::to_string(borderParam) + ".png";
        vxUtil::Progress progress;
        ASSERT_TRUE(vxImage::saveImage(path(name), images, described, progress));
        EXPECT_EQ(std::system(("pngcheck -q " + shellQuoted(at(name))).c_str()), 0) << "pngcheck rejects " << name;

        // The flip turns the atlas top row first like the file, so that both can be indexed by
        // file row. It works on a clone and leaves the packing's own image as it was.
        vx::Reference<vxImage::Image> flipped = built.getImage()->clone();
        vxImage::imageFlipVertical(*flipped);
        const auto& atlas = static_cast<const vxImage::ImageRGBA&>(*flipped);
        const int height = atlas.height();
        // A reader that failed returns an empty picture and is caught by the width check.
        for (const Picture& picture : {decodeWithLibpng(at(name)), decodeWithPIL(*this, name)}) {
            ASSERT_EQ(picture.width, atlas.width());
            ASSERT_EQ(picture.height, height);
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < atlas.width(); ++x) {
                    bool inside = false;
                    for (int i = 0; i < 4; ++i) {
                        const IntRange2d interior = described.tileInterior(i);
                        // The tile ranges were not flipped with the pixels, so the file row is
                        // turned back into an atlas row: in an atlas 128 high, file row 127 is
                        // tested as row 0. Axis 0 is x and axis 1 is y.
                        inside = inside || (interior.contains(0, x) && interior.contains(1, height - 1 - row));
                    }
                    ASSERT_EQ(picture.at(x, row), inside ? atlas.at(x, row) : kWhite)
                        << "border " << borderParam << ", file row " << row << ", column " << x;
                }
            }
        }
    }
}

TEST_F(vxImageSaveImage, ReportsProgressEveryTenthOfTheRows)
{
    auto tile = vxTest::patternImage(64, 64);
    const vxImage::Packing packing = describedAtlas(128, 128, {IntRange2d(0, 0, 64, 64)});
    vxUtil::Progress progress;
    ProgressLog log;
    // Watching starts before the save, since the log holds only what is signalled after that.
    log.watch(progress);
    ASSERT_TRUE(vxImage::saveImage(path("atlas.png"), imageListOf({tile.get()}), packing, progress));
    // Every 12 rows after the first: at rows 115, 103, ..., 7.
    std::vector<double> expected;
    // A tenth of 128 rows is 12 in whole numbers. Row 115 is the 13th one written and gives
    // 13/128; the tenth report, at row 7, gives 121/128. No report of 1.0 follows.
    for (int k = 1; k <= 10; ++k)
        expected.push_back((1 + 12 * k) / 128.0);
    EXPECT_EQ(log.values, expected);
}

// Bad input is refused before the file is created; an unwritable path fails
// at once.
TEST_F(vxImageSaveImage, RefusesWhatItCannotWriteWithoutWriting)
{
    auto rgba = vxTest::patternImage(64, 64);
    auto small = vxTest::patternImage(63, 64);
    vx::Reference<vxImage::Image> floats = vxImage::newImage(vxImage::PixelType_Float4);
    floats->resize(64, 64);
    const IntRange2d tile(0, 0, 64, 64);
    // Its tile fits and the image passed with it is a plain RGBA one, so the 16-byte pixel layout
    // is the only thing left to refuse.
    vxImage::Packing wide(1, 1);
    wide.getPaddedTiles()[0] = tile;
    wide.describeImage(vxImage::PixelType_Float4, 64, 64, 16);
    struct Case {
        const char* what;
        std::string name;
        vx::vector<vxImage::Image*> images;
        vxImage::Packing packing;
    };
    // Each case spoils one thing and keeps the rest valid, so a refusal can be put down to that
    // one fault. Ranges are given as x, y, width, height: the tile at x = 1 with width 64 ends at
    // 65, one column outside the atlas.
    const Case cases[] = {
        {"a folder that does not exist", "missing/atlas.png", imageListOf({rgba.get()}), describedAtlas(64, 64, {tile})},
        {"a tile of another pixel type", "atlas.png", imageListOf({floats.get()}), describedAtlas(64, 64, {tile})},
        {"pixels of 16 bytes", "atlas.png", imageListOf({rgba.get()}), wide},
        {"a null image", "atlas.png", imageListOf({nullptr}), describedAtlas(64, 64, {tile})},
        {"an image smaller than its tile", "atlas.png", imageListOf({small.get()}), describedAtlas(64, 64, {tile})},
        {"a tile outside the atlas", "atlas.png", imageListOf({rgba.get()}),
         describedAtlas(64, 64, {IntRange2d(1, 0, 64, 64)})},
        {"more images than tiles", "atlas.png", imageListOf({rgba.get(), rgba.get()}), describedAtlas(64, 64, {tile})},
        {"an atlas never described", "atlas.png", imageListOf({rgba.get()}), vxImage::Packing(1, 1)},
    };
    for (const Case& c : cases) {
        vxUtil::Progress progress;
        ProgressLog log;
        log.watch(progress);
        EXPECT_FALSE(vxImage::saveImage(path(c.name), c.images, c.packing, progress)) << c.what;
        // Most cases share one file name without cleaning up in between, which works because none
        // of them may leave a file behind.
        EXPECT_FALSE(exists(c.name)) << c.what;
        EXPECT_TRUE(log.values.empty()) << c.what;
    }
}

// A full disk shows in the middle of the rows for a large file, and only
// when the last buffered bytes are flushed for a small one.
TEST(vxImageSaveImageFullDisk, IsReportedAsFailure)
{
    // The device accepts being opened but fails writes with "no space left", which gives a full
    // disk without filling one. Systems without it skip the test.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (bool small : {true, false}) {
        // The large tile has 512 x 512 x 4 bytes, 1 MiB before compression, far more than output
        // buffers usually hold back.
        const int side = small ? 64 : 512;
        vx::Reference<vxImage::ImageRGBA> tile = new vxImage::ImageRGBA;
        tile->resize(side, side);
        unsigned state = 1;
        for (int i = 0; i < side * side; ++i) {
            // A fixed start value and unsigned wrap-around give the same noise on each run.
            state = state * 1664525u + 1013904223u;
            // A blank tile packs into a few bytes, noise hardly at all.
            Byte4 noise;
            std::memcpy(&noise, &state, 4);
            tile->pixels()[i] = small ? kWhite : noise;
        }
        const vxImage::Packing packing = describedAtlas(side, side, {IntRange2d(0, 0, side, side)});
        vxUtil::Progress progress;
        EXPECT_FALSE(
            vxImage::saveImage(vxString::IString("/dev/full", vxString::UTF8), imageListOf({tile.get()}), packing, progress))
            << side;
    }
}

}  // namespace
