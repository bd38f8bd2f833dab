/*
 * Tests saving a file by writing the new content to a temporary and putting it in place of the old
 * file at commit. A save runs open, write and commit in that order; dropping the object before the
 * commit must leave the folder as it was. The tests run once preferring an unnamed temporary and
 * once with a named one, since both ways must end in the same files. Results are judged by listing
 * the scratch folder, reading files back and comparing modes and error codes. A derived fixture
 * adds temporaries left behind by a process that ended in the middle of a save.
 */
#include "Components/Base/OS/vxOSFileReplacement.h"

#include "Components/Base/vxBaseTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vxOSFileReplacementTest {
namespace {

namespace fs = std::filesystem;
using Temporary = vxOS::FileReplacement::Temporary;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A scratch folder under a known umask, so that modes do not depend on the
// caller's; umask 0 would show any mode left wider than asked for.
class FileReplacement : public vxTest::ScratchDirectory, public ::testing::WithParamInterface<Temporary> {
protected:
    // The umask belongs to the whole process, so the old one is kept here and put back in
    // TearDown, whatever a test sets in between.
    void SetUp() override { savedMask = ::umask(0); }
    void TearDown() override { ::umask(savedMask); }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every entry but the given ones: the temporary files.
    std::vector<std::string> entriesBut(std::vector<std::string> known) const
    {
        std::vector<std::string> names;
        for (const std::string& name : entries())
            if (std::find(known.begin(), known.end(), name) == known.end())
                names.push_back(name);
        return names;
    }

