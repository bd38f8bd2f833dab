// VornCardTextCell, the framed background behind the card panels' text fields.
#pragma once

#include <QImage>
#include <QMargins>
#include <QWidget>

/// "Card_Text_Cell": a light field in a dark rim, drawn in code.
QImage vornCardTextCellPicture();

/// An image stretched to the view's size with its borders kept: the
/// margins (left, top, right, bottom) stay unscaled, the middle stretches.
class VornResizableImageView : public QWidget {
public:
    VornResizableImageView(const QImage& image, const QMargins& capInsets, QWidget* parent = nullptr);

    const QImage& image() const { return mImage; }
    const QMargins& capInsets() const { return mCapInsets; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage mImage;
    QMargins mCapInsets;
};

/// The card's text-cell background: "Card_Text_Cell" with the cap insets
/// top 16, left 18, bottom 4, right 18.
VornResizableImageView* vornMakeCardTextCellBackground(QWidget* parent);
