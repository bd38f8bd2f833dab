/*
 * Checks where temporary files go and how they are named. A directory set by the application wins,
 * then TMPDIR, then /tmp, with a trailing slash removed. createTmpFilename does more than make up
 * a name: it creates the file, so the tests look at the disk as well as at the parts of the name.
 */
#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vxOSTempTest {
namespace {

using vxOS::Filename;
using vxString::IString;
using vxTest::utf8;

// A private folder set as the application's temporary directory for one test,
// removed with what the test made in it; then no directory is set.
class TempDirectoryTest : public vxTest::ScratchDirectory {
protected:
    void SetUp() override { vxOS::setTempDirectory(IString(root.c_str(), vxString::UTF8)); }
    // The setting lasts beyond one test, and the fallback test depends on no directory being set.
    void TearDown() override { vxOS::setTempDirectory(IString()); }
};

TEST_F(TempDirectoryTest, SetDirectoryComesFirstWithoutItsTrailingSlash)
{
    vxOS::setTempDirectory(IString((root + "/").c_str(), vxString::UTF8));
    EXPECT_EQ(utf8(vxOS::getTempDirectory().fullname()), root);
}

TEST(TempDirectory, FallsBackToTMPDIRThenTmp)
{
    const char* old = std::getenv("TMPDIR");
    // Copied because the setenv calls below may invalidate the pointer from getenv.
    const std::string saved = old ? old : "";

    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(utf8(vxOS::getTempDirectory().fullname()), "/var/tmp");
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(utf8(vxOS::getTempDirectory().fullname()), "/tmp");
    unsetenv("TMPDIR");
    EXPECT_EQ(utf8(vxOS::getTempDirectory().fullname()), "/tmp");

    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
}

TEST_F(TempDirectoryTest, NamesAreFreshFilesMadeForTheCaller)
{
    Filename first = vxOS::createTmpFilename();
    Filename second = vxOS::createTmpFilename();
    ASSERT_FALSE(first.fullname().isEmpty());
    EXPECT_NE(first.fullname(), second.fullname());
    EXPECT_EQ(utf8(first.dirname()), root);

    const std::string start = "QRTMP." + std::to_string(getpid());
    EXPECT_EQ(utf8(first.basename()).substr(0, start.size()), start);
    // After the prefix, a dot and the process id come six more characters that make the name
    // unique.
    EXPECT_EQ(utf8(first.basename()).size(), start.size() + 6);

    struct stat info;
    ASSERT_EQ(stat(first.fullname().asUTF8(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // no one else may read what goes there
}

TEST_F(TempDirectoryTest, PrefixAndSuffixFrameTheName)
{
    // The suffix comes first and the prefix second.
    Filename name = vxOS::createTmpFilename(IString(L"t\u00e9x"), L"mesh");
    const std::string base = utf8(name.basename());
    const std::string start = "mesh." + std::to_string(getpid());
    EXPECT_EQ(base.substr(0, start.size()), start);
    EXPECT_EQ(utf8(name.baseSuffix()), "t\xc3\xa9x");
    // Sizes are in UTF-8 bytes: the accented letter takes two, so the dot and suffix add 5.
    EXPECT_EQ(base.size(), start.size() + 6 + std::string(".t\xc3\xa9x").size());
    EXPECT_EQ(access(name.fullname().asUTF8(), F_OK), 0);

    // An empty prefix falls back to the default one.
    Filename unprefixed = vxOS::createTmpFilename(IString(), L"");
    EXPECT_EQ(utf8(unprefixed.basename()).substr(0, 6), "QRTMP.");
}

TEST_F(TempDirectoryTest, AMissingDirectoryGivesAnEmptyName)
{
    vxOS::setTempDirectory(IString((root + "/missing").c_str(), vxString::UTF8));
    // The missing directory is not created, and the failure shows only as an empty name.
    EXPECT_TRUE(vxOS::createTmpFilename().fullname().isEmpty());
}

}  // namespace
}  // namespace vxOSTempTest
