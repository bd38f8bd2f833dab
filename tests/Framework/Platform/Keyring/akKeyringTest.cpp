/*
 * Checks the keyring's file store as it appears on disk: the modes of folder and file, what a read
 * refuses, and which names are turned away. The fixture turns the secret service off and gives
 * each test its own user folders, so secrets land in files that a test can inspect, or plant by
 * hand with a chosen mode. The last test goes without the fixture, leaves the service on, and
 * accepts whichever store answers.
 */
#include "Framework/Platform/Keyring/akKeyring.h"

#include "Framework/Platform/Window/akTestUserFolders.h"
#include "vxTestFifo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class akKeyringFileTest : public testing::Test {
protected:
    // The switch is static and outlasts the fixture, so the destructor turns it back on for tests
    // that want the service.
    akKeyringFileTest() { akKeyring::setSecretServiceEnabled(false); }
    ~akKeyringFileTest() override { akKeyring::setSecretServiceEnabled(true); }

    static QString secretFile(const QString& name) { return akKeyring::fileStoreFolder() + u'/' + name; }
    static mode_t modeOf(const QString& path)
    {
        // lstat describes a link itself, not its target. The mask below drops the file type and
        // keeps the permission, setuid, setgid and sticky bits.
        struct stat info {};
        EXPECT_EQ(lstat(path.toLocal8Bit().constData(), &info), 0) << path.toStdString();
        return info.st_mode & 07777;
    }
    // Writes the file as an outside hand would, with the mode given.
    static void plant(const QString& name, const QByteArray& bytes, mode_t mode)
    {
        QDir().mkpath(akKeyring::fileStoreFolder());
        QFile file(secretFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The mode at creation depends on the umask, and an existing file keeps its old one, so it
        // is set explicitly. A failed assertion here ends only this helper, not the calling test.
        ASSERT_EQ(chmod(secretFile(name).toLocal8Bit().constData(), mode), 0);
    }

    akTestUserFolders mUser;
};

TEST_F(akKeyringFileTest, WritesPrivateFileAndReadsOverwritesAndRemovesIt)
{
    EXPECT_EQ(akKeyring::read("sessionID"), std::nullopt);
    ASSERT_TRUE(akKeyring::write("sessionID", QStringLiteral("abc&d=é")));
    EXPECT_EQ(modeOf(secretFile("sessionID")), 0600u);
    EXPECT_EQ(modeOf(akKeyring::fileStoreFolder()), 0700u);
    EXPECT_TRUE(akKeyring::fileStoreFolder().startsWith(mUser.path() + "/Plasmor/"));
    EXPECT_EQ(akKeyring::read("sessionID"), QStringLiteral("abc&d=é"));

    ASSERT_TRUE(akKeyring::write("sessionID", QStringLiteral("second")));
    EXPECT_EQ(akKeyring::read("sessionID"), QStringLiteral("second"));
    // The replacement leaves no temporary file behind.
    EXPECT_EQ(QDir(akKeyring::fileStoreFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"sessionID"});

    EXPECT_TRUE(akKeyring::remove("sessionID"));
    EXPECT_EQ(akKeyring::read("sessionID"), std::nullopt);
    EXPECT_FALSE(QFile::exists(secretFile("sessionID")));
    EXPECT_TRUE(akKeyring::remove("sessionID")) << "removing what is gone succeeds";
}

TEST_F(akKeyringFileTest, FilesThatAreNotPrivateOrNotTextAreNotRead)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        mode_t mode;
    };
    // Each case breaks one rule. The first three hold good text with one permission bit too many,
    // as 0640 is 0600 plus the group's read bit; the last two are private, but hold bytes that
    // UTF-8 does not allow, or one byte over the limit.
    const Case cases[] = {
        {"readable by the group", "s3cret", 0640},
        {"readable by others", "s3cret", 0604},
        {"writable by others", "s3cret", 0602},
        {"not UTF-8", QByteArray("ab\xff\xfe", 4), 0600},
        {"too large", QByteArray(akKeyring::MaxSecretBytes + 1, 'x'), 0600},
    };
    for (const Case& c : cases) {
        plant("sessionID", c.bytes, c.mode);
        EXPECT_EQ(akKeyring::read("sessionID"), std::nullopt) << c.what;
    }
    // A private file of the largest size is still read.
    plant("sessionID", QByteArray(akKeyring::MaxSecretBytes, 'x'), 0600);
    EXPECT_EQ(akKeyring::read("sessionID"), QString(akKeyring::MaxSecretBytes, u'x'));
}

