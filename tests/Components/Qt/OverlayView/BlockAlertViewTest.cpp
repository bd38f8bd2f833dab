#include "Components/Qt/OverlayView/BlockAlertView.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The callback is the user's answer: only the button (or Escape, which
// presses it) gives one; the window system closing the alert, or its parent
// going, does not.
TEST(BlockAlertView, OnlyTheButtonRunsTheCallback)
{
    enum class Close { Button, Escape, WindowSystem, ParentGone };
    const struct {
        Close close;
        int runs;
    } cases[] = {{Close::Button, 1}, {Close::Escape, 1}, {Close::WindowSystem, 0}, {Close::ParentGone, 0}};
    for (const auto& c : cases) {
        auto parent = std::make_unique<QWidget>();
        parent->show();
        int runs = 0;
        showBlockAlertView(parent.get(), QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("Ok"),
                           [&runs] { ++runs; });
        QPointer<QMessageBox> alert = parent->findChild<QMessageBox*>();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        switch (c.close) {
        case Close::Button:
            QTest::mouseClick(alert->buttons().value(0), Qt::LeftButton);
            break;
        case Close::Escape:
            QTest::keyClick(alert, Qt::Key_Escape);
            break;
        case Close::WindowSystem:
            alert->close();
            break;
        case Close::ParentGone:
            parent.reset();
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(runs, c.runs) << int(c.close);
        EXPECT_TRUE(!alert || !alert->isVisible()) << int(c.close);
    }
}

// Two buttons answer apart; Escape presses the one in the cancel position.
TEST(BlockAlertView, EachOfTwoButtonsRunsItsOwnCallback)
{
    const struct {
        const char* press;
        QStringList answers;
    } cases[] = {{"Cancel", {"cancelled"}}, {"Report", {"done"}}, {"Escape", {"cancelled"}}};
    for (const auto& c : cases) {
        QWidget parent;
        parent.show();
        QStringList answers;
        showBlockAlertView(
            &parent, QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("Cancel"),
            [&answers] { answers << "cancelled"; }, QStringLiteral("Report"), [&answers] { answers << "done"; });
        QPointer<QMessageBox> alert = parent.findChild<QMessageBox*>();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        if (QLatin1String(c.press) == QLatin1String("Escape")) {
            QTest::keyClick(alert, Qt::Key_Escape);
        } else {
            for (QAbstractButton* button : alert->buttons())
                if (button->text() == QLatin1String(c.press))
                    QTest::mouseClick(button, Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_EQ(answers, c.answers) << c.press;
        EXPECT_TRUE(!alert || !alert->isVisible()) << c.press;
    }
}

}  // namespace
