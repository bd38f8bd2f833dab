/*
 * Exercises libraries of user pictures on disk: adding, listing, deleting and making thumbnails,
 * checked against the files in a scratch folder. A library is a folder with one Lua file that
 * lists the pictures and two PNG files for a picture, while the resource loader keeps what it has
 * read in memory. The tests therefore look at the folder directly, and two of them take the
 * library out of the loader to force a fresh read. Others write the Lua file by hand before the
 * first call, to see how odd or broken content is treated.
 */
#include "Framework/Platform/Bridge/akUserTextures.h"

#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Resources/akRESLoader.h"
#include "akBridgeTestSupport.h"
#include "vxTestTools.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <array>
#include <csignal>
#include <filesystem>
#include <optional>
#include <vector>

#include <sys/resource.h>

namespace {

class akUserTexturesTest : public ::testing::Test {
protected:
    akUserTexturesTest()
    {
        // The libraries' folders are made under this name, and dir() builds its paths from the
        // same one, so the two have to agree.
        host.imageIO.appSupportDirectory = "support";
        host.imageIO.realImages = true;
        std::filesystem::create_directory(host.scratch.at("support"));
    }

    static QImage userTexturesPicture(int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGBA8888);
        picture.fill(QColor(200, 100, 50));
        return picture;
    }
    /// Adds a picture and answers its stem, the resource name's last part.
    static QString userTexturesAdd(const akUserTextures& library)
    {
        const QString name = library.addTexture(userTexturesPicture(8, 4), userTexturesPicture(4, 2)).resourceName();
        EXPECT_TRUE(name.startsWith(library.libraryName() + "//")) << name.toStdString();
        // "UserTextures//000000-x" splits at the slashes into "UserTextures", an empty part and
        // "000000-x", so part 2 is the stem.
        return name.section('/', 2);
    }
    QString dir(const QString& library) const { return QString::fromStdString(host.scratch.at("support/")) + library; }
    QString read(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened reads as an empty string, so a missing file fails a
        // comparison with its expected text.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    /// Writes the library file of "UserTextures" by hand, one image a stem,
    /// with the file names given (by default the stem's own).
    void writeLibrary(const std::vector<std::array<QString, 3>>& images) const
    {
        QString text = "ResourceLibrary{ name = \"UserTextures\", type = \"appSupport\", ImageLibrary{ name = \"\",\n";
        for (const auto& [stem, file, thumbnail] : images)
            text += QString("Image{ name=\"%1\", file=\"%2\", thumbnail=\"%3\" },\n").arg(stem, file, thumbnail);
        // No picture has been added yet to bring the folder into being, so it is made here.
        QDir().mkpath(dir("UserTextures"));
        QFile out(dir("UserTextures") + "/UserTextures.lua");
        // A failed ASSERT returns from this helper, not from the test that called it, and needs
        // the helper to return void.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((text + "}, }\n").toUtf8());
    }

    bridgetest::BridgeHost host;
};

TEST_F(akUserTexturesTest, TheFirstPictureStartsTheLibraryFileAndTwoPNGFiles)
{
    const akUserTextures textures("UserTextures");
    // With no library file there is no list at all, rather than an empty one.
    EXPECT_FALSE(textures.getResourceImages());
    const QString stem = userTexturesAdd(textures);
    EXPECT_TRUE(QRegularExpression("^000000-[0-9a-f]{8}-[0-9a-f]{8}-[0-9a-f]{8}-[0-9a-f]{8}$").match(stem).hasMatch())
        << stem.toStdString();
    // Six digits and a dash make 7; four groups of eight hex digits with three dashes between them
    // make 35.
    EXPECT_EQ(stem.size(), 7 + 35);

    const QString folder = dir("UserTextures");
    // Compared to the last blank, the line of four spaces after the type included, so a change to
    // the layout shows up here.
    EXPECT_EQ(read(folder + "/UserTextures.lua"),
              "ResourceLibrary\n{\n    name = \"UserTextures\",\n    type = \"appSupport\",\n    \n"
              "    ImageLibrary\n    {\n        name = \"\",\n"
              "        Image{ name=\"" +
                  stem + "\", file=\"" + stem + ".png\", thumbnail=\"" + stem +
                  "-thumb.png\" },\n"
                  "    },\n}\n");
    EXPECT_EQ(QImage(folder + "/" + stem + ".png").size(), QSize(8, 4));
    EXPECT_EQ(QImage(folder + "/" + stem + "-thumb.png").size(), QSize(4, 2));

    const auto images = textures.getResourceImages();
    ASSERT_TRUE(images);
    ASSERT_EQ(images->size(), 1);
    EXPECT_EQ(images->front().resourceName(), "UserTextures//" + stem);
    EXPECT_EQ(images->front().filename(), folder + "/" + stem + ".png");
    EXPECT_EQ(images->front().thumbnailFilename(), folder + "/" + stem + "-thumb.png");
    EXPECT_TRUE(textures.isUserTexture("UserTextures//" + stem));

    // The file reads back as the same library once the loader forgets it.
    {
        // Taking the library out of the loader means the next getResourceImages() has to parse the
        // file just written. The block ends the context before that call.
        akContext call(akContext::Const);
        auto* loader = akSupport::ci().get<akRES::Loader>();
        loader->removeLibrary(loader->getLibrary("UserTextures"));
    }
    const auto reread = textures.getResourceImages();
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->size(), 1);
    EXPECT_EQ(reread->front().thumbnailFilename(), folder + "/" + stem + "-thumb.png");

