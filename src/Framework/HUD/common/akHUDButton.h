// akHUD::Button, an image button with three state images and a click signal.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/HUD/akHUDView2d.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akHUD {

/// Shows the "unavail" image of its image set while disabled, else "hover"
/// while hovered and "avail" otherwise, at the image's size. A click sends
/// sigClick at the release; presses and drags pass to the parent.
class Button : public View2d {
public:
    /// The images of the set, from the loader of the current call
    /// information; a name that does not resolve gives a null image.
    explicit Button(const vxString::CString& imageSet);

    /// Another look: the images of another set, shown at the next draw.
    void updateButtonImages(const vxString::CString& imageSet);

    /// The current image's size; 0 without one.
    double computeWidth() const override;
    double computeHeight() const override;
    void onDraw(akGR::Draw& draw) const override;
    void onClickRelease(const akEV::MouseEvent& event, int label) override;

    vxRTB::SignalArg<vx::Reference<Button>> sigClick;

private:
    void loadImages(const vxString::CString& imageSet);
    const akRES::ImageKey& currentImage() const;

    akRES::ImageKey mUnavailable;
    akRES::ImageKey mAvailable;
    akRES::ImageKey mHover;
};

}  // namespace akHUD
