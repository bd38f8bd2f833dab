/*
 * Checks which callback the action sheet runs for a button's index, for a triggered action and for
 * closing without a choice. Added buttons run their own callbacks; index -1 and a plain close run
 * the cancel callback, where one is set.
 */
#include "Apps/Plasmor/Qt/ui/uiGenericActionSheet.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(GenericActionSheet, EachAddedButtonRunsItsOwnCallbackAndTitledButtonsRunNothing)
{
    uiGenericActionSheet sheet(QStringLiteral("Project"), QStringLiteral("Cancel"), QStringLiteral("Delete"));
    std::vector<QString> ran;
    sheet.addAction(QStringLiteral("Duplicate"), [&] { ran.push_back(QStringLiteral("Duplicate")); });
    sheet.addAction(QStringLiteral("Export"), [&] { ran.push_back(QStringLiteral("Export")); });

    // Destructive 0, cancel 1, then the added buttons.
    sheet.clickedButtonAtIndex(3);
    sheet.clickedButtonAtIndex(2);
    sheet.clickedButtonAtIndex(0);
    sheet.clickedButtonAtIndex(1);
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("Export"), QStringLiteral("Duplicate")}));
    sheet.clickedButtonAtIndex(-1);
    EXPECT_EQ(ran.size(), 2u) << "no cancel callback, nothing runs";

    int cancelled = 0;
    sheet.setCancelBlock([&] { ++cancelled; });
    sheet.clickedButtonAtIndex(-1);
    EXPECT_EQ(cancelled, 1);
}

TEST(GenericActionSheet, ClosingWithoutAButtonCancelsAndAButtonDoesNot)
{
    uiGenericActionSheet sheet{QString(), QString(), QString()};
    int duplicated = 0, cancelled = 0;
    sheet.addAction(QStringLiteral("Duplicate"), [&] { ++duplicated; });
    sheet.setCancelBlock([&] { ++cancelled; });

    sheet.popup(QPoint(10, 10));
    sheet.close();
    // The cancel may come only once the event loop runs, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled == 1; }, 60000));

    sheet.popup(QPoint(10, 10));
    // The added button is the last action.
    sheet.actions().constLast()->trigger();
    sheet.close();
    // Leaves time for a cancel queued by the close, so the count below shows that the button
    // prevented it.
    QTest::qWait(50);
    EXPECT_EQ(duplicated, 1);
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
