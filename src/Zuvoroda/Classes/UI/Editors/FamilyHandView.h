// FamilyHandView, a picture that gestures scale, turn and move: drawn at
// `center` through `transform`, as an image view's transform acts about
// its centre.
#pragma once

#include <QImage>
#include <QPointF>
#include <QTransform>
#include <QWidget>

#include <optional>

class FamilyHandView : public QWidget {
public:
    explicit FamilyHandView(QWidget* parent = nullptr);

    const QImage& image() const { return mImage; }
    void setImage(const QImage& image);
    /// Scale and rotation about the picture's centre; y downward, so a
    /// positive angle turns clockwise on screen.
    const QTransform& transform() const { return mTransform; }
    void setTransform(const QTransform& transform);
    /// In the view's coordinates; the middle of the view until moved.
    QPointF center() const;
    void setCenter(const QPointF& center);
    /// A vector on screen in the picture's own coordinates: the
    /// transform's scale and rotation undone.
    QPointF toPicture(const QPointF& screenVector) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mImage;
    QTransform mTransform;
    std::optional<QPointF> mCenter;
};
