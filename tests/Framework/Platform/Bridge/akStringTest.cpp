/*
 * Checks that text keeps its UTF-8 bytes between C strings, the engine's string types and QString,
 * and that two temporary file names asked for in a row differ.
 */
#include "Framework/Platform/Bridge/akString.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(akString, TextCrossesAsUTF8BothWays)
{
    for (const char* text : {"", "ak.tools.PaintBrush.size", "Grüße", "Ωμέγα", "東京", "emoji \xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(text);
        const QString platform = QString::fromUtf8(text);
        EXPECT_EQ(asQString(text), platform);
        EXPECT_EQ(asQString(vxString::CString(text)), platform);
        EXPECT_STREQ(asCString(platform).asChar(), text);
        EXPECT_STREQ(asIString(platform).asUTF8(), text);
        EXPECT_EQ(asQString(asIString(platform)), platform);
    }
    // A null pointer is accepted and gives an empty string; QString's == does not tell null from
    // empty.
    EXPECT_EQ(asQString(static_cast<const char*>(nullptr)), QString());
}

TEST(akString, TemporaryFileNamesAreFresh)
{
    const QString first = createTmpFilename();
    const QString second = createTmpFilename();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    std::remove(first.toUtf8().constData());
    std::remove(second.toUtf8().constData());
}

}  // namespace
