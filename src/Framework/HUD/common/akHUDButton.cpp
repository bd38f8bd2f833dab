// akHUD::Button.
#include "Framework/HUD/common/akHUDButton.h"

#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akHUD {

Button::Button(const vxString::CString& imageSet)
{
    loadImages(imageSet);
}

void Button::loadImages(const vxString::CString& imageSet)
{
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    mUnavailable = loader->createImageKey(imageSet, "unavail", 0);
    mAvailable = loader->createImageKey(imageSet, "avail", 0);
    mHover = loader->createImageKey(imageSet, "hover", 0);
}

void Button::updateButtonImages(const vxString::CString& imageSet)
{
    loadImages(imageSet);
    // The new images may have another size, and the retained ones show
    // until the button is emitted again.
    rebuild();
}

// Disabled wins over hovered. Layout and drawing both ask here, so the intrinsic size follows the
// state when the images differ in size.
const akRES::ImageKey& Button::currentImage() const
{
    if (!isEnabled())
        return mUnavailable;
    return isHovered() ? mHover : mAvailable;
}

double Button::computeWidth() const
{
    // A missing image gives 0, not a negative size, which would let the layout take the width from
    // the left and right edges.
    return currentImage() ? currentImage()->xSize() : 0.0;
}

double Button::computeHeight() const
{
    return currentImage() ? currentImage()->ySize() : 0.0;
}

void Button::onDraw(akGR::Draw& draw) const
{
    const akRES::ImageKey& image = currentImage();
    if (!image)
        return;
    draw.setImageKey(image);
    // The quad has the image's own size, which is also the intrinsic size, so the picture is not
    // stretched.
    draw.setQuad(image->size());
    draw.setVisible(true);
    draw.emit();
}

void Button::onClickRelease(const akEV::MouseEvent&, int)
{
    // The counted reference keeps the button alive during the send, even if a listener removes it
    // from its parent.
    sigClick.send(vx::Reference<Button>(this));
}

}  // namespace akHUD
