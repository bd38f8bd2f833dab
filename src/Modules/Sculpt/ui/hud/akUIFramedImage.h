// akUI::FramedImage, a HUD view that shows an image inside a frame of eight
// images: four corners and four sides.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Framework/HUD/akHUDView2d.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akUI {

/// The projection paint tool's picture on screen. Made while a document's
/// call information is current: it adds itself, centred, to the document's
/// HUD. Its size is the frame's plus the image's; the image is drawn with
/// the alpha as a premultiplied tint, the frame opaque. While the image
/// shows the view takes no press, border included: the brush paints through
/// it. Opposite pieces of the frame are taken to be equally thick. Main
/// thread only.
class FramedImage : public akHUD::View2d {
public:
    FramedImage();

    void setImage(akRES::ImageKey image);
    const akRES::ImageKey& image() const { return mImage; }
    void setAlpha(float alpha);
    float alpha() const { return mAlpha; }
    /// Hiding the image keeps the frame and the view's size.
    void setImageVisible(bool visible);
    bool isImageVisible() const { return mImageVisible; }

    /// Image pixels (origin at the image's corner, as the view's frame lays
    /// it) to the view's parent.
    vxLinear::AffineMatrix transform() const;

    double computeWidth() const override;
    double computeHeight() const override;
    void onDraw(akGR::Draw& draw) const override;

private:
    enum Piece {
        kTopLeft,
        kTopSide,
        kTopRight,
        kRightSide,
        kBottomRight,
        kBottomSide,
        kBottomLeft,
        kLeftSide,
        kPieces
    };

    double pieceWidth(Piece piece) const;
    double pieceHeight(Piece piece) const;
    /// 0 without an image whose resource exists.
    double imageWidth() const;
    double imageHeight() const;
    void drawPiece(akGR::Draw& draw, Piece piece, double x, double y, double width, double height) const;

    akRES::ImageKey mImage;
    akRES::ImageKey mFrame[kPieces];
    float mAlpha = 1.0f;
    bool mImageVisible = true;
};

}  // namespace akUI
