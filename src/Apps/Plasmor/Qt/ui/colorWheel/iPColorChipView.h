// iPColorChipView, a swatch of the swatch grid or its current-colour bar.
#pragma once

#include <QColor>
#include <QWidget>

/// A colour inset by one point inside a frame: the swatch frame up to 44
/// points wide, the bar's frame when wider. Touches go to the grid beneath.
class iPColorChipView : public QWidget {
public:
    explicit iPColorChipView(const QRect& frame, QWidget* parent = nullptr);

    void setColor(const QColor& colour);
    QColor color() const { return mColor; }
    bool wearsBarFrame() const { return width() > 44; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor mColor;
};
