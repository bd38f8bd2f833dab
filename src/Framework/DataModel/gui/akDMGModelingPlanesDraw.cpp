/*
 * Turns the current modelling plane into one textured square in the draw system. Each draw reads
 * the plane afresh, builds a new mesh from its point and axes and emits it under this object's
 * key. The draw identifier and the material are made on first need and then reused, the identifier
 * until the destructor frees it.
 */
#include "Framework/DataModel/gui/akDMGModelingPlanesDraw.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Framework/DataModel/gui/akDMGModelingPlanes.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Materials/akMATTexture.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

namespace {

// The square's side: the plane's parameters run from -5 to 5.
constexpr double kModelingPlaneSide = 10;

}  // namespace

ModelingPlanesDraw::~ModelingPlanesDraw()
{
    if (mDrawID == -1)
        return;
    // Looked up again, since the draw system may have left the call information before this object
    // dies.
    if (akGR::DrawSystem* system = akSupport::ci().get<akGR::DrawSystem>())
        system->freeID(mDrawID);
}

void ModelingPlanesDraw::draw()
{
    akSupport::DebugPrint print("ModelingPlanesDraw::draw", akSupport::kDebugGraphicsDraw);
    akGR::DrawSystem* system = akSupport::ci().get<akGR::DrawSystem>();
    akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    if (!system || !loader) {
        print("no draw system or loader: the modelling plane is not drawn");
        return;
    }
    if (mDrawID == -1)
        mDrawID = system->allocateID();
    akGR::DrawContext context(system, mDrawID);
    // Opened before the visibility test, so that a hidden plane still goes through a draw that
    // emits nothing.
    akGR::Draw draw(context, this, false);
    if (!mPlanes->isVisible())
        return;
    if (!mMaterial)
        mMaterial = new akMAT::Texture(loader->createImageKey("DMG//ModelingPlane", 0), false);

    const vxLinear::ParamPlane& plane = mPlanes->getParamPlane();
    const vxLinear::Vector u = plane.mU.normalized().asVector() * kModelingPlaneSide;
    const vxLinear::Vector v = plane.mV.normalized().asVector() * kModelingPlaneSide;
    // The rectangle starts at a corner: for the point (0, 0, 0), u = (0, 10, 0) and v = (0, 0, 10)
    // it runs from (0, -5, -5) to (0, 5, 5).
    const vxLinear::ParamPlane square(plane.mOrigin - (u + v) / 2, plane.mNormal, u, v, false);
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh);
    vxGeom::constructRectangle(square, *mesh);

    draw.setType(2);
    draw.setMesh(mesh);
    draw.setMaterial(mMaterial);
    draw.setDepthInteraction(akGR::kDepthXRay);
    draw.setColor(1, 1, 1, 0.99f);
    draw.setPickable(false);
    draw.setDebugString("ModellingPlane");
    draw.emit();
}

}  // namespace akDMG
