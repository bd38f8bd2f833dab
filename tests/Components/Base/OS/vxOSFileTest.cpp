/*
 * Tests File over local files: opening, writing, copying, moving, deleting and querying, and how a
 * factory picks the transport that a File works through. Error codes are checked together with
 * what is left on disk, because a refused operation must not harm either side. Where a test needs
 * to see or force a particular path, it uses a transport directly or derives one. The device
 * /dev/full supplies write failures without filling a disk.
 */
#include "Components/Base/OS/vxOSFile.h"
#include "Components/Base/OS/vxOSFileFactory.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSLocalFileTransport.h"

#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vxOS::File;
using vxOS::FileStatus;
using vxOS::LocalFileTransport;
using vxString::IString;

class vxOSFile : public vxTest::ScratchDirectory {};

TEST_F(vxOSFile, OpenAndCloseAnswerTheFilesState)
{
    File file(path("f"));
    EXPECT_EQ(file.close().code(), 8);
    EXPECT_STREQ(file.close().message(), "File is not open");
    // Mode 6 needs an existing file, while 0x28 below creates it. A second open of an open File is
    // refused and leaves it open.
    EXPECT_EQ(file.open(6).code(), 18);

    ASSERT_EQ(file.open(0x28).code(), 0);
    EXPECT_EQ(file.open(6).code(), 9);
    EXPECT_TRUE(file.transport().isOpen());
    unsigned long put = 0;
    EXPECT_EQ(file.write("hello", 5, &put).code(), 0);
    EXPECT_EQ(put, 5u);
    EXPECT_EQ(file.close().code(), 0);
    EXPECT_EQ(readText("f"), "hello");
}

TEST_F(vxOSFile, WriteFailureShowingAtCloseIsReported)
{
    // The system refuses data written to /dev/full for lack of space. Three bytes fit the buffer,
    // so the refusal comes when close flushes them, and close is the last chance to report it.
    File full(IString(L"/dev/full"));
    ASSERT_EQ(full.open(0x28).code(), 0);
    EXPECT_EQ(full.write("abc", 3, nullptr).code(), 0);  // still in the buffer
    EXPECT_EQ(full.close().code(), 4);
    // A close that fails still closes; the caller has nothing left to release.
    EXPECT_FALSE(full.transport().isOpen());
}

// Records the pieces that pass through a copy.
class RecordingTransport : public LocalFileTransport {
public:
    using LocalFileTransport::LocalFileTransport;
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
    {
        vxUtil::Error result = LocalFileTransport::read(buffer, count, got);
        // The count is read without a null test, so whoever reads through this transport must pass
        // one.
        reads.push_back({*got, result.code()});
        return result;
    }
    std::vector<std::pair<unsigned long, int>> reads;
};

TEST_F(vxOSFile, CopyMovesContentInPiecesOf4096)
{
    std::string content(10000, '\0');
    // Steps of 7 run through all 256 byte values, zeros included, so a copy that treated content
    // as text would show.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    writeText("big", content);

    // The test keeps a plain pointer to look at the records and never deletes it; the pointer is
    // used while source is in scope.
    auto* recorder = new RecordingTransport(path("big"));
    File source(recorder);
    File destination(path("copy"));
    EXPECT_EQ(source.copyTo(destination).code(), 0);
    // 10000 bytes make 4096 + 4096 + 1808. The last piece comes together with code 3, end of file,
    // so the copy must write those bytes before it stops.
    EXPECT_EQ(recorder->reads, (std::vector<std::pair<unsigned long, int>>{{4096, 0}, {4096, 0}, {1808, 3}}));
    EXPECT_EQ(readText("copy"), content);
}

TEST_F(vxOSFile, CopyOfMissingSourceLeavesDestinationAlone)
{
    writeText("kept", "precious");
    File missing(path("missing"));
    File kept(path("kept"));
    // The source has to be found missing before the destination is opened for writing, which would
    // empty it.
    EXPECT_EQ(missing.copyTo(kept).code(), 18);
    EXPECT_EQ(readText("kept"), "precious");
}