    VX_REQUIRE_TOOL("pngcheck");
    // An outside program judges the PNG files too, since reading them back with QImage above shows
    // only that Qt accepts them.
    for (const QString& file : {stem + ".png", stem + "-thumb.png"})
        EXPECT_EQ(vxTest::runCommand("pngcheck -q '" + (folder + "/" + file).toStdString() + "'").first, 0)
            << file.toStdString();
}

TEST_F(akUserTexturesTest, ThePictureNumberIsOneMoreThanTheLastByName)
{
    struct Case {
        int deleted;  // -1: none
        const char* next;
    };
    // The next number follows the last entry still listed, not the count of pictures or the
    // highest number ever given. With 0 and 1 present it is 2; with 1 deleted, 0 is last and 1 is
    // given again; with 0 deleted, 1 is last and it is 2, though only one picture remains.
    for (const Case& c : {Case{-1, "000002-"}, Case{1, "000001-"}, Case{0, "000002-"}}) {
        // Gives Library0, Library2 and Library1, so that the cases share a host but not a library.
        const QString name = QString("Library%1").arg(c.deleted + 1);
        const akUserTextures textures(name);
        const QString stems[] = {userTexturesAdd(textures), userTexturesAdd(textures)};
        EXPECT_TRUE(stems[0].startsWith("000000-"));
        EXPECT_TRUE(stems[1].startsWith("000001-"));
        if (c.deleted >= 0) {
            const QString gone = stems[c.deleted];
            textures.deleteTexture(name + "//" + gone);
            EXPECT_FALSE(QFile::exists(dir(name) + "/" + gone + ".png"));
            EXPECT_FALSE(QFile::exists(dir(name) + "/" + gone + "-thumb.png"));
            EXPECT_EQ(read(dir(name) + "/" + name + ".lua").count("Image{"), 1);
        }
        EXPECT_TRUE(userTexturesAdd(textures).startsWith(c.next)) << "deleted " << c.deleted;
    }
}

TEST_F(akUserTexturesTest, DeletingTheLastPictureDeletesTheLibraryFile)
{
    const akUserTextures textures("UserTextures");
    const QString stem = userTexturesAdd(textures);
    textures.deleteTexture("UserTextures//" + stem);
    // The file goes with its last entry but the folder stays. With nothing listed, the numbering
    // below starts at 000000 again.
    EXPECT_FALSE(QFile::exists(dir("UserTextures") + "/UserTextures.lua"));
    EXPECT_TRUE(QDir(dir("UserTextures")).exists());
    EXPECT_FALSE(textures.getResourceImages());
    EXPECT_FALSE(textures.isUserTexture("UserTextures//" + stem));
    EXPECT_TRUE(userTexturesAdd(textures).startsWith("000000-"));
}

