#include "Components/Zip/vxZipWriter.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using vxUtil::Progress;

class ZipWriter : public vxTest::ScratchDirectory {
protected:
    vxString::IString archive() const { return path("model.zip"); }

    // Bytes that deflate cannot shrink, so that the entry is as long as the file.
    std::string randomBytes(size_t n) const
    {
        std::mt19937 random(static_cast<unsigned>(n));
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string quoted(const std::string& name) const { return "'" + at(name) + "'"; }

    // Every file but the archive and the sources is the owner's alone.
    void expectTemporariesPrivate() const
    {
        for (const std::string& name : names()) {
            if (name != "model.zip" && name != "source") {
                EXPECT_EQ(std::filesystem::status(at(name)).permissions(),
                          std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                    << name;
            }
        }
    }
};

// What minizip reads back from the central directory of each entry.
struct Entry {
    std::string name;
    unsigned long method;
    unsigned long flags;
    tm_unz date;
};

std::vector<Entry> readEntries(const std::string& path)
{
    std::vector<Entry> entries;
    unzFile file = unzOpen64(path.c_str());
    if (!file)
        return entries;
    for (int status = unzGoToFirstFile(file); status == UNZ_OK; status = unzGoToNextFile(file)) {
        unz_file_info64 info;
        char name[256];
        if (unzGetCurrentFileInfo64(file, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        entries.push_back({name, info.compression_method, info.flag, info.tmu_date});
    }
    unzClose(file);
    return entries;
}

// Writes fail once a file of the process would pass `bytes`, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        mSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mSignal);
    }

private:
    rlimit mOld;
    void (*mSignal)(int);
};

// The unzip tool accepts the archive and gives back every file's bytes, in the
// order added, each deflated at the default level; sources go only when asked.
TEST_F(ZipWriter, EntriesReadBackWithTheUnzipTool)
{
    VX_REQUIRE_TOOL("unzip");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Shape.obj", "# a text\nv 1 2 3\n"}, {"Shape.mtl", ""}, {"Shape.png", randomBytes(6000)}};
    for (const auto& [name, bytes] : files)
        writeText("src-" + name, bytes);

    vxZip::Writer writer;
    ASSERT_TRUE(writer.openZipFile(archive()));
    Progress progress;
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(writer.addFile(vxString::IString(name.c_str(), vxString::UTF8), path("src-" + name), progress,
                                   name != "Shape.mtl"))
            << name;
    ASSERT_TRUE(writer.closeZipFile());

    const auto [status, report] = vxTest::runCommand("unzip -t " + quoted("model.zip"));
    EXPECT_EQ(status, 0) << report;
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(vxTest::runCommand("unzip -p " + quoted("model.zip") + " " + name).second, bytes) << name;
    EXPECT_EQ(names(), (std::vector<std::string>{"model.zip", "src-Shape.mtl"}));

    const std::vector<Entry> entries = readEntries(at("model.zip"));
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(entries[i].name, files[i].first);
        EXPECT_EQ(entries[i].method, static_cast<unsigned long>(Z_DEFLATED));
        EXPECT_EQ(entries[i].flags & 6, 0u) << "deflate level other than the default";
    }
}

// Progress is reported at each multiple of 2,048 bytes copied before a full
// block, never at 0: a file of exactly 2,048 bytes ends on an empty read.
TEST_F(ZipWriter, ProgressAtEveryTwoKilobytes)
{
    const struct {
        size_t size;
        std::vector<double> reported;
    } cases[] = {
        {100, {}},
        {2048, {}},
        {6000, {2048.0 / 6000, 4096.0 / 6000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        writeText("source", randomBytes(c.size));
        struct Recorder {
            void onUpdate(Progress& p) { values.push_back(p.get()); }
            std::vector<double> values;
            vxRTB::SignalClient client;
        } recorder;
        Progress progress;
        progress.getSigUpdate().addCallback(
            new vxRTB::FunctionArgMember<Progress&, Recorder>(&recorder, &Recorder::onUpdate), recorder.client);

        vxZip::Writer writer;
        ASSERT_TRUE(writer.openZipFile(archive()));
        EXPECT_TRUE(writer.addFile(L"entry", path("source"), progress, false));
        EXPECT_TRUE(writer.closeZipFile());
        EXPECT_EQ(recorder.values, c.reported);
    }
}

// The destination keeps its old file until the archive is complete; the
// archive grows in a private file of the same folder, which every failure
// removes.
TEST_F(ZipWriter, DestinationReplacedOnlyWhenComplete)
{
    writeText("model.zip", "old");
    writeText("source", randomBytes(3000));
    Progress progress;
    {
        vxZip::Writer writer;
        ASSERT_TRUE(writer.openZipFile(archive()));
        ASSERT_TRUE(writer.addFile(L"entry", path("source"), progress, false));
        EXPECT_EQ(readText("model.zip"), "old");
        expectTemporariesPrivate();
    }
    EXPECT_EQ(readText("model.zip"), "old") << "a writer destroyed before closing must leave the old file";
    EXPECT_EQ(names(), (std::vector<std::string>{"model.zip", "source"}));

    vxZip::Writer writer;
    ASSERT_TRUE(writer.openZipFile(archive()));
    ASSERT_TRUE(writer.addFile(L"entry", path("source"), progress, false));
    ASSERT_TRUE(writer.closeZipFile());
    EXPECT_EQ(readEntries(at("model.zip")).size(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"model.zip", "source"}));
}

// A link at the destination is saved through to its target, as a project
// is, also when the target does not exist yet.
TEST_F(ZipWriter, LinksAreSavedThroughToTheirTarget)
{
    writeText("source", "bytes");
    writeText("old", "old archive");
    std::filesystem::create_symlink(at("old"), at("model.zip"));
    std::filesystem::create_symlink("new", at("dangling.zip"));
    for (const char* link : {"model.zip", "dangling.zip"}) {
        SCOPED_TRACE(link);
        Progress progress;
        vxZip::Writer writer;
        ASSERT_TRUE(writer.openZipFile(path(link)));
        ASSERT_TRUE(writer.addFile(L"entry", path("source"), progress, false));
        ASSERT_TRUE(writer.closeZipFile());
        EXPECT_TRUE(std::filesystem::is_symlink(at(link)));
    }
    EXPECT_EQ(readEntries(at("old")).size(), 1u);
    EXPECT_EQ(readEntries(at("new")).size(), 1u);
}

// Anything at the destination but a regular file is refused with the reason,
// and left as it was.
TEST_F(ZipWriter, WhatIsNoRegularFileIsRefused)
{
    ASSERT_EQ(::mkfifo(at("fifo.zip").c_str(), 0600), 0);
    std::filesystem::create_directory(at("folder.zip"));
    std::filesystem::create_symlink("/dev/null", at("device.zip"));
    for (const char* name : {"fifo.zip", "folder.zip", "device.zip"}) {
        SCOPED_TRACE(name);
        const auto before = std::filesystem::status(at(name)).type();
        vxZip::Writer writer;
        EXPECT_FALSE(writer.openZipFile(path(name)));
        EXPECT_EQ(writer.failure().code(), 11);
        EXPECT_NE(std::string(writer.failure().message()).find("not a regular file"), std::string::npos)
            << writer.failure().message();
        EXPECT_FALSE(writer.closeZipFile());
        EXPECT_EQ(std::filesystem::status(at(name)).type(), before);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"device.zip", "fifo.zip", "folder.zip"}));
    EXPECT_TRUE(std::filesystem::is_empty(at("folder.zip")));
}

