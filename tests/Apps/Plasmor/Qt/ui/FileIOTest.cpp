/*
 * Runs the file helpers against real folders and checks what ends up on disk. The fixture owns a
 * home folder, and the tests build their expected paths under its "Plasmor" folder. Results are
 * read back through plain Qt file calls as well as through the helpers, so a writer and a reader
 * that share one mistake do not pass together. The tests cover the folder layout, stored counters,
 * how a given name is reduced to a file name, thumbnails, listing order, deletion, copying and PNG
 * output.
 */
#include "Apps/Plasmor/Qt/ui/FileIO.h"

#include "Framework/Platform/Window/akTestUserFolders.h"
#include "vxTestTools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own home object and can
// rely on names such as "launches" or "a.kpf" being unused.
class FileIOTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on paths built from
    // an invalid home.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // A path under the application's data folder.
    QString dataPath(const QString& relative) const { return home.filePath(QStringLiteral("Plasmor/") + relative); }

    // A file that cannot be opened gives the same empty array as an empty file. Callers therefore
    // compare with data that is not empty, which a missing file cannot match.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, and the
    // calling test carries on with the failure recorded.
    static void write(const QString& path, const QByteArray& data)
    {
        // Opening a QFile for writing does not create missing parent folders, so they are made
        // first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    akTestUserFolders home;
};

TEST_F(FileIOTest, FoldersLieInTheApplicationsDataFolder)
{
    EXPECT_EQ(FileIO::getDocumentsDirectory(), home.filePath(QStringLiteral("Plasmor")));
    EXPECT_TRUE(QDir(FileIO::getDocumentsDirectory()).exists());
    EXPECT_EQ(FileIO::getLibraryAppDir(), FileIO::getDocumentsDirectory());
    EXPECT_EQ(FileIO::getDirectoryPath(FileIO::FormFolder), dataPath(QStringLiteral("Form")));

    // The answer is whether this call made the folder, so the same call gives true and then false.
    EXPECT_TRUE(FileIO::createDirectory(FileIO::FormFolder));
    EXPECT_FALSE(FileIO::createDirectory(FileIO::FormFolder)) << "it exists";
    EXPECT_FALSE(FileIO::createDirectory(QStringLiteral("a/b"))) << "no intermediate folders";
}

TEST_F(FileIOTest, ACounterIsMadeByItsFirstReadAndStoredLittleEndian)
{
    const QString file = dataPath(QStringLiteral("Private/launches"));
    // The read itself creates the file: it answers 0 and leaves four zero bytes. The second read
    // below then gets its 0 from the stored file.
    EXPECT_EQ(FileIO::getCounterValue(QStringLiteral("launches")), 0);
    EXPECT_EQ(contents(file), QByteArray(4, '\0'));
    EXPECT_EQ(FileIO::getCounterValue(QStringLiteral("launches")), 0);

    ASSERT_TRUE(FileIO::setCounterValue(0x01020304, QStringLiteral("launches")));
    // The lowest byte comes first, so 0x01020304 is stored as 04 03 02 01. A byte order taken from
    // a big-endian host would fail here.
    EXPECT_EQ(contents(file), QByteArray("\x04\x03\x02\x01", 4));
    ASSERT_TRUE(FileIO::setCounterValue(-2, QStringLiteral("launches")));
    // In two's complement -2 is 0xfffffffe, stored as fe ff ff ff. Reading it back as -2 shows
    // that the sign survives and that a negative value is not taken for an error.
    EXPECT_EQ(contents(file), QByteArray("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(FileIO::getCounterValue(QStringLiteral("launches")), -2);
}

TEST_F(FileIOTest, ABrokenCounterIsAnErrorNotAValue)
{
    // Only a read makes a counter. Setting one that has no file fails and must not leave a file
    // behind.
    EXPECT_FALSE(FileIO::setCounterValue(7, QStringLiteral("neverRead"))) << "set before it was ever read";
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Private/neverRead"))));

    // Files of 0, 1 and 3 bytes are all shorter than the four a counter takes. They give nullopt
    // rather than 0, so a damaged counter can be told from a new one.
    for (const QByteArray& shortFile : {QByteArray(), QByteArray("\x01"), QByteArray("\x01\x02\x03")}) {
        write(dataPath(QStringLiteral("Private/short")), shortFile);
        EXPECT_EQ(FileIO::getCounterValue(QStringLiteral("short")), std::nullopt) << shortFile.size() << " bytes";
    }

    // A folder where the counter's file belongs can be neither read nor written.
    QDir().mkpath(dataPath(QStringLiteral("Private/folder")));
    EXPECT_EQ(FileIO::getCounterValue(QStringLiteral("folder")), std::nullopt);
    EXPECT_FALSE(FileIO::setCounterValue(1, QStringLiteral("folder")));

    // As path components "." and ".." stand for a folder and its parent, so they cannot name a
    // counter's file.
    for (const char* key : {"", ".", ".."})
        EXPECT_EQ(FileIO::getCounterValue(QString::fromLatin1(key)), std::nullopt) << '"' << key << '"';
}

TEST_F(FileIOTest, CountersCannotBeMadeWithoutTheirFolder)
{
    // A plain file takes the place of the "Private" folder, so the folder cannot be made and the
    // first read has nowhere to create its counter.
    write(dataPath(QStringLiteral("Private")), "a file, not a folder");
    EXPECT_EQ(FileIO::getCounterValue(QStringLiteral("launches")), std::nullopt);
    EXPECT_FALSE(FileIO::setCounterValue(1, QStringLiteral("launches")));
}

TEST_F(FileIOTest, AFileNameIsCutToItsLastComponent)
{
    // Taken relative to Form, "../b.kpf" would land in Plasmor and "../../b.kpf" in the home
    // folder. Cut to the last component, all four names become Form/b.kpf.
    for (const char* name : {"b.kpf", "/tmp/a/b.kpf", "../b.kpf", "../../b.kpf"}) {
        // Without this a b.kpf left by the previous name would satisfy the checks. It also means
        // that saving has to create the folders again.
        QDir(dataPath(QString())).removeRecursively();
        ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, QString::fromLatin1(name), "project")) << name;
        EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder), QStringList{QStringLiteral("b.kpf")}) << name;
        EXPECT_EQ(contents(dataPath(QStringLiteral("Form/b.kpf"))), "project") << name;
        // The lookup cuts the name as saving does, so the caller can go on using the name it saved
        // under.
        EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, QString::fromLatin1(name))) << name;
    }
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("b.kpf"))));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("b.kpf"))));
}

