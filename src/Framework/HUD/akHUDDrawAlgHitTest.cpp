// akHUD::DrawAlg's hit testing: the scene pick of the graphics framework run
// on the retained items of one view's scene at a time, front to back.
#include "Components/Geometry/alg/projective/vxGeomMeshRayIntersectScreen.h"
#include "Framework/Graphics/HitFilter/akGRDrawItemPropertyHitFilter.h"
#include "Framework/Graphics/Scene/akGRActiveSceneScope.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRViewport.h"
#include "Framework/Graphics/akGRVisibilityTest.h"
#include "Framework/HUD/akHUDDrawAlg.h"
#include "Framework/HUD/akHUDEmbeddedView2d.h"
#include "Framework/HUD/akHUDEmbeddedView3d.h"
#include "Framework/HUD/akHUDItemIterator.h"
#include "Framework/HUD/akHUDView3d.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akHUD {

using akSupport::DebugPrint;
using akSupport::kDebugHUDHitTest;

namespace {

/// One pixel at the point, HUD items only, transparent texels no hit.
akGR::HitTestConfig hudPickConfig(int drawID)
{
    // Both picks, of a 2D view's own scene and of an offscreen 3D scene, take their config from
    // here, so a change alters the two alike.
    vx::Reference<akGR::DrawItemPropertyHitFilter> filter = new akGR::DrawItemPropertyHitFilter;
    filter->setID(drawID);
    akGR::HitTestConfig config;
    config.mOccluderFilter = filter;
    config.mRadius = 0;
    config.mAlphaTest = true;
    return config;
}

/// The records drawn last come first; a disabled owner lets the pick through.
template <class Owner>
HitItem topmostEnabled(const vx::vector<akGR::HitRecord>& records)
{
    // Counting down from the last record gives the front-most hit first. With three records of
    // which the last has a disabled owner, i goes from 2 to 1 and record 1 is returned if its
    // owner is enabled. With no records i starts at -1 and the empty HitItem, which tests false,
    // comes back.
    for (int i = int(records.size()) - 1; i >= 0; --i) {
        // Owner must match what the picked scene holds: View2d for the scene of a view's viewport,
        // Object3d for an offscreen scene. The static_cast checks nothing, so a wrong choice gives
        // a bad pointer rather than null.
        Item* item = static_cast<Owner*>(records[i].mOwner);
        if (item->isEnabled())
            return HitItem(item, records[i].mLabel);
    }
    return HitItem();
}

}  // namespace

// Leaves at most one hit in the result, because the walk below the root stops at the first. A
// missing root and a miss both leave it empty.
void DrawAlg::hitTest(const vxLinear::Point2& point, vx::vector<HitItem>& result)
{
    result.clear();
    if (!mRoot)
        return;
    {
        DebugPrint trace("hitTest", kDebugHUDHitTest);
        trace("\nStart root hit test");
        hitTest(point, const_cast<View2d*>(mRoot), result);
        trace("end root hit test");
    }
    if (!result.empty())
        akSupport::Debug::getInstance().print_(akSupport::kDebugHUD, "Hit item(%p) %s\n",
                                               static_cast<void*>(result[0].item2()),
                                               result[0].item2()->mName.asChar());
}

void DrawAlg::hitTest(const vxLinear::Point2& point, View2d* view, vx::vector<HitItem>& result)
{
    DebugPrint trace("hitTest", kDebugHUDHitTest);
    trace("Start view2d Hit Test");
    result.clear();
    const akGR::HitTestConfig config = hudPickConfig(mDrawID);
    // The order tries sub-views before their parent and later siblings before earlier ones. It
    // leaves out embedded content, which is reached below only through a hit on the EmbeddedView3d
    // that shows it.
    for (ItemIterator it(view, ItemIterator::ReversePostOrder, isVisible, nullptr); it.valid() && result.empty();
         it.next()) {
        View2d* candidate = it.asView2d();
        vxLinear::Point2 local;
        // The mapping serves only as a test here. The pick below takes the unmapped point, since
        // it goes with the candidate's absolute camera.
        if (!mapScreenToView(candidate, point, local))
            continue;
        // The scope lasts until the end of this pass of the loop, so a nested test of embedded
        // content opens its own scope inside it.
        akGR::ActiveSceneScope scene(*mDrawSystem, findDrawData(candidate)->viewport->getScene());
        vxGeom::Camera camera;
        getAbsoluteCamera(candidate, camera);
        vx::vector<akGR::HitRecord> records;
        akGR::visibilityTest(*mDrawSystem, camera, point, config, records);
        HitItem hit = topmostEnabled<View2d>(records);
        if (!hit)
            continue;
        // A hit on the rectangle of an EmbeddedView3d is not reported itself. If the 3D test finds
        // nothing, the result stays empty and the loop goes on to the views behind, so empty parts
        // of a 3D view let the pick through.
        if (auto* embedded = dynamic_cast<EmbeddedView3d*>(candidate)) {
            trace("hit an embedded view 3d %p, now moving to 3d space", static_cast<void*>(embedded));
            hitTest(point, embedded, result);
        } else {
            trace("Hit regular view2D(%p) %s", static_cast<void*>(hit.item2()), hit.item2()->mName.asChar());
            result.push_back(hit);
        }
    }
    trace("end view 2d Hit Test");
}

