/*
 * Tests the platform image service against files written into a scratch directory and against
 * changed environment variables. One fixture makes small PNG, JPEG and EXR files and loads them
 * through the service, checking which reader a name leads to, what the pixels are and which inputs
 * give null. The other sets HOME and the XDG variables and compares the folders the service
 * returns. The expected widths, colours and paths follow from the helpers' fixed values, so a
 * change to a helper changes what the tests must expect.
 */
#include "Framework/Platform/Image/akImageIO.h"

#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "vxTestFifo.h"

#include <OpenEXR/ImfRgbaFile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

using vxTest::utf8;

namespace {

// Sets environment variables for a test and puts the old values back.
class Environment {
public:
    // A name saved as nullopt was unset before the test and is unset again; one that was set but
    // empty gets its empty value back.
    ~Environment()
    {
        for (const auto& [name, value] : mSaved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    void set(const std::string& name, std::optional<std::string> value)
    {
        // Only the first change of a name saves its value. The folder tests set the same variable
        // once per case, and saving again would store the previous case's value as the original.
        if (!mSaved.count(name)) {
            const char* old = std::getenv(name.c_str());
            // The old value is copied into a string because the pointer from getenv need not
            // outlive the setenv below.
            mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> mSaved;
};

class akImageIOFiles : public vxTest::ScratchDirectory {
protected:
    // The string is built from the whole range, so zero bytes inside a picture do not end it
    // early.
    void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        writeText(name, std::string(bytes.begin(), bytes.end()));
    }

    // A picture 3 wide and 2 high whose reds are 0, 40, 80, 120, 160 and 200 in memory order, so a
    // swapped row or column shows up.
    std::vector<unsigned char> png()
    {
        vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA(new vxImage::Byte4[6], 3, 2);
        for (int i = 0; i < 6; ++i)
            image->pixels()[i] = vxImage::Byte4{(unsigned char)(i * 40), 1, 2, 255};
        return akImageIOTest::encodePNG(io, image);
    }

    // Five pixels wide where png() is three, so the width tells which of the two was loaded.
    std::vector<unsigned char> jpeg() { return akImageIOTest::writeJPEG(5, 4, akImageIOTest::picture(5, 4, 3), {}); }

    void writeEXR(const std::string& name)
    {
        // Both corners of an Imath box belong to it: {0, 0} to {3, 1} is 4 x 2, the 8 pixels
        // below.
        const Imath::Box2i window({0, 0}, {3, 1});
        std::vector<Imf::Rgba> pixels(8, Imf::Rgba(0.5f, 1.0f, 2.0f, 1.0f));
        Imf::RgbaOutputFile out(at(name).c_str(), Imf::Header(window, window), Imf::WRITE_RGBA);
        // The strides count pixels: 1 to the next column, 4 to the next row.
        out.setFrameBuffer(pixels.data(), 1, 4);
        out.writePixels(2);
    }

    akImageIO io;
};

class akImageIOFolders : public vxTest::ScratchDirectory {
protected:
    // HOME points into the scratch directory, so the cases that fall back to it make their folders
    // there and not in the user's real home.
    akImageIOFolders() { environment.set("HOME", at("home")); }

    Environment environment;
    akImageIO io;
};

TEST_F(akImageIOFiles, OnlyTheSuffixExrChoosesTheEXRReaderOthersGoByContent)
{
    writeEXR("light.exr");
    // The names and contents disagree on purpose. This one and light.exr.png hold EXR data but
    // lack the exact suffix .exr, so they are judged by content, which is neither PNG nor JPEG,
    // and give null.
    writeEXR("light.EXR");
    writeEXR("light.exr.png");
    writeBytes("picture.png", png());
    writeBytes("picture.exr.jpg", png());
    writeBytes("photo.png", jpeg());
    writeBytes("photo", jpeg());
    writeBytes("bild-\xc3\xa4.jpeg", jpeg());
    writeText("notes.txt", "neither PNG nor JPEG");
    writeText("empty.png", "");
    // A folder with a picture's name can be found by its path but has no bytes to read.
    std::filesystem::create_directory(at("folder.png"));

    struct Case {
        const char* name;
        int pixelType;  // -1: no image
        int width;
    };
    const Case cases[] = {
        {"light.exr", vxImage::PixelType_Float3, 4},
        {"light.EXR", -1, 0},
        {"light.exr.png", -1, 0},
        {"picture.png", vxImage::PixelType_Byte4, 3},
        {"picture.exr.jpg", vxImage::PixelType_Byte4, 3},
        {"photo.png", vxImage::PixelType_Byte4, 5},
        {"photo", vxImage::PixelType_Byte4, 5},
        {"bild-\xc3\xa4.jpeg", vxImage::PixelType_Byte4, 5},
        {"notes.txt", -1, 0},
        {"empty.png", -1, 0},
        {"folder.png", -1, 0},
        {"missing.png", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = io.load(path(c.name));
        if (c.pixelType < 0) {
            EXPECT_FALSE(image);
            continue;
        }
        // A null image must end the test here, since the next lines dereference it.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelType(), c.pixelType);
        EXPECT_EQ(image->width(), c.width);
    }
}

TEST_F(akImageIOFiles, APictureLoadsWithItsPixelsRowsBottomFirst)
{
    writeBytes("picture.png", png());
    auto image = io.load(path("picture.png"));
    ASSERT_TRUE(image);
    const auto* pixels = static_cast<const vxImage::Byte4*>(image->rawData());
    // The index runs in memory order on both sides, so encoding and loading together must keep the
    // row order.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pixels[i].r, i * 40);

    writeEXR("light.exr");
    image = io.load(path("light.exr"));
    ASSERT_TRUE(image);
    const auto& light = static_cast<vxImage::TypedImage<vxImage::FloatPixel3<float>>&>(*image);
    // The far corner of the 4 x 2 picture. An exact comparison works because 0.5, 1 and 2 have
    // exact values in the half floats EXR stores.
    EXPECT_EQ(light.at(3, 1), (vxImage::FloatPixel3<float>{0.5f, 1.0f, 2.0f}));
}

TEST_F(akImageIOFiles, EXRFailuresAreReportedAndGiveNull)
{
    // PNG bytes under the suffix .exr reach the EXR reader, which has to refuse them.
    writeBytes("broken.exr", png());
    for (const char* name : {"broken.exr", "missing.exr"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(io.load(path(name)));
        const std::string said = testing::internal::GetCapturedStderr();
        // The message must hold the full path, so that a user can tell which file failed.
        EXPECT_NE(said.find(at(name)), std::string::npos) << said;
    }
}

TEST_F(akImageIOFiles, AThumbnailIsAPNGWithinTheThumbnailLimit)
{
    writeBytes("small.png", png());
    const auto small = io.loadThumbnail(path("small.png"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 3);
    writeBytes("photo.jpg", jpeg());
    EXPECT_FALSE(io.loadThumbnail(path("photo.jpg"))) << "thumbnails are written as PNG";
    const int limit = akRES::ImageIO::MaxThumbnailDimension;
    // The limit itself is allowed and one more is not; a single row keeps both pictures small.
    for (const int width : {limit, limit + 1}) {
        // The trailing parentheses zero the pixels, so the encoder reads no indeterminate values.
        vx::Reference<vxImage::ImageRGBA> wide = new vxImage::ImageRGBA(new vxImage::Byte4[width](), width, 1);
        writeBytes("wide.png", akImageIOTest::encodePNG(io, wide));
        EXPECT_EQ(bool(io.loadThumbnail(path("wide.png"))), width == limit) << width;
    }
}

// A FIFO would hold the reader until someone writes to it.
TEST_F(akImageIOFiles, AFIFOIsNotRead)
{
    // The two suffixes take the two routes of load: by content and through the EXR reader.
    for (const char* name : {"fifo.png", "fifo.exr"}) {
        const vxTest::Fifo fifo(at(name));
        ASSERT_TRUE(fifo.made());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(io.load(path(name)));
        // The text is dropped, but the capture must end here: googletest allows one stderr capture
        // at a time, and the next pass starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(io.loadThumbnail(path(name)));
        EXPECT_FALSE(fifo.released()) << name;
    }
}

TEST_F(akImageIOFiles, NothingIsSaved)
{
    vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA(new vxImage::Byte4[1], 1, 1);
    EXPECT_FALSE(io.save(image, path("saved.png")));
    EXPECT_FALSE(exists("saved.png"));
}

TEST_F(akImageIOFolders, DataFolderFollowsXDGDataHome)
{
    const std::string home = at("home");
    // An optional keeps an unset variable apart from an empty one. Both fall back to the folder
    // under HOME, as does a relative path, while a trailing slash must not be doubled.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {at("data"), at("data") + "/Plasmor"},
        {at("data") + "/", at("data") + "/Plasmor"},
        {std::nullopt, home + "/.local/share/Plasmor"},
        {"", home + "/.local/share/Plasmor"},
        {"relative/data", home + "/.local/share/Plasmor"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.value_or("unset"));
        environment.set("XDG_DATA_HOME", value);
        EXPECT_EQ(utf8(io.getAppSupportDirectory()), expected);
        EXPECT_EQ(utf8(io.getDocumentsDirectory()), expected);
    }
}

TEST_F(akImageIOFolders, PrefsFolderFollowsXDGConfigHomeAndIsMadeOnEveryCall)
{
    // None of the folders in deep/er/config exists yet, so the call has to make the parents as
    // well.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {at("deep/er/config"), at("deep/er/config") + "/Plasmor"},
        {std::nullopt, at("home") + "/.config/Plasmor"},
        {"config", at("home") + "/.config/Plasmor"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.value_or("unset"));
        environment.set("XDG_CONFIG_HOME", value);
        // The folder is removed after the first call, so the second passes only if the service
        // makes it again and does not rely on having made it before.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(utf8(io.getPrefsDirectory()), expected);
            struct stat status;
            ASSERT_EQ(stat(expected.c_str(), &status), 0);
            EXPECT_TRUE(S_ISDIR(status.st_mode));
            // The mask drops the file type bits and leaves the permissions: everything for the
            // owner, nothing for others.
            EXPECT_EQ(status.st_mode & 0777, 0700u);
            std::filesystem::remove(expected);
        }
    }
}

TEST_F(akImageIOFolders, TemporaryFolderIsTheApplications)
{
    environment.set("TMPDIR", at("tmp"));
    // TMPDIR is expected back as it stands, without the /Plasmor that the other folders get.
    EXPECT_EQ(utf8(io.getTemporaryDirectory()), at("tmp"));
}

}  // namespace
