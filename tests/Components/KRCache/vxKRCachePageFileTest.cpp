/*
 * Checks how a PageFile divides its file into ranges, moves bytes in and out of them, and cleans
 * up on disk. Ranges cover the file without gaps, each used or free, and layout copies them for
 * comparison as a whole. Bytes go through one stream at a time: openStream on an entry, for
 * reading if the flag is true, then closeStream, whose code tells whether the transfer harmed the
 * file. The last tests look at the private folder around the file and at folders left by ended
 * processes.
 */
#include "Components/KRCache/vxKRCachePageFile.h"

#include "Components/Base/OS/vxOSTemp.h"

#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using vxKRCache::PageFile;
using vxKRCache::PageFileEntry;

// A plain copy of a range, with the comparison and printing that gtest needs to check whole
// vectors and show a mismatch.
struct R {
    unsigned long offset;
    unsigned long size;
    bool inUse;
};

std::vector<R> layout(const PageFile& file)
{
    std::vector<R> result;
    for (const PageFile::Range& r : file.ranges())
        result.push_back(R{r.offset, r.size, r.inUse});
    return result;
}

bool operator==(const R& a, const R& b)
{
    return a.offset == b.offset && a.size == b.size && a.inUse == b.inUse;
}

std::ostream& operator<<(std::ostream& out, const R& r)
{
    return out << "{" << r.offset << ", " << r.size << (r.inUse ? ", used}" : ", free}");
}

const char* pathOf(const PageFile& file)
{
    return file.path().asMultibyte(vxString::Locale);
}

bool exists(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0;
}

class PageFileTest : public ::testing::Test {
protected:
    PageFile file{vxOS::getTempDirectory().fullname()};
};

TEST_F(PageFileTest, FirstAllocationSplitsOneMebibyte)
{
    PageFileEntry* entry = file.allocateEntry(1000);
    EXPECT_EQ(entry->offset, 0u);
    EXPECT_EQ(entry->size, 1000u);
    // The file starts with 1048576 bytes, so 1048576 - 1000 = 1047576 are left free.
    EXPECT_EQ(layout(file), (std::vector<R>{{0, 1000, true}, {1000, 1047576, false}}));
}

TEST_F(PageFileTest, LargeRequestGrowsByExactlyItsSizeMergedWithFreeTail)
{
    file.allocateEntry(1000);
    // The free tail of 1047576 bytes is too small, so the file grows by 2097152 to 3145728. The
    // entry still starts at 1000, in the old tail, and ends at 2098152, which leaves 1047576 free
    // again.
    PageFileEntry* big = file.allocateEntry(2097152);
    EXPECT_EQ(big->offset, 1000u);
    EXPECT_EQ(layout(file), (std::vector<R>{{0, 1000, true}, {1000, 2097152, true}, {2098152, 1047576, false}}));

    // With no free tail the new room starts right after the last entry.
    file.allocateEntry(1047576);
    PageFileEntry* more = file.allocateEntry(3000000);
    EXPECT_EQ(more->offset, 3145728u);
    EXPECT_EQ(layout(file).back(), (R{3145728, 3000000, true}));
}

TEST_F(PageFileTest, FreedNeighboursMergeIntoOneRange)
{
    PageFileEntry* a = file.allocateEntry(100);
    PageFileEntry* b = file.allocateEntry(200);
    PageFileEntry* c = file.allocateEntry(300);
    // The freed b lies between two used entries and cannot merge, so it counts beside the tail.
    // Freeing a then joins 0 to 300, and freeing c closes the gap to the tail at 600.
    file.freeEntry(b);
    EXPECT_EQ(file.numFreeEntries(), 2);
    file.freeEntry(a);
    EXPECT_EQ(layout(file), (std::vector<R>{{0, 300, false}, {300, 300, true}, {600, 1047976, false}}));
    file.freeEntry(c);
    EXPECT_EQ(layout(file), (std::vector<R>{{0, 1048576, false}}));
    EXPECT_EQ(file.numFreeEntries(), 1);
}

TEST_F(PageFileTest, AllocationTakesTheSmallestFreeRangeThatFits)
{
    PageFileEntry* large = file.allocateEntry(300);
    // The 10-byte entries stay in use and keep the two freed ranges from merging with each other
    // or with the tail.
    file.allocateEntry(10);
    PageFileEntry* small = file.allocateEntry(100);
    file.allocateEntry(10);
    file.freeEntry(large);
    file.freeEntry(small);

    // The range of 100 at 310 is a closer fit than the 300 at 0. It leaves 20 bytes, too few for
    // the next request, which therefore goes to offset 0.
    EXPECT_EQ(file.allocateEntry(80)->offset, 310u);
    EXPECT_EQ(file.allocateEntry(100)->offset, 0u);
}

TEST_F(PageFileTest, BytesComeBackAsWritten)
{
    ASSERT_TRUE(file.isOpen());
    PageFileEntry* first = file.allocateEntry(8);
    PageFileEntry* second = file.allocateEntry(4);

    vxOS::IOStream& out = file.openStream(first, false);
    unsigned long put = 0;
    EXPECT_EQ(out.write("abcdefgh", 8, &put).code(), 0);
    EXPECT_EQ(put, 8u);
    EXPECT_EQ(file.closeStream().code(), 0);
    // The second entry is written before the first is read back, so an overlap between them would
    // show.
    file.openStream(second, false).write("wxyz", 4, nullptr);
    EXPECT_EQ(file.closeStream().code(), 0);

    char back[8] = {};
    unsigned long got = 0;
    EXPECT_EQ(file.openStream(first, true).read(back, 8, &got).code(), 0);
    EXPECT_EQ(file.closeStream().code(), 0);
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(std::string(back, 8), "abcdefgh");
}