void DrawAlg::hitTest(const vxLinear::Point2& point, EmbeddedView3d* view, vx::vector<HitItem>& result)
{
    DebugPrint trace("hitTest", kDebugHUDHitTest);
    trace("begin embedded view 3d hit test");
    result.clear();
    DrawData* data = findDrawData(view);
    if (!view->view() || !data->offscreenScene)
        return;
    // The point in pixels of the view's buffer, which its rectangle shows
    // whole. The origin of the view's absolute camera would serve only for a
    // view that clips and is wholly visible: the camera is that of the
    // visible part of the first clipping view.
    vxLinear::Point2 local;
    mapScreenToView(view, point, local);
    // The pick in the buffer counts y from the opposite edge: in a view 200 high, 30 becomes 170.
    // The embedded 2D test gets the same flipped point, as it uses the same camera.
    local.mY = view->height() - local.mY;

    akGR::ActiveSceneScope scene(*mDrawSystem, data->offscreenScene);
    vx::vector<akGR::HitRecord> records;
    akGR::visibilityTest(*mDrawSystem, view->view()->camera(), local, hudPickConfig(mDrawID), records);
    HitItem hit = topmostEnabled<Object3d>(records);
    if (hit) {
        trace("hit something inside of embedded view 3d");
        // Here too the object is only a way in: when its 2D view yields nothing, the result stays
        // empty, and the records behind it are not tried.
        if (auto* embedded = dynamic_cast<EmbeddedView2d*>(static_cast<Object3d*>(hit.item2()))) {
            hitTestEmbeddedView2d(local, *view->view(), *embedded, result);
        } else {
            trace("Hit regular object 3D(%p) %s", static_cast<void*>(hit.item2()), hit.item2()->mName.asChar());
            result.push_back(hit);
        }
    }
    trace("end embedded view 3d hit test");
}

// Carries the pick from the mesh to the 2D view shown on it: the triangle under the point gives
// texture coordinates, these give a point in the view, and the 2D test starts again from there.
// The point comes in as pixels of the 3D view's buffer with y already flipped.
void DrawAlg::hitTestEmbeddedView2d(const vxLinear::Point2& point, const View3d& view3d, const EmbeddedView2d& object,
                                    vx::vector<HitItem>& result)
{
    DebugPrint trace("hitTest", kDebugHUDHitTest);
    trace("hit an embedded view 2d");
    trace("begin embedded view 2d hit test");
    result.clear();
    vx::Reference<vxGeom::CompactMesh> mesh = object.mesh();
    vx::Reference<View2d> view = object.view();
    if (!mesh || !view || !mesh->getUVs())
        return;
    vxLinear::ProjMatrix worldToViewport;
    view3d.camera().getWorldToViewport(worldToViewport);
    vxLinear::Line ray;
    view3d.camera().getWorldSpaceRay(point, ray);
    const vxGeom::MeshCoord hit = vxGeom::meshRayIntersectScreen(*mesh, vxLinear::ProjMatrixFlt(worldToViewport),
                                                                 int(point.mX), int(point.mY), 1, ray);
    if (hit.valid()) {
        const vxGeom::MeshTriangle& triangle = mesh->getTriangles()[hit.mTriangle];
        const vxGeom::MeshUV* uvs = mesh->getUVs();
        double u = 0, v = 0;
        // The hit's weights blend the texture coordinates of the three corners. Weights of 0.5,
        // 0.25 and 0.25 with corner u values of 0, 1 and 1 give u = 0.5.
        for (int corner = 0; corner < 3; ++corner) {
            u += hit.mW[corner] * uvs[triangle.mV[corner]].mU;
            v += hit.mW[corner] * uvs[triangle.mV[corner]].mV;
        }
        const vxLinear::Range2d range = mesh->getUVRange();
        // The coordinates are taken relative to the mesh's own range, so the mesh spans the whole
        // view whatever part of texture space it uses. With a range of 0.2 to 0.6, u = 0.3 becomes
        // 0.25, which is x = 100 in a view 400 wide.
        u = (u - range.mMin[0]) / (range.mMax[0] - range.mMin[0]);
        v = (v - range.mMin[1]) / (range.mMax[1] - range.mMin[1]);
        hitTest(vxLinear::Point2(u * view->width(), v * view->height()), view.get(), result);
    }
    trace("end embedded view 2d hit test");
}

}  // namespace akHUD
