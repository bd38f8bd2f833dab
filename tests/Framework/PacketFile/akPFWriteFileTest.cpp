#include "akPFTestSupport.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Framework/PacketFile/akPFWriteFile.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace akPFTest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class akPFWriteFileTest : public ProjectTest {
protected:
    akPFWriteFileTest()
    {
        notes.subscribe(broadcaster, 0);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/akPFWriteFileTest.XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        folder = pattern;
        EXPECT_TRUE(header.initializeWithMetadata(testImage(2, 2), nullptr, true));
    }
    ~akPFWriteFileTest() override { fs::remove_all(folder); }

    static vxString::IString text(const fs::path& path) { return vxString::IString(path.c_str(), vxString::UTF8); }
    static vxOS::Filename name(const fs::path& path) { return vxOS::Filename(text(path)); }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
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
        std::vector<std::string> texts;
        for (const Note* note : reader.notes)
            texts.push_back(note->text);
        return texts;
    }

    Module notes{registerNotes};
    akTXN::Manager manager;
    akPF::Header header;
    fs::path folder;
};

TEST_F(akPFWriteFileTest, ReplacesTheProjectKeepingItsPermissions)
{
    const fs::path path = folder / "figure.kpf";
    Note one(1, "one"), two(2, "two");
    NotesWriter first({&one});
    ASSERT_TRUE(akPF::writeFile(name(path), header, first, false));
    EXPECT_THAT(readTexts(path), ElementsAre("one"));

    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    NotesWriter second({&one, &two});
    ASSERT_TRUE(akPF::writeFile(name(path), header, second, false));
    EXPECT_THAT(readTexts(path), ElementsAre("one", "two"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));
}

TEST_F(akPFWriteFileTest, AFailedSaveLeavesTheOldProjectAndNoTemporaryFile)
{
    const fs::path path = folder / "figure.kpf";
    Note kept(1, "kept");
    NotesWriter original({&kept});
    ASSERT_TRUE(akPF::writeFile(name(path), header, original, false));
    const std::string before = contents(path);

    // Fails midway: one note written, then one of a class no module registered.
    Note fine(2, "fine");
    StrayNote stray(3, "stray");
    NotesWriter failing({&fine, &stray});
    EXPECT_FALSE(akPF::writeFile(name(path), header, failing, false));
    EXPECT_EQ(contents(path), before);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));

    // Throws midway.
    NotesWriter throwing({&fine});
    throwing.onWritten = [](akPF::WriteInterface&) { throw std::runtime_error("out of memory"); };
    EXPECT_THROW(akPF::writeFile(name(path), header, throwing, false), std::runtime_error);
    EXPECT_EQ(contents(path), before);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));

    // A header without a preview is never written.
    akPF::Header empty;
    empty.setDefaults();
    EXPECT_FALSE(akPF::writeFile(name(path), empty, original, false));
    EXPECT_EQ(contents(path), before);
    EXPECT_THAT(entries(), ElementsAre("figure.kpf"));
}

TEST_F(akPFWriteFileTest, RefusesWhatItMayNotReplace)
{
    Note one(1, "one");
    NotesWriter writer({&one});
    EXPECT_FALSE(akPF::writeFile(name(folder / "missing" / "figure.kpf"), header, writer, false));

    if (geteuid() != 0) {  // root may write anything
        const fs::path locked = folder / "locked.kpf";
        std::ofstream(locked) << "keep me";
        fs::permissions(locked, fs::perms::owner_read);
        EXPECT_FALSE(akPF::writeFile(name(locked), header, writer, false));
        EXPECT_EQ(contents(locked), "keep me");
    }
    EXPECT_THAT(entries(), ::testing::Not(::testing::Contains(::testing::EndsWith(".tmp"))));
}

TEST_F(akPFWriteFileTest, ALinkIsFollowedAndKept)
{
    const fs::path target = folder / "figure.kpf";
    const fs::path link = folder / "link.kpf";
    std::ofstream(target) << "old";
    fs::create_symlink(target.filename(), link);

    Note one(1, "one");
    NotesWriter writer({&one});
    ASSERT_TRUE(akPF::writeFile(name(link), header, writer, false));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_THAT(readTexts(target), ElementsAre("one"));
    EXPECT_THAT(entries(), ElementsAre("figure.kpf", "link.kpf"));
}

}  // namespace
}  // namespace akPFTest
