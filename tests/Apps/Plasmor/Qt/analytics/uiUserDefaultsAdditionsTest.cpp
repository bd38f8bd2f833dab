/*
 * Writes analytics settings to an INI file in a temporary folder and reads them back, to show that
 * setting one consent bit leaves the rest of the stored number alone and that a missing or
 * unreadable number counts as zero.
 */
#include "Apps/Plasmor/Qt/analytics/uiUserDefaultsAdditions.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UserDefaultsAdditions, EachConsentBitIsWrittenAloneAndMissingOrUnreadableNumbersReadAsZero)
{
    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it: QSettings writes out what is pending
    // while its directory still exists.
    QSettings defaults(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    EXPECT_EQ(uiUserDefaultsAdditions::analyticsStatus(defaults), 0u);
    EXPECT_EQ(uiUserDefaultsAdditions::launchCount(defaults), 0u);

    // A bit no one uses stays too.
    const struct {
        unsigned before;
        bool shownWritten;  // else the enabled bit
        bool value;
        unsigned after;
    } cases[] = {
        {0, true, true, 1},  {0, false, true, 2},  {2, true, true, 3}, {1, false, true, 3},
        {3, true, false, 2}, {3, false, false, 1}, {4, true, true, 5}, {7, false, false, 5},
    };
    for (const auto& c : cases) {
        // Each row starts from its own number, whatever the last one left. In {7, false, false, 5}
        // clearing the enabled bit, 2, must keep 1 and 4.
        uiUserDefaultsAdditions::setAnalyticsStatus(defaults, c.before);
        if (c.shownWritten)
            uiUserDefaultsAdditions::setAnalyticsDialogShown(defaults, c.value);
        else
            uiUserDefaultsAdditions::setAnalyticsEnabled(defaults, c.value);
        EXPECT_EQ(uiUserDefaultsAdditions::analyticsStatus(defaults), c.after) << c.before;
        EXPECT_EQ(uiUserDefaultsAdditions::analyticsDialogShown(defaults), bool(c.after & 1));
        EXPECT_EQ(uiUserDefaultsAdditions::analyticsEnabled(defaults), bool(c.after & 2));
    }

    defaults.setValue(QStringLiteral("launchCount"), QStringLiteral("many"));
    // Taken as unsigned, -1 would have each bit set, and the enabled check below would fail.
    defaults.setValue(QStringLiteral("analyticsStatus"), -1);
    EXPECT_EQ(uiUserDefaultsAdditions::launchCount(defaults), 0u);
    EXPECT_FALSE(uiUserDefaultsAdditions::analyticsEnabled(defaults));
}

}  // namespace
