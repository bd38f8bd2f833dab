// uiActivityIndicator, the screens' turning spinner.
#pragma once

#include <QTimer>
#include <QWidget>

/// Twelve spokes, the brightest turning, centred in the view; hidden while
/// stopped. Made at the style's side. Main thread only.
class uiActivityIndicator : public QWidget {
public:
    enum class Style {
        Large,       ///< 37 points, white spokes over a blue glow
        SmallWhite,  ///< 20 points, white spokes
        SmallGray,   ///< 20 points, grey spokes, for light bars
    };

    explicit uiActivityIndicator(Style style, QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return mTimer.isActive(); }
    /// The spokes' reach, in points.
    int side() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style mStyle;
    QTimer mTimer;
    int mStep = 0;
};
