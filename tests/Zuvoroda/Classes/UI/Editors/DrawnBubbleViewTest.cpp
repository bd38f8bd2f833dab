/*
 * Checks the shape and look of a bubble with an arrow on its top edge. The first tests build
 * bubbles from a frame and an activation rectangle and compare the arrow position, the outline
 * path and the layer colours with worked values. The next two cover the factories, which derive
 * the frame from a rectangle or from a title's size, and the last draws two bubbles on a board and
 * samples the gradient.
 */
#include "Zuvoroda/Classes/UI/Editors/DrawnBubbleView.h"

#include "EditorsTestSupport.h"
#include "akUnconnectedControls.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(DrawnBubbleViewTest, TheArrowPointsAtTheActivationRectangleWithinTheBody)
{
    struct Case {
        const char* what;
        QRectF activation;
        // The rectangle's horizontal middle, held within the limits: 80 + 20 = 100 stays, 0 + 2 =
        // 2 is raised to 30 and 190 + 10 = 200 is lowered to 170. An empty rectangle gives 60, not
        // a limit.
        double arrow;
    };
    // A bubble 200 wide: the arrow keeps between 30 and 170.
    const Case cases[] = {
        {"no activation rectangle", {}, 60},
        {"left of the body", {0, 0, 4, 4}, 30},
        {"right of the body", {190, 0, 20, 4}, 170},
        {"over the body", {80, 0, 40, 4}, 100},
    };
    for (const Case& c : cases) {
        DrawnBubbleView bubble({0, 0, 200, 80}, c.activation);
        EXPECT_EQ(bubble.arrowPosition(), c.arrow) << c.what;
    }
}

TEST(DrawnBubbleViewTest, ThePathIsTheBodyWithATriangleOnTop)
{
    DrawnBubbleView bubble({0, 0, 200, 80}, {80, 0, 40, 4});
    // The body leaves 10 at each side, 15 above for the arrow and 5 below: 200 - 20 = 180 and 80 -
    // 20 = 60.
    EXPECT_EQ(bubble.bubbleFrame(), QRectF(10, 15, 180, 60));
    const QPainterPath path = bubble.bubblePathWithRoundedCornerRadius(10);
    // The path starts with the arrow, so its first three points are the left foot, the tip and the
    // right foot: 10 to either side of 100 and 10 above the body.
    EXPECT_EQ(path.elementAt(0), QPointF(90, 15));
    EXPECT_EQ(path.elementAt(1), QPointF(100, 5));
    EXPECT_EQ(path.elementAt(2), QPointF(110, 15));
    EXPECT_EQ(path.boundingRect(), QRectF(10, 5, 180, 70));
    // Rounded corners: the body's corner itself lies outside.
    EXPECT_FALSE(path.contains(QPointF(10.5, 74.5)));
    EXPECT_TRUE(path.contains(QPointF(100, 8)));
    EXPECT_TRUE(path.contains(QPointF(20, 45)));
}

TEST(DrawnBubbleViewTest, ColoursChangedLaterReachOnlyLayersBuiltLater)
{
    DrawnBubbleView bubble({0, 0, 200, 80}, {});
    EXPECT_EQ(bubble.layer().gradientStartColor, QColor::fromRgbF(0, 0.8f, 1, 0.5f));
    EXPECT_EQ(bubble.layer().gradientEndColor, QColor::fromRgbF(0, 0, 0.8f, 0.5f));
    EXPECT_EQ(bubble.layer().borderColor, QColor::fromRgbF(0.85f, 0.85f, 0.85f, 0.5f));
    bubble.borderColor = Qt::red;
    EXPECT_NE(bubble.layer().borderColor, QColor(Qt::red));
    // The existing layer keeps the colour it was built with, while bubbleLayer() builds one from
    // the fields as they are now.
    EXPECT_EQ(bubble.bubbleLayer().borderColor, QColor(Qt::red));
}

TEST(DrawnBubbleViewTest, AFullWidthBubbleHangsUnderItsRectangle)
{
    std::unique_ptr<DrawnBubbleView> bubble(DrawnBubbleView::withHeight(90, {300, 100, 40, 20}));
    // The top is the rectangle's lower edge, 100 + 20 = 120. As the bubble starts at x 0, the
    // arrow position 300 + 20 = 320 needs no shift.
    EXPECT_EQ(bubble->geometry(), QRect(0, 120, 768, 90));
    EXPECT_EQ(bubble->arrowPosition(), 320);
}

TEST(DrawnBubbleViewTest, ATitleBubbleFitsItsTitleAndPointsAtThePosition)
{
    struct Case {
        const char* what;
        QPointF position;
    };
    for (const Case& c : {Case{"away from the edge", {400, 300}}, Case{"near the left edge", {12, 300}}}) {
        std::unique_ptr<DrawnBubbleView> bubble(DrawnBubbleView::withTitle(QStringLiteral("Chin"), c.position));
        const QLabel* label = bubble->titleLabel();
        ASSERT_TRUE(label) << c.what;
        EXPECT_EQ(label->text(), "Chin");
        EXPECT_EQ(label->geometry().topLeft(), QPoint(20, 20));
        const int lw = label->width(), lh = label->height();
        // The label sits 20 from the left and top, with 20 left at its right and 10 below.
        EXPECT_EQ(bubble->size(), QSize(lw + 40, lh + 30)) << c.what;
        EXPECT_EQ(bubble->y(), int(c.position.y() - 4));
        EXPECT_EQ(bubble->activationFrame(), QRectF(c.position.x(), c.position.y() - 5, 1, 1));
        EXPECT_GE(bubble->arrowPosition(), 30) << c.what;
        // The title normally lies to the left of the position. At x 12 that would need a label
        // narrower than 2, so the bubble is held at the window's edge instead.
        if (c.position.x() - lw - 10 > 0) {
            EXPECT_EQ(bubble->x(), int(c.position.x()) - lw - 10);
            // The arrow's tip is over the position.
            EXPECT_EQ(bubble->x() + bubble->arrowPosition(), c.position.x());
        } else {
            EXPECT_EQ(bubble->x(), 0) << c.what;
        }
    }
}

TEST(DrawnBubbleViewTest, Picture)
{
    // The bubbles' look, without the editor that connects them.
    const akControlsShownAlone alone;
    QWidget board;
    board.resize(400, 240);
    board.setStyleSheet(QStringLiteral("background: #404040;"));
    auto* wide = new DrawnBubbleView({20, 20, 360, 90}, {250, 0, 20, 20}, &board);
    DrawnBubbleView* titled = DrawnBubbleView::withTitle(QStringLiteral("Left eye"), {200, 160}, &board);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    editorstest::savePicture(board, "bubbles");
    const QImage shown = wide->grab().toImage();
    // Inside the body the gradient runs from light blue at the top to
    // dark blue at the bottom.
    const QColor top = shown.pixelColor(180, 22), bottom = shown.pixelColor(180, 75);
    EXPECT_GT(top.green(), bottom.green());
    EXPECT_GT(top.blue(), 0);
    EXPECT_TRUE(titled->isVisible());
}
