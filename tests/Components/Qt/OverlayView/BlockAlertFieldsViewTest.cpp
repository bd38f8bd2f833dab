/*
 * Drives an alert with two text fields through four ways of closing it, and checks which callback
 * ran and what texts it was given. Each case opens a fresh alert over its own parent, types into
 * the focused field, closes the alert, then compares what the callbacks left in the local answer
 * and texts.
 */
#include "Components/Qt/OverlayView/BlockAlertFieldsView.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each button answers with the fields' texts; Escape presses the cancel
// button, the window system closing the alert answers nothing.
TEST(BlockAlertFieldsView, ButtonsAnswerWithTheFieldsTexts)
{
    enum class Close { Other, Cancel, Escape, WindowSystem };
    const struct {
        Close close;
        QString answer;
    } cases[] = {
        {Close::Other, "done"}, {Close::Cancel, "cancelled"}, {Close::Escape, "cancelled"}, {Close::WindowSystem, ""}};
    for (const auto& c : cases) {
        auto parent = std::make_unique<QWidget>();
        parent->show();
        QString answer;
        QStringList texts;
        // The 1 is the index of the field to focus, so Password must get the keyboard, not Login;
        // the true in its entry asks for the hidden echo checked below.
        QWidget* shown = showBlockAlertFieldsView(
            parent.get(), "Login", "Enter", {{"Login", "ada@example.org"}, {"Password", {}, true}}, 1, "Forgot",
            [&](const QStringList& t) {
                answer = "cancelled";
                texts = t;
            },
            "Login",
            [&](const QStringList& t) {
                answer = "done";
                texts = t;
            });
        // Guarded because the alert may be deleted once closed; the last check accepts either a
        // null pointer or a hidden dialog.
        QPointer<QDialog> alert = qobject_cast<QDialog*>(shown);
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        const QList<QLineEdit*> edits = alert->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        EXPECT_EQ(edits[1]->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(QTest::qWaitFor([&] { return edits[1]->hasFocus(); }, 60000)) << "the focused field";
        QTest::keyClicks(edits[1], "secret");
        switch (c.close) {
        case Close::Other:
        case Close::Cancel:
            // Only push buttons are searched, by their text: Other presses Login, Cancel presses
            // Forgot.
            for (QPushButton* button : alert->findChildren<QPushButton*>())
                if (button->text() == (c.close == Close::Other ? "Login" : "Forgot"))
                    QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Close::Escape:
            QTest::keyClick(edits[1], Qt::Key_Escape);
            break;
        case Close::WindowSystem:
            alert->close();
            break;
        }
        QApplication::processEvents();
        EXPECT_EQ(answer, c.answer) << int(c.close);
        // No callback fills texts when the window system closes the alert, so that case has
        // nothing to compare.
        if (!c.answer.isEmpty()) {
            EXPECT_EQ(texts, QStringList({"ada@example.org", "secret"})) << int(c.close);
        }
        EXPECT_TRUE(!alert || !alert->isVisible()) << int(c.close);
    }
}

}  // namespace
