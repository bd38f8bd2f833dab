// FaceProfileImageView, the face-profile editor's picture: its image shown
// in the largest square centred in the view.
#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

class FaceProfileImageView : public QWidget {
public:
    explicit FaceProfileImageView(QWidget* parent = nullptr);

    const QImage& image() const { return mImage; }
    /// A null image shows nothing.
    void setImage(const QImage& image);
    /// As wide as the view standing upright, else as high, centred.
    QRectF displaySquare() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mImage;
};
