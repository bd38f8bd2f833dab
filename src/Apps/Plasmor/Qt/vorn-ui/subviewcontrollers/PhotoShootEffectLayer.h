// PhotoShootEffectLayer, the render room's picture over the stage.
#pragma once

#include <QImage>
#include <QWidget>

/// Shows the composed picture (whose device pixel ratio is the screen's)
/// resized to the stage rectangle, on a faint dark backing, with an optional
/// white border of 10 points drawn over it, and casts a soft shadow around
/// the stage (black at 0.8, radius 10, 3 points up). The stage may be turned
/// a quarter turn and shrunk (a landscape frame). The widget covers the
/// shown stage and its shadow. Main thread only.
class PhotoShootEffectLayer : public QWidget {
public:
    static constexpr int kBorderWidth = 10;
    static constexpr double kShadowRadius = 10;
    static constexpr double kShadowOpacity = 0.8;
    static constexpr double kShadowRise = 3;

    explicit PhotoShootEffectLayer(QWidget* parent = nullptr);

    /// The stage rectangle in the parent, before any turn.
    void setStage(const QRectF& stage);
    /// Turned a quarter turn and scaled by 0.9, or upright.
    void setLandscape(bool landscape);
    bool isLandscape() const { return mLandscape; }
    void setBorderVisible(bool visible);
    bool borderVisible() const { return mBorderVisible; }

    /// A null picture clears the contents.
    void setContents(const QImage& picture);
    const QImage& contents() const { return mContents; }

    /// Where the stage shows in the parent: the stage, or the turned and
    /// shrunk stage's bounding rectangle.
    static QRectF shownRect(const QRectF& stage, bool landscape);
    /// This layer's shown stage, in the parent.
    QRectF shownStage() const { return shownRect(mStage, mLandscape); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The shadow over the whole widget, made again when its size changes.
    const QImage& shadow();

    QRectF mStage;
    QImage mShadow;
    QImage mContents;
    bool mLandscape = false;
    bool mBorderVisible = true;
};
