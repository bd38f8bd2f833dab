/*
 * Builds and draws the floor that carries the shadows under a sculpted figure. Each onDraw first
 * has updateMesh derive the floor from the current tilt, the mesh's vertices and the scene's
 * bounds, and goes on only if that succeeds. A new shader then gets its shadow settings from
 * mShadows before the floor is emitted in scene space.
 */
#include "Modules/Sculpt/ui/hud/akUIGroundPlaneFeedback.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Framework/DataModel/gui/akDMGSculptShadows.h"
#include "Framework/Graphics/Materials/Shaders/akGRGroundPlaneShader.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

#include <limits>

namespace akUI {

vx::Reference<GroundPlaneFeedback> GroundPlaneFeedback::create(akDMD::SculptMesh* mesh,
                                                               vx::Reference<akDMG::SculptShadows> shadows)
{
    return new GroundPlaneFeedback(mesh, std::move(shadows));
}

GroundPlaneFeedback::GroundPlaneFeedback(akDMD::SculptMesh* mesh, vx::Reference<akDMG::SculptShadows> shadows)
    : mMesh(mesh), mShadows(std::move(shadows))
{
}

GroundPlaneFeedback::~GroundPlaneFeedback() = default;

void GroundPlaneFeedback::onDraw(akGR::Draw& draw)
{
    // A failed update ends the draw even when mGroundMesh still holds an earlier floor, so an
    // outdated floor is not shown.
    if (!updateMesh())
        return;
    vx::Reference<akGR::GroundPlaneShader> shader = new akGR::GroundPlaneShader;
    mShadows->apply(shader);
    draw.setSpace(akGR::kSpaceScene);
    draw.setType(2);
    draw.setDepthInteraction(akGR::kDepthTested);
    draw.setMesh(mGroundMesh);
    draw.setShader(shader);
    draw.setDebugString("GroundPlane");
    draw.emit();
}

bool GroundPlaneFeedback::updateMesh()
{
    akGR::DrawSystem* system = akGR::currentDrawSystem();
    vx::Reference<akGR::Scene> active = system ? system->getActiveScene() : vx::Reference<akGR::Scene>();
    // Without a draw system the active scene is null, and dynamic_cast passes null through, so the
    // test below covers a missing scene as well as one of another type.
    const auto* scene = dynamic_cast<const akGR::DrawItemScene*>(active.get());
    if (!mMesh || !mMesh->mesh() || !scene)
        return false;

    // Tilt 0 leaves up at +z. Because the turn is about x, up stays a unit vector perpendicular to
    // x, and the cross product and the square's size further down depend on that.
    vxLinear::AffineMatrix tilt(1.0);
    tilt.rotateX(vxLinear::toRadians(mRigTilt));
    const vxLinear::Vector up = vxLinear::Normal::z.asVector() * tilt;

    // The lowest vertex along the up direction.
    const vxLinear::ParamLine upLine(vxLinear::Point(0, 0, 0), up);
    // The parameter along a unit line through the origin is a signed height: with tilt 0 a vertex
    // at (1, 2, -3) gives -3. On a tie the first vertex found stays.
    double lowest = std::numeric_limits<double>::max();
    vxLinear::Point low;
    bool any = false;
    for (const akSCP::Chart* chart : mMesh->mesh()->mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i) {
            const akSCP::Vertex& v = chart->mVertexData[i];
            const vxLinear::Point p(v.mX, v.mY, v.mZ);
            const double along = vxLinear::projectParam(p, upLine);
            if (along < lowest) {
                lowest = along;
                low = p;
                any = true;
            }
        }
    if (!any)
        return false;

    // With tilt 0, a is x × z = (0, -1, 0) and b is (1, 0, 0), so a × b points along +z, the up
    // direction. Both are unit vectors at right angles and span the floor.
    vxLinear::Vector a = vxLinear::cross(vxLinear::Normal::x.asVector(), up);
    vxLinear::Vector b = vxLinear::Normal::x.asVector();
    const vxLinear::ParamPlane floor(low, a, b, false);

    vxGeom::BoundingBox box;
    scene->getBoundingBox(box, akGR::filterNonDataModel);
    const vxLinear::Point centre((box.mMin[0] + box.mMax[0]) / 2.0f, (box.mMin[1] + box.mMax[1]) / 2.0f,
                                 (box.mMin[2] + box.mMax[2]) / 2.0f);
    // The box decides just where on the plane the square lies; its height is already fixed by the
    // lowest vertex.
    const vxLinear::Point under = vxLinear::project(centre, vxLinear::Plane(floor));

    a = a * 10.0;
    b = b * 10.0;
    // The square is given by a corner and two edges, so half of each edge is taken off to centre
    // it. With tilt 0 and under at (0, 0, 0), the corner is (-5, 5, 0) and the square runs to (5,
    // -5, 0).
    const vxLinear::ParamPlane square(under - a / 2.0 - b / 2.0, a, b, false);
    vx::Reference<vxGeom::CompactMesh> ground = new vxGeom::CompactMesh;
    vxGeom::constructRectangle(square, *ground);
    mGroundMesh = ground;
    return true;
}

}  // namespace akUI