TEST_F(akUserTexturesTest, TwoLibrariesNeverSeeEachOthersPictures)
{
    const akUserTextures textures("UserTextures"), backgrounds("UserPhotoRoomBackgrounds");
    const QString texture = userTexturesAdd(textures);
    const QString background = userTexturesAdd(backgrounds);
    // Numbers run per library, so the second library also starts at zero.
    EXPECT_TRUE(background.startsWith("000000-"));
    EXPECT_TRUE(QFile::exists(dir("UserPhotoRoomBackgrounds") + "/" + background + ".png"));
    EXPECT_FALSE(textures.isUserTexture("UserPhotoRoomBackgrounds//" + background));
    EXPECT_FALSE(backgrounds.isUserTexture("UserTextures//" + texture));
    // The name belongs to the other library, so this call has to leave both the picture's files
    // and its entry alone.
    backgrounds.deleteTexture("UserTextures//" + texture);
    EXPECT_TRUE(QFile::exists(dir("UserTextures") + "/" + texture + ".png"));
    EXPECT_EQ(textures.getResourceImages()->size(), 1);
    EXPECT_EQ(backgrounds.getResourceImages()->size(), 1);
}

TEST_F(akUserTexturesTest, OtherTextureGroupsLeaveOutStampsAndTheUnnamedLibrary)
{
    {
        akContext call(akContext::Const);
        akRES::Library::ImageLibraryMap groups;
        // Stone goes in before Cloth, while the answer is expected in alphabetical order.
        for (const char* name : {"Stamps", "", "Stone", "Cloth"})
            groups[name] = new akRES::ImageLibrary(name, {});
        akSupport::ci().get<akRES::Loader>()->replaceLibrary(
            new akRES::Library("Sculpt", akRES::Library::kResource, {}, groups, {}, {}));
    }
    EXPECT_EQ(akUserTextures::getOtherTextureGroups(), QStringList({"Cloth", "Stone"}));
}

TEST_F(akUserTexturesTest, ThumbnailsAreResampledToTheirLargerSide)
{
    const akUserTextures textures("UserTextures");
    // The picture is 10:1 and its thumbnail 2:1, so the sizes below show that the result comes
    // from the thumbnail, not from the picture.
    const QString name = textures.addTexture(userTexturesPicture(300, 30), userTexturesPicture(128, 64)).resourceName();
    const akResourceImage image(name);
    const auto stored = image.thumbnailWithSize(128);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QSize(stored->width(), stored->height()), QSize(128, 64));
    // The larger side goes from 128 to 64, a factor of one half, which takes the other side from
    // 64 to 32.
    const auto half = image.thumbnailWithSize(64);
    ASSERT_TRUE(half);
    EXPECT_EQ(QSize(half->width(), half->height()), QSize(64, 32));

    akContext call(akContext::Const);
    const akRES::ImageKey thumbnail =
        akSupport::ci().get<akRES::Loader>()->createThumbnailImageKey(name.toUtf8().constData());
    // Drops the stored thumbnail from memory first, so that the check below tells only what the
    // request for 32 leaves behind. That size has not been asked for before, so it has to be made
    // anew.
    thumbnail.clearResource();
    ASSERT_TRUE(image.thumbnailWithSize(32));
    EXPECT_FALSE(thumbnail.shim()->isResident()) << "only the resampled copy stays in memory";
    EXPECT_FALSE(akResourceImage("UserTextures//none").thumbnailWithSize(32));
}

TEST_F(akUserTexturesTest, APictureWhoseFilesAreGoneHasNoThumbnail)
{
    const akUserTextures textures("UserTextures");
    const QString stem = userTexturesAdd(textures);
    // Only the files go; the library still lists the picture, so the name resolves and the failure
    // comes from reading the image.
    for (const QString& file : {stem + ".png", stem + "-thumb.png"})
        ASSERT_TRUE(QFile::remove(dir("UserTextures") + "/" + file));
    const akResourceImage image("UserTextures//" + stem);
    EXPECT_FALSE(image.thumbnailWithSize(32));
    // The missing file measures 0 x 0, so this one is not resampled.
    EXPECT_FALSE(image.thumbnailWithSize(0));
}

