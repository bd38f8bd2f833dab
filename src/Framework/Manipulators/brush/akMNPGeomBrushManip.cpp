/*
 * Supplies the brush handle with strokes that deform the sculpt mesh using the given brush.
 */
#include "Framework/Manipulators/brush/akMNPGeomBrushManip.h"

#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/brush/akSCPBrush.h"
#include "Modules/Sculpt/geom/stroke/akSCPGeomStroke.h"

namespace akMNP {

vx::Reference<GeomBrushManip> GeomBrushManip::create(akDMD::SculptMesh* mesh, vx::Reference<akSCP::Brush> brush)
{
    return new GeomBrushManip(mesh, std::move(brush));
}

GeomBrushManip::GeomBrushManip(akDMD::SculptMesh* mesh, vx::Reference<akSCP::Brush> brush)
    : BrushManip(mesh), mBrush(std::move(brush))
{
}

GeomBrushManip::~GeomBrushManip() = default;

void GeomBrushManip::onBeginStroke()
{
    // Without geometry or a brush mStroke stays null, and beginStroke then stops before adding a
    // point.
    if (mMesh->mesh() && mBrush)
        mStroke = std::make_unique<akSCP::GeomStroke>(*mMesh->mesh(), *mBrush);
}

}  // namespace akMNP
