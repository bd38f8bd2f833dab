/*
 * Checks how the loader reads resource files and turns resource names into images, files, cursors
 * and cache keys. Tests write a small Lua file to a scratch folder, parse it through the loader,
 * which keeps the library under its name, and then look names up. Parsing needs the prelude, so it
 * is copied into the resource directory first or found through the runtime directory. A fake image
 * service supplies the folders and records the paths it is asked to load.
 */
#include "Framework/Resources/akRESLoader.h"

#include "Components/Base/OS/vxOSAppMain.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Resources/akRESReadResourceFilesMsg.h"
#include "akRESTestCache.h"
#include "akRESTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using restest::FakeImageIO;
using restest::wide;
using vxTest::utf8;

// A resource file describing the libraries the name tests resolve against.
const char* const kManipulators = R"(
ResourceLibrary
{
    name = "MNP",
    type = "resource",
    ImageLibrary
    {
        name = "",
        Image{ name="Point_Pose", file="Point_Pose.png", thumbnail="Point_Pose_thumb.png" },
        Image{ name="Rotator_1", file="Rotator_1.png" },
        Image{ name="Rotator_2", file="Rotator_2.png" },
    },
    ImageLibrary
    {
        name = "Icons",
        Image{ name="Point_Pose", file="icons/Point_Pose.png" },
        Image{ name="Arrow", file="arrow.png" },
    },
    ImageSet
    {
        name = "Rotator",
        ImageItem{ type="default", name="Rotator_1" },
        ImageItem{ type="highlight", name="Rotator_2" },
        ImageItem{ type="default", name="Rotator_2" },
        ImageItem{ type="selected", name="" },
    },
    CursorLibrary
    {
        name = "Cursors", imageLib = "Icons",
        Cursor{ name="Arrow", image="Arrow", hotspot={ 3, 4 } },
        Cursor{ name="Lost", image="NoSuchImage", hotspot={ 1, 1 } },
    },
}
)";

// Sets up a loader whose resource directory is res in a scratch folder. The scratch folder is
// declared first because the image service takes its path, and the loader in turn takes the image
// service.
class LoaderTest : public testing::Test {
protected:
    // Files are parsed with the prelude found under the resource directory, so it must be in place
    // before the first call to read.
    LoaderTest() { restest::copyPrelude(scratch.root + "/res"); }

    // Writes the text to a scratch file and parses it. The result is the library made from that
    // file; if one of its name was already held, that is the emptied newcomer and not the held
    // library.
    vx::Reference<akRES::Library> read(const std::string& name, const std::string& text)
    {
        scratch.writeText(name, text);
        return loader.parseLuaFile(vxOS::Filename(scratch.path(name)));
    }

    vxTest::ScratchFolder scratch;
    FakeImageIO io{scratch.root + "/res", "/support"};
    akRES::Loader loader{&io};
    restest::InstalledLoader installed{loader};
};

TEST(Loader, NamesTheFoldersUnderTheImageServicesResourceDirectory)
{
    // The trailing slash must not be doubled: /res/ and UI give /res/UI.
    FakeImageIO io("/res/");
    akRES::Loader loader(&io);
    EXPECT_EQ(utf8(loader.getUIResourcePath().path()), "/res/UI");
    EXPECT_EQ(utf8(loader.getToolImageResourcePath().path()), "/res/Tools");
    EXPECT_EQ(utf8(loader.getManipulatorImageResourcePath().path()), "/res/MNP");
    EXPECT_EQ(utf8(loader.getDataModelGUIImageResourcePath().path()), "/res/DMG");
    EXPECT_EQ(utf8(loader.getHUDResourcePath().path()), "/res/HUD");
    EXPECT_EQ(utf8(loader.getFormsResourcePath().path()), "/res/media/Library/Forms");
    EXPECT_EQ(utf8(loader.getRESResourcePath().path()), "/res/Resources");
    EXPECT_EQ(utf8(loader.getRESResourcePath().file(L"Resources.lua").fullname()), "/res/Resources/Resources.lua");
    EXPECT_EQ(utf8(loader.getAppSupportDirectory()), "/support");
}

TEST(Loader, WithoutAResourceDirectoryUsesDataResourcesInTheRuntimeDirectory)
{
    // The default service names no resource directory, which makes the loader fall back to the
    // runtime directory.
    FakeImageIO io;
    akRES::Loader loader(&io);
    const std::string runtime = utf8(vxOS::AppMain::getInstance()->getRuntimeDirectory());
    // With an empty runtime directory the expected paths below would prove nothing.
    ASSERT_FALSE(runtime.empty());
    EXPECT_EQ(utf8(loader.getUIResourcePath().path()), runtime + "/Data/Resources/UI");
    EXPECT_EQ(utf8(loader.getFormsResourcePath().path()), runtime + "/Data/Resources/media/Library/Forms");
}

