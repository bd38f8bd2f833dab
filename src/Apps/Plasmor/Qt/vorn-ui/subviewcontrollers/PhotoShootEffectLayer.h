// PhotoShootEffectLayer, the render room's picture over the stage.
#pragma once

#include <QImage>
#include <QWidget>

/// Shows the composed picture (whose device pixel ratio is the screen's)
/// resized to the stage rectangle, on a faint dark backing, with an optional
/// white border of 10 points drawn over it. The stage may be turned a
/// quarter turn and shrunk (a landscape frame): the widget then covers the
/// turned stage. Main thread only.
class PhotoShootEffectLayer : public QWidget {
public:
    static constexpr int kBorderWidth = 10;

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF mStage;
    QImage mContents;
    bool mLandscape = false;
    bool mBorderVisible = true;
};
