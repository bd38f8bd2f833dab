#include "Components/Qt/OverlayView/BlockAlertView.h"

#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/OverlayView/BlockAlertFieldsView.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "vxHostileMarkup.h"
#include "vxQStringPrint.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// A window with a screen in it, the parent of its alerts: the window's own
// viewport, or, embedded, a screen shown through the graphics view, as the
// application's screens are (its dialogs stay windows of their own).
struct WindowWithScreen {
    explicit WindowWithScreen(bool embedded)
        : screen(embedded ? new QWidget(nullptr, Qt::BypassGraphicsProxyWidget) : window.viewport()),
          embedded(embedded)
    {
        window.scene()->setParent(&window);
        window.setGeometry(0, 0, 600, 800);
        screen->resize(500, 700);
    }
    /// Once the screen's children are made.
    [[nodiscard]] bool show()
    {
        if (embedded)
            window.scene()->addWidget(screen);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    /// Where a point of the screen shows in the window.
    QPoint inWindow(QPoint onScreen) const
    {
        return embedded ? window.viewport()->mapTo(&window, window.mapFromScene(QPointF(onScreen)))
                        : screen->mapTo(&window, onScreen);
    }

    QGraphicsView window{new QGraphicsScene};
    QWidget* screen;
    bool embedded;
};

// An alert stays centred over its parent's window: as it opens, and when
// the window is placed anew afterwards, as a window manager places the
// window at start-up; and so does one asking for text, and one whose parent
// shows in a graphics view, as the application's screens do.
TEST(BlockAlertView, AnAlertStaysCentredOverItsWindow)
{
    for (const auto& [fields, embedded] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(fields ? "with fields" : embedded ? "embedded" : "plain");
        WindowWithScreen shown(embedded);
        QGraphicsView& window = shown.window;
        auto* inside = new QWidget(shown.screen);
        inside->setGeometry(100, 100, 200, 200);
        ASSERT_TRUE(shown.show());
        QWidget* alert = fields ? showBlockAlertFieldsView(inside, "Title", "Message", {{}}, 0, "Cancel", {}, "Ok", {})
                                : showBlockAlertView(inside, "Title", "Message", "Ok");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        const auto offCentre = [&] {
            return (alert->frameGeometry().center() - window.frameGeometry().center()).manhattanLength();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 2; }, 60000)) << "opened " << offCentre() << " off";
        window.move(500, 300);
        EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 2; }, 60000)) << "moved " << offCentre() << " off";
        window.resize(400, 500);
        EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 2; }, 60000)) << "resized " << offCentre() << " off";
        // An alert whose layout settles after it shows, as the window system
        // gives it its size.
        alert->resize(alert->width() + 200, alert->height() + 40);
        EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 2; }, 60000)) << "grown " << offCentre() << " off";
        delete alert;
    }
}

