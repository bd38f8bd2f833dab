// vxRen::DeviceContext, one GL device and the render engine's services for
// it: the state machine, the texture, shader program and framebuffer caches.
#pragma once

namespace vxRen {

class StateMachine;
class TextureCache;
class ShaderProgramCache;
class FBOCache;

/// Made empty, initialised once before the first frame, released by its owner
/// before it goes (the destructor does not release).
class DeviceContext {
public:
    DeviceContext() = default;
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    /// Makes no GL call; the caches make GL objects when asked for them.
    virtual void initialize();
    virtual void release();
    bool initialized() const { return mStateMachine != nullptr; }

    StateMachine* stateMachine() const { return mStateMachine; }
    TextureCache* textureCache() const { return mTextureCache; }
    ShaderProgramCache* shaderProgramCache() const { return mShaderProgramCache; }
    FBOCache* fboCache() const { return mFBOCache; }

private:
    StateMachine* mStateMachine = nullptr;
    TextureCache* mTextureCache = nullptr;
    ShaderProgramCache* mShaderProgramCache = nullptr;
    FBOCache* mFBOCache = nullptr;
};

}  // namespace vxRen
