// The per-device caches of samplers and of named framebuffers.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/Render/defn/vxRenSampler2D.h"

namespace vxImage {
class Image;
}

namespace vxRen {

class StateMachine;

/// Owned samplers keyed by image, by number and by name. Nothing in the
/// engine fills it; whatever it holds goes with it.
class TextureCache {
public:
    explicit TextureCache(StateMachine& machine) : mMachine(machine) {}
    ~TextureCache() { releaseAll(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void releaseAll();

    StateMachine& stateMachine() { return mMachine; }
    vx::map<const vxImage::Image*, Sampler2D*>& byImage() { return mByImage; }
    vx::map<int, Sampler2D*>& byNumber() { return mByNumber; }
    vx::map<vxString::IString, Sampler2D*>& byName() { return mByName; }

private:
    StateMachine& mMachine;
    vx::map<const vxImage::Image*, Sampler2D*> mByImage;
    vx::map<int, Sampler2D*> mByNumber;
    vx::map<vxString::IString, Sampler2D*> mByName;
};

/// Framebuffer objects owned under a name.
class FBOCache {
public:
    FBOCache() = default;
    ~FBOCache();
    FBOCache(const FBOCache&) = delete;
    FBOCache& operator=(const FBOCache&) = delete;

    /// Null when the name is not registered.
    vxGL::FrameBufferObject* getFBO(const vxString::IString& name) const;
    /// The cache owns the object from now on. Register a name only after
    /// getFBO returned null for it.
    void setFBO(const vxString::IString& name, vxGL::FrameBufferObject* fbo);
    /// Deletes the object; nothing for an unknown name.
    void releaseFBO(const vxString::IString& name);

private:
    vx::map<vxString::IString, vxGL::FrameBufferObject*> mFBOs;
};

}  // namespace vxRen
