/*
 * Answers picking and visibility queries against a body of which only one half exists as a mesh.
 * Instead of mirroring the mesh, each query casts a second, mirrored ray through a mirrored camera
 * at the same pixel and combines the two hit sets by ray parameter. The camera is a local copy
 * that is mirrored in place, so the direct pass has to come first.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshIntersect.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Geometry/alg/projective/vxGeomMeshRayIntersectScreen.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTessellation.h"

#include <cfloat>

namespace akDMA {

namespace {

using Hits = vx::set<vxGeom::RayMeshIntersection>;

// Any missing link, from the skeleton to its object to the tessellation, gives a null reference,
// which intersect() treats as a mesh without hits.
vx::Reference<vxGeom::CompactMesh> bodyMesh(const akDMD::Skeleton* skeleton)
{
    const akDMD::Object* object = skeleton ? skeleton->owner() : nullptr;
    akDMD::SkeletonTessellation* tessellation = object ? object->findAttribute<akDMD::SkeletonTessellation>() : nullptr;
    return tessellation ? tessellation->get() : vx::Reference<vxGeom::CompactMesh>();
}

vxGeom::Camera documentCamera()
{
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    return camera ? camera->get() : vxGeom::Camera();
}

vxLinear::Point mirrored(const vxLinear::Point& p)
{
    return vxLinear::Point(-p.mX, p.mY, p.mZ);
}

// The camera that sees the other side of the symmetry plane.
void mirror(vxGeom::Camera& camera)
{
    vxLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);
    worldToEye.mirror(vxLinear::Plane(vxLinear::Point::origin, vxLinear::Normal::x));
    camera.setWorldToEye(worldToEye);
}

vxLinear::ProjMatrixFlt worldToViewport(const vxGeom::Camera& camera)
{
    vxLinear::ProjMatrix matrix;
    camera.getWorldToViewport(matrix);
    return vxLinear::ProjMatrixFlt(matrix);
}

void intersect(const vxGeom::CompactMesh* mesh, const vxGeom::Camera& camera, int x, int y,
               const vxLinear::ParamLine& line, Hits& hits)
{
    if (mesh)
        vxGeom::meshRayIntersectScreen(*mesh, worldToViewport(camera), x, y, 1, line, hits);
}

// Relies on the set being ordered by ray parameter, so that its first element is the closest hit.
// DBL_MAX stands for a miss and loses against any real hit.
double nearest(const Hits& hits)
{
    return hits.empty() ? DBL_MAX : hits.begin()->mT;
}

int hitsBefore(const Hits& hits, double end)
{
    int count = 0;
    for (const vxGeom::RayMeshIntersection& hit : hits)
        if (hit.mT < end)
            ++count;
    return count;
}

}  // namespace

bool impMeshIntersect(const akDMD::Skeleton* skeleton, const vxLinear::Point2& pixel, vxLinear::Point& hit)
{
    vxGeom::Camera camera = documentCamera();
    const vx::Reference<vxGeom::CompactMesh> mesh = bodyMesh(skeleton);
    const int x = static_cast<int>(pixel.mX);
    const int y = static_cast<int>(pixel.mY);

    const vxLinear::ParamLine ray = camera.getWorldSpaceRay(pixel);
    Hits front;
    intersect(mesh.get(), camera, x, y, ray, front);

    // Origin and direction are both mirrored, so equal parameters on the two rays mean
    // mirror-image points and t1 and t2 compare directly. A ray from (1, 0, 5) along (-0.5, 0, -1)
    // reaches (-1, 0, 1) at t = 4; its mirror reaches (1, 0, 1) there, and mirroring that hit
    // gives the real point back.
    const vxLinear::ParamLine mirroredRay(mirrored(ray.mOrigin),
                                          vxLinear::Vector(-ray.mDirection.mX, ray.mDirection.mY, ray.mDirection.mZ));
    mirror(camera);
    Hits back;
    intersect(mesh.get(), camera, x, y, mirroredRay, back);

    const double t1 = nearest(front);
    const double t2 = nearest(back);
    if (t1 < t2)
        hit = ray.eval(t1);
    else if (t1 > t2)
        hit = mirrored(mirroredRay.eval(t2));
    // When both passes miss, both values are DBL_MAX and `hit` is left as it was.
    return t1 != t2;
}

bool impMeshPointVisible(const akDMD::Skeleton* skeleton, const vxLinear::Point& point)
{
    vxGeom::Camera camera = documentCamera();
    vxLinear::Point window;
    if (!camera.project(point, window, true))
        return false;
    const vx::Reference<vxGeom::CompactMesh> mesh = bodyMesh(skeleton);
    const int x = static_cast<int>(window.mX);
    const int y = static_cast<int>(window.mY);

    Hits front;
    // The line runs from the eye at 0 to the point at 1, so hits below 1 lie in front of the
    // point. A joint inside a limb with skin at 0.9 and 1.1 counts one crossing and is visible; an
    // arm in front adds two more and hides it.
    intersect(mesh.get(), camera, x, y, vxLinear::ParamLine(camera.getEyeLocation(), point), front);
    int crossings = hitsBefore(front, 1.0);

    // Through the mirrored camera the mirrored point falls on the same pixel.
    mirror(camera);
    Hits back;
    // The eye is read again after mirror(), so both ends of this line are mirrored.
    intersect(mesh.get(), camera, x, y, vxLinear::ParamLine(camera.getEyeLocation(), mirrored(point)), back);
    crossings += hitsBefore(back, 1.0);
    return crossings < 2;
}

}  // namespace akDMA
