// akUI::ProjPaintBrushTool, the tool "ProjPaintBrush".
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/UI/akUITool.h"
#include "Modules/Sculpt/ui/tools/akUIBrushToolSupport.h"

namespace akDMG {
class PaintBrush;
}
namespace akHUD {
class Button;
}
namespace akMNP {
class PaintBrushManip;
}

namespace akUI {

class FramedImage;

/// Paints a picture onto the sculpt mesh as if projected from the screen:
/// the picture ("ak.tools.ProjPaintBrush.texture", tinted by "color" when
/// "colorize" is on, at most s × s pixels with s from the display's
/// resolution) shows translucently in a framed HUD view, and a stroke
/// paints the part under the finger through the stamp ("stamp") used as the
/// brush mask, placed by the frame. A button in the frame's corner hides or
/// shows the picture ("textureVisible", set true whenever the tool is made).
/// The frame rests at opacity 0.4, 0.1 while a stroke paints, and the brush
/// strength while the strength is dragged ("textureAutoDimming" brings it
/// back to 0.4 on release). Shows the panel "ProjBrushToolBar". Main thread
/// only.
class ProjPaintBrushTool : public Tool {
public:
    explicit ProjPaintBrushTool(const vxString::CString& name);
    ~ProjPaintBrushTool() override;

    static constexpr float kRestingOpacity = 0.4f;
    static constexpr float kPaintingOpacity = 0.1f;
    /// The longest side of the picture: display DPI × 3.88, rounded.
    static int pictureSizeLimit();

    const vx::Reference<akDMG::PaintBrush>& brush() const { return mBrush; }
    const vx::Reference<akMNP::PaintBrushManip>& manipulator() const { return mManipulator; }
    const vx::Reference<FramedImage>& frame() const { return mFrame; }
    const vx::Reference<akHUD::Button>& toggle() const { return mToggle; }

    void onTransact(akTXN::Serializer& s) override;
    /// Takes the toggle and the frame off the screen.
    void onTxnDestroyed() override;

private:
    using PropertyRef = vx::Reference<const akSupport::Property>;

    void onPropertyModified(PropertyRef property, akSupport::PropertyModType kind);
    void onPictureModified(PropertyRef property, akSupport::PropertyModType kind);
    void onStampModified(PropertyRef property, akSupport::PropertyModType kind);
    void onTextureVisibleModified(PropertyRef property, akSupport::PropertyModType kind);
    void onBeginPainting();
    void onEndPainting();
    void onTextureToggleClicked(vx::Reference<akHUD::Button> button);
    /// Rebuilds the picture and gives it to the manipulator, brush and frame.
    void setImage();
    /// The stamp's image as the brush mask.
    void setStamp();

    BrushSizeStrength mSizeStrength;
    akSupport::PropertyT<vxUtil::Color> mColor;
    akSupport::PropertyT<bool> mColorize;
    akSupport::PropertyT<vxString::CString> mTexture;
    akSupport::PropertyT<vxString::CString> mStamp;
    akSupport::PropertyT<bool> mTextureVisible;
    akSupport::PropertyT<bool> mTextureAutoDimming;
    vx::Reference<akDMG::PaintBrush> mBrush;
    vx::Reference<akMNP::PaintBrushManip> mManipulator;
    vx::Reference<FramedImage> mFrame;
    vx::Reference<akHUD::Button> mToggle;
    akRES::ImageKey mTextureKey;
    vxRTB::SignalClient mClient;
};

}  // namespace akUI
