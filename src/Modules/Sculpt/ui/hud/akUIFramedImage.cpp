/*
 * Lays out and draws a picture bordered by eight frame images. The view's size comes from the side
 * widths, the top and bottom heights and the picture, so setting a picture rebuilds the view,
 * whereas alpha and picture visibility just redraw it. onDraw emits the picture first and the
 * frame pieces after it through the same draw object, which is why the picture's shader, image key
 * and colour are put back in between. transform tells other code where the picture's pixels lie in
 * the parent.
 */
#include "Modules/Sculpt/ui/hud/akUIFramedImage.h"

#include "Components/Render/defn/vxRenRenderStates.h"
#include "Framework/Graphics/Materials/Shaders/akGRPaintShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akUI {

namespace {

// Indexed by Piece: the order has to match the enum, clockwise from the top left corner, or images
// load into the wrong slots.
const char* const kFramePieceNames[] = {
    "Sculpt//RubFrameTopLeftCorner",    "Sculpt//RubFrameTopSide",           "Sculpt//RubFrameTopRightCorner",
    "Sculpt//RubFrameRightSide",        "Sculpt//RubFrameBottomRightCorner", "Sculpt//RubFrameBottomSide",
    "Sculpt//RubFrameBottomLeftCorner", "Sculpt//RubFrameLeftSide",
};

}  // namespace

FramedImage::FramedImage()
{
    // The loader and the HUD manager are used without a null test, so the current call information
    // must supply both.
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    for (int i = 0; i < kPieces; ++i)
        mFrame[i] = loader->createImageKey(kFramePieceNames[i], 0);
    akSupport::ci().get<akHUD::Manager>()->addView(this);
    setCenterX(true);
    setCenterY(true);
}

void FramedImage::setImage(akRES::ImageKey image)
{
    mImage = std::move(image);
    // The size depends on the picture, so the view is rebuilt before it is redrawn.
    rebuild();
    redraw();
}

void FramedImage::setAlpha(float alpha)
{
    mAlpha = alpha;
    redraw();
}

void FramedImage::setImageVisible(bool visible)
{
    mImageVisible = visible;
    redraw();
}

// A piece whose key tests false counts as 0 thick, so the layout closes up where it would have
// been.
double FramedImage::pieceWidth(Piece piece) const
{
    return mFrame[piece] ? mFrame[piece]->xSize() : 0.0;
}

double FramedImage::pieceHeight(Piece piece) const
{
    return mFrame[piece] ? mFrame[piece]->ySize() : 0.0;
}

double FramedImage::imageWidth() const
{
    return mImage ? mImage->xSize() : 0.0;
}

double FramedImage::imageHeight() const
{
    return mImage ? mImage->ySize() : 0.0;
}

// With sides 10 wide and a picture 200 wide this gives 10 + 10 + 200 = 220. Visibility is not
// consulted; without a picture the sides' 20 remain.
double FramedImage::computeWidth() const
{
    return pieceWidth(kLeftSide) + pieceWidth(kRightSide) + imageWidth();
}

double FramedImage::computeHeight() const
{
    return pieceHeight(kTopSide) + pieceHeight(kBottomSide) + imageHeight();
}

vxLinear::AffineMatrix FramedImage::transform() const
{
    const vxLinear::AffineMatrix2& frame2d = frame();
    vxLinear::AffineMatrix matrix;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            matrix.m[row][column] = frame2d.m[row][column];
    // Points are row vectors, so the translation sits in the last row: row 2 of the 2D matrix, row
    // 3 of the 3D one.
    matrix.m[3][0] = frame2d.m[2][0];
    matrix.m[3][1] = frame2d.m[2][1];
    matrix.translate(pieceWidth(kLeftSide), pieceHeight(kBottomSide), 0);
    return matrix;
}

