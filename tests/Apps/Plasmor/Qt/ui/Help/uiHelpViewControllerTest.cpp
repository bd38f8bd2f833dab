/*
 * Drives the help's table screens inside their form sheet, which is found again by searching the
 * window's children. Some tests build a sheet from small made-up entries and tap its rows; others
 * go through the static present calls, which use the application's own help resource. Selection,
 * row text and the stack of screens are read back after each step. Closing hides a sheet first and
 * deletes it later, so the tests hold sheets in a QPointer and wait for it to turn null.
 */
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"

#include "Apps/Plasmor/Qt/ui/Help/HelpEntry.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpCell.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpContentController.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpFormSheet.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using helptest::entry;

// Long enough that a measure at a width wider than the subtitle's comes out
// lines short.
const QString longText =
    QStringLiteral("A description long enough to need several lines of the table's width, so that the row "
                   "has to grow to show all of it, and then some more. ")
        .repeated(4);

class HelpTableTest : public testing::Test {
protected:
    HelpTableTest()
    {
        window.resize(768, 1024);
        window.show();
    }
    // Runs while the window member still exists, which sheet() needs. Deleting null does nothing
    // when no sheet is showing, and a hidden sheet still waiting for deletion goes with the window
    // as its child.
    ~HelpTableTest() override { delete sheet(); }
    // Dismissed sheets are on their way out.
    uiHelpFormSheet* sheet() const
    {
        // The window can have other children, such as the workspace of a later test, so the type
        // is checked as well as the visibility.
        for (QObject* child : window.children())
            if (auto* found = dynamic_cast<uiHelpFormSheet*>(child); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Needs a visible sheet, as the result of sheet() is used unchecked. Gives null when the top
    // screen is not a table, for instance when it shows a page set.
    uiHelpViewController* topTable() const { return dynamic_cast<uiHelpViewController*>(sheet()->topScreen()); }
    // The rows of `content` as the first table of a sheet.
    uiHelpViewController* present(const QVariantList& content)
    {
        auto* sheet = new uiHelpFormSheet(&window);
        auto* table = new uiHelpViewController(content, QStringLiteral("Topics"), true);
        sheet->pushScreen(table);
        return table;
    }

    QWidget window;
};

TEST_F(HelpTableTest, ALeafExpandsInPlaceAndShrinksBackWhenAnotherRowIsChosen)
{
    uiHelpViewController* table =
        present({entry(QStringLiteral("Leaf"), QStringLiteral("item"), {}, QStringLiteral("Its prompt"), longText),
                 entry(QStringLiteral("Quiet"), QStringLiteral("item"), {}, QStringLiteral(""),
                       QStringLiteral("Only the description"))});
    uiHelpCell* leaf = table->cell(0);
    uiHelpCell* quiet = table->cell(1);

    QTest::mouseClick(leaf, Qt::LeftButton, {}, leaf->rect().center());
    // The click arrives as a real mouse event and the selection is polled for. The later taps call
    // tapRow, whose effects are checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->selectedRow() == 0; }, 60000));
    EXPECT_EQ(leaf->detailTextLabel()->text(), QStringLiteral("Its prompt\n\n") + longText);
    EXPECT_GT(leaf->height(), uiHelpCell::standardHeight);
    // The whole expanded text fits the row's subtitle.
    const QLabel& detail = *leaf->detailTextLabel();
    // heightForWidth gives the height the wrapped text needs at the label's present width. A row
    // measured at a greater width would come out too low and cut off the last lines.
    EXPECT_LE(detail.heightForWidth(detail.width()), detail.height());
    // The row below has to move down by the growth, or the expanded text would cover it.
    EXPECT_GE(quiet->y(), leaf->y() + leaf->height());

    table->tapRow(1);
    EXPECT_EQ(leaf->detailTextLabel()->text(), QStringLiteral("Its prompt"));
    EXPECT_EQ(leaf->height(), uiHelpCell::standardHeight);
    // With an empty prompt the expanded text has no blank line in front of the description.
    EXPECT_EQ(quiet->detailTextLabel()->text(), QStringLiteral("Only the description"));

    table->tapRow(0);
    EXPECT_EQ(quiet->detailTextLabel()->text(), QString());
}

TEST_F(HelpTableTest, AGroupOrPageSetOpensOnTheStackAndDoneTakesTheWholeSheet)
{
    uiHelpViewController* table =
        present({entry(QStringLiteral("Group"), QStringLiteral("item"), {entry(QStringLiteral("Inner"))}),
                 entry(QStringLiteral("Pages"), QStringLiteral("item"), helptest::pages(2))});
    // A QPointer turns null when the sheet is deleted, so the wait at the end never touches a
    // freed object.
    QPointer<uiHelpFormSheet> shown = sheet();
    EXPECT_TRUE(table->cell(0)->accessoryView()->isVisible());

    table->tapRow(0);
    ASSERT_EQ(shown->screenCount(), 2);
    auto* inner = topTable();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->rowCount(), 1);
    EXPECT_EQ(shown->titleLabel()->text(), QStringLiteral("Group"));
    // A group's row does not stay chosen once its table has opened, whereas the page set's row
    // below does.
    EXPECT_EQ(table->selectedRow(), -1);
    EXPECT_TRUE(shown->backButton()->isVisible());

    shown->backButton()->click();
    EXPECT_EQ(shown->screenCount(), 1);
    table->tapRow(1);
    EXPECT_TRUE(dynamic_cast<uiHelpContentController*>(shown->topScreen()));
    EXPECT_EQ(table->selectedRow(), 1);

    shown->doneButton()->click();
    // The sheet is still used right after the click, so Done must hide it and leave the deletion
    // to the event loop.
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 60000));
}

