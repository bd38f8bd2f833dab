/*
 * Creates and deletes the state machine and caches, which exist between initialize() and
 * release().
 */
#include "Components/Render/gl/vxRenDeviceContext.h"

#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/gl/vxRenDeviceCaches.h"
#include "Components/Render/gl/vxRenGLMachine.h"
#include "Components/Render/gl/vxRenShaderProgramCache.h"

namespace vxRen {

DeviceContext::~DeviceContext() = default;

void DeviceContext::initialize()
{
    debugChannelDraw().print("DeviceContext::initialize\n");
    // Comes first because the texture cache takes a reference to it. A second call without
    // release() would lose the earlier objects.
    mStateMachine = new GLMachine;
    mTextureCache = new TextureCache(*mStateMachine);
    mShaderProgramCache = new ShaderProgramCache;
    mFBOCache = new FBOCache;
}

void DeviceContext::release()
{
    debugChannelDraw().print("DeviceContext::finalize\n");
    delete mStateMachine;
    // Null makes initialized() false and a repeated release() harmless.
    mStateMachine = nullptr;
    delete mTextureCache;
    mTextureCache = nullptr;
    delete mShaderProgramCache;
    mShaderProgramCache = nullptr;
    delete mFBOCache;
    mFBOCache = nullptr;
}

}  // namespace vxRen
