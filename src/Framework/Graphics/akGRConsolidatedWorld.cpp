/*
 * Files every draw object under a single cache group and draws that group in two passes.
 * Additions, removals and shading changes go to the cache as they happen; render then updates the
 * cache, prepares the frame and draws opaque objects before transparent ones.
 */
#include "Framework/Graphics/akGRConsolidatedWorld.h"

#include "Components/Render/defn/vxRenRenderStates.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenStateMachine.h"

namespace akGR {

ConsolidatedWorld::ConsolidatedWorld() : mGroup(new vxRen::SimpleCacheGroup)
{
    mCache.populate();
    mCache.newGroup(mGroup);
}

void ConsolidatedWorld::add(vxRen::DrawObject* object)
{
    mCache.onDrawObjCreated(mGroup, object);
}

void ConsolidatedWorld::remove(vxRen::DrawObject* object)
{
    mCache.onDrawObjDeleted(mGroup, object);
}

void ConsolidatedWorld::onShadingChanged(vxRen::DrawObject* object)
{
    mCache.onShadingAssignment(mGroup, object);
}

void ConsolidatedWorld::render(vxRen::DeviceContext& context, vxRen::SceneContext* scene)
{
    mCache.update();
    mDrawContext.setDeviceContext(&context);
    mShadedDraw.setDrawContext(&mDrawContext);
    vx::list<vxRen::CacheGroup*>& groups = mCache.getGroups();
    mShadedDraw.preFrame(groups, scene);

    // The push keeps the caller's blend state, which is back in place before the transparent pass.
    vxRen::StateMachine& machine = *context.stateMachine();
    machine.pushState(vxRen::kBlendState);
    vxRen::BlendState noBlending;
    noBlending.blendEnable(false);
    machine.applySet(noBlending);
    mShadedDraw.drawOpaqueObjects(groups, false);
    machine.popState(vxRen::kBlendState);

    machine.pushState(vxRen::kDepthStencilState);
    vxRen::DepthStencilState noDepthWrites;
    // A transparent surface that wrote depth could hide others drawn after it; the opaque depths
    // are already in the buffer.
    noDepthWrites.depthWrite(false);
    machine.applySet(noDepthWrites);
    mShadedDraw.drawTransparentObjects(groups, false, true);
    machine.popState(vxRen::kDepthStencilState);
}

}  // namespace akGR
