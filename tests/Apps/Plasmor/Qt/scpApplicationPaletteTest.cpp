// The application's colours: every text readable on its ground, as drawn.
#include "Apps/Plasmor/Qt/scpApplicationPalette.h"

#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Components/Qt/Utilities/uiTextContrastTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using contrasttest::contrast;

TEST(ApplicationPalette, EveryTextRoleReadsOnItsGround)
{
    const QPalette palette = scpApplicationPalette();
    EXPECT_EQ(palette.color(QPalette::Window), QColor(31, 30, 30)) << "the workspace's ground";
    // Each pair is text first, ground second. Text and Link are listed twice because they are
    // checked on both Base and Window; a role without a pair here goes unchecked.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},     {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::Window},           {QPalette::PlaceholderText, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},     {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase}, {QPalette::Link, QPalette::Base},
        {QPalette::Link, QPalette::Window},
    };
    // Nine pairs in three groups make 27 checks; disabled text is held to the same 4.5 as active
    // text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto& [text, ground] : pairs)
            EXPECT_GE(contrast(palette.color(group, text), palette.color(group, ground)), 4.5)
                << "group " << group << ", role " << text << " on " << ground;
}

// The print screens' bar titles and the alerts were drawn black on the dark
// ground, with only the ground's colour set.
TEST(ApplicationPalette, BarTitlesAndAlertsAreDrawnReadably)
{
    // The palette belongs to the whole application, so the one found here is kept and put back at
    // the end for tests that run later in the process.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(scpApplicationPalette());
    {
        QWidget window;
        window.resize(768, 1024);
        auto* screen = new QWidget;
        auto* stack = new uiNavigationController(screen, &window);
        stack->navigationItem(screen).title = QStringLiteral("Storefront");
        stack->updateBars();
        stack->setGeometry(window.rect());
        auto* message = new QLabel(QStringLiteral("The page cannot be shown here."), screen);
        message->setGeometry(100, 100, 400, 40);
        ASSERT_NE(stack->findChild<QLabel*>(QStringLiteral("titleLabel")), nullptr);
        // A cover dimming the screen hides its texts: they are not read.
        auto* cover = new QWidget(&window);
        // The cover takes y 600 to 1023: the message at 100 to 139 stays clear of it, while the
        // label placed at 700 to 739 lies wholly beneath.
        cover->setGeometry(0, 600, 768, 424);
        cover->setAutoFillBackground(true);
        QPalette dim = cover->palette();
        // Alpha 200 of 255 is about 78 % opaque, so the ground dims what lies below instead of
        // replacing it. A plain child widget paints it only because its background is auto-filled.
        dim.setColor(QPalette::Window, QColor(0, 0, 0, 200));
        cover->setPalette(dim);
        (new QLabel(QStringLiteral("Under the cover"), &window))->setGeometry(100, 700, 400, 40);
        // The label was created after the cover and would be stacked above it; raising the cover
        // puts the label underneath.
        cover->raise();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const std::vector<contrasttest::MeasuredText> texts = contrasttest::measureTexts({&window}, [](const QWidget&) {
            return false;
        });
        EXPECT_EQ(texts.size(), 3u) << "the title, the message and the covered text";
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& text) { return text.drawn.seen; }), 2);
        const QStringList unreadable = contrasttest::unreadable(texts);
        EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char('\n')).toStdString();

        // Declared after the window, its parent, the alert is destroyed first; otherwise the
        // window would delete an object that lives on the stack.
        QMessageBox alert(QMessageBox::NoIcon, QStringLiteral("Delete"),
                          QStringLiteral("Delete this project? It cannot be undone."), QMessageBox::Cancel, &window);
        alert.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
        const std::vector<contrasttest::MeasuredText> alertTexts =
            contrasttest::measureTexts({&alert}, [](const QWidget&) { return false; });
        // If the message were never measured, the list of unreadable texts would be empty too, so
        // it must first be found among the seen ones.
        EXPECT_TRUE(std::any_of(alertTexts.begin(), alertTexts.end(), [](const auto& text) {
            return text.drawn.seen && text.widget.contains(QLatin1String("Delete this project?"));
        }));
        const QStringList alertUnreadable = contrasttest::unreadable(alertTexts);
        EXPECT_TRUE(alertUnreadable.isEmpty()) << alertUnreadable.join(QLatin1Char('\n')).toStdString();
    }
    QApplication::setPalette(before);
}

}  // namespace
