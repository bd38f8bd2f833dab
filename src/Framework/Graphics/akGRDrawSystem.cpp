/*
 * Draws a document's frames and keeps the tables behind them: render targets, draw data by owner
 * key, identifiers in use and pending preparations. A frame goes ahead only when no preparation is
 * pending, so callers work those off with prepareStep or prepare first. The registry owns its draw
 * data through raw pointers, and a draw data's back pointer shows whether it is still attached;
 * whoever deletes one clears that pointer first so that the two sides do not delete it twice.
 */
#include "Framework/Graphics/akGRDrawSystem.h"

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Framework/Graphics/Scene/akGRScene.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Graphics/akGRRenderTarget.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akGR {

struct DrawSystem::Impl {
    // The pool first: the device context refers to it.
    FBOPool pool;
    DeviceContext deviceContext{pool};
    // Kept in ascending order, on which allocateID relies to find the first gap.
    vx::set<int> usedIDs;
    vx::map<const void*, DrawData*> drawDataByOwner;
    vx::list<vx::Reference<RenderTarget>> renderTargets;
    vx::Reference<Scene> activeScene;
    vx::map<const void*, std::function<bool()>> preparations;
};

DrawSystem::DrawSystem(akRES::Loader&) : mImpl(std::make_unique<Impl>()) {}

DrawSystem::~DrawSystem()
{
    Impl& d = *mImpl;
    vx::map<const void*, DrawData*> drawData;
    // The registry is emptied before the first deletion, so a lookup made while draw data die
    // finds none of them.
    drawData.swap(d.drawDataByOwner);
    for (auto& entry : drawData) {
        // Without this the destructor would call deleteDrawData on a system being torn down.
        entry.second->clearDrawSystem();
        delete entry.second;
    }
    d.activeScene = nullptr;
    // A system that never drew nor was initialised has nothing to release and needs no GL context
    // here.
    if (d.deviceContext.initialized())
        d.deviceContext.release();
    d.renderTargets.clear();
    d.usedIDs.clear();
}

void DrawSystem::initialize()
{
    // Tested apart from the device context, since the extensions may already be resolved when this
    // system's context is still new.
    if (!vxGL::isInitialized())
        vxGL::initializeExtensions();
    if (mImpl->deviceContext.initialized())
        return;
    mImpl->deviceContext.initialize();
    vxRen::getVBOMgr().setLimits(vxRen::drawSystemVBOLimits());
}

void DrawSystem::draw()
{
    // Neither signal is sent for a skipped frame, so listeners always see them in pairs.
    if (!isPrepared())
        return;
    sigPreDraw.send();
    {
        akSupport::DebugPrint trace("draw", akSupport::kDebugGraphicsDraw);
        trace("-----Begin DrawSystem draw-----");
        initialize();
        // A copy, so that a target may detach itself while it draws.
        vx::list<vx::Reference<RenderTarget>> targets = mImpl->renderTargets;
        for (const vx::Reference<RenderTarget>& target : targets)
            target->draw(mImpl->deviceContext);
        trace("-----End DrawSystem draw-----\n");
    }
    sigPostDraw.send();
}

void DrawSystem::setPreparation(const void* owner, std::function<bool()> step)
{
    mImpl->preparations[owner] = std::move(step);
}

void DrawSystem::removePreparation(const void* owner)
{
    mImpl->preparations.erase(owner);
}

bool DrawSystem::prepareStep()
{
    // A copy: a step may remove its owner's preparation or another's.
    const vx::map<const void*, std::function<bool()>> steps = mImpl->preparations;
    // The count check skips a preparation that an earlier step in this pass has removed. One added
    // during the pass waits for the next call. With two owners of which one finishes, its entry
    // goes and the answer is false.
    for (const auto& [owner, step] : steps)
        if (mImpl->preparations.count(owner) && step())
            mImpl->preparations.erase(owner);
    return isPrepared();
}

void DrawSystem::prepare()
{
    // Ends only if each step eventually reports that it is done or its preparation is removed.
    while (!prepareStep()) {
    }
}

bool DrawSystem::isPrepared() const
{
    return mImpl->preparations.empty();
}

void DrawSystem::finish()
{
    vx_glFinish();
}

vx::Reference<Scene> DrawSystem::getActiveScene() const
{
    return mImpl->activeScene;
}

vx::Reference<Scene> DrawSystem::setActiveScene(vx::Reference<Scene> scene)
{
    // After the swap the parameter holds the previous scene, which is handed back to the caller
    // with its reference.
    std::swap(mImpl->activeScene, scene);
    return scene;
}

vx::Reference<RenderTarget> DrawSystem::createRenderTarget()
{
    return new RenderTarget;
}

vx::Reference<TextureRenderTarget> DrawSystem::createTextureRenderTarget(FBOKey fbo)
{
    return new TextureRenderTarget(&mImpl->deviceContext, std::move(fbo));
}

void DrawSystem::attachRenderTarget(vx::Reference<RenderTarget> target, bool front)
{
    if (front)
        mImpl->renderTargets.push_front(std::move(target));
    else
        mImpl->renderTargets.push_back(std::move(target));
}

void DrawSystem::detachRenderTarget(vx::Reference<RenderTarget> target)
{
    mImpl->renderTargets.remove(target);
}

int DrawSystem::allocateID()
{
    // Walks the used identifiers upwards until one differs from the candidate: with 1, 2 and 4 in
    // use, the candidate reaches 3, 4 does not match, and 3 is returned. With none in use the
    // answer is 1.
    int id = 1;
    for (int used : mImpl->usedIDs) {
        if (used != id)
            break;
        ++id;
    }
    mImpl->usedIDs.insert(id);
    return id;
}

void DrawSystem::freeID(int id)
{
    // The number is open for reuse at once, so a client must drop it before freeing it.
    mImpl->usedIDs.erase(id);
}

DrawData* DrawSystem::getDrawData(const void* key, bool create)
{
    auto found = mImpl->drawDataByOwner.find(key);
    if (found != mImpl->drawDataByOwner.end())
        return found->second;
    if (!create)
        return nullptr;
    // Owned by the registry from here on; callers get a plain pointer that is valid until the
    // key's entry is deleted.
    DrawData* data = new DrawData(this, key);
    mImpl->drawDataByOwner.insert({key, data});
    return data;
}

void DrawSystem::deleteDrawData(const void* key)
{
    auto found = mImpl->drawDataByOwner.find(key);
    if (found == mImpl->drawDataByOwner.end())
        return;
    DrawData* data = found->second;
    // Erased before the deletion, so the registry does not hold a pointer to a dying object.
    mImpl->drawDataByOwner.erase(found);
    // A draw data deleting itself has cleared its back pointer already.
    if (data->getDrawSystem() == this) {
        // Keeps the destructor from calling back into this method.
        data->clearDrawSystem();
        delete data;
    }
}

DeviceContext* DrawSystem::getDeviceContext() const
{
    return &mImpl->deviceContext;
}

vxRen::DeviceContext* DrawSystem::getRenDeviceContext() const
{
    return &mImpl->deviceContext;
}

FBOPool& DrawSystem::getFBOPool()
{
    return mImpl->pool;
}

FBOKey DrawSystem::createFBOKey(const vxRen::FBOInfo& info)
{
    return mImpl->pool.getKey(info);
}

DrawSystem* currentDrawSystem()
{
    return akSupport::ci().get<DrawSystem>();
}

}  // namespace akGR