TEST_F(akUserTexturesTest, ALibraryWithoutItsFileYetIsReadWithoutAReport)
{
    const akUserTextures textures("UserTextures");
    // Capturing starts before the first call, because a report about the missing file would come
    // as soon as the library is looked up.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(textures.getResourceImages());
    EXPECT_FALSE(textures.isUserTexture("UserTextures//000000-x"));
    userTexturesAdd(textures);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A Qt message handler is a plain function pointer and cannot carry state, so the warnings are
// collected in a variable of the file.
QStringList s_userTexturesWarnings;

void userTexturesCollect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        s_userTexturesWarnings.append(message);
}

TEST_F(akUserTexturesTest, AnUnreadableLibraryFileIsKeptAsideNotOverwritten)
{
    const QString folder = dir("UserTextures");
    QDir().mkpath(folder);
    // The braces are never closed, as in a file cut short, so it does not parse.
    const QString unreadable = "ResourceLibrary{ name = \"UserTextures\", type = \"appSupport\", ImageLibrary{";
    {
        // The block closes the file, and so writes it out, before the library reads it.
        QFile file(folder + "/UserTextures.lua");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(unreadable.toUtf8());
    }
    const akUserTextures textures("UserTextures");
    EXPECT_FALSE(textures.getResourceImages());
    EXPECT_FALSE(textures.isUserTexture("UserTextures//000000-x"));

    s_userTexturesWarnings.clear();
    // Installed around the one call that has to warn and put back before the checks, so a failed
    // assertion cannot leave it in place for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(&userTexturesCollect);
    const QString stem = userTexturesAdd(textures);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(stem.startsWith("000000-"));
    // The old text survives whole under the new name, while the library starts over at 000000 with
    // the new picture as its one entry.
    EXPECT_EQ(read(folder + "/UserTextures.lua.unreadable"), unreadable);
    ASSERT_EQ(s_userTexturesWarnings.size(), 1);
    EXPECT_TRUE(s_userTexturesWarnings.front().contains("UserTextures.lua.unreadable"));
    EXPECT_EQ(read(folder + "/UserTextures.lua").count("Image{"), 1);
}