TEST_F(vxOSFile, CopyOntoItselfIsRefusedUnderEverySpelling)
{
    fs::create_directory(at("d"));
    writeText("d/f", "content");
    fs::create_symlink(at("d/f"), at("link"));
    fs::create_hard_link(at("d/f"), at("hard"));
    // All five names lead to one file, and opening it as the destination would empty the source.
    // Comparing paths as text cannot reveal the links, least of all the hard one, so the files
    // themselves must be compared.
    for (const char* spelling : {"d/f", "d//f", "d/./f", "link", "hard"}) {
        File source(path("d/f"));
        File destination(path(spelling));
        EXPECT_EQ(source.copyTo(destination).code(), 7) << spelling;
        EXPECT_EQ(readText("d/f"), "content") << spelling;
    }
}

TEST_F(vxOSFile, CopyOfDirectoryIntoItsOwnTreeIsRefused)
{
    fs::create_directories(at("d/sub"));
    writeText("d/f", "x");
    fs::create_directory_symlink(at("d/sub"), at("alias"));
    // The targets cover a direct child, one whose parent does not exist yet, the directory itself,
    // and a way in through a link from outside.
    for (const char* target : {"d/sub/copy", "d/./sub/new/deeper", "d/", "alias/copy"}) {
        File source(path("d"));
        File destination(path(target));
        EXPECT_EQ(source.copyTo(destination).code(), 7) << target;
    }
    // The refusal must come before any directory is made, or a failed copy would leave parts of
    // itself in the source.
    EXPECT_FALSE(exists("d/sub/copy"));
    EXPECT_FALSE(exists("d/sub/new"));
}

TEST_F(vxOSFile, CopyOfTreeFillsAnExistingDirectory)
{
    fs::create_directories(at("src/inner"));
    writeText("src/a", "A");
    writeText("src/inner/b", "B");
    fs::create_directory(at("dst"));
    writeText("dst/old", "old");

    File source(path("src"));
    File destination(path("dst"));
    // Copying into an existing directory merges: entries of the source are added and dst/old
    // stays.
    EXPECT_EQ(source.copyTo(destination).code(), 0);
    EXPECT_EQ(readText("dst/a"), "A");
    EXPECT_EQ(readText("dst/inner/b"), "B");
    EXPECT_EQ(readText("dst/old"), "old");
    EXPECT_EQ(readText("src/inner/b"), "B");
}

TEST_F(vxOSFile, MoveKeepsTheSourceWhenTheWriteFails)
{
    writeText("f", "data");
    LocalFileTransport source(path("f"));
    LocalFileTransport full(IString(L"/dev/full"));
    // The copy-then-delete path, as taken across file systems.
    EXPECT_EQ(source.FileTransport::moveTo(full).code(), 4);
    EXPECT_EQ(readText("f"), "data");
}

TEST_F(vxOSFile, DeleteRemovesATreeOnlyWhenAsked)
{
    fs::create_directories(at("d/e"));
    writeText("d/e/f", "x");
    File directory(path("d"));
    // With kDeleteEntryOnly a directory that has entries is refused; with flags 0 its contents go
    // first.
    EXPECT_EQ(directory.deleteSelf(File::kDeleteEntryOnly).code(), 13);
    EXPECT_TRUE(exists("d/e/f"));
    EXPECT_EQ(directory.deleteSelf(0).code(), 0);
    EXPECT_FALSE(exists("d"));
}

TEST_F(vxOSFile, TreeDeleteRemovesLinksNotTheirTargets)
{
    fs::create_directories(at("outside/keep"));
    writeText("outside/file", "x");
    fs::create_directory(at("d"));
    fs::create_directory_symlink(at("outside"), at("d/dirlink"));
    fs::create_symlink(at("outside/file"), at("d/filelink"));
    fs::create_directory_symlink(at("outside"), at("toplink"));

    EXPECT_EQ(File(path("d")).deleteSelf(0).code(), 0);
    // With a trailing slash the system would resolve the link to its directory. The delete has to
    // take away the link and leave the outside tree alone.
    EXPECT_EQ(File(path("toplink/")).deleteSelf(0).code(), 0);
    EXPECT_FALSE(exists("d"));
    EXPECT_FALSE(exists("toplink"));
    EXPECT_TRUE(exists("outside/keep"));
    EXPECT_EQ(readText("outside/file"), "x");
}

