// iPRGBView, the colour wheel's comparison circle.
#pragma once

#include <QWidget>

/// A disc whose left half shows the committed colour and whose right half
/// the colour being edited; components are fractions 0 to 1.
class iPRGBView : public QWidget {
public:
    explicit iPRGBView(QWidget* parent = nullptr);

    void setColor(float red, float green, float blue);
    void setNewColor(float red, float green, float blue);

    float red() const { return mRed; }
    float green() const { return mGreen; }
    float blue() const { return mBlue; }
    float redN() const { return mRedN; }
    float greenN() const { return mGreenN; }
    float blueN() const { return mBlueN; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float mRed = 0, mGreen = 0, mBlue = 0;
    float mRedN = 0, mGreenN = 0, mBlueN = 0;
};