// The library file is the user's to edit: names in it that lead out of the
// library's folder are never followed, also when deleting.
TEST_F(akUserTexturesTest, DeletingAPictureNeverReachesOutsideTheLibrary)
{
    // One level above the library's own folder, which is where "../" in its file names leads.
    const QString outside = QString::fromStdString(host.scratch.at("support/"));
    for (const char* name : {"precious.png", "precious-thumb.png"}) {
        QFile file(outside + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The second entry keeps the library from becoming empty: deleting the last picture would
    // remove the Lua file, and there would be nothing left to read below.
    writeLibrary(
        {{"000000-a", "../precious.png", "../precious-thumb.png"}, {"000001-b", "000001-b.png", "000001-b-thumb.png"}});
    const akUserTextures textures("UserTextures");
    textures.deleteTexture("UserTextures//000000-a");
    EXPECT_TRUE(QFile::exists(outside + "precious.png"));
    EXPECT_TRUE(QFile::exists(outside + "precious-thumb.png"));
    const QString listed = read(dir("UserTextures") + "/UserTextures.lua");
    EXPECT_FALSE(listed.contains("000000-a")) << "the entry itself goes";
    EXPECT_TRUE(listed.contains("000001-b"));
}

// A library file edited to the largest running number still takes pictures.
TEST_F(akUserTexturesTest, TheRunningNumberStopsAtTheLargestInt)
{
    // One more than 2147483647 would overflow a 32-bit int, so the number is given again, and the
    // hex part of the stem is what keeps the two new pictures apart.
    writeLibrary({{"2147483647-a", "a.png", "a-thumb.png"}});
    const akUserTextures textures("UserTextures");
    const QString stems[] = {userTexturesAdd(textures), userTexturesAdd(textures)};
    for (const QString& stem : stems)
        EXPECT_TRUE(stem.startsWith("2147483647-")) << stem.toStdString();
    EXPECT_NE(stems[0], stems[1]);
    // The entry written by hand counts beside the two added ones, though its PNG files were never
    // made.
    EXPECT_EQ(textures.getResourceImages()->size(), 3);
}

// A store that cannot be written whole leaves the library file as it was: a
// file cut short would list none of its pictures at the next start.
TEST_F(akUserTexturesTest, ALibraryFileThatCannotBeWrittenWholeIsKept)
{
    const akUserTextures textures("UserTextures");
    for (int i = 0; i < 20; ++i)
        userTexturesAdd(textures);
    const QString file = dir("UserTextures") + "/UserTextures.lua";
    const QString before = read(file);
    // An entry's line takes 189 characters, 126 of them its stem written three times, so 20
    // pictures come to about 3800, well over the limit set below.
    ASSERT_GT(before.size(), 2048);

    // Files grow no larger than 2 KB, which the pictures fit and the library
    // file does not; the superuser is held to it too.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
    // the write fails with an error instead.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, so the process may raise it again afterwards without special
    // rights.
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString added = textures.addTexture(userTexturesPicture(8, 4), userTexturesPicture(4, 2)).resourceName();
    // The limit and the signal handling are restored before the first check, so that a failure
    // does not carry them into later tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, signal);

    // An empty resource name is how addTexture tells that the picture was not added.
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(read(file), before);
    {
        akContext call(akContext::Const);
        auto* loader = akSupport::ci().get<akRES::Loader>();
        // Forces a read from disk, so the 20 pictures counted below come from the file that was
        // kept, not from memory.
        loader->removeLibrary(loader->getLibrary("UserTextures"));
    }
    const auto reread = textures.getResourceImages();
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->size(), 20);
    // The failed store must not leave a half-written temporary file behind; names with a leading
    // dot are listed only with QDir::Hidden.
    EXPECT_EQ(QDir(dir("UserTextures")).entryList({"*.tmp", ".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
}

// The picture thumbnailWithSizeLater hands over, once it has.
QImage userTexturesThumbnailLater(const akResourceImage& image, int size)
{
    QObject context;
    // The optional tells "nothing handed over yet" from "a null picture handed over", which is the
    // answer for a thumbnail that is refused.
    std::optional<QImage> got;
    image.thumbnailWithSizeLater(size, context, [&got](const QImage& picture) { got = picture; });
    EXPECT_FALSE(got) << "handed over later, on the main thread";
    // Waiting here keeps the context and the captured variable alive until the callback has run.
    EXPECT_TRUE(bridgetest::processEventsUntil([&] { return got.has_value(); }));
    return got.value_or(QImage());
}

// A thumbnail that claims a huge picture in a few bytes is refused before
// anything is allocated for it, as a project's preview is.
TEST_F(akUserTexturesTest, AThumbnailBeyondTheThumbnailLimitIsNotDecoded)
{
    const akUserTextures textures("UserTextures");
    const QString stem = userTexturesAdd(textures);
    const akResourceImage image("UserTextures//" + stem);
    // The stored thumbnail is 4 x 2, so asking for 32 enlarges it eightfold to 32 x 16.
    EXPECT_EQ(userTexturesThumbnailLater(image, 32).size(), QSize(32, 16));
    const int side = akRES::ImageIO::MaxThumbnailDimension + 1;
    // One pixel over the limit on one side is enough. The same size was served just before, so the
    // checks below also expect the changed file to count and not the earlier result.
    ASSERT_TRUE(QImage(side, 64, QImage::Format_Grayscale8).save(dir("UserTextures") + "/" + stem + "-thumb.png"));
    EXPECT_FALSE(image.thumbnailWithSize(32));
    EXPECT_TRUE(userTexturesThumbnailLater(image, 32).isNull());
}

}  // namespace
