// akHUD::Slider.
#include "Framework/HUD/common/akHUDSlider.h"

#include <algorithm>

#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akHUD {

using akSupport::PropertyModType;

// Both images are loaded and the handler is connected before the grip is first placed, since its
// place depends on the bar's width.
Slider::Slider(const vx::Reference<akSupport::Property>& property) : mProperty(property->cloneUnTxd())
{
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    mBar = loader->createImageKey("HUD//Slider", 0);
    mGrip = loader->createImageKey("HUD//SliderGrip", 0);
    mProperty->sigModified.addCallback(
        new vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, PropertyModType, Slider>(
            this, &Slider::onPtyModified),
        mSignalClient);
    // No change has been signalled yet, so the handler is called directly to put the grip at the
    // property's current value.
    onPtyModified(mProperty, akSupport::ModComplete);
}

int Slider::barWidth() const
{
    return mBar ? mBar->xSize() : 0;
}

double Slider::computeWidth() const
{
    return barWidth();
}

double Slider::computeHeight() const
{
    return mBar ? mBar->ySize() : 0;
}

void Slider::onPtyModified(vx::Reference<const akSupport::Property>, PropertyModType)
{
    const akSupport::BoundedDouble value = akSupport::get<akSupport::BoundedDouble>(mProperty);
    // The fraction of the range scales the bar width: 2.5 in a range of 0 to 10 puts the grip at
    // 50 on a 200-pixel bar. Without a bar image the width is 0, and so is the position.
    mGripPosition = barWidth() * value.fractionalValue();
    // Without a parent the position is still stored, and only the redraw is skipped.
    if (parent())
        redraw();
}

void Slider::onEvent(const akEV::MouseEvent& event, PropertyModType kind)
{
    vxLinear::Point2 local;
    mapScreenToView(this, event.getPosition().asPoint2(), local);
    const int width = barWidth();
    // A drag past either end stays at that end: 250 on a 200-pixel bar becomes 200, which gives
    // the maximum value.
    const double x = std::clamp(local.mX, 0.0, double(width));
    mGripPosition = x;
    // The current value is read first because it carries the bounds; only the number inside them
    // is replaced. In a range of 0 to 10, x = 150 on a 200-pixel bar gives 0 + 10 * 150 / 200 =
    // 7.5.
    akSupport::BoundedDouble value = akSupport::get<akSupport::BoundedDouble>(mProperty);
    value.setValue(value.minValue() + (value.maxValue() - value.minValue()) * x / width);
    akSupport::set(mProperty, value, kind);
    redraw();
}

void Slider::onClickPress(const akEV::MouseEvent& event, int)
{
    onEvent(event, akSupport::ModComplete);
}

void Slider::onClickRelease(const akEV::MouseEvent& event, int)
{
    onEvent(event, akSupport::ModComplete);
}

void Slider::onDragBegin(const akEV::MouseEvent& event, int)
{
    // The start, perform and end kinds of the three drag handlers make up one interactive change,
    // and each of them also sets the value.
    onEvent(event, akSupport::ModStart);
}

void Slider::onDrag(const akEV::MouseEvent& event, int)
{
    onEvent(event, akSupport::ModPerform);
}

void Slider::onDragEnd(const akEV::MouseEvent& event, int)
{
    onEvent(event, akSupport::ModEnd);
}

void Slider::onDraw(akGR::Draw& draw) const
{
    // The bar must come first: drawSliderGrip() translates the draw without restoring it, which
    // would shift a bar drawn afterwards.
    drawSliderBar(draw);
    drawSliderGrip(draw);
}

void Slider::drawSliderBar(akGR::Draw& draw) const
{
    if (!mBar)
        return;
    draw.setPickable(true);
    draw.setQuad(mBar->size());
    draw.setImageKey(mBar);
    draw.setLabel(0);
    draw.emit();
}

void Slider::drawSliderGrip(akGR::Draw& draw) const
{
    if (!mGrip)
        return;
    const int width = mGrip->xSize(), height = mGrip->ySize();
    // These are integer divisions: a grip 15 wide and 10 high at position 100 is moved to x = 93
    // and y = -2.
    draw.translate(mGripPosition - width / 2, -(height / 4), 0);
    draw.setPickable(true);
    draw.setQuad(width, height);
    draw.setImageKey(mGrip);
    draw.setLabel(1);
    draw.emit();
}

}  // namespace akHUD
