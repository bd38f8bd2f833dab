/*
 * Logs five messages more than the application log holds, through Qt's own message call, and
 * checks which remain.
 */
#include "Framework/Platform/Bridge/akAppLog.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

TEST(akAppLog, KeepsOnlyTheLatestMessagesWithTheirCategory)
{
    akAppLog::install();
    akAppLog::clear();
    for (size_t n = 0; n < akAppLog::capacity + 5; ++n)
        qInfo("line %zu", n);
    const auto lines = akAppLog::lines();
    ASSERT_EQ(lines.size(), akAppLog::capacity);
    // Messages 0 to 4 have been dropped, so the oldest kept is number 5.
    EXPECT_EQ(lines.front().message, "line 5");
    EXPECT_EQ(lines.back().message, QStringLiteral("line %1").arg(akAppLog::capacity + 4));
    EXPECT_EQ(lines.back().facility, "default");
    EXPECT_GT(lines.back().time, 0);
}

}  // namespace