TEST_F(vxOSFile, CopyReportsAnUnreadableDirectory)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    fs::create_directories(at("src/locked"));
    writeText("src/locked/f", "x");
    // Without read permission the directory can be entered but not listed.
    fs::permissions(at("src/locked"), fs::perms::owner_write | fs::perms::owner_exec);
    File source(path("src"));
    File destination(path("dst"));
    // Taking the failed listing for an empty directory would report success for a copy that lacks
    // a file.
    EXPECT_NE(source.copyTo(destination).code(), 0);
    EXPECT_NE(File(path("src/locked")).deleteSelf(0).code(), 0);
}

TEST_F(vxOSFile, QueryDescribesTheEntry)
{
    writeText("f", "12345");
    FileStatus status;
    ASSERT_EQ(File::query(path("f"), status).code(), 0);
    EXPECT_TRUE(status.exists && status.isFile && status.isReadable && status.isWritable);
    EXPECT_FALSE(status.isDirectory || status.isRemote);
    EXPECT_EQ(status.size, 5);
    EXPECT_GT(status.lastModification, 0);

    // Whether the owner has a name depends on the machine's accounts, so both outcomes are
    // accepted: a name with code 0, or "Unknown" with code -1.
    vxUtil::Error withNames = File(path("f")).query(status, true);
    if (withNames.code() == 0) {
        EXPECT_FALSE(status.owner.isEmpty());
    } else {
        EXPECT_EQ(withNames.code(), -1);
        EXPECT_EQ(status.owner, "Unknown");
    }
}

TEST_F(vxOSFile, OnlyFilesAndDirectoriesExist)
{
    writeText("f", "");
    fs::create_directory(at("d"));
    EXPECT_TRUE(vxOS::doesFileExist(vxOS::Filename(path("f"))));
    EXPECT_TRUE(vxOS::doesFileExist(vxOS::Filename(path("d"))));
    EXPECT_FALSE(vxOS::doesFileExist(vxOS::Filename(path("missing"))));
    // The device is there, but it is neither a regular file nor a directory.
    EXPECT_FALSE(vxOS::doesFileExist(vxOS::Filename(IString(L"/dev/null"))));
}

TEST_F(vxOSFile, FileDeleteReportsTheSystemsReason)
{
    writeText("f", "");
    EXPECT_EQ(vxOS::fileDelete(vxOS::Filename(path("f"))).code(), 0);
    EXPECT_FALSE(exists("f"));
    vxUtil::Error missing = vxOS::fileDelete(vxOS::Filename(path("f")));
    // This function answers 1 with the system's own text, where File reports a missing file as 18.
    EXPECT_EQ(missing.code(), 1);
    EXPECT_STREQ(missing.message(), std::strerror(ENOENT));
}

// Claims the paths of one made-up scheme; lives as long as the process, as
// registered factories must.
class SchemeFactory : public vxOS::FileTransportFactory {
public:
    vxOS::FileTransport* create(const IString& path) override
    {
        // The scheme must stand at the very start. A null answer leaves the path to another
        // factory.
        if (path.find(IString(L"scratch-scheme:")) != 0)
            return nullptr;
        ++created;
        // The scheme with its colon is 15 characters long, so "scratch-scheme:/x" becomes "/x".
        return new LocalFileTransport(path.substr(15));
    }
    int created = 0;
};

TEST(vxOSFileFactory, RegisteredFactoriesComeBeforeTheLocalOne)
{
    static SchemeFactory factory;
    vxOS::FileFactory* files = vxOS::FileFactory::getFileFactory();
    // Callers share one factory object, so a registration made through one pointer holds for all
    // of them.
    ASSERT_EQ(files, vxOS::FileFactory::getFileFactory());
    files->registerTransport(&factory);

    std::unique_ptr<File> claimed(files->getFile(IString(L"scratch-scheme:/x")));
    ASSERT_TRUE(claimed);
    EXPECT_EQ(factory.created, 1);
    EXPECT_EQ(claimed->transport().getFullName(), IString(L"/x"));

    std::unique_ptr<vxOS::FileTransport> local(files->getFileTransport(IString(L"/y")));
    ASSERT_TRUE(local);
    // The count is still 1, so the scheme factory made nothing for "/y" and the local one served
    // it.
    EXPECT_EQ(factory.created, 1);
    EXPECT_EQ(local->transportId(), IString(L"LocalFileTransport"));
}

}  // namespace