// A writer killed half way leaves no archive anyone else can read, and the
// next archive for the same destination removes whatever it left.
TEST_F(ZipWriter, AKilledWriterLeavesNothingBehindTheNextArchive)
{
    writeText("source", randomBytes(3000));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Progress progress;
        vxZip::Writer writer;
        const bool started = writer.openZipFile(archive()) && writer.addFile(L"entry", path("source"), progress, false);
        ::_exit(started ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    expectTemporariesPrivate();

    Progress progress;
    vxZip::Writer writer;
    ASSERT_TRUE(writer.openZipFile(archive()));
    ASSERT_TRUE(writer.addFile(L"entry", path("source"), progress, false));
    ASSERT_TRUE(writer.closeZipFile());
    EXPECT_EQ(names(), (std::vector<std::string>{"model.zip", "source"}));
}

// Every step that fails is reported, and a failed archive never reaches its
// destination nor leaves its file behind.
TEST_F(ZipWriter, FailureOfAnyStepIsReported)
{
    Progress progress;
    {
        SCOPED_TRACE("no archive open");
        vxZip::Writer writer;
        writeText("source", "bytes");
        EXPECT_FALSE(writer.addFile(L"entry", path("source"), progress, false));
        EXPECT_FALSE(writer.closeZipFile());
    }
    {
        SCOPED_TRACE("destination folder missing");
        vxZip::Writer writer;
        EXPECT_FALSE(writer.openZipFile(path("missing/model.zip")));
        EXPECT_EQ(writer.failure().code(), 4);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"source"}));

    // A 20 KB entry stays in minizip's buffer until the entry is closed; a
    // 200 KB one fails while it is written.
    for (size_t size : {20000, 200000}) {
        SCOPED_TRACE(size);
        writeText("model.zip", "old");
        writeText("big", randomBytes(size));
        vxZip::Writer writer;
        ASSERT_TRUE(writer.openZipFile(archive()));
        {
            FileSizeLimit full(4096);
            EXPECT_FALSE(writer.addFile(L"entry", path("big"), progress, true));
        }
        EXPECT_TRUE(exists("big")) << "a source that did not make it into the archive is kept";
        EXPECT_FALSE(writer.closeZipFile());
        EXPECT_NE(std::string(writer.failure().message()).find("Cannot write the archive"), std::string::npos);
        EXPECT_EQ(readText("model.zip"), "old");
        EXPECT_EQ(names(), (std::vector<std::string>{"big", "model.zip", "source"}));
    }
}