TEST_F(akKeyringFileTest, SymbolicLinkIsNotFollowed)
{
    // The target is private and valid text, so the empty result below comes from the link and not
    // from what it points to.
    plant("elsewhere", "s3cret", 0600);
    ASSERT_EQ(
        symlink(secretFile("elsewhere").toLocal8Bit().constData(), secretFile("sessionID").toLocal8Bit().constData()),
        0);
    EXPECT_EQ(akKeyring::read("sessionID"), std::nullopt);
}

TEST_F(akKeyringFileTest, AFolderFoundOpenToOthersIsMadePrivateAgain)
{
    const QByteArray folder = akKeyring::fileStoreFolder().toLocal8Bit();
    ASSERT_TRUE(akKeyring::write("sessionID", "s3cret"));
    ASSERT_EQ(chmod(folder.constData(), 0777), 0);
    EXPECT_EQ(akKeyring::read("sessionID"), QStringLiteral("s3cret"));
    EXPECT_EQ(modeOf(akKeyring::fileStoreFolder()), 0700u) << "by a read";
    ASSERT_EQ(chmod(folder.constData(), 0755), 0);
    ASSERT_TRUE(akKeyring::write("sessionID", "other"));
    EXPECT_EQ(modeOf(akKeyring::fileStoreFolder()), 0700u) << "by a write";
}

TEST_F(akKeyringFileTest, AFifoInPlaceOfASecretIsRefusedAtOnce)
{
    QDir().mkpath(akKeyring::fileStoreFolder());
    const vxTest::Fifo fifo(secretFile("sessionID").toStdString());
    ASSERT_TRUE(fifo.made());
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would wait
    // here.
    EXPECT_EQ(akKeyring::read("sessionID"), std::nullopt);
    EXPECT_FALSE(fifo.released()) << "the read waited on the FIFO";
}

TEST_F(akKeyringFileTest, WriteReplacesAnOpenFileWithAPrivateOne)
{
    // Truncating the old file in place would keep its mode 0644, so the 0600 expected below shows
    // that the write also settles the mode.
    plant("sessionID", "old", 0644);
    ASSERT_TRUE(akKeyring::write("sessionID", "new"));
    EXPECT_EQ(modeOf(secretFile("sessionID")), 0600u);
    EXPECT_EQ(akKeyring::read("sessionID"), QStringLiteral("new"));
}

TEST_F(akKeyringFileTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    for (const char* name : {"", "../escape", "a/b", ".hidden", "name with blank"}) {
        EXPECT_FALSE(akKeyring::write(name, "x")) << name;
        EXPECT_EQ(akKeyring::read(name), std::nullopt) << name;
        EXPECT_FALSE(akKeyring::remove(name)) << name;
    }
    EXPECT_FALSE(QFile::exists(mUser.filePath("Plasmor/escape")));
    // Each x is one byte in UTF-8, so this is one byte over the limit that reads keep to.
    EXPECT_FALSE(akKeyring::write("big", QString(akKeyring::MaxSecretBytes + 1, u'x')));
}

// Without any secret service (no session bus, as on build machines), the
// keyring falls back to the file on its own.
TEST(akKeyringServiceTest, FallsBackToTheFileWhenNoServiceAnswersAndUsesTheServiceWhenOneDoes)
{
    akTestUserFolders user;
    const QString name = QStringLiteral("akKeyringTestProbe");
    ASSERT_TRUE(akKeyring::write(name, "probe"));
    EXPECT_EQ(akKeyring::read(name), QStringLiteral("probe"));
    // Looked up before the removal, which would delete the file and hide which store was used.
    const bool inFile = QFile::exists(akKeyring::fileStoreFolder() + u'/' + name);
    EXPECT_TRUE(akKeyring::remove(name));
    EXPECT_EQ(akKeyring::read(name), std::nullopt);
    if (inFile)
        GTEST_SKIP() << "no secret service answers here: the file store served, and the service path is untested";
    // A service kept it: no copy lies in the clear.
    EXPECT_FALSE(QDir(akKeyring::fileStoreFolder()).exists(name));
}

}  // namespace
