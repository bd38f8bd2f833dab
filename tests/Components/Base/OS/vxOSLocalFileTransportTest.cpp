/*
 * Tests the local file transport, the layer that carries out file operations for one path and
 * reports them as error codes. Here the codes matter in detail: end of file, a failed read, a
 * missing entry and a directory with entries must stay distinct, since callers decide by them.
 * Most tests work in a scratch directory and check the disk after the call. The last groups cover
 * temporary names, files and directories, where a successful call changes the path that the
 * transport holds.
 */
#include "Components/Base/OS/vxOSLocalFileTransport.h"

#include "Components/Base/OS/vxOSFileStatus.h"

#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vxOSLocalFileTransportTest {
namespace {

namespace fs = std::filesystem;
using vxOS::FileStatus;
using vxOS::LocalFileTransport;
using vxString::IString;
using vxTest::utf8;

class vxOSLocalFileTransport : public vxTest::ScratchDirectory {};

TEST(vxOSLocalFileTransportFactory, FileSchemeIsRemoved)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"file:///tmp/x", L"/tmp/x"},    {L"file:a", L"/a"}, {L"x:y", L"x:y"}, {L"files:/a", L"files:/a"},
        {L"/plain/path", L"/plain/path"},
    };
    vxOS::LocalFileTransportFactory factory;
    for (const Case& c : cases) {
        std::unique_ptr<vxOS::FileTransport> transport(factory.create(IString(c.text)));
        ASSERT_TRUE(transport);
        EXPECT_EQ(transport->getFullName(), IString(c.path)) << utf8(IString(c.text));
    }
}

TEST_F(vxOSLocalFileTransport, ReadDeliversTheLastBytesWithEndOfFile)
{
    writeText("ten", "0123456789");
    LocalFileTransport file(path("ten"));
    char buffer[4096];
    unsigned long got = 0;
    EXPECT_EQ(file.read(buffer, sizeof buffer, &got).code(), 4);  // not open
    ASSERT_EQ(file.open(6).code(), 0);
    // Code 3 comes together with the 10 bytes read, so a caller must use the count before it acts
    // on the code.
    EXPECT_EQ(file.read(buffer, sizeof buffer, &got).code(), 3);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(std::string(buffer, got), "0123456789");
}

TEST_F(vxOSLocalFileTransport, FailedReadIsAnErrorNotAShortRead)
{
    fs::create_directory(at("d"));
    LocalFileTransport directory(path("d"));
    // Some C libraries open a directory for reading and fail at the first read. That failure must
    // come out as 4 and not as 3, or a directory would look like an empty file.
    if (directory.open(6).code() != 0)
        GTEST_SKIP() << "the C library does not open directories";
    char buffer[16];
    // The count starts at 1 to show that a failed read sets it to 0.
    unsigned long got = 1;
    EXPECT_EQ(directory.read(buffer, sizeof buffer, &got).code(), 4);
    EXPECT_EQ(got, 0u);
}

TEST_F(vxOSLocalFileTransport, ModesAndOpenErrors)
{
    EXPECT_EQ(LocalFileTransport(path("missing")).open(4).code(), 18);
    // A mode that creates files still does not create the folders above them.
    EXPECT_EQ(LocalFileTransport(path("no/such/dir/f")).open(0x28).code(), 18);

    LocalFileTransport file(path("f"));
    ASSERT_EQ(file.open(9).code(), 0);  // write, text
    file.write("ab", 2, nullptr);
    // File refuses a second open with code 9; the transport accepts it. The "ab" written before
    // must be flushed by the close within.
    ASSERT_EQ(file.open(0x10).code(), 0);  // reopening closes first; append
    file.write("cd", 2, nullptr);
    ASSERT_EQ(file.close().code(), 0);
    EXPECT_EQ(readText("f"), "abcd");
    EXPECT_EQ(file.close().code(), 0);  // nothing open: nothing to report

    ASSERT_EQ(file.open(12).code(), 0);  // "rwb" opens for reading only
    EXPECT_EQ(file.write("x", 1, nullptr).code(), 4);
}

