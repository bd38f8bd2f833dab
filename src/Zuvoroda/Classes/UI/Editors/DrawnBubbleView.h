// DrawnBubbleView, a button drawn as a speech bubble: a rounded body with a
// gradient, a thin border and a soft shadow, and an arrow on its top edge
// pointing at an activation rectangle.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QLabel;

/// The bubble's picture, built once from the colours of that moment.
struct DrawnBubbleLayer {
    QPainterPath path;
    QColor gradientStartColor, gradientEndColor, borderColor;
};

class DrawnBubbleView : public QAbstractButton {
public:
    /// Points at `activationFrame`; an empty one puts the arrow at x 60.
    DrawnBubbleView(const QRectF& frame, const QRectF& activationFrame, QWidget* parent = nullptr);
    /// A bubble as wide as the screen, under the rectangle.
    static DrawnBubbleView* withHeight(double height, const QRectF& activationFrame, QWidget* parent = nullptr);
    /// A bubble fitting a one-line title, its arrow on `position`.
    static DrawnBubbleView* withTitle(const QString& title, const QPointF& position, QWidget* parent = nullptr);

    const QRectF& activationFrame() const { return mActivationFrame; }
    /// Changes reach only layers built later.
    QColor gradientStartColor, gradientEndColor, borderColor;

    /// The body: 10 points in at the sides, 15 at the top for the arrow and
    /// 5 at the bottom.
    QRectF bubbleFrame() const;
    double minArrowPosition() const { return bubbleFrame().left() + 20; }
    double maxArrowPosition() const { return bubbleFrame().right() - 20; }
    /// The activation rectangle's middle, kept between the two limits.
    double arrowPosition() const;
    /// The body's outline with corners of `radius` and the arrow, a
    /// triangle 20 wide and 10 high on the top edge.
    QPainterPath bubblePathWithRoundedCornerRadius(double radius) const;
    DrawnBubbleLayer bubbleLayer() const;
    const DrawnBubbleLayer& layer() const { return mLayer; }
    /// The title bubble's label; none for other bubbles.
    QLabel* titleLabel() const { return mTitleLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setupDefaultValuesAndLayers();

    QRectF mActivationFrame;
    DrawnBubbleLayer mLayer;
    QLabel* mTitleLabel = nullptr;
};
