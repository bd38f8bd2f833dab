// CrystalButton, a glossy pill in a tint colour: a light upper half over the
// tint, a thin border and a small shadow; darker while pressed, faded while
// disabled.
#pragma once

#include <QColor>
#include <QPushButton>
#include <QRect>

#include <array>

class CrystalButton : public QPushButton {
public:
    /// Blue until told otherwise.
    explicit CrystalButton(QWidget* parent = nullptr);

    const QColor& tintColor() const { return mTintColor; }
    void setTintColor(const QColor& color);

    /// The body and the pressed overlay, inset 4 points left and right, 2 at
    /// the top and 5 at the bottom.
    QRect bodyFrame() const;
    /// The body's colours from top to bottom: white, the tint lightened by a
    /// quarter, the tint, the tint lightened by a fifth; the second and third
    /// meet at half height.
    const std::array<QColor, 4>& gradientColors() const { return mGradientColors; }
    static std::array<QColor, 4> gradientColors(const QColor& tint);
    /// 0.9 enabled, 0.4 disabled.
    qreal bodyOpacity() const { return isEnabled() ? 0.9 : 0.4; }

    static constexpr int cornerRadius = 7;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor mTintColor;
    std::array<QColor, 4> mGradientColors;
};