TEST_F(vxOSLocalFileTransport, QueryAndDirectoryState)
{
    FileStatus status;
    // A missing entry is an answer and not a failure: the code is 0 and exists is false.
    EXPECT_EQ(LocalFileTransport(path("missing")).query(status).code(), 0);
    EXPECT_FALSE(status.exists);

    LocalFileTransport directory(path("d"));
    // A negative answer is not kept, so the same object sees the directory once it is made.
    EXPECT_FALSE(directory.isDirectory());
    EXPECT_EQ(directory.makeDirectory().code(), 0);
    EXPECT_EQ(directory.makeDirectory().code(), 2);
    EXPECT_EQ(directory.query(status).code(), 0);
    EXPECT_TRUE(status.exists && status.isDirectory);
    EXPECT_FALSE(status.isFile);

    EXPECT_TRUE(directory.isDirectory());
    fs::remove(at("d"));
    EXPECT_TRUE(directory.isDirectory());  // once known, kept

    writeText("f", "x");
    status.reset();
    // f is a regular file, so the system cannot look below it. That is an error, unlike a name
    // that is merely absent.
    EXPECT_NE(LocalFileTransport(path("f/below")).query(status).code(), 0);
}

TEST_F(vxOSLocalFileTransport, NamesOfThePath)
{
    LocalFileTransport file(IString(L"/a/b/name.txt"));
    // The title keeps its final slash, so title and base together give the path again. Without a
    // separator both are empty, even the base, so a caller must handle bare names itself.
    EXPECT_EQ(file.getNameTitle(), IString(L"/a/b/"));
    EXPECT_EQ(file.getNameBase(), IString(L"name.txt"));
    LocalFileTransport bare(IString(L"name"));
    EXPECT_TRUE(bare.getNameTitle().isEmpty());
    EXPECT_TRUE(bare.getNameBase().isEmpty());
    EXPECT_EQ(bare.getSeparator(), L'/');
}

TEST_F(vxOSLocalFileTransport, MakeDirectoryAllCreatesEveryParent)
{
    // The repeated "a/b/c" shows that existing directories are no error; the other two have a
    // trailing and a doubled slash, which must not count as empty names.
    for (const char* spelling : {"a/b/c", "a/b/c", "x/y/", "p//q"}) {
        EXPECT_EQ(LocalFileTransport(path(spelling)).makeDirectoryAll().code(), 0) << spelling;
        EXPECT_TRUE(fs::is_directory(at(spelling))) << spelling;
    }
    writeText("file", "");
    EXPECT_NE(LocalFileTransport(path("file/sub")).makeDirectoryAll().code(), 0);
}

TEST_F(vxOSLocalFileTransport, ReadDirListsEveryEntry)
{
    writeText("one", "");
    writeText("two", "");
    vx::vector<IString> names;
    LocalFileTransport directory(IString((root + "/").c_str(), vxString::UTF8));
    // The flag selects bare names with false and names with the directory in front with true.
    ASSERT_EQ(LocalFileTransport(path("")).readDir(names, false).code(), 0);
    std::vector<std::string> listed;
    for (const IString& name : names)
        listed.push_back(utf8(name));
    std::sort(listed.begin(), listed.end());
    // The entries "." and ".." are listed too, so code that walks a tree must skip them.
    EXPECT_EQ(listed, (std::vector<std::string>{".", "..", "one", "two"}));

    ASSERT_EQ(LocalFileTransport(IString(root.c_str(), vxString::UTF8)).readDir(names, true).code(), 0);
    // Four names and not eight: each call replaces the list's earlier content.
    ASSERT_EQ(names.size(), 4);
    for (const IString& name : names)
        EXPECT_EQ(utf8(name).rfind(root + "/", 0), 0u) << utf8(name);

    EXPECT_EQ(LocalFileTransport(path("missing")).readDir(names, false).code(), 18);
    EXPECT_EQ(LocalFileTransport(path("one")).readDir(names, false).code(), 10);
    // The list held four names before these calls, so a failed one empties it rather than leaving
    // old names.
    EXPECT_EQ(names.size(), 0);
}

TEST_F(vxOSLocalFileTransport, MoveRenamesOrRefuses)
{
    LocalFileTransport missing(path("missing"));
    LocalFileTransport target(path("target"));
    EXPECT_EQ(missing.moveTo(target).code(), 18);

    writeText("f", "data");
    LocalFileTransport file(path("f"));
    EXPECT_EQ(file.moveTo(target).code(), 0);
    EXPECT_FALSE(exists("f"));
    EXPECT_EQ(readText("target"), "data");

    fs::create_directories(at("d/sub"));
    LocalFileTransport directory(path("d"));
    LocalFileTransport inside(path("d/sub/moved"));
    // A directory cannot move below itself. The refusal must leave the source whole and make
    // nothing at the target.
    EXPECT_EQ(directory.moveTo(inside).code(), 7);
    EXPECT_TRUE(exists("d/sub"));
    EXPECT_FALSE(exists("d/sub/moved"));
}

