/*
 * Keeps its items in two places, mItems for callers that want the draw order and a ListWorld that
 * renders them, and modified() updates both so they stay in step. The constructor fixes the render
 * states, and draw() applies them before the world renders. The depthTested flag decides depth
 * testing, depth writing and the world's sorting together.
 */
#include "Framework/Graphics/Scene/akGRSimpleScene.h"

#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Materials/akGRShaderMappings.h"
#include "Framework/Graphics/Utility/akGRDrawUtils.h"
#include "Framework/Graphics/akGRDeviceContext.h"

namespace akGR {

SimpleScene::SimpleScene(DeviceContext* context, bool depthTested)
    : DrawItemScene(context), mWorld(new ListWorld(depthTested)), mDepthTested(depthTested)
{
    mBlendState.blendEnable(true);
    // Source alpha 0.25 gives a quarter of the new colour plus three quarters of what is already
    // there.
    mBlendState.blendFactors(vxRen::kSrcAlpha, vxRen::kOneMinusSrcAlpha);
    mBlendState.blendOperation(vxRen::kAdd);
    mRasterState.culling(false);
    mDepthState.depthTest(depthTested);
    mDepthState.depthWrite(depthTested);
    // Less-or-equal lets a later item at exactly the same depth draw over an earlier one.
    if (depthTested)
        mDepthState.comparison(vxRen::kLessEqual);
}

void SimpleScene::modified(DrawItem& item, ModificationType type)
{
    switch (type) {
    case kAdded:
        mItems.push_back(&item);
        mWorld->add(item);
        break;
    case kRemoved:
        for (auto it = mItems.begin(); it != mItems.end(); ++it) {
            if (*it == &item) {
                mItems.erase(it);
                // The loop must stop here, as erasing invalidates the iterator it would advance.
                break;
            }
        }
        mWorld->remove(item);
        break;
    case kShadingChanged:
        mWorld->onShadingAssignment(item);
        break;
    }
}

void SimpleScene::draw(const vxGeom::Camera& camera)
{
    DeviceContext& context = *getDeviceContext();
    vxRen::StateMachine& machine = *context.stateMachine();
    machine.applyAll(mDepthState);
    machine.applyAll(mBlendState);
    machine.applyAll(mRasterState);
    setViewport(context, camera);
    mWorld->render(camera, &context, materialMapping, nullptr, false);
    // Only the depth state is set again after drawing; blending and culling stay as this scene
    // applied them.
    vxRen::DepthStencilState depth;
    depth.comparison(vxRen::kLessEqual);
    depth.depthTest(true);
    depth.depthWrite(true);
    machine.applyAll(depth);
}

void SimpleScene::getBoundingBox(vxGeom::BoundingBox& box, ItemFilter filter) const
{
    mWorld->getBoundingBox(box, filter);
}

}  // namespace akGR