// An alert holds its window while it is up: a click through the window
// system on the screen beneath reaches nothing, whether the screen shows in
// the window or in a graphics view, as the application's screens do, and
// once answered it gives the window the keyboard back; and so does one
// asking for text. (A click beside it leaving it the keyboard, which needs a
// window system's own focus, is the program's test.)
TEST(BlockAlertView, AnAlertHoldsTheWindowItShowsOver)
{
    for (const auto& [fields, embedded] : {std::pair{false, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(fields ? "with fields" : embedded ? "embedded" : "plain");
        WindowWithScreen shown(embedded);
        auto* beneath = new QPushButton(QStringLiteral("Beneath"), shown.screen);
        beneath->setGeometry(100, 100, 200, 200);
        int pressed = 0;
        QObject::connect(beneath, &QPushButton::clicked, [&pressed] { ++pressed; });
        ASSERT_TRUE(shown.show());
        QWindow* window = shown.window.windowHandle();
        const QPoint at = shown.inWindow(beneath->geometry().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        ASSERT_EQ(pressed, 1) << "the click reaches the button while no alert is up";

        QWidget* alert = fields ? showBlockAlertFieldsView(beneath, "Title", "Message", {{}}, 0, "Cancel", {}, "Ok", {})
                                : showBlockAlertView(beneath, "Title", "Message", "Ok");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        EXPECT_EQ(pressed, 1) << "a click beneath the alert";
        // Answered, it gives the keyboard back to the window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
        QPointer<QWidget> answered = alert;
        QTest::keyClick(alert, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shown.window)) << "the keyboard with the window again";
        delete answered.data();
    }
}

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

// Two buttons answer apart; Escape and Return press the one in the cancel
// position, the safe one where the other deletes.
TEST(BlockAlertView, EachOfTwoButtonsRunsItsOwnCallback)
{
    const struct {
        const char* press;
        QStringList answers;
    } cases[] = {{"Cancel", {"cancelled"}}, {"Delete", {"done"}}, {"Escape", {"cancelled"}}, {"Return", {"cancelled"}}};
    for (const auto& c : cases) {
        QWidget parent;
        parent.show();
        QStringList answers;
        showBlockAlertView(
            &parent, QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("Cancel"),
            [&answers] { answers << "cancelled"; }, QStringLiteral("Delete"), [&answers] { answers << "done"; });
        QPointer<QMessageBox> alert = parent.findChild<QMessageBox*>();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
        if (QLatin1String(c.press) == QLatin1String("Escape")) {
            QTest::keyClick(alert, Qt::Key_Escape);
        } else if (QLatin1String(c.press) == QLatin1String("Return")) {
            QTest::keyClick(alert, Qt::Key_Return);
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

// A service's error or a script's text reaches the alerts as it came: shown
// as markup, it would load the picture it names. A long one is cut to what
// the alert's box can show.
TEST(BlockAlertView, OutsideTextIsShownAsItIsAndCutToTheBox)
{
    vxTest::HostileMarkup hostile;
    ASSERT_TRUE(hostile.watching());
    const QString long_ = QString(1 << 20, QLatin1Char('x'));
    const QString cut = QString(uiAlertTextLength - 1, QLatin1Char('x')) + QChar(0x2026);
    const struct {
        const char* name;
        std::function<QWidget*(QWidget*, const QString&)> show;
    } alerts[] = {
        {"alert",
         [](QWidget* parent, const QString& message) {
             return showBlockAlertView(parent, QStringLiteral("Error"), message, QStringLiteral("OK"));
         }},
        {"alert with fields",
         [](QWidget* parent, const QString& message) {
             return showBlockAlertFieldsView(parent, QStringLiteral("Error"), message, {{QStringLiteral("Name"), {}}}, 0,
                                             QStringLiteral("Cancel"), {}, QStringLiteral("OK"), {});
         }},
        {"overlay",
         [](QWidget* parent, const QString& message) {
             auto* overlay = new AlertOverlay;
             overlay->setMessage(message);
             overlay->showInView(parent);
             return overlay;
         }},
    };
    for (const auto& a : alerts) {
        for (const auto& [message, shown] : {std::pair{hostile.text(), hostile.text()}, std::pair{long_, cut}}) {
            SCOPED_TRACE(a.name);
            QWidget parent;
            parent.resize(768, 1024);
            parent.show();
            QWidget* alert = a.show(&parent, message);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(alert->window()));
            EXPECT_FALSE(vxTest::HostileMarkup::drawsPicture(*alert));
            EXPECT_FALSE(hostile.pictureRead());
            QStringList texts;
            for (const QLabel* label : alert->findChildren<QLabel*>())
                texts << label->text();
            if (auto* overlay = dynamic_cast<AlertOverlay*>(alert))
                EXPECT_EQ(overlay->message(), shown);
            else
                EXPECT_TRUE(texts.contains(shown)) << texts.join(QLatin1Char('|')).left(200).toStdString();
        }
    }
}

}  // namespace
