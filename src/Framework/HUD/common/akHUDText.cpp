// akHUD::Text.
#include "Framework/HUD/common/akHUDText.h"

#include <algorithm>

#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"

namespace akHUD {

// The image is created with mFont, which is ready by then only because it is declared before
// mImage; keep that order in the class.
Text::Text(const vxString::IString& text, const vxUtil::Color& color, const vxLinear::Tuple2& minimumSize)
    : mText(text), mColor(color), mMinimumSize(minimumSize), mImage(akGR::StringImageKey::create(text, mFont))
{
}

void Text::setText(const vxString::IString& text)
{
    mText = text;
    // Replaced before rebuild(), because computeWidth() and computeHeight() take their sizes from
    // this image.
    mImage = akGR::StringImageKey::create(mText, mFont);
    rebuild();
    redraw();
}

double Text::computeWidth() const
{
    if (mText.length() == 0)
        return mMinimumSize.mFirst;
    // With a minimum of 80, an image 50 wide gives 80 and one 120 wide gives 120.
    return std::max(mMinimumSize.mFirst, double(mImage->xSize()));
}

double Text::computeHeight() const
{
    if (mText.length() == 0)
        return mMinimumSize.mSecond;
    return std::max(mMinimumSize.mSecond, double(mImage->ySize()));
}

void Text::onDraw(akGR::Draw& draw) const
{
    if (mText.length() == 0)
        return;
    draw.pushTransform();
    draw.setCoordinateSystem(akGR::kCoordinatesDown);
    draw.setType(2);
    draw.setSpace(akGR::kSpaceScreen);
    draw.setVisible(true);
    // With y growing downwards, moving by the view's height puts the origin on its bottom edge.
    draw.translate(0, height(), 0);
    draw.setColor(mColor);
    akGR::drawText(draw, mText, mFont, mLayout);
    draw.setQuad(0, 0);
    draw.emit();
    draw.popTransform();
}

}  // namespace akHUD