// A source that cannot be read (missing, or a folder) leaves no entry behind: the archive stays
// whole and can still be completed.
TEST_F(ZipWriter, MissingSourceLeavesTheArchiveWhole)
{
    VX_REQUIRE_TOOL("unzip");
    writeText("source", "bytes");
    Progress progress;
    vxZip::Writer writer;
    ASSERT_TRUE(writer.openZipFile(archive()));
    EXPECT_TRUE(writer.addFile(L"a", path("source"), progress, false));
    EXPECT_FALSE(writer.addFile(L"b", path("missing"), progress, false));
    std::filesystem::create_directory(at("folder"));
    EXPECT_FALSE(writer.addFile(L"c", path("folder"), progress, false));
    ASSERT_TRUE(writer.closeZipFile());
    EXPECT_EQ(vxTest::runCommand("unzip -t " + quoted("model.zip")).first, 0);
    EXPECT_EQ(vxTest::runCommand("unzip -Z1 " + quoted("model.zip")).second, "a\n");
}

// Cancelling stops the copy after the current block and fails the entry; the
// archive, now incomplete, is not put in place.
TEST_F(ZipWriter, CancelledCopyFailsTheArchive)
{
    writeText("source", randomBytes(6000));
    Progress progress;
    progress.cancel();
    vxZip::Writer writer;
    ASSERT_TRUE(writer.openZipFile(archive()));
    EXPECT_FALSE(writer.addFile(L"entry", path("source"), progress, true));
    EXPECT_FALSE(writer.closeZipFile());
    EXPECT_EQ(names(), (std::vector<std::string>{"source"}));
}

// Entries carry the local time they were added at, also while another thread
// uses the C library's shared time buffer (here with a date in 1990).
TEST_F(ZipWriter, TimeStampsAreTheLocalTimeDespiteOtherThreads)
{
    writeText("source", "bytes");
    std::atomic<bool> done = false;
    std::thread other([&] {
        const std::time_t old = 650000000;
        while (!done)
            std::localtime(&old);
    });
    const std::time_t start = std::time(nullptr);

    Progress progress;
    vxZip::Writer writer;
    ASSERT_TRUE(writer.openZipFile(archive()));
    constexpr int kEntries = 300;
    for (int i = 0; i < kEntries; ++i)
        ASSERT_TRUE(writer.addFile(vxString::IString(std::to_wstring(i).c_str()), path("source"), progress, false));
    done = true;
    other.join();
    ASSERT_TRUE(writer.closeZipFile());

    const std::time_t end = std::time(nullptr);
    const std::vector<Entry> entries = readEntries(at("model.zip"));
    ASSERT_EQ(entries.size(), static_cast<size_t>(kEntries));
    for (const Entry& e : entries) {
        // DOS times count seconds in twos.
        std::tm stamp{};
        stamp.tm_year = static_cast<int>(e.date.tm_year) - 1900;
        stamp.tm_mon = static_cast<int>(e.date.tm_mon);
        stamp.tm_mday = static_cast<int>(e.date.tm_mday);
        stamp.tm_hour = static_cast<int>(e.date.tm_hour);
        stamp.tm_min = static_cast<int>(e.date.tm_min);
        stamp.tm_sec = static_cast<int>(e.date.tm_sec);
        stamp.tm_isdst = -1;
        const std::time_t t = std::mktime(&stamp);
        ASSERT_GE(t, start - 2) << e.name << " stamped " << e.date.tm_year;
        ASSERT_LE(t, end) << e.name;
    }
}

}  // namespace
