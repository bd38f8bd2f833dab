/*
 * Checks akPF::writeFile on real files: a save has to replace the project whole or leave the old
 * bytes as they were, and no temporary file may stay behind. The tests save through a NotesWriter
 * into a scratch folder, then compare the folder's names from entries() and the notes from
 * readTexts(). They also cover permissions, symbolic links, long names and a process that ends in
 * the middle of a save. The umask belongs to the whole process, so the fixture sets it to 0 and
 * restores it afterwards.
 */
#include "akPFTestSupport.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/PacketFile/akPFWriteFile.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace akPFTest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using vxTest::fileBytes;

class akPFWriteFileTest : public ProjectTest {
protected:
    akPFWriteFileTest()
    {
        notes.subscribe(broadcaster, 0);
        EXPECT_TRUE(header.initializeWithMetadata(testImage(2, 2), nullptr, true));
        // Modes as asked for, whatever the caller's umask.
        savedMask = umask(0);
    }
    // Without this, later tests in the same process would go on creating files with a umask of 0.
    ~akPFWriteFileTest() override { umask(savedMask); }

    static vxString::IString text(const fs::path& path) { return vxString::IString(path.c_str(), vxString::UTF8); }
    static vxOS::Filename name(const fs::path& path) { return vxOS::Filename(text(path)); }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no particular order, so the names are sorted to be comparable
        // with ElementsAre.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> readTexts(const fs::path& path)
    {
        NotesReader reader(broadcaster);
        akPF::Header read;
        ioBufferedStreamInput in;
        in.openFile(text(path));
        EXPECT_TRUE(akPF::read(in, read, manager, reader));
        in.close();
        // The texts are copied out because the reader deletes its notes when this function
        // returns.
        std::vector<std::string> texts;
        for (const Note* note : reader.notes)
            texts.push_back(note->text);
        return texts;
    }

    Module notes{registerNotes};
    akTXN::Manager manager;
    akPF::Header header;
    // Must stay declared before `folder`, which is initialised from its root.
    vxTest::ScratchFolder scratch;
    const fs::path folder{scratch.root};
    mode_t savedMask = 0;
};

TEST_F(akPFWriteFileTest, ReplacesTheProjectKeepingItsPermissions)
{
    const fs::path path = folder / "figure.kpf";
    Note one(1, "one"), two(2, "two");
    NotesWriter first({&one});
    ASSERT_EQ(akPF::writeFile(name(path), header, first, false).code(), 0);
    EXPECT_THAT(readTexts(path), ElementsAre("one"));

    // Mode 0640 differs from the 0666 a new file gets under this fixture's umask, so finding it
    // again after the save shows that it was taken over from the old file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    NotesWriter second({&one, &two});
    ASSERT_EQ(akPF::writeFile(name(path), header, second, false).code(), 0);
    EXPECT_THAT(readTexts(path), ElementsAre("one", "two"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));
}

TEST_F(akPFWriteFileTest, AFailedSaveLeavesTheOldProjectAndNoTemporaryFile)
{
    const fs::path path = folder / "figure.kpf";
    Note kept(1, "kept");
    NotesWriter original({&kept});
    ASSERT_EQ(akPF::writeFile(name(path), header, original, false).code(), 0);
    const std::string before = fileBytes(path);

    // Fails midway: one note written, then one of a class no module registered.
    Note fine(2, "fine");
    StrayNote stray(3, "stray");
    NotesWriter failing({&fine, &stray});
    EXPECT_NE(akPF::writeFile(name(path), header, failing, false).code(), 0);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));

    // Throws midway.
    NotesWriter throwing({&fine});
    throwing.onWritten = [](akPF::WriteInterface&) { throw std::runtime_error("out of memory"); };
    // The exception has to pass through writeFile to the caller, and the temporary file must be
    // gone by then.
    EXPECT_THROW(akPF::writeFile(name(path), header, throwing, false), std::runtime_error);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));

    // A header without a preview is never written.
    akPF::Header empty;
    empty.setDefaults();
    // `original` can be used again, as writing does not change its list of notes. It saved well
    // before, so the refusal is due to the header.
    EXPECT_NE(akPF::writeFile(name(path), empty, original, false).code(), 0);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));
}

TEST_F(akPFWriteFileTest, RefusesWhatItMayNotReplace)
{
    Note one(1, "one");
    NotesWriter writer({&one});
    EXPECT_NE(akPF::writeFile(name(folder / "missing" / "figure.kpf"), header, writer, false).code(), 0);

    if (geteuid() != 0) {  // root may write anything
        const fs::path locked = folder / "locked.kpf";
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before it becomes read-only.
        std::ofstream(locked) << "keep me";
        fs::permissions(locked, fs::perms::owner_read);
        // The folder itself is writable, and on POSIX that is enough to rename another file over a
        // read-only one. The refusal therefore has to come from looking at the target's own
        // permissions.
        EXPECT_NE(akPF::writeFile(name(locked), header, writer, false).code(), 0);
        EXPECT_EQ(fileBytes(locked), "keep me");
    }
    // Whether locked.kpf exists depends on the user running the test, so this looks for the suffix
    // instead of comparing the full list.
    EXPECT_THAT(entries(), ::testing::Not(::testing::Contains(::testing::EndsWith(".tmp"))));
}