// The application's resource: the root, a top-level group, a topic two
// levels down, and a page set at the top.
TEST_F(HelpTableTest, OpeningATopicPushesItsGroupsAndActsOnItsRow)
{
    // The screen count includes the root table, so 2 means the root and one screen above it. A
    // selectedRow of -1 skips the row check. WaxBrush, for example, opens the Sculpt table over
    // the root with row 1 chosen and expanded.
    const struct {
        const char* id;
        int screens;
        const char* title;
        int selectedRow;
    } cases[] = {
        {"WaxBrush", 2, "Sculpt", 1},
        {"SculptTools", 2, "Sculpt", -1},
        {"Help", 2, "Getting Started", -1},
        {"impCameraTool", 2, "Camera", 0},
    };
    for (const auto& c : cases) {
        uiHelpViewController::presentHelpTopicWithId(QLatin1String(c.id), &window);
        ASSERT_TRUE(sheet()) << c.id;
        EXPECT_EQ(sheet()->screenCount(), c.screens) << c.id;
        EXPECT_EQ(sheet()->topScreen()->windowTitle(), QLatin1String(c.title)) << c.id;
        if (uiHelpViewController* table = topTable(); table && c.selectedRow >= 0) {
            EXPECT_EQ(table->selectedRow(), c.selectedRow) << c.id;
            const HelpEntry topic = *HelpEntry::helpEntryWithIdentifier(QLatin1String(c.id));
            EXPECT_EQ(table->cell(c.selectedRow)->detailTextLabel()->text(), uiHelpViewController::expandedText(topic));
        }
        // Removes the sheet at once, so that sheet() finds the next case's own.
        delete sheet();
    }
    uiHelpViewController::presentHelpTopicWithId(QStringLiteral("noSuchTopic"), &window);
    EXPECT_FALSE(sheet());
}

TEST_F(HelpTableTest, PresentingAgainReplacesTheSheetAndLeavesTheWindowsOtherViews)
{
    // A local child of the fixture's window: it is destroyed at the end of the test, before the
    // window, and so leaves the window's children in time not to be deleted twice.
    QWidget workspace(&window);
    workspace.show();
    uiHelpViewController::presentHelpInController(&workspace);
    QPointer<uiHelpFormSheet> first = sheet();
    ASSERT_TRUE(first);
    // The help was presented from the workspace, yet the sheet is a child of the window and fills
    // it.
    EXPECT_EQ(first->geometry(), window.rect());
    EXPECT_EQ(first->titleLabel()->text(), QStringLiteral("Help"));
    EXPECT_FALSE(first->backButton()->isVisible());

    uiHelpViewController::presentHelpInController(&workspace);
    EXPECT_NE(sheet(), first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 60000));
    EXPECT_TRUE(workspace.isVisible());
}

TEST_F(HelpTableTest, FeedbackWithoutAMailHandlerSaysSo)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "a display may hand the mail to a real mail program";
    uiHelpViewController::presentHelpTopicWithId(QStringLiteral("MailFeedback"), &window);
    ASSERT_TRUE(sheet());
    // The alert is found after the present call has returned, so it must open without blocking. A
    // nested exec() would wait here for a button that nobody presses.
    auto* alert = sheet()->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Unable to Send Email"));
    EXPECT_EQ(alert->text(), QStringLiteral("This device is not configured to send email"));
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), QStringLiteral("Cancel"));
}

}  // namespace
