// akMNP::GeomBrushManip, the brush handle whose strokes deform the sculpt
// mesh.
#pragma once

#include "Framework/Manipulators/brush/akMNPBrushManip.h"

namespace akSCP {
class Brush;
}

namespace akMNP {

/// Each stroke is an akSCP::GeomStroke with the brush (sculpt, bulge, grab,
/// pinch, smooth, flatten, wax, push), which copies the brush's parameters
/// when the stroke starts.
class GeomBrushManip : public BrushManip {
public:
    static vx::Reference<GeomBrushManip> create(akDMD::SculptMesh* mesh, vx::Reference<akSCP::Brush> brush);
    ~GeomBrushManip() override;

protected:
    void onBeginStroke() override;
    void onEndStroke() override {}

private:
    GeomBrushManip(akDMD::SculptMesh* mesh, vx::Reference<akSCP::Brush> brush);

    vx::Reference<akSCP::Brush> mBrush;
};

}  // namespace akMNP