// The packaged prelude, copied beside the executable by the build, is found
// through the runtime directory and reads a file.
TEST(Loader, ReadsAFileWithThePackagedPrelude)
{
    vxTest::ScratchFolder scratch;
    FakeImageIO io;
    akRES::Loader loader(&io);
    restest::InstalledLoader installed(loader);
    scratch.writeText("MNP.lua", kManipulators);
    auto library = loader.parseLuaFile(vxOS::Filename(scratch.path("MNP.lua")));
    ASSERT_TRUE(library);
    EXPECT_EQ(loader.getLibrary("MNP"), library);
    EXPECT_TRUE(loader.getImageFromImageResourceName("MNP//Point_Pose"));
}

TEST_F(LoaderTest, ResolvesImageNames)
{
    ASSERT_TRUE(read("MNP.lua", kManipulators));
    // Both image libraries have an image called Point_Pose, so comparing the objects shows which
    // library a name led to.
    const auto unnamed =
        loader.getLibrary("MNP")->imageLibraries().find("")->second->images().find("Point_Pose")->second;
    const auto icon =
        loader.getLibrary("MNP")->imageLibraries().find("Icons")->second->images().find("Point_Pose")->second;
    // A name has the form library/image library/image. An empty or omitted middle part means the
    // image library without a name, and slashes at either end are ignored. One part or four parts
    // resolve to nothing, and letter case counts.
    struct Case {
        const char* name;
        akRES::Image* image;
    } cases[] = {
        {"MNP//Point_Pose", unnamed.get()},
        {"MNP/Point_Pose", unnamed.get()},
        {"/MNP/Point_Pose/", unnamed.get()},
        {"MNP/Icons/Point_Pose", icon.get()},
        {"MNP", nullptr},
        {"a/b/c/d", nullptr},
        {"mnp//Point_Pose", nullptr},
        {"MNP//NoSuchImage", nullptr},
        {"MNP/NoSuchLib/Point_Pose", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loader.getImageFromImageResourceName(c.name).get(), c.image) << c.name;

    // The library is found even when the image is not.
    EXPECT_EQ(loader.getLibraryFromImageResourceName("MNP//NoSuchImage"), loader.getLibrary("MNP"));
    // A lone part does not count as a library name here, although a library called MNP is held.
    EXPECT_FALSE(loader.getLibraryFromImageResourceName("MNP"));
    EXPECT_FALSE(loader.getLibraryFromImageResourceName("XYZ//Point_Pose"));
    // The reverse direction writes the unnamed image library as an empty middle part, so the
    // result has two slashes and resolves to the same image again.
    EXPECT_EQ(akRES::Loader::getImageResourceName("MNP", unnamed), "MNP//Point_Pose");
    EXPECT_EQ(akRES::Loader::getImageResourceName("MNP", icon), "MNP/Icons/Point_Pose");
}

// Rotator has two items of type default, Rotator_1 and then Rotator_2, and the first one wins.
TEST_F(LoaderTest, ResolvesAnImageSetByItsFirstItemOfAType)
{
    ASSERT_TRUE(read("MNP.lua", kManipulators));
    // Sets belong directly to the library, so a middle part that is not empty, as in
    // MNP/x/Rotator, finds nothing.
    struct Case {
        const char* set;
        const char* type;
        const char* image;  // null: no image
    } cases[] = {
        {"MNP/Rotator", "default", "Rotator_1"}, {"MNP//Rotator", "highlight", "Rotator_2"},
        {"MNP/Rotator", "hover", nullptr},       {"MNP/Rotator", "selected", nullptr},  // an item without a name
        {"MNP/NoSuchSet", "default", nullptr},   {"MNP/x/Rotator", "default", nullptr},
    };
    for (const Case& c : cases) {
        akRES::Locator locator(&loader.libraries());
        const bool found = locator.initWithImgSetAndItem(c.set, c.type);
        EXPECT_EQ(found, c.image != nullptr) << c.set << " " << c.type;
        // A failed expectation does not end the test, so the image is read only after a successful
        // lookup that was meant to succeed.
        if (found && c.image) {
            EXPECT_STREQ(locator.image()->name().asChar(), c.image);
        }
    }
}

// The library's type picks the base folder and its name the folder below: resource gives res/MNP,
// appSupport gives /support/UserTex. The image's file name may itself contain a folder, as
// icons/Point_Pose.png does.
TEST_F(LoaderTest, PlacesImageFilesByLibraryType)
{
    ASSERT_TRUE(read("MNP.lua", kManipulators));
    ASSERT_TRUE(read("User.lua", R"(ResourceLibrary{ name="UserTex", type="appSupport",
        ImageLibrary{ name="", Image{ name="a", file="a.png" }, Image{ name="up", file="../../etc/x.png" } } })"));
    const std::string res = scratch.root + "/res";
    EXPECT_EQ(utf8(loader.getImageFilename("MNP//Point_Pose")), res + "/MNP/Point_Pose.png");
    EXPECT_EQ(utf8(loader.getImageFilename("MNP/Icons/Point_Pose")), res + "/MNP/icons/Point_Pose.png");
    EXPECT_EQ(utf8(loader.getImageThumbnailFilename("MNP//Point_Pose")), res + "/MNP/Point_Pose_thumb.png");
    // Rotator_1 declares no thumbnail. The result is empty and does not fall back to the full
    // image's file.
    EXPECT_EQ(utf8(loader.getImageThumbnailFilename("MNP//Rotator_1")), "");
    EXPECT_EQ(utf8(loader.getImageFilename("UserTex//a")), "/support/UserTex/a.png");
    EXPECT_EQ(utf8(loader.getImageFilename("UserTex//missing")), "");
    // A file name from a library file does not lead out of its folder.
    EXPECT_EQ(utf8(loader.getImageFilename("UserTex//up")), "");
}

// The library read first stays the held one. The second file adds New to it but does not change
// where Point_Pose points, and its own library is left empty.
TEST_F(LoaderTest, MergesAFileIntoTheHeldLibraryOfItsName)
{
    auto first = read("MNP.lua", kManipulators);
    auto second = read("More.lua", R"(ResourceLibrary{ name="MNP", type="resource",
        ImageLibrary{ name="", Image{ name="Point_Pose", file="other.png" }, Image{ name="New", file="new.png" } } })");
    ASSERT_TRUE(second);
    EXPECT_EQ(loader.getLibrary("MNP"), first);
    EXPECT_TRUE(second->imageLibraries().empty());
    EXPECT_EQ(utf8(loader.getImageFilename("MNP//Point_Pose")), scratch.root + "/res/MNP/Point_Pose.png");
    EXPECT_TRUE(loader.getImageFromImageResourceName("MNP//New"));

    // A file that makes no library changes nothing.
    testing::internal::CaptureStdout();
    // The text is not valid Lua, so no library comes back. Standard output is captured around the
    // call to keep anything printed by the failed parse out of the test's output.
    EXPECT_FALSE(read("Broken.lua", "ResourceLibrary{ name = }"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(loader.libraries().size(), 1);
}

TEST_F(LoaderTest, ReplacesAndRemovesLibraries)
{
    auto first = read("MNP.lua", kManipulators);
    akRES::Library::CursorLibraryMap cursors;
    akRES::Library::ImageLibraryMap images;
    akRES::Library::ImageSetMap sets;
    akRES::Library::ToolBarMap bars;
    // A library with the same name but no entries, so a lookup that still succeeded afterwards
    // would show a merge instead of a replacement.
    vx::Reference<akRES::Library> replacement(
        new akRES::Library("MNP", akRES::Library::kAppSupport, cursors, images, sets, bars));
    loader.replaceLibrary(replacement);
    EXPECT_EQ(loader.getLibrary("MNP"), replacement);
    EXPECT_FALSE(loader.getImageFromImageResourceName("MNP//Point_Pose"));
    // The argument is the library that was already replaced. Its name is what counts, so the
    // replacement is the one removed.
    loader.removeLibrary(first);  // by name
    EXPECT_FALSE(loader.getLibrary("MNP"));
}

TEST_F(LoaderTest, LoadsImagesOnlyWhenTheFileExists)
{
    ASSERT_TRUE(read("MNP.lua", kManipulators));
    std::filesystem::create_directories(scratch.at("res/MNP"));
    // The loader only needs the file to exist; the fake image service accepts any content.
    scratch.writeText("res/MNP/Point_Pose.png", "not really a picture");

    vx::Reference<vxImage::Image> image;
    EXPECT_FALSE(loader.imageResource(wide(scratch.at("res/MNP/none.png")), image));
    EXPECT_FALSE(image);
    EXPECT_TRUE(loader.loadImageWithFilename(wide(scratch.at("res/MNP/Point_Pose.png"))));
    // Only the existing path was passed on, so the loader checks for the file before it calls the
    // image service. This has to be tested before the load through a locator below adds another
    // path.
    EXPECT_EQ(io.loaded, (std::vector<std::string>{scratch.at("res/MNP/Point_Pose.png")}));

    akRES::Locator locator(&loader.libraries());
    ASSERT_TRUE(locator.initWithImage("MNP//Point_Pose"));
    EXPECT_TRUE(loader.loadImage(locator));
    // The name resolves because the library lists the image, but Rotator_1.png was never written,
    // so loading fails at the file and not at the name.
    ASSERT_TRUE(locator.initWithImage("MNP//Rotator_1"));
    EXPECT_FALSE(loader.loadImage(locator));

    // Without an image service the loader fails even though the file exists.
    akRES::Loader withoutImageIO(nullptr);
    EXPECT_FALSE(withoutImageIO.imageResource(wide(scratch.at("res/MNP/Point_Pose.png")), image));
}

TEST_F(LoaderTest, LoadsCursorData)
{
    ASSERT_TRUE(read("MNP.lua", kManipulators));
    // Starts with an image and a different hotspot, so the test can see that the call clears the
    // one and sets the other.
    vx::Reference<vxImage::Image> image(new vxImage::TypedImage<vxImage::Byte4>());
    vxLinear::Point2 hotspot(9, 9);

    // Its image file is missing: no image, but the hotspot.
    EXPECT_TRUE(loader.loadCursorData("MNP/Cursors/Arrow", image, hotspot));
    EXPECT_FALSE(image);
    EXPECT_EQ(hotspot, vxLinear::Point2(3, 4));

    std::filesystem::create_directories(scratch.at("res/MNP"));
    scratch.writeText("res/MNP/arrow.png", "x");
    // The cursor Arrow names the image Arrow, which is looked up in the Icons library given by
    // imageLib and leads to arrow.png.
    EXPECT_TRUE(loader.loadCursorData("MNP/Cursors/Arrow", image, hotspot));
    EXPECT_TRUE(image);

    // Names that do not resolve leave both as they were.
    hotspot = vxLinear::Point2(9, 9);
    // Lost is a cursor whose image is not in Icons, None is no cursor at all, the third name gives
    // no cursor library, and the last has one part too many.
    for (const char* name : {"MNP/Cursors/Lost", "MNP/Cursors/None", "MNP//Arrow", "MNP/Cursors/Arrow/x"}) {
        vx::Reference<vxImage::Image> kept = image;
        EXPECT_FALSE(loader.loadCursorData(name, image, hotspot)) << name;
        EXPECT_EQ(image, kept);
        EXPECT_EQ(hotspot, vxLinear::Point2(9, 9));
    }
}

TEST(LoaderKeys, MakesOneFileKeyPerImageFile)
{
    vxTest::ScratchFolder scratch;
    // Image keys live in a cache, so this test sets up its own and registers the loader there
    // instead of using the LoaderTest fixture.
    restest::TestCache cache;
    restest::copyPrelude(scratch.root + "/res");
    FakeImageIO io(scratch.root + "/res");
    akRES::Loader loader(&io);
    cache.services.add(&loader);
    scratch.writeText("MNP.lua", kManipulators);
    ASSERT_TRUE(loader.parseLuaFile(vxOS::Filename(scratch.path("MNP.lua"))));

    // The image file itself was never written: making a key only resolves the name and does not
    // load anything.
    const akRES::ImageKey key = loader.createImageKey("MNP//Rotator_1");
    ASSERT_TRUE(key);
    // Another spelling of the name and a size of 100 still give an equal key, because the key
    // stands for the file. The set lookup on the next line also ends at Rotator_1.png.
    EXPECT_EQ(key.compare(loader.createImageKey("MNP/Rotator_1", 100)), 0);
    EXPECT_EQ(key.compare(loader.createImageKey("MNP//Rotator", "default")), 0);
    EXPECT_NE(key.compare(loader.createImageKey("MNP//Rotator_2")), 0);
    EXPECT_NE(key.compare(loader.createThumbnailImageKey("MNP//Point_Pose")), 0);
    // A name, item type or thumbnail that cannot be resolved gives an empty key, which tests as
    // false.
    EXPECT_FALSE(loader.createImageKey("MNP//NoSuchImage"));
    EXPECT_FALSE(loader.createImageKey("MNP//Rotator", "hover"));
    EXPECT_FALSE(loader.createThumbnailImageKey("MNP//Rotator_1"));
}

TEST(ReadResourceFilesMsg, CarriesTheLoader)
{
    FakeImageIO io;
    akRES::Loader loader(&io);
    EXPECT_EQ(akRES::ReadResourceFilesMsg(&loader).loader(), &loader);
}

}  // namespace
