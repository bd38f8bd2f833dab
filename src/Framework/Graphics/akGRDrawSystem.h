// akGR::DrawSystem, the rendering service of one open document.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"

#include <functional>
#include <memory>

namespace akRES {
class Loader;
}
namespace vxRen {
class DeviceContext;
}

namespace akGR {

class DeviceContext;
class DrawData;
class FBOPool;
class RenderTarget;
class Scene;
class TextureRenderTarget;

/// Owns what outlives a frame: the GL device context and its FBO pool, the
/// render targets that make up a frame, the active scene into which emitted
/// items are filed, the retained draw data of every owner key and the draw
/// identifiers of the drawing clients. There is no frame loop: draw runs
/// when the document redraws and renders whatever the scene holds.
///
/// Found in the current call information (akSupport::ci()) under its type.
/// Main thread only, with the document's GL context current.
class DrawSystem {
public:
    /// The loader is not used.
    explicit DrawSystem(akRES::Loader& loader);
    /// Deletes the draw data still registered and releases the device
    /// context; needs the GL context current when it was initialised.
    ~DrawSystem();
    DrawSystem(const DrawSystem&) = delete;
    DrawSystem& operator=(const DrawSystem&) = delete;

    /// One frame: sigPreDraw, every attached render target in order,
    /// sigPostDraw; the first frame initialises the device first. Nothing
    /// while the scene is being prepared: the targets keep their last frame
    /// rather than show the scene half prepared.
    void draw();
    /// Resolves the GL extensions when needed and, the first time,
    /// initialises the device context and sets the vertex-buffer limits.
    void initialize();
    /// Blocks until GL has executed every command.
    void finish();

    vx::Reference<Scene> getActiveScene() const;
    /// Answers the previous scene; null is allowed.
    vx::Reference<Scene> setActiveScene(vx::Reference<Scene> scene);

    /// A target drawing into whatever framebuffer is bound; not attached.
    vx::Reference<RenderTarget> createRenderTarget();
    /// A target drawing into the key's framebuffer; not attached.
    vx::Reference<TextureRenderTarget> createTextureRenderTarget(FBOKey fbo);
    /// First or last in the frame; a target attached twice draws twice.
    void attachRenderTarget(vx::Reference<RenderTarget> target, bool front);
    /// Removes every occurrence.
    void detachRenderTarget(vx::Reference<RenderTarget> target);

    /// The smallest positive identifier not in use.
    int allocateID();
    /// Nothing for an identifier not in use.
    void freeID(int id);

    /// The owner key's draw data, made and registered when there is none and
    /// `create`; else null.
    DrawData* getDrawData(const void* key, bool create);
    /// Removes the key's entry; a draw data still attached is deleted.
    void deleteDrawData(const void* key);

    DeviceContext* getDeviceContext() const;
    vxRen::DeviceContext* getRenDeviceContext() const;
    FBOPool& getFBOPool();
    /// A key of the FBO pool for the description.
    FBOKey createFBOKey(const vxRen::FBOInfo& info);

    /// Work the scene needs before a picture of it is true, such as shadow
    /// maps after their lights moved, done a step at a time so that no step
    /// holds the thread long: `step` does one and says whether the work is
    /// done. One per owner; a later one replaces it.
    void setPreparation(const void* owner, std::function<bool()> step);
    /// Nothing for an owner without one.
    void removePreparation(const void* owner);
    /// One step of each preparation, dropping those done; true once none
    /// remains.
    bool prepareStep();
    /// Steps until none remains.
    void prepare();
    bool isPrepared() const;

    vxRTB::SignalVoid sigPreDraw;
    vxRTB::SignalVoid sigPostDraw;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

/// The draw system of the current call information, or null.
DrawSystem* currentDrawSystem();

}  // namespace akGR