TEST_F(PageFileTest, WritingPastTheEntryFailsAndSparesTheNeighbour)
{
    PageFileEntry* first = file.allocateEntry(4);
    PageFileEntry* second = file.allocateEntry(4);
    // The neighbour is written first, so that bytes spilling over from the entry before it would
    // change it.
    file.openStream(second, false).write("wxyz", 4, nullptr);
    ASSERT_EQ(file.closeStream().code(), 0);

    unsigned long put = 0;
    // The 4 bytes that fit are written and counted, the rest is refused. The error is also
    // remembered until closeStream, so a caller that checks only there still learns of it.
    EXPECT_NE(file.openStream(first, false).write("abcdefgh", 8, &put).code(), 0);
    EXPECT_EQ(put, 4u);
    EXPECT_NE(file.closeStream().code(), 0);

    char back[4] = {};
    file.openStream(second, true).read(back, 4, nullptr);
    EXPECT_EQ(file.closeStream().code(), 0);
    EXPECT_EQ(std::string(back, 4), "wxyz");
}

TEST_F(PageFileTest, ReadingPastTheWrittenBytesStopsThereWithoutFailingTheFile)
{
    PageFileEntry* entry = file.allocateEntry(16);
    file.openStream(entry, false).write("abc", 3, nullptr);
    ASSERT_EQ(file.closeStream().code(), 0);

    char back[16] = {};
    unsigned long got = 0;
    // The read ends at the 3 bytes written, not at the 16 reserved. Unlike an overlong write this
    // fails only the read itself, and closeStream still reports success.
    EXPECT_NE(file.openStream(entry, true).read(back, 16, &got).code(), 0);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(file.closeStream().code(), 0);
}

TEST(PageFileLifetime, FileIsPrivateAndGoesWithThePageFile)
{
    const vxString::IString directory = vxOS::getTempDirectory().fullname();
    std::string path;
    std::string folder;
    {
        PageFile one(directory);
        PageFile two(directory);
        ASSERT_TRUE(one.isOpen());
        // Copied, because the path is needed after the page file has gone.
        path = pathOf(one);
        // Two page files in one directory get a folder each, so they do not share a file even
        // within one process.
        EXPECT_NE(path, pathOf(two));
        EXPECT_EQ(path.substr(path.rfind('/') + 1), "vxKRCachePageFile.dat");
        folder = path.substr(0, path.rfind('/'));
        const std::string owner = "/vxKRCache." + std::to_string(getpid()) + ".";
        EXPECT_NE(folder.find(owner), std::string::npos) << folder;

        struct stat info;
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        // Only the owner may enter the folder, as it holds cache contents.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(exists(path.c_str()));
    }
    EXPECT_FALSE(exists(path.c_str()));
    EXPECT_FALSE(exists(folder.c_str()));
}

// Page-file folders as a run that ended without destroying its page file
// leaves them.
class PageFileFolders : public vxTest::ScratchDirectory {
protected:
    // The id of a process that has ended.
    static pid_t endedProcess()
    {
        const pid_t child = fork();
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // inherited from the test program.
        if (child == 0)
            _exit(0);
        // Until the parent has waited for it, an ended child keeps its process id; afterwards the
        // id belongs to no process.
        waitpid(child, nullptr, 0);
        return child;
    }

    void makeFolder(const std::string& name, std::vector<std::string> files = {"vxKRCachePageFile.dat"}) const
    {
        std::filesystem::create_directory(at(name));
        for (const std::string& file : files)
            writeText(name + "/" + file, "paged");
    }
};

TEST_F(PageFileFolders, ThoseOfEndedRunsGoWhenAPageFileIsMade)
{
    const std::string ended = "vxKRCache." + std::to_string(endedProcess());
    makeFolder(ended + ".aaaaaa");
    makeFolder(ended + ".bbbbbb", {});

    // Kept: a live owner (of any user), a file besides the page file, names
    // of another form, what is no folder.
    const std::vector<std::string> kept = {
        "vxKRCache." + std::to_string(getppid()) + ".cccccc",
        ended + ".dddddd",
        "vxKRCache.eeeeee",
        ended + ".ffffffff",
        ended + ".link01",
        ended + ".file01",
    };
    // The parent of the test process is still running, so this folder has a live owner.
    makeFolder(kept[0]);
    makeFolder(kept[1], {"vxKRCachePageFile.dat", "notes.txt"});
    makeFolder(kept[2]);
    makeFolder(kept[3]);
    // The link below points here. If the cleanup followed links, it would delete the page file in
    // this folder.
    makeFolder("elsewhere");
    // The relative target is resolved from the folder that holds the link, so it finds the one
    // made above.
    std::filesystem::create_directory_symlink("elsewhere", at(kept[4]));
    writeText(kept[5], "");

    // Making a page file in the scratch folder is what sets off the cleanup there.
    PageFile file(path(""));
    ASSERT_TRUE(file.isOpen());
    EXPECT_FALSE(exists(ended + ".aaaaaa"));
    EXPECT_FALSE(exists(ended + ".bbbbbb"));
    for (const std::string& name : kept)
        EXPECT_TRUE(exists(name)) << name;
    EXPECT_TRUE(exists(kept[0] + "/vxKRCachePageFile.dat"));
    EXPECT_TRUE(exists(kept[1] + "/notes.txt"));
    EXPECT_TRUE(exists("elsewhere/vxKRCachePageFile.dat"));
}

TEST(PageFileLifetime, MissingDirectoryLeavesItClosed)
{
    PageFile file(vxString::IString(L"/nonexistent/plasmor-test"));
    // The directory is not created on demand; the page file stays closed with an empty path, and
    // the caller has to ask isOpen.
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.path().length(), 0u);
}

}  // namespace