TEST_F(FileIOTest, NamesThatNameNoFileAreRefused)
{
    // Gives the deletions below something to lose, should a refused name ever fall back to the
    // folder or its contents.
    FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("kept.kpf"), "project");
    // "/tmp/a/" ends in a slash and so has no last component, while that of "a/.." is "..", which
    // is a folder.
    for (const char* name : {"", ".", "..", "/tmp/a/", "a/.."}) {
        EXPECT_FALSE(FileIO::saveDataToDir(FileIO::FormFolder, QString::fromLatin1(name), "x")) << '"' << name << '"';
        EXPECT_FALSE(FileIO::saveThumbToDir(FileIO::FormFolder, QString::fromLatin1(name), QByteArray("x")));
        EXPECT_TRUE(FileIO::getFilePathinDir(FileIO::FormFolder, QString::fromLatin1(name)).isEmpty());
        FileIO::deleteFileinDir(FileIO::FormFolder, QString::fromLatin1(name));
    }
    EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder), QStringList{QStringLiteral("kept.kpf")});
    // Form is the only entry, so no refused name has written anything beside it.
    EXPECT_EQ(QDir(dataPath(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Form")});
}

TEST_F(FileIOTest, AThumbnailIsNamedAfterTheFilesStem)
{
    // Only the last suffix is replaced, so "a.b.kpf" gives "a.b.png", and a name without a suffix
    // just gains ".png".
    const struct {
        const char* name;
        const char* thumb;
    } cases[] = {{"x.kpf", "x.png"}, {"x", "x.png"}, {"a.b.kpf", "a.b.png"}, {"/abs/x.kpf", "x.png"}};
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString thumb = dataPath(QStringLiteral("Form/") + QLatin1String(c.thumb));
        ASSERT_TRUE(FileIO::saveThumbToDir(FileIO::FormFolder, name, QByteArray("png"))) << c.name;
        EXPECT_EQ(FileIO::contentsOfDirectory(FileIO::FormFolder), QStringList{QLatin1String(c.thumb)}) << c.name;
        // The lookup takes the project's name, not the thumbnail's: "/abs/x.kpf" leads to
        // Form/x.png.
        EXPECT_EQ(FileIO::getFilePathinDir(FileIO::FormFolder, name), thumb) << c.name;
        // Three of the cases share x.png, so each round must remove its file or the next would
        // find it already there.
        FileIO::deleteThumbinDir(FileIO::FormFolder, name);
        EXPECT_FALSE(QFile::exists(thumb)) << c.name;
    }
}

TEST_F(FileIOTest, ListingByLastModifiedIsNewestFirstWithUndatedEntriesLast)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char* name;
        int secondsAgo;
    } files[] = {{"a.kpf", 30}, {"b.kpf", 10}, {"c.kpf", 20}};
    // The files are saved in the order a, b, c but dated 30, 10 and 20 seconds back. The expected
    // b, c, a therefore matches neither the order of saving nor the alphabet.
    for (const auto& f : files) {
        ASSERT_TRUE(FileIO::saveDataToDir(FileIO::FormFolder, QString::fromLatin1(f.name), "project"));
        QFile file(dataPath(QStringLiteral("Form/") + QLatin1String(f.name)));
        // setFileTime needs an open file, and ReadWrite opens it without truncating it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-f.secondsAgo), QFileDevice::FileModificationTime));
    }
    // Dangling links have no modification date.
    for (const char* link : {"z.kpf", "0.kpf"})
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("gone")),
                                dataPath(QStringLiteral("Form/") + QLatin1String(link))));

    // The links were made as z and then 0 but are expected as 0 and then z, so undated entries
    // follow each other by name.
    EXPECT_EQ(FileIO::contentsOfDirectoryByLastModified(FileIO::FormFolder),
              (QStringList{QStringLiteral("b.kpf"), QStringLiteral("c.kpf"), QStringLiteral("a.kpf"),
                           QStringLiteral("0.kpf"), QStringLiteral("z.kpf")}));
    EXPECT_TRUE(FileIO::contentsOfDirectoryByLastModified(QStringLiteral("missing")).isEmpty());
}

