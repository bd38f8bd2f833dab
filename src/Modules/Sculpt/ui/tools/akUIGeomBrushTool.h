// akUI::GeomBrushTool, the tool of the eight geometry brushes.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/UI/akUITool.h"
#include "Modules/Sculpt/ui/tools/akUIBrushToolSupport.h"

namespace akMNP {
class GeomBrushManip;
}
namespace akSCP {
class Brush;
}

namespace akUI {

/// Deforms the document's sculpt mesh with its brush: a geometry-brush
/// manipulator on the mesh makes the strokes (mirrored while
/// "ak.sculpt.symmetry" is on, which the manipulator reads). The tool keeps
/// the brush's size and strength in step with "ak.tools.<name>.size" and
/// ".strength", shows the brush cursor while either is dragged, moves the
/// camera's point of interest to where a stroke ended, and shows the panel
/// "SizeStrengthPropBar". Main thread only.
class GeomBrushTool : public Tool {
public:
    GeomBrushTool(const vxString::CString& name, vx::Reference<akSCP::Brush> brush);
    ~GeomBrushTool() override;

    const vx::Reference<akSCP::Brush>& brush() const { return mBrush; }
    const vx::Reference<akMNP::GeomBrushManip>& manipulator() const { return mManipulator; }

    void onTransact(akTXN::Serializer& s) override;

private:
    void onPropertyModified(vx::Reference<const akSupport::Property> property, akSupport::PropertyModType kind);
    void onPointOfInterest(const vxLinear::Point& point);

    BrushSizeStrength mSizeStrength;
    vx::Reference<akMNP::GeomBrushManip> mManipulator;
    vx::Reference<akSCP::Brush> mBrush;
    vxRTB::SignalClient mClient;
};

}  // namespace akUI
