#include "Components/GL/vxGLFence.h"

#include "Components/GL/vxGLExtensions.h"

namespace vxGL {

Fence::Fence()
{
    if (offersFences())
        mSync = vx_glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE_APPLE, 0);
    vx_glFlush();
}

Fence::~Fence()
{
    if (mSync)
        vx_glDeleteSync(mSync);
}

bool Fence::passed()
{
    if (!mSync)
        return true;
    // A failed wait (a lost context) says the same as a passed mark: the
    // read that follows finds out for itself.
    const GLenum status = vx_glClientWaitSync(mSync, 0, 0);
    if (status == GL_TIMEOUT_EXPIRED_APPLE)
        return false;
    vx_glDeleteSync(mSync);
    mSync = nullptr;
    return true;
}

}  // namespace vxGL
