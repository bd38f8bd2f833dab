#include "Components/Qt/Utilities/uiViewFade.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// A sheet over a button: while the sheet fades in, a tap where the button
// lies is the sheet's, as it will be once shown; while it fades out the tap
// reaches the button, the sheet being on its way off.
TEST(uiViewFade, ClicksUnderAViewFadingInAreHeldAndUnderOneFadingOutPass)
{
    QWidget screen;
    screen.resize(200, 200);
    auto* button = new QPushButton(QStringLiteral("Under"), &screen);
    button->setGeometry(50, 50, 100, 100);
    auto* sheet = new QWidget(&screen);
    sheet->setGeometry(screen.rect());
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QSignalSpy clicked(button, &QPushButton::clicked);
    uiViewOpacity& fade = uiViewOpacity::of(*sheet);

    const struct {
        const char* stage;
        std::vector<double> opacities;
        int clicks;
    } stages[] = {
        {"fading in", {0, 0.2, 0.4}, 0},
        {"fading out", {0.3, 0.1}, 1},
        {"faded out", {0}, 2},
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.stage);
        for (const double opacity : stage.opacities)
            fade.setOpacity(opacity);
        QTest::mouseClick(screen.childAt(100, 100), Qt::LeftButton, {},
                          screen.childAt(100, 100)->mapFrom(&screen, QPoint(100, 100)));
        EXPECT_EQ(clicked.count(), stage.clicks);
    }
}