// A missing piece emits nothing. The transform is pushed and popped around each piece, so x and y
// count from the view's corner and offsets do not add up from piece to piece.
void FramedImage::drawPiece(akGR::Draw& draw, Piece piece, double x, double y, double width, double height) const
{
    if (!mFrame[piece])
        return;
    draw.pushTransform();
    draw.translate(x, y, 0);
    draw.setImageKey(mFrame[piece]);
    draw.setQuad(width, height);
    draw.setVisible(true);
    draw.emit();
    draw.popTransform();
}

void FramedImage::onDraw(akGR::Draw& draw) const
{
    const double w = width(), h = height();
    const double imageW = imageWidth(), imageH = imageHeight();
    // The width test doubles as the check for a picture: imageWidth gives 0 without one, and the
    // block that uses mImage is skipped.
    if (imageW > 0 && mImageVisible) {
        draw.pushTransform();
        draw.translate(pieceWidth(kLeftSide), pieceHeight(kTopSide), 0);
        vx::Reference<akGR::UVTextureShader> shader(new akGR::UVTextureShader);
        shader->mBlendState.blendFactors(vxRen::kSrcAlpha, vxRen::kOneMinusSrcAlpha);
        shader->mTexture.setImageKey(mImage, akGR::PaintShader::useMipmapping(mImage));
        shader->mColor.mValue = vxUtil::Color{mAlpha, mAlpha, mAlpha, mAlpha};
        draw.setShader(shader);
        draw.setColor(mAlpha, mAlpha, mAlpha, mAlpha);
        draw.setImageKey(mImage);
        draw.setQuad(imageW, imageH);
        // Nor does the frame drawn after it take a press: while the picture
        // shows, a stroke that starts on its border belongs to the brush.
        draw.setPickable(false);
        draw.setVisible(true);
        draw.emit();
        // The draw object keeps its settings between emits. Left in place, the picture's shader
        // and tint would carry over to the frame pieces and fade the frame along with the picture.
        draw.setShader(nullptr);
        draw.clearImageKey();
        draw.setColor(vxUtil::Color{1, 1, 1, 1});
        draw.popTransform();
    }
    const double topLeftW = pieceWidth(kTopLeft), topLeftH = pieceHeight(kTopLeft);
    const double bottomLeftW = pieceWidth(kBottomLeft), bottomLeftH = pieceHeight(kBottomLeft);
    // Worked example: corners and sides 10 thick around a 200 × 100 picture make w 220 and h 120.
    // The left side starts at y 10 and is 120 - 10 - 10 = 100 high, the top side starts at x 10
    // and is 220 - 2 * 10 = 200 wide, and the right side starts at x 10 + 200 = 210.
    const double sideH = h - topLeftH - bottomLeftH;
    drawPiece(draw, kTopLeft, 0, 0, topLeftW, topLeftH);
    drawPiece(draw, kTopSide, topLeftW, 0, w - 2 * topLeftW, pieceHeight(kTopSide));
    drawPiece(draw, kTopRight, w - topLeftW, 0, pieceWidth(kTopRight), pieceHeight(kTopRight));
    drawPiece(draw, kLeftSide, 0, topLeftH, pieceWidth(kLeftSide), sideH);
    // The offset past the left side is taken from the right side's width, and the drawn width from
    // the left side's. This relies on opposite sides being equally thick, as do the top side's
    // width and the top right corner's position.
    drawPiece(draw, kRightSide, pieceWidth(kRightSide) + imageW, topLeftH, pieceWidth(kLeftSide), sideH);
    drawPiece(draw, kBottomLeft, 0, h - bottomLeftH, bottomLeftW, bottomLeftH);
    drawPiece(draw, kBottomRight, w - pieceWidth(kBottomRight), h - bottomLeftH, pieceWidth(kBottomRight),
              pieceHeight(kBottomRight));
    drawPiece(draw, kBottomSide, bottomLeftW, h - pieceHeight(kBottomSide), w - bottomLeftW - pieceWidth(kBottomRight),
              pieceHeight(kBottomSide));
}

}  // namespace akUI
