// The unconnected-controls check itself: a dialog box's button and a menu's
// item do something only when their answer reaches a receiver.
#include "akUnconnectedControls.h"

#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

using akUnconnectedControls::runsSomething;

// A box's buttons, whose clicks the box itself hears, run something only
// through the box's answer of their role, or through a receiver of their
// own; in a message box, which closes on every button, a cancelling one or
// an alert's only one need do no more.
TEST(UnconnectedControls, ADialogBoxsButtonRunsSomethingOnlyWhenItsAnswerIsHeard)
{
    QDialogButtonBox bare;
    QPushButton* ok = bare.addButton(QDialogButtonBox::Ok);
    QPushButton* cancel = bare.addButton(QDialogButtonBox::Cancel);
    EXPECT_FALSE(runsSomething(*ok));
    EXPECT_FALSE(runsSomething(*cancel));
    QObject::connect(&bare, &QDialogButtonBox::accepted, [] {});
    EXPECT_TRUE(runsSomething(*ok));
    EXPECT_FALSE(runsSomething(*cancel)) << "the box's acceptance is no answer to a cancel";
    QObject::connect(cancel, &QPushButton::clicked, [] {});
    EXPECT_TRUE(runsSomething(*cancel));

    const struct {
        const char* hears;
        std::function<void(QMessageBox&, QPushButton&)> connect;
    } answers[] = {
        {"nothing", [](QMessageBox&, QPushButton&) {}},
        {"the button's click", [](QMessageBox&, QPushButton& button) { QObject::connect(&button, &QPushButton::clicked, [] {}); }},
        {"the box's button", [](QMessageBox& box, QPushButton&) { QObject::connect(&box, &QMessageBox::buttonClicked, [] {}); }},
        {"the box's end", [](QMessageBox& box, QPushButton&) { QObject::connect(&box, &QMessageBox::finished, [] {}); }},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.hears);
        QMessageBox confirm(QMessageBox::NoIcon, QStringLiteral("Delete"), QStringLiteral("Delete it?"));
        QPushButton* keep = confirm.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton* remove = confirm.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
        answer.connect(confirm, *remove);
        EXPECT_TRUE(runsSomething(*keep)) << "closing is all a cancel does";
        EXPECT_EQ(runsSomething(*remove), answer.hears != std::string_view("nothing"));
    }

    QMessageBox alert(QMessageBox::NoIcon, QStringLiteral("Sent"), QStringLiteral("The file was sent."));
    EXPECT_TRUE(runsSomething(*alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)))
        << "an alert's only button closes it";
}

// A menu's or a tool bar's item runs something through its own receiver,
// its group's, or its menu's or bar's, never through the connections Qt
// makes to show it.
TEST(UnconnectedControls, AnItemRunsSomethingOnlyWhenItsChoiceIsHeard)
{
    QMenu menu;
    QAction* idle = menu.addAction(QStringLiteral("Idle"));
    EXPECT_FALSE(runsSomething(menu, *idle));
    EXPECT_TRUE(runsSomething(menu, *menu.addAction(QStringLiteral("Heard"), [] {})));
    QActionGroup group(&menu);
    QAction* grouped = menu.addAction(QStringLiteral("Grouped"));
    group.addAction(grouped);
    EXPECT_FALSE(runsSomething(menu, *grouped));
    QObject::connect(&group, &QActionGroup::triggered, [] {});
    EXPECT_TRUE(runsSomething(menu, *grouped));
    QObject::connect(&menu, &QMenu::triggered, [] {});
    EXPECT_TRUE(runsSomething(menu, *idle));

    QToolBar bar;
    QAction* item = bar.addAction(QStringLiteral("Item"));
    QAction* told = bar.addAction(QStringLiteral("Told"));
    const auto button = [&](QAction* action) { return static_cast<QToolButton*>(bar.widgetForAction(action)); };
    EXPECT_FALSE(runsSomething(*button(item)));
    EXPECT_FALSE(runsSomething(*button(told)));
    QObject::connect(item, &QAction::triggered, [] {});
    EXPECT_TRUE(runsSomething(*button(item)));
    QObject::connect(&bar, &QToolBar::actionTriggered, [] {});
    EXPECT_TRUE(runsSomething(*button(told)));
}

// Shown, an unheard confirmation and an unheard menu item each fail the
// test that shows them, once.
TEST(UnconnectedControls, ShowingAnUnheardControlFailsTheTest)
{
    QMessageBox confirm(QMessageBox::NoIcon, QStringLiteral("Delete"), QStringLiteral("Delete it?"));
    confirm.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    confirm.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    EXPECT_NONFATAL_FAILURE(confirm.show(), "\"Delete\"");
    confirm.hide();

    QMenu menu;
    menu.addAction(QStringLiteral("Heard"), [] {});
    menu.addSeparator();
    menu.addAction(QStringLiteral("Idle"));
    EXPECT_NONFATAL_FAILURE(menu.popup(QPoint()), "\"Idle\"");
    menu.hide();
}

}  // namespace