TEST_F(vxOSLocalFileTransport, DeleteOfDirectoryWithEntryRemovesNothing)
{
    fs::create_directory(at("d"));
    writeText("d/f", "");
    EXPECT_EQ(LocalFileTransport(path("d")).deleteSelf().code(), 13);
    EXPECT_TRUE(exists("d/f"));
    EXPECT_EQ(LocalFileTransport(path("d/f")).deleteSelf().code(), 0);
    EXPECT_EQ(LocalFileTransport(path("d")).deleteSelf().code(), 0);
    // Deleting what is already gone answers 4, while open and moveTo report a missing file as 18.
    EXPECT_EQ(LocalFileTransport(path("d")).deleteSelf().code(), 4);
}

TEST(vxOSLocalFileTransportNames, RandomNamesNeverUseZ)
{
    // 200 names of 10 letters make 2000 draws, enough for a 'z' to show almost surely if the range
    // included it.
    for (int i = 0; i < 200; ++i) {
        const std::string name = utf8(LocalFileTransport::getRandomName(10));
        ASSERT_EQ(name.size(), 10u);
        for (char c : name)
            ASSERT_TRUE(c >= 'a' && c <= 'y') << name;
    }
}

TEST(vxOSLocalFileTransportNames, RandomNamesDoNotFollowTheCLibraryGenerator)
{
    // Names that a seed fixes could be guessed and claimed first.
    std::srand(42);
    const IString first = LocalFileTransport::getRandomName(10);
    // The same seed again would repeat the sequence of rand, and the name with it if it came from
    // there. Equal names by chance are one in 25 to the tenth power.
    std::srand(42);
    EXPECT_NE(LocalFileTransport::getRandomName(10), first);
}

TEST(vxOSLocalFileTransportNames, SeedKeepsTheNameAndSuffix)
{
    // The seed is the base name, then the suffix once more, then six X, the ending that mkstemp
    // and mkdtemp replace: "report.txt", "txt", "XXXXXX". An empty path falls back to a name with
    // the process id.
    EXPECT_EQ(LocalFileTransport::nameSeed(IString(L"dir/report.txt")), IString(L"report.txttxtXXXXXX"));
    const std::string fallback = "QRTMP" + std::to_string(getpid()) + "XXXXXX";
    EXPECT_EQ(utf8(LocalFileTransport::nameSeed(IString())), fallback);
    EXPECT_EQ(LocalFileTransport::temporaryLocation(IString(L"/a/b/c")), IString(L"/a/b"));
}

TEST_F(vxOSLocalFileTransport, TemporaryEntriesAreMadeBesideThePath)
{
    LocalFileTransport file(path("seed.dat"));
    ASSERT_EQ(file.openTemp(0x28).code(), 0);
    // openTemp puts the made file's name into the transport, so the name is read after the call.
    const std::string made = utf8(file.getFullName());
    EXPECT_EQ(made.rfind(at("seed.datdat"), 0), 0u) << made;
    EXPECT_EQ(file.write("t", 1, nullptr).code(), 0);
    EXPECT_EQ(file.close().code(), 0);
    EXPECT_EQ(fs::file_size(made), 1u);

    EXPECT_EQ(LocalFileTransport(path("no/such/x")).openTemp(0x28).code(), 18);
}

TEST_F(vxOSLocalFileTransport, TemporaryDirectoriesArePrivateWhateverTheUmask)
{
    // Umask 0 takes nothing away, so the private mode must come from the creation itself.
    const mode_t saved = umask(0);
    LocalFileTransport first(path("anything"));
    LocalFileTransport second(path("anything"));
    // The combined value is 0 just when both codes are 0. Checking it after the umask is restored
    // keeps a failed assertion from leaving the mask at 0.
    const int made = first.makeTempDirectory().code() | second.makeTempDirectory().code();
    umask(saved);
    ASSERT_EQ(made, 0);
    const std::string dir = utf8(first.getFullName());
    EXPECT_EQ(dir.rfind(root + "/", 0), 0u) << dir;
    // Both started from the same path, so the difference comes from the random part.
    EXPECT_NE(dir, utf8(second.getFullName()));
    EXPECT_EQ(fs::status(dir).type(), fs::file_type::directory);
    EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all);

    LocalFileTransport missing(path("no/such/x"));
    EXPECT_NE(missing.makeTempDirectory().code(), 0);
    // On failure the transport keeps its own path and not a half-made template.
    EXPECT_EQ(utf8(missing.getFullName()), at("no/such/x"));
}

}  // namespace
}  // namespace vxOSLocalFileTransportTest
