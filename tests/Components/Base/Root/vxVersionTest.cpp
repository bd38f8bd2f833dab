/*
 * Checks the build identifiers in two ways. The values linked into the test must describe one
 * moment: the date text and the local time of gBuildTime are both compared with the 12 digits of
 * the cut identifier. The build script is then run by itself through the shell, and the source it
 * writes is searched for the expected definitions.
 */
#include "Components/Base/Root/vxVersion.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

bool isMadeOf(const std::string& text, size_t length, const char* characters)
{
    return text.size() == length && text.find_first_not_of(characters) == std::string::npos;
}

std::string localMinute(std::time_t seconds)
{
    std::tm t{};
    // Converts to the zone of the running process, so the comparison below needs the test to run
    // in the zone the identifiers were made for.
    localtime_r(&seconds, &t);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M", &t);
    return text;
}

TEST(VxVersion, IdentifiersNameOneMoment)
{
    std::string cut = gCutIdentifier;
    // Stops the test on a wrong length, because substr below throws when its start lies past the
    // end.
    ASSERT_TRUE(isMadeOf(cut, 12, "0123456789")) << cut;
    std::string expectedDate = cut.substr(0, 4) + " " + cut.substr(4, 2) + " " + cut.substr(6, 2) + " " +
                               cut.substr(8, 2) + " " + cut.substr(10, 2);
    EXPECT_EQ(std::string(gBuildDate), expectedDate);
    EXPECT_EQ(localMinute(gBuildTime), cut);
    EXPECT_TRUE(isMadeOf(gBuildCommitID, 40, "0123456789abcdef")) << gBuildCommitID;
}

// The build script outside a checkout, with a fixed moment: what a build
// from a source tarball with SOURCE_DATE_EPOCH set writes.
TEST(VxVersion, ScriptHonoursSourceDateEpochAndMissingCheckout)
{
    VX_REQUIRE_TOOL("cmake");
    vxTest::ScratchFolder folder;
    std::string output = folder.at("vxVersion.cpp");
    // POSIX counts TZ offsets westward, so UTC-9 means nine hours east of UTC.
    std::string command = "SOURCE_DATE_EPOCH=1700000000 TZ=UTC-9 cmake '-DSOURCE_DIR=" + folder.root + "' '-DOUTPUT=" + output +
                          "' -P " PLASMOR_TEST_DATA "/../../cmake/BuildIdentifiers.cmake";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::string text = folder.readText("vxVersion.cpp");

    // 1700000000 is 2023-11-14 22:13:20 UTC, 2023-11-15 07:13:20 nine hours east.
    EXPECT_NE(text.find("gCutIdentifier[13] = \"202311150713\""), std::string::npos) << text;
    EXPECT_NE(text.find("gBuildDate[] = \"2023 11 15 07 13\""), std::string::npos) << text;
    EXPECT_NE(text.find("gBuildTime = 1700000000"), std::string::npos) << text;
    EXPECT_NE(text.find("gBuildCommitID[] = \"" + std::string(40, '0') + "\""), std::string::npos) << text;
}

}  // namespace
