/*
 * Runs the application output streams against scratch files and captured standard output, then
 * checks the debug channel, the executable's location and byte swapping. A stream drops text until
 * open succeeds, and open also replaces whatever target it had. The debug channel writes to stream
 * 0 of the process-wide output object, so the test that uses it has to leave that stream closed
 * again.
 */
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSAppMain.h"
#include "Components/Base/OS/vxOSDebugChannel.h"
#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSSwap.h"
#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

using vxOS::AppOutputStream;
using vxString::IString;

// A private folder for the files one test writes.
class AppOutputTest : public vxTest::ScratchDirectory {};

TEST_F(AppOutputTest, AClosedStreamDropsEverything)
{
    AppOutputStream stream(false);
    // Capturing shows that a closed stream does not fall back to standard output.
    testing::internal::CaptureStdout();
    stream("dropped %d\n", 1);
    stream(0, "dropped\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(stream.elapsed(1.0), "");

    // The folder does not exist, so opening fails and the stream stays closed.
    EXPECT_FALSE(stream.open(path("missing/out.txt"), false));
    stream("dropped\n");
    EXPECT_STREQ(stream.elapsed(1.0), "");
}

TEST_F(AppOutputTest, PrintsAtLevelZeroAndBelowOnly)
{
    AppOutputStream stream(false);
    ASSERT_TRUE(stream.open(path("out.txt"), false));
    stream("plain %s\n", "text");
    // Levels above 0 are dropped; a print without a level comes through.
    stream(1, "level one\n");
    stream(0, "level %d\n", 0);
    stream(-2, "level %d\n", -2);
    // Flushed after each print: readable before the stream closes.
    EXPECT_EQ(readText("out.txt"), "plain text\nlevel 0\nlevel -2\n");
}

TEST_F(AppOutputTest, BufferedStreamWritesWhenClosed)
{
    {
        // The inner scope matters: with buffering on, the text is sure to be in the file after the
        // destructor has closed it.
        AppOutputStream stream(true);
        ASSERT_TRUE(stream.open(path("out.txt"), false));
        stream("held\n");
    }
    EXPECT_EQ(readText("out.txt"), "held\n");
}

TEST_F(AppOutputTest, OpeningEmptiesOrAppends)
{
    AppOutputStream stream(false);
    ASSERT_TRUE(stream.open(path("out.txt"), false));
    stream("first\n");
    // The second argument selects appending; with false the existing content is lost, as the third
    // open shows.
    ASSERT_TRUE(stream.open(path("out.txt"), true));
    stream("second\n");
    EXPECT_EQ(readText("out.txt"), "first\nsecond\n");
    ASSERT_TRUE(stream.open(path("out.txt"), false));
    stream("third\n");
    EXPECT_EQ(readText("out.txt"), "third\n");
}

TEST_F(AppOutputTest, OpeningAnotherFileClosesTheFirstButNeverStandardOutput)
{
    AppOutputStream stream(false);
    // The name "-" stands for standard output, which the stream uses without owning it.
    ASSERT_TRUE(stream.open(IString(L"-"), false));
    testing::internal::CaptureStdout();
    stream("to standard output\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to standard output\n");

    ASSERT_TRUE(stream.open(path("a.txt"), false));
    ASSERT_TRUE(stream.open(path("b.txt"), false));
    stream("to b\n");
    // Empty because the stream had moved on to b.txt before printing.
    EXPECT_EQ(readText("a.txt"), "");
    EXPECT_EQ(readText("b.txt"), "to b\n");

    // Standard output is still open for everyone else.
    AppOutputStream other(false);
    ASSERT_TRUE(other.open(IString(L"-"), false));
    testing::internal::CaptureStdout();
    other("still there\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still there\n");
}

TEST_F(AppOutputTest, ElapsedText)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Below 60 the text has three decimals, and the choice is made before rounding, so 59.9996
    // prints as 60.000 seconds. From 60 on, fractions are cut off and minutes run past 59 without
    // hours: 3725.5 is 62 * 60 + 5. The last case needs more minutes than 32 bits can hold.
    const Case cases[] = {
        {0.5, "0.500 seconds"},           {59.9996, "60.000 seconds"}, {-2.0, "-2.000 seconds"},
        {60.0, "01:00 minutes"},          {125.9, "02:05 minutes"},    {3725.5, "62:05 minutes"},
        {1e12, "16666666666:40 minutes"},
    };
    AppOutputStream stream(false);
    ASSERT_TRUE(stream.open(path("out.txt"), false));
    for (const Case& c : cases)
        EXPECT_STREQ(stream.elapsed(c.seconds), c.text) << c.seconds;
}

TEST_F(AppOutputTest, DebugChannelPrintsToStreamZeroOnlyWhenEnabled)
{
    // This stream is shared by the whole process. The failing open at the end closes debug.txt
    // without opening anything in its place.
    vxOS::AppOutputStream& output = (*vxOS::AppOutput::getInstance())[0];
    ASSERT_TRUE(output.open(path("debug.txt"), false));

    vxOS::DebugChannel channel;
    EXPECT_FALSE(channel.enabled());
    channel.print("hidden %d\n", 1);
    channel.enable(true);
    EXPECT_TRUE(channel.enabled());
    channel.print("shown %d\n", 2);
    channel.enable(false);
    channel.print("hidden %d\n", 3);
    EXPECT_EQ(readText("debug.txt"), "shown 2\n");

    // Back to closed, as the process found it.
    EXPECT_FALSE(output.open(path("missing/debug.txt"), false));
}

TEST(AppOutput, HasFourStreamsInOneInstance)
{
    vxOS::AppOutput* output = vxOS::AppOutput::getInstance();
    EXPECT_EQ(output, vxOS::AppOutput::getInstance());
    EXPECT_NE(&(*output)[0], &(*output)[3]);
}

TEST(AppMain, BaseLocationIsTheExecutablesDirectory)
{
    vxOS::AppMain* app = vxOS::AppMain::getInstance();
    const IString& base = app->getBaseLocation();
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(base.asWChar()[0], L'/');
    // Finding the running program's own name in the folder, with execute permission, proves that
    // it is the right one.
    const IString exe = vxOS::Filename::join(base, IString(program_invocation_short_name, vxString::Locale));
    EXPECT_EQ(access(exe.asUTF8(), X_OK), 0) << exe.asUTF8();
    EXPECT_EQ(app->getRuntimeDirectory(), base);
    // Comparing addresses shows that both calls return the same object and that leaving out the
    // argument equals passing null.
    EXPECT_EQ(&app->getRuntimeDirectory(), &app->getRuntimeDirectory(nullptr));
}

TEST(Swap, ReversesTheFourBytes)
{
    EXPECT_EQ(vxOS::swap(0x11223344), 0x44332211);
    // The top bit is set before and after the swap, so sign extension in a right shift would spoil
    // the result.
    EXPECT_EQ(vxOS::swap(static_cast<int>(0xFF000080u)), static_cast<int>(0x800000FFu));
    EXPECT_EQ(vxOS::swap(vxOS::swap(-12345)), -12345);
}

}  // namespace