TEST_F(FileIOTest, DeletingWithoutANameRemovesNothing)
{
    FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("a.kpf"), "project");
    FileIO::deleteFileinDir(FileIO::FormFolder, QString());
    EXPECT_TRUE(FileIO::fileExistInDir(FileIO::FormFolder, QStringLiteral("a.kpf")));
    FileIO::deleteFileinDir(FileIO::FormFolder, QStringLiteral("a.kpf"));
    EXPECT_FALSE(FileIO::fileExistInDir(FileIO::FormFolder, QStringLiteral("a.kpf")));
}

// Each copy answers whether it was made.
TEST_F(FileIOTest, DuplicatingAProjectNeverReplacesTheDestination)
{
    FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("a.kpf"), "one");
    FileIO::saveDataToDir(FileIO::FormFolder, QStringLiteral("b.kpf"), "two");
    // With false the destination is a name inside Form. With true, as for the export below, it is
    // a full path that may lie outside the data folder.
    EXPECT_TRUE(FileIO::duplicateForm(QStringLiteral("a.kpf"), QStringLiteral("c.kpf"), false));
    EXPECT_FALSE(FileIO::duplicateForm(QStringLiteral("a.kpf"), QStringLiteral("b.kpf"), false));
    EXPECT_FALSE(FileIO::duplicateForm(QStringLiteral("missing.kpf"), QStringLiteral("d.kpf"), false));
    const QString outside = home.filePath(QStringLiteral("exported.kpf"));
    EXPECT_TRUE(FileIO::duplicateForm(QStringLiteral("a.kpf"), outside, true));

    EXPECT_EQ(contents(dataPath(QStringLiteral("Form/c.kpf"))), "one");
    // The refused copy must also leave the old contents of b.kpf alone.
    EXPECT_EQ(contents(dataPath(QStringLiteral("Form/b.kpf"))), "two");
    EXPECT_EQ(contents(outside), "one");
}

TEST_F(FileIOTest, SavedPicturesArePNGFilesOthersRead)
{
    // An independent tool judges the files, since reading them back with Qt alone would only show
    // that Qt agrees with itself.
    VX_REQUIRE_TOOL("pngcheck");
    QImage image(8, 4, QImage::Format_ARGB32);
    // The half-transparent colour makes the pixel comparison below cover the alpha channel too.
    image.fill(QColor(200, 100, 50, 128));
    ASSERT_TRUE(FileIO::saveImageToDir(FileIO::FormFolder, QStringLiteral("picture.png"), image));
    ASSERT_TRUE(FileIO::saveThumbToDir(FileIO::FormFolder, QStringLiteral("project.kpf"), image));
    for (const char* name : {"Form/picture.png", "Form/project.png"}) {
        const QString path = dataPath(QLatin1String(name));
        // The quotes keep a path with spaces in one piece, and 2>&1 brings error output into the
        // failure message.
        const auto [status, output] = vxTest::runCommand("pngcheck -q '" + path.toStdString() + "' 2>&1");
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(QImage(path).pixelColor(7, 3), image.pixelColor(7, 3)) << name;
    }
    // A null image has nothing to encode, so saving must fail without leaving an empty file in the
    // listing.
    EXPECT_FALSE(FileIO::saveImageToDir(FileIO::FormFolder, QStringLiteral("null.png"), QImage()));
    EXPECT_FALSE(FileIO::fileExistInDir(FileIO::FormFolder, QStringLiteral("null.png")));
}

}  // namespace
