// iPColorSliderSet, three colour sliders with their captions and value labels.
#pragma once

#include <QWidget>

#include <array>

class QLabel;
class iPSlider;

/// One of the wheel's two slider sets (red, green, blue or hue, saturation,
/// lightness): a row per component with its caption, its slider on [0, 1]
/// and a label of its value.
class iPColorSliderSet : public QWidget {
public:
    iPColorSliderSet(const std::array<QString, 3>& captions, QWidget* parent = nullptr);

    iPSlider* slider(int i) const { return mSliders[i]; }
    QLabel* label(int i) const { return mLabels[i]; }

    static constexpr QSize size{330, 180};

private:
    std::array<iPSlider*, 3> mSliders{};
    std::array<QLabel*, 3> mLabels{};
};
