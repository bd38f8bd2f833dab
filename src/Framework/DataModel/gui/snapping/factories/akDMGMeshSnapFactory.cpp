/*
 * Tests a mesh under the pointer and builds a snap result for a triangle corner or a surface
 * point. withinDistance takes a ray through the screen point, tries the sub-meshes in turn and
 * leaves what it hit in the item's fields; onSnap ignores its own point and reads those fields.
 * The two calls must therefore come in that order and for the same point.
 */
#include "Framework/DataModel/gui/snapping/factories/akDMGMeshSnapFactory.h"

#include "Components/Base/Linear/vxLinearProjMatrixFlt.h"
#include "Components/Geometry/alg/projective/vxGeomMeshRayIntersectScreen.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/gui/Projectors/akDMGProjector.h"
#include "Framework/DataModel/gui/snapping/results/akDMGImageSnapResultDraw.h"
#include "Framework/DataModel/gui/snapping/results/akDMGSnapResult.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

#include <cmath>

namespace akDMG {

namespace {

constexpr SnapPriority kMeshSnapPriority = 2;

// The hit state of the latest withinDistance, which onSnap reads: the
// snap manager asks shouldSnap or shouldTear at the point just before the
// client asks for the result.
class MeshSnapItem : public SnapItem {
public:
    explicit MeshSnapItem(akDMD::Mesh* mesh) : SnapItem(kMeshSnapPriority), mMesh(mesh) {}

    bool withinDistance(const vxLinear::Point2& point, int distance, DistanceType) override;
    vx::Reference<SnapResult> onSnap(const vxLinear::Point2& point) const override;
    SelectionItem getCreator() const override { return SelectionItem(); }

private:
    // Whether the sub-mesh is hit at the point along `ray`; on a hit, the
    // state is set.
    bool hitSubMesh(int index, const vxGeom::Camera& camera, const vxLinear::ProjMatrixFlt& worldToViewport,
                    const vxLinear::Line& ray, const vxLinear::Point2& point, int distance);

    akDMD::Mesh* mMesh;
    // -1 stands for none. After a hit, mSubMesh is set along with exactly one of mVertex and
    // mTriangle.
    int mSubMesh = -1;
    int mVertex = -1;
    int mTriangle = -1;
    vxLinear::Point mPoint;
};

bool MeshSnapItem::withinDistance(const vxLinear::Point2& point, int distance, DistanceType)
{
    // Clearing first means that each early return below leaves onSnap with nothing to report.
    mSubMesh = mVertex = mTriangle = -1;
    if (!mMesh)
        return false;
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera) {
        akSupport::DebugPrint print("withinDistance", akSupport::kDebugSnapping);
        print("no document camera: the mesh does not snap");
        return false;
    }
    vxLinear::ProjMatrix worldToViewport;
    camera->get().getWorldToViewport(worldToViewport);
    const vxLinear::ProjMatrixFlt worldToViewportFlt(worldToViewport);
    vxLinear::Line ray;
    if (!getWorldSpaceRay(point, ray))
        return false;
    for (int index = 0; index < mMesh->numSubMeshes(); ++index)
        if (hitSubMesh(index, camera->get(), worldToViewportFlt, ray, point, distance))
            return true;
    return false;
}

bool MeshSnapItem::hitSubMesh(int index, const vxGeom::Camera& camera, const vxLinear::ProjMatrixFlt& worldToViewport,
                              const vxLinear::Line& ray, const vxLinear::Point2& point, int distance)
{
    const vxGeom::CompactMesh& mesh = *mMesh->getSubMesh(index);
    const vxGeom::MeshCoord hit =
        vxGeom::meshRayIntersectScreen(mesh, worldToViewport, int(point.mX), int(point.mY), 1, ray);
    // The distance plays no part in this test: the mesh itself must be hit, and the distance just
    // decides between a corner and the surface point.
    if (hit.mTriangle < 0)
        return false;

    const float* positions = mesh.getVerticesRaw();
    const int* triangles = mesh.getTrianglesRaw();
    const vxLinear::Point surface = hit.evaluate(positions, triangles);
    mPoint = surface;
    mTriangle = hit.mTriangle;
    // There are three indices per triangle and three floats per vertex: triangle 5 has its corners
    // at indices 15 to 17, and vertex 7 starts at float 21. The first corner close enough wins,
    // not the nearest: at 6, 3 and 9 pixels with a distance of 8, the corner at 6 is taken.
    for (int corner = 0; corner < 3; ++corner) {
        const int vertex = triangles[3 * hit.mTriangle + corner];
        const float* p = positions + 3 * vertex;
        const vxLinear::Point position(p[0], p[1], p[2]);
        double pixels = 0;
        // A corner for which pixelDistance returns false is passed over, and one at exactly the
        // distance does not count.
        if (camera.pixelDistance(position, surface, pixels) && pixels < distance) {
            mPoint = position;
            mVertex = vertex;
            mTriangle = -1;
            break;
        }
    }
    mSubMesh = index;
    return true;
}

vx::Reference<SnapResult> MeshSnapItem::onSnap(const vxLinear::Point2&) const
{
    // mSubMesh is negative when the latest distance test missed or none has run.
    if (!mMesh || mSubMesh < 0)
        return {};
    vx::Reference<SnapResult> result;
    if (mVertex >= 0) {
        result = new MeshVertexSnapResult(mMesh, mSubMesh, mVertex);
        result->setDraw(new ImageSnapResultDraw(result.get(), "DMG/PointSnapResult"));
    } else if (mTriangle >= 0) {
        result = new MeshFaceSnapResult(mMesh, mSubMesh, mTriangle, mPoint);
        result->setDraw(new ImageSnapResultDraw(result.get(), "DMG/SurfaceSnapResult"));
    }
    return result;
}

}  // namespace

void MeshSnapFactory::getItems(SnapItemSet& items)
{
    // A new item per call, so hit state does not carry over from an item made for an earlier
    // request.
    items.insert(vx::Reference<SnapItem>(new MeshSnapItem(mMesh)));
}

}  // namespace akDMG
