// akDMG::ColorSampler, the paint colour of the sculpt mesh under a screen
// point made the paint brush's colour.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushParams.h"

namespace akSCP {
class Mesh;
}
namespace vxGeom {
class Camera;
}
namespace vxUtil {
struct Color8;
}

namespace akDMG {

/// Driven by the colour-sampler stroke, once per stamp; the brush
/// parameters are the stroke's, the sampler never reads them.
class ColorSampler : public vx::ReferenceCount {
public:
    akSCP::BrushParams& params() { return mParams; }

    /// When the view ray through the pixel hits the mesh, stores the texel
    /// of the hit face's vertex (its own texel, not interpolated) into the
    /// session property "ak.tools.PaintBrush.color" as an RGBA colour, each
    /// byte over 255, a complete change. A miss changes nothing; a chart without an image
    /// or a session without the property changes nothing and says so on
    /// "Tools".
    void apply(const akSCP::Mesh& mesh, const vxGeom::Camera& camera, const vxLinear::Point2& point);

private:
    akSCP::BrushParams mParams;
};

/// The texel of the vertex's texture coordinates in its chart's RGBA image
/// (the nearest, not interpolated; a coordinate of 1 reads the last column
/// or row); false, leaving `color`, when the chart has no such image.
bool texelColor(const akSCP::Mesh& mesh, akSCP::GlobalIndex vertex, vxUtil::Color8& color);

}  // namespace akDMG
