// The application's colours: every text readable on its ground, as drawn.
#include "Apps/Plasmor/Qt/scpApplicationPalette.h"

#include "Components/Qt/Utilities/uiNavigationController.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The contrast of the text drawn in `area` with its ground: the ground is
// the area's corner, the text the pixel that stands out most from it.
double drawnContrast(const QImage& picture, const QRect& area)
{
    const QColor ground = picture.pixelColor(area.topLeft());
    double most = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, contrast(ground, picture.pixelColor(x, y)));
    return most;
}

TEST(ApplicationPalette, EveryTextRoleReadsOnItsGround)
{
    const QPalette palette = scpApplicationPalette();
    EXPECT_EQ(palette.color(QPalette::Window), QColor(31, 30, 30)) << "the workspace's ground";
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},     {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::Window},           {QPalette::PlaceholderText, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},     {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase}, {QPalette::Link, QPalette::Base},
        {QPalette::Link, QPalette::Window},
    };
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto& [text, ground] : pairs)
            EXPECT_GE(contrast(palette.color(group, text), palette.color(group, ground)), 4.5)
                << "group " << group << ", role " << text << " on " << ground;
}

// The print screens' bar titles and the alerts were drawn black on the dark
// ground, with only the ground's colour set.
TEST(ApplicationPalette, BarTitlesAndAlertsAreDrawnReadably)
{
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
        window.show();
        auto* title = stack->findChild<QLabel*>(QStringLiteral("titleLabel"));
        ASSERT_NE(title, nullptr);
        const QImage picture = window.grab().toImage();
        EXPECT_GE(drawnContrast(picture, QRect(title->mapTo(&window, QPoint()), title->size())), 4.5);
        EXPECT_GE(drawnContrast(picture, QRect(message->mapTo(&window, QPoint()), message->size())), 4.5);

        QMessageBox alert(QMessageBox::NoIcon, QStringLiteral("Delete"),
                          QStringLiteral("Delete this project? It cannot be undone."), QMessageBox::Cancel, &window);
        alert.show();
        auto* text = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        const QImage shown = alert.grab().toImage();
        EXPECT_GE(drawnContrast(shown, QRect(text->mapTo(&alert, QPoint()), text->size())), 4.5);
    }
    QApplication::setPalette(before);
}

}  // namespace
