// akHUD::Slider, a horizontal slider bound to a bounded numeric property.
#pragma once

#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/HUD/akHUDView2d.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/Support/Properties/akSupportProperty.h"

namespace akHUD {

/// The bar image ("HUD//Slider") with the grip image ("HUD//SliderGrip")
/// centred on the value's place along it, a quarter of its height above the
/// bar's top. A tap on the bar sets the value there as a single change; a
/// drag sets it continuously as one interactive change. The value lies in
/// its property's bounds as the bar spans its width: a property of range 0
/// to 10 at 5 puts the grip at 100 on a 200-pixel bar. Changes made
/// elsewhere move the grip. Needs a non-empty range and a bar with a width.
class Slider : public View2d {
public:
    /// Drives the property's value (a bounded double) through an
    /// untransacted clone of it.
    explicit Slider(const vx::Reference<akSupport::Property>& property);

    /// The grip's centre in pixels from the bar's left end.
    double gripPosition() const { return mGripPosition; }

    /// The bar image's size.
    double computeWidth() const override;
    double computeHeight() const override;
    void onDraw(akGR::Draw& draw) const override;
    void onClickPress(const akEV::MouseEvent& event, int label) override;
    void onClickRelease(const akEV::MouseEvent& event, int label) override;
    void onDragBegin(const akEV::MouseEvent& event, int label) override;
    void onDrag(const akEV::MouseEvent& event, int label) override;
    void onDragEnd(const akEV::MouseEvent& event, int label) override;

private:
    void onPtyModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);
    /// Sets the value at the event's place along the bar.
    void onEvent(const akEV::MouseEvent& event, akSupport::PropertyModType kind);
    void drawSliderBar(akGR::Draw& draw) const;
    void drawSliderGrip(akGR::Draw& draw) const;
    /// In whole pixels.
    int barWidth() const;

    vxRTB::SignalClient mSignalClient;
    akRES::ImageKey mBar;
    akRES::ImageKey mGrip;
    double mGripPosition = 0;
    vx::Reference<akSupport::Property> mProperty;
};

}  // namespace akHUD
