// akUI::PaintBrushTool, the tool "PaintBrush".
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/UI/akUITool.h"
#include "Modules/Sculpt/ui/tools/akUIBrushToolSupport.h"

namespace akDMG {
class PaintBrush;
}
namespace akMNP {
class PaintBrushManip;
}

namespace akUI {

/// Paints into the sculpt mesh's chart textures: a paint-brush manipulator on
/// the mesh stamps the brush image (the texture's image times the colour)
/// along the surface normal through a plain white mask. Binds
/// "ak.tools.PaintBrush.size", ".strength", ".color" and ".texture"; an
/// empty texture at construction becomes the first image of the "Stamps" of
/// the "Sculpt" library. Size and strength behave as the geometry brushes';
/// the image is rebuilt at every colour or texture notice. Shows the panel
/// "SizeStrengthColorPropBar". Main thread only.
class PaintBrushTool : public Tool {
public:
    explicit PaintBrushTool(const vxString::CString& name);
    ~PaintBrushTool() override;

    const vx::Reference<akDMG::PaintBrush>& brush() const { return mBrush; }
    const vx::Reference<akMNP::PaintBrushManip>& manipulator() const { return mManipulator; }

    void onTransact(akTXN::Serializer& s) override;

private:
    void onPropertyModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);
    void onColorModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);
    void onTextureModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);
    void onPointOfInterest(const vxLinear::Point& point);
    /// The texture's image times the colour, to the brush.
    void setImage();

    BrushSizeStrength mSizeStrength;
    akSupport::PropertyT<vxUtil::Color> mColor;
    akSupport::PropertyT<vxString::CString> mTexture;
    vx::Reference<akDMG::PaintBrush> mBrush;
    vx::Reference<akMNP::PaintBrushManip> mManipulator;
    vxRTB::SignalClient mClient;
};

}  // namespace akUI