    bool supportsUnnamedFiles() const
    {
        // Support for O_TMPFILE depends on the file system, so the scratch folder itself is
        // probed. The probe file has no name and is gone after the close.
        const int descriptor = ::open(root.c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        return true;
    }

    mode_t modeOf(const std::string& name) const
    {
        struct stat info;
        // lstat reports a link as a link, where stat would answer for its target.
        EXPECT_EQ(::lstat(at(name).c_str(), &info), 0) << name;
        return info.st_mode;
    }

    // Runs one whole save and returns the first error. After a failed open or write the commit is
    // skipped, and the destructor ends the attempt.
    vxUtil::Error save(const std::string& name, const std::string& text) const
    {
        vxOS::FileReplacement file(path(name), GetParam());
        vxUtil::Error error = file.open();
        if (error.code() == 0)
            error = file.write(text.data(), text.size(), nullptr);
        return error.code() == 0 ? file.commit() : error;
    }

    mode_t savedMask = 0;
};

TEST_P(FileReplacement, TheFileChangesOnlyAtCommitAndTheTemporaryIsPrivate)
{
    writeText("figure", "old");
    ::chmod(at("figure").c_str(), 0640);
    vxOS::FileReplacement file(path("figure"), GetParam());
    ASSERT_EQ(file.open().code(), 0);
    ASSERT_EQ(file.write("new", 3, nullptr).code(), 0);
    EXPECT_EQ(readText("figure"), "old");

    const std::vector<std::string> temporary = entriesBut({"figure"});
    // An unnamed temporary must not show in the folder. A named one shows as a single entry with
    // mode 0600, although the umask is 0 and the target has 0640.
    if (file.isUnnamed()) {
        EXPECT_THAT(temporary, ElementsAre());
    } else {
        ASSERT_EQ(temporary.size(), 1u);
        EXPECT_EQ(modeOf(temporary[0]) & 07777, 0600u);
    }
    // Preferring is no demand: where the folder cannot hold unnamed files, the save falls back to
    // a named one.
    EXPECT_EQ(file.isUnnamed(), GetParam() == Temporary::PreferUnnamed && supportsUnnamedFiles());

    ASSERT_EQ(file.commit().code(), 0);
    EXPECT_EQ(readText("figure"), "new");
    // The replaced file's mode is carried over, not the temporary's 0600.
    EXPECT_EQ(modeOf("figure") & 07777, 0640u);
    EXPECT_THAT(entries(), ElementsAre("figure"));
    // The commit ends the session, so a later write is refused.
    EXPECT_EQ(file.write("x", 1, nullptr).code(), 8);
}

TEST_P(FileReplacement, ANewFileGetsTheUmasksModeAndNoSetIdBitsAreCarriedOver)
{
    ASSERT_EQ(save("new", "n").code(), 0);
    // With no old file to take a mode from, the result is 0666 less the umask: 0666 under 0, and
    // 0640 under 027.
    EXPECT_EQ(modeOf("new") & 07777, 0666u);
    ::umask(027);
    ASSERT_EQ(save("masked", "m").code(), 0);
    EXPECT_EQ(modeOf("masked") & 07777, 0640u);

    writeText("program", "old");
    ASSERT_EQ(::chmod(at("program").c_str(), 06755), 0);
    ASSERT_EQ(save("program", "new").code(), 0);
    // The umask is still 027, which would have cut 0755 to 0750. So an existing file's mode is
    // kept apart from the umask, and 06755 loses just its set-ID bits.
    EXPECT_EQ(modeOf("program") & 07777, 0755u);
}

TEST_P(FileReplacement, ADiscardedReplacementLeavesNothing)
{
    writeText("figure", "old");
    {
        // The inner scope ends without a commit, so the destructor has run before the checks
        // below.
        vxOS::FileReplacement file(path("figure"), GetParam());
        ASSERT_EQ(file.open().code(), 0);
        file.write("new", 3, nullptr);
    }
    EXPECT_EQ(readText("figure"), "old");
    EXPECT_THAT(entries(), ElementsAre("figure"));
}

TEST_P(FileReplacement, LongNamesSaveWithAShortFixedTemporaryName)
{
    std::vector<std::string> saved;
    for (size_t length : {240, 255}) {  // 255: the longest name a folder holds
        const std::string name(length, 'n');
        vxOS::FileReplacement file(path(name), GetParam());
        ASSERT_EQ(file.open().code(), 0) << length;
        // A temporary name made by adding to a 255-byte name would be too long for the folder, so
        // its length must not depend on the target's. With an unnamed temporary this loop has
        // nothing to check.
        for (const std::string& temporary : entriesBut(saved))
            EXPECT_EQ(temporary.size(), 30u) << temporary;
        ASSERT_EQ(file.commit().code(), 0) << length;
        saved.push_back(name);
    }
    // Both names are runs of 'n', so the shorter sorts first, which is also the order of saving.
    EXPECT_EQ(entries(), saved);
}

TEST_P(FileReplacement, LinksAreSavedThroughEvenWhenDangling)
{
    fs::create_directory(at("d"));
    // Relative link texts count from the folder of the link. Here chain leads to dangling and on
    // to d/target, which the save has to create while both links stay.
    fs::create_symlink("d/target", at("dangling"));
    fs::create_symlink("dangling", at("chain"));
    ASSERT_EQ(save("chain", "new").code(), 0);
    EXPECT_TRUE(fs::is_symlink(at("chain")));
    EXPECT_TRUE(fs::is_symlink(at("dangling")));
    EXPECT_EQ(readText("d/target"), "new");
    EXPECT_THAT(entries(), ElementsAre("chain", "d", "dangling"));

    fs::create_symlink(at("d/absolute"), at("d/link"));
    ASSERT_EQ(save("d/link", "abs").code(), 0);
    EXPECT_EQ(readText("d/absolute"), "abs");
}

TEST_P(FileReplacement, LoopsAndWhatIsNoRegularFileAreRefusedUntouched)
{
    // a and b point at each other and self at itself, so following them never ends and the save
    // has to give up. toFifo shows that the type check applies to what a link leads to.
    fs::create_symlink("b", at("a"));
    fs::create_symlink("a", at("b"));
    fs::create_symlink("self", at("self"));
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    fs::create_directory(at("dir"));
    fs::create_symlink("fifo", at("toFifo"));

    struct Case {
        const char* name;
        int code;
        const char* reason;
    };
    for (const Case& c : {Case{"a", 4, "loop"}, Case{"self", 4, "loop"}, Case{"fifo", 11, "not a regular file"},
                          Case{"toFifo", 11, "not a regular file"}, Case{"dir", 11, "not a regular file"}}) {
        // A blocking open of the FIFO for writing would wait for a reader that never comes, so its
        // type must be found out first.
        const vxUtil::Error error = save(c.name, "new");
        EXPECT_EQ(error.code(), c.code) << c.name;
        EXPECT_THAT(error.message(), HasSubstr(c.reason)) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(at("a")) && fs::is_symlink(at("b")) && fs::is_symlink(at("self")));
    EXPECT_TRUE(S_ISFIFO(modeOf("fifo")));
    EXPECT_TRUE(fs::is_directory(at("dir")));
    EXPECT_THAT(entries(), ElementsAre("a", "b", "dir", "fifo", "self", "toFifo"));
}

TEST_P(FileReplacement, AFileTheUserMayNotWriteIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anything";
    writeText("locked", "keep");
    ::chmod(at("locked").c_str(), 0400);
    // Putting a new file in place of an old one takes write permission on the folder, not on the
    // file. The refusal therefore needs a check of the file itself.
    EXPECT_EQ(save("locked", "new").code(), 7);
    EXPECT_EQ(readText("locked"), "keep");
    EXPECT_THAT(entries(), ElementsAre("locked"));
}

TEST_P(FileReplacement, WritesOfEverySizeReachTheFileInOrder)
{
    // Pieces below a block, one a block long, one longer, and short ones again.
    const unsigned long block = vxOS::FileReplacement::kBlock;
    std::string expected;
    vxOS::FileReplacement file(path("figure"), GetParam());
    ASSERT_EQ(file.open().code(), 0);
    for (unsigned long size : {1000ul, 4096ul, block, 3 * block + 7, 5ul, block - 1, 2ul}) {
        // The fill letter follows from the length so far, so that misplaced pieces show: 'a' at
        // first, then 1000 % 26 = 12 gives 'm'.
        const std::string piece(size, char('a' + expected.size() % 26));
        unsigned long put = 0;
        ASSERT_EQ(file.write(piece.data(), size, &put).code(), 0);
        // The count covers bytes accepted, including those still held back for a later block.
        EXPECT_EQ(put, size);
        expected += piece;
    }
    ASSERT_EQ(file.commit().code(), 0);
    EXPECT_EQ(readText("figure"), expected);
}

TEST_P(FileReplacement, AWriteTheSystemRefusesFailsTheSaveAndKeepsTheOldFile)
{
    // Files may grow to 4 KiB only; the system then refuses the rest.
    struct FileSizeLimit {
        FileSizeLimit()
        {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            // The hard limit stays as it was, since an ordinary process could not raise it again
            // in the destructor.
            const struct rlimit limit = {4096, saved.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it
            // lets the write fail with an error instead.
            signal = std::signal(SIGXFSZ, SIG_IGN);
        }
        ~FileSizeLimit()
        {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, signal);
        }
        struct rlimit saved;
        void (*signal)(int);
    };
    struct Case {
        const char* what;
        std::vector<unsigned long> writes;
        bool lastWriteFails;  // else the commit finds out
    } cases[] = {
        {"bytes held until the commit", {3000, 3000, 3000}, false},
        {"a block passed on at once", {vxOS::FileReplacement::kBlock + 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("figure", "old");
        vxOS::FileReplacement file(path("figure"), GetParam());
        ASSERT_EQ(file.open().code(), 0);
        {
            // The limit spans the writes and the commit, and is lifted before the files are
            // checked and the next case writes its own.
            const FileSizeLimit limit;
            vxUtil::Error written;
            for (unsigned long size : c.writes) {
                const std::string piece(size, 'n');
                // Each write overwrites the result, so the last one is what gets compared.
                written = file.write(piece.data(), size, nullptr);
            }
            EXPECT_EQ(written.code() != 0, c.lastWriteFails);
            // After a failed write the commit must fail too, or a cut-off file would replace the
            // old one.
            const vxUtil::Error committed = file.commit();
            EXPECT_EQ(committed.code(), 4);
            EXPECT_THAT(committed.message(), HasSubstr("Cannot write"));
        }
        EXPECT_EQ(readText("figure"), "old");
        // The file object is still alive here, so the failed commit itself has to remove the
        // temporary; the destructor comes too late for this check.
        EXPECT_THAT(entries(), ElementsAre("figure"));
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, FileReplacement, ::testing::Values(Temporary::PreferUnnamed, Temporary::Named),
                         [](const auto& info) {
                             return std::string(info.param == Temporary::Named ? "Named" : "PreferUnnamed");
                         });

// The named temporary file of a save whose process died, as after a kill.
class StaleTemporaries : public FileReplacement {
protected:
    void leaveTemporaryOf(const std::string& name) const
    {
        // The child leaves through _exit, which runs no destructors, so its temporary stays in the
        // folder. Its exit status tells the parent whether the file was made.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            vxOS::FileReplacement file(path(name), Temporary::Named);
            const bool made = file.open().code() == 0 && file.write("partial", 7, nullptr).code() == 0;
            ::_exit(made ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A failed ASSERT ends this helper but not its caller; the caller's count of leftovers
        // then stops the test.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

TEST_P(StaleTemporaries, AreRemovedByTheNextSaveOfTheSameFileOnly)
{
    writeText("figure", "old");
    leaveTemporaryOf("figure");
    leaveTemporaryOf("other");
    const std::vector<std::string> stale = entriesBut({"figure"});
    ASSERT_EQ(stale.size(), 2u);

    // A save in progress holds its temporary file: it stays.
    vxOS::FileReplacement live(path("figure"), Temporary::Named);
    // Opening removes the leftover of figure and adds a new temporary, so the count stays at 2.
    ASSERT_EQ(live.open().code(), 0);
    const std::vector<std::string> withLive = entriesBut({"figure"});
    ASSERT_EQ(withLive.size(), 2u);  // the other file's, and the live one

    // A second save of the same file runs while live is open. It must tell a temporary in use from
    // a leftover and finish without touching it.
    ASSERT_EQ(save("figure", "new").code(), 0);
    EXPECT_EQ(entriesBut({"figure"}), withLive);
    ASSERT_EQ(live.commit().code(), 0);
    EXPECT_EQ(entriesBut({"figure"}).size(), 1u);  // the other file's, until it is saved
    ASSERT_EQ(save("other", "new").code(), 0);
    EXPECT_THAT(entries(), ElementsAre("figure", "other"));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, StaleTemporaries, ::testing::Values(Temporary::PreferUnnamed, Temporary::Named),
                         [](const auto& info) {
                             return std::string(info.param == Temporary::Named ? "Named" : "PreferUnnamed");
                         });

}  // namespace
}  // namespace vxOSFileReplacementTest
