/*
 * Tests the debug screen, a table of channel switches, action buttons and one startup switch. Each
 * test starts the application in the fixture, sets up channels, action targets or user defaults,
 * and only then builds the screen, because rows take their state when they are made. Clicks on the
 * controls must then reach the shared state behind them. The last test covers presenting the
 * screen in a sheet and closing it.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiDebugOptionsViewController.h"

#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akTestUserFolders.h"
#include "Framework/UI/akUIInitialize.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::vector<int> s_debugOptionsActionsRun;  // the actions' registrations outlive every test

class DebugOptionsTest : public ::testing::Test {
protected:
    // The members are complete before this body runs, so the user folders are in place by the time
    // the application finishes launching.
    DebugOptionsTest() { app.didFinishLaunching(); }

    akTestUserFolders home;
    akAppDelegate app{&akUI::initializeFramework};
};

TEST_F(DebugOptionsTest, ListsEveryChannelAndActionWithTheirControls)
{
    // Neighbouring channels get opposite states, so a switch wired to the row beside its own would
    // show.
    akDebugCode(5).setEnabled(true);
    akDebugCode(6).setEnabled(false);
    uiDebugOptionsViewController screen;
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Debug Controls"));
    QTableWidget* table = screen.tableView();
    ASSERT_EQ(screen.codes().size(), 49u);
    ASSERT_EQ(screen.actions().size(), 2u);
    // Rows 0 to 48 are the channels, 49 and 50 the actions, and 51 the slideshow switch. Action 1
    // is thus in row 49 + 1 = 50.
    ASSERT_EQ(table->rowCount(), 49 + 2 + 1);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(table->item(5, 0)->text(), akDebugCode(5).description());
    EXPECT_TRUE(screen.codeSwitch(5)->isChecked());
    EXPECT_FALSE(screen.codeSwitch(6)->isChecked());
    EXPECT_EQ(table->item(49 + 1, 0)->text(), akDebugAction(1).description());
    EXPECT_EQ(screen.actionButton(1)->text(), QStringLiteral("Go"));
    EXPECT_EQ(table->item(51, 0)->text(), QStringLiteral("Skip Startup Slideshow"));
}

TEST_F(DebugOptionsTest, AChannelSwitchFlipsTheChannelWhateverItShows)
{
    // This object refers to the channel by number and sees what the screen's switch does to it, so
    // the state belongs to the channel and not to the object.
    akDebugCode code(7);
    code.setEnabled(false);
    uiDebugOptionsViewController screen;
    screen.codeSwitch(7)->click();
    EXPECT_TRUE(code.enabled());
    screen.codeSwitch(7)->click();
    EXPECT_FALSE(code.enabled()) << "two quick toggles leave the channel as it was";

    // Changed elsewhere, the switch still shows the old state; a tap flips
    // the channel itself back, and only a new row shows the state.
    code.setEnabled(true);
    EXPECT_FALSE(screen.codeSwitch(7)->isChecked());
    // The click checks the box but turns the channel off, since it flips the channel's real state
    // (on) instead of copying the box.
    screen.codeSwitch(7)->click();
    EXPECT_FALSE(code.enabled());
    code.setEnabled(true);
    // Reloading makes new rows, so the switch has to be fetched again afterwards.
    screen.reloadData();
    EXPECT_TRUE(screen.codeSwitch(7)->isChecked());
    code.setEnabled(false);
}

TEST_F(DebugOptionsTest, GoTriggersItsAction)
{
    // The callback captures nothing and writes to a namespace-level vector, so it stays valid
    // after this test has ended.
    akDebugActions::debugActions().addTarget([](int action) { s_debugOptionsActionsRun.push_back(action); }, 1);
    uiDebugOptionsViewController screen;
    screen.actionButton(1)->click();
    EXPECT_EQ(s_debugOptionsActionsRun, std::vector<int>{1});
    screen.actionButton(0)->click();
    EXPECT_EQ(s_debugOptionsActionsRun, std::vector<int>{1}) << "only action 1 has a target";
}

TEST_F(DebugOptionsTest, TheSlideshowSwitchSetsTheFirstStartFlag)
{
    app.userDefaults().setValue(QStringLiteral("SkipStartupSlideshow"), true);
    uiDebugOptionsViewController screen;
    EXPECT_TRUE(screen.slideshowSwitch()->isChecked());
    // The flag is read back right after the click, so the switch must write it at once and not
    // when the screen closes.
    screen.slideshowSwitch()->click();
    EXPECT_FALSE(app.userDefaults().value(QStringLiteral("SkipStartupSlideshow")).toBool());
    screen.slideshowSwitch()->click();
    EXPECT_TRUE(app.userDefaults().value(QStringLiteral("SkipStartupSlideshow")).toBool());
}

TEST_F(DebugOptionsTest, OpensInASheetThatDoneTakesAway)
{
    // The QPointer turns null when the screen is deleted, which is how the end of the test sees
    // that it has gone.
    QPointer<uiDebugOptionsViewController> screen =
        uiDebugOptionsViewController::presentDebugInController(app.window());
    uiHelpFormSheet* sheet = uiHelpFormSheet::containing(screen);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), app.window());
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Debug Controls"));
    screen->done();
    // Closing need not finish within done(). The wait runs the event loop and returns as soon as
    // the screen is deleted, with 60 seconds only as the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }, 60000));
}

}  // namespace