TEST_F(akPFWriteFileTest, ALinkIsFollowedAndKeptAlsoWhenDangling)
{
    const fs::path target = folder / "figure.kpf";
    const fs::path link = folder / "link.kpf";
    std::ofstream(target) << "old";
    // The link holds the bare name, which is resolved against the folder of the link and not
    // against the working directory.
    fs::create_symlink(target.filename(), link);

    Note one(1, "one");
    NotesWriter writer({&one});
    ASSERT_EQ(akPF::writeFile(name(link), header, writer, false).code(), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_THAT(readTexts(target), ElementsAre("one"));

    // new.kpf does not exist yet: the save must create it where the link points and leave the link
    // in place.
    fs::create_symlink("new.kpf", folder / "dangling.kpf");
    ASSERT_EQ(akPF::writeFile(name(folder / "dangling.kpf"), header, writer, false).code(), 0);
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.kpf"));
    EXPECT_THAT(readTexts(folder / "new.kpf"), ElementsAre("one"));
    EXPECT_THAT(entries(), ElementsAre("dangling.kpf", "figure.kpf", "link.kpf", "new.kpf"));
}

TEST_F(akPFWriteFileTest, LoopsAndWhatIsNoRegularFileAreRefusedUntouched)
{
    fs::create_symlink("b.kpf", folder / "a.kpf");
    fs::create_symlink("a.kpf", folder / "b.kpf");
    // Opening a FIFO for writing normally blocks until someone reads from it, so its type has to
    // be checked before any such open, or the save would hang.
    ASSERT_EQ(mkfifo((folder / "fifo.kpf").c_str(), 0600), 0);

    Note one(1, "one");
    NotesWriter writer({&one});
    const vxUtil::Error loop = akPF::writeFile(name(folder / "a.kpf"), header, writer, false);
    EXPECT_NE(loop.code(), 0);
    EXPECT_THAT(loop.message(), HasSubstr("loop"));
    const vxUtil::Error fifo = akPF::writeFile(name(folder / "fifo.kpf"), header, writer, false);
    EXPECT_NE(fifo.code(), 0);
    EXPECT_THAT(fifo.message(), HasSubstr("not a regular file"));

    // is_symlink looks at the link itself without following it, so it works on the loop too.
    EXPECT_TRUE(fs::is_symlink(folder / "a.kpf") && fs::is_symlink(folder / "b.kpf"));
    EXPECT_TRUE(fs::is_fifo(folder / "fifo.kpf"));
    EXPECT_THAT(entries(), ElementsAre("a.kpf", "b.kpf", "fifo.kpf"));
}

TEST_F(akPFWriteFileTest, SetIdBitsAreNotCarriedOverAndANewFileFollowsTheUmask)
{
    Note one(1, "one");
    NotesWriter writer({&one});
    const fs::path path = folder / "figure.kpf";
    ASSERT_EQ(akPF::writeFile(name(path), header, writer, false).code(), 0);
    // All permissions are 0777; taking away the three execute bits leaves 0666, which a umask of 0
    // lets through unchanged.
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);

    // 06750 is set-user-id (04000) and set-group-id (02000) on top of 0750. The mask 07777 below
    // keeps those two bits in the comparison, so one that survived would fail it.
    ASSERT_EQ(chmod(path.c_str(), 06750), 0);
    ASSERT_EQ(akPF::writeFile(name(path), header, writer, false).code(), 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
}

TEST_F(akPFWriteFileTest, NamesOf240And255BytesSave)
{
    Note one(1, "one");
    NotesWriter writer({&one});
    std::vector<std::string> names;
    // 255 bytes is the usual limit for one file name, so a temporary name made by appending to the
    // full name would be too long. For 240 the name is 236 times 'n' plus ".kpf".
    for (size_t length : {240, 255}) {
        names.push_back(std::string(length - 4, 'n') + ".kpf");
        ASSERT_EQ(akPF::writeFile(name(folder / names.back()), header, writer, false).code(), 0) << length;
        EXPECT_THAT(readTexts(folder / names.back()), ElementsAre("one"));
    }
    // The shorter name also sorts first: after 236 equal letters its '.' is compared with an 'n'
    // and is the smaller.
    EXPECT_EQ(entries(), names);
}

TEST_F(akPFWriteFileTest, ASaveKilledMidwayLeavesNoTemporaryFileForLong)
{
    const fs::path path = folder / "figure.kpf";
    Note one(1, "one"), two(2, "two");
    NotesWriter first({&one});
    ASSERT_EQ(akPF::writeFile(name(path), header, first, false).code(), 0);
    const std::string before = fileBytes(path);

    // Killed while writing; until then no one else may read what it wrote.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NotesWriter killed({&one, &two});
        // Called after the notes are handed over and before writeFile returns. _exit runs no
        // destructors, so neither writeFile nor the fixture gets to clean up, much as if the
        // process had been killed.
        killed.onWritten = [this](akPF::WriteInterface&) {
            bool private_ = true;
            // With the umask at 0, mode 0600 must have been asked for explicitly. If no other file
            // is there, the result stays true.
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.path().filename() != "figure.kpf")
                    private_ =
                        private_ && entry.status().permissions() == (fs::perms::owner_read | fs::perms::owner_write);
            _exit(private_ ? 0 : 1);
        };
        akPF::writeFile(name(path), header, killed, false);
        // Reached only if writeFile returns without having called onWritten; status 2 then fails
        // the check in the parent.
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the temporary file was readable by others";
    EXPECT_EQ(fileBytes(path), before);

    // Whatever the dead save left, the next one clears.
    NotesWriter second({&one, &two});
    ASSERT_EQ(akPF::writeFile(name(path), header, second, false).code(), 0);
    EXPECT_THAT(readTexts(path), ElementsAre("one", "two"));
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));
}

}  // namespace
}  // namespace akPFTest
