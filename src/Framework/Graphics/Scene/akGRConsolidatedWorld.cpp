/*
 * Keeps a draw object for each item and lets the vertex cache group these for drawing by their
 * shading algorithms. Adding, removing or reshading an item notifies the cache, and the cache
 * update that opens both preFrame and render brings the groups up to date. The draw context
 * carries the device and camera to the shaded draw, so it is filled before either phase uses it.
 */
#include "Framework/Graphics/Scene/akGRConsolidatedWorld.h"

#include "Components/Render/defn/vxRenRenderStates.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawObject.h"

namespace akGR {

ConsolidatedWorld::ConsolidatedWorld() : mGroup(new vxRen::SimpleCacheGroup)
{
    mCache.populate();
    mCache.newGroup(mGroup);
}

ConsolidatedWorld::~ConsolidatedWorld()
{
    for (auto& entry : mDrawObjects) {
        // The cache is told while the object still exists, since it is handed the pointer.
        mCache.onDrawObjDeleted(mGroup, entry.second);
        delete entry.second;
    }
}

void ConsolidatedWorld::add(DrawItem& item)
{
    DrawObject* object = new DrawObject(item);
    mDrawObjects.insert({&item, object});
    mCache.onDrawObjCreated(mGroup, object);
}

void ConsolidatedWorld::remove(DrawItem& item)
{
    auto found = mDrawObjects.find(&item);
    if (found == mDrawObjects.end())
        return;
    DrawObject* object = found->second;
    mCache.onDrawObjDeleted(mGroup, object);
    mDrawObjects.erase(found);
    delete object;
}

void ConsolidatedWorld::onShadingAssignment(DrawItem& item)
{
    auto found = mDrawObjects.find(&item);
    if (found == mDrawObjects.end())
        return;
    // Invalidated before the cache is told, so that the cache does not meet the old choice of
    // algorithm.
    found->second->invalidate();
    mCache.onShadingAssignment(mGroup, found->second);
}

void ConsolidatedWorld::preFrame(DeviceContext* context, SceneContext* scene)
{
    mCache.update();
    mDrawContext.setDeviceContext(context);
    mShadedDraw.setDrawContext(&mDrawContext);
    mShadedDraw.preFrame(mCache.getGroups(), scene);
}

void ConsolidatedWorld::render(const vxGeom::Camera& camera, DeviceContext* context, ShaderMapping, ItemFilter, bool)
{
    mCache.update();
    mDrawContext.setCamera(&camera);
    mDrawContext.setDeviceContext(context);
    mShadedDraw.setDrawContext(&mDrawContext);

    loadCameraMatrices(*context, camera);
    vxRen::StateMachine& machine = *context->stateMachine();

    vx::list<vxRen::CacheGroup*>& groups = mCache.getGroups();
    machine.pushState(vxRen::kBlendState);
    vxRen::BlendState noBlending;
    // Opaque objects replace what lies behind them; popping the state gives blending back to the
    // transparent pass below.
    noBlending.blendEnable(false);
    machine.applySet(noBlending);
    mShadedDraw.drawOpaqueObjects(groups, false);
    machine.popState(vxRen::kBlendState);

    machine.pushState(vxRen::kDepthStencilState);
    vxRen::DepthStencilState noDepthWrites;
    // Transparent objects still meet the depth test but do not hide one another.
    noDepthWrites.depthWrite(false);
    machine.applySet(noDepthWrites);
    mShadedDraw.drawTransparentObjects(groups, false, true);
    machine.popState(vxRen::kDepthStencilState);

    mDrawContext.clearModified();
}

}  // namespace akGR
