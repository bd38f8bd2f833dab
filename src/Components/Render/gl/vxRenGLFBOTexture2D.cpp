/*
 * Wraps a framebuffer object as a render destination and as a texture to sample. Binding records
 * the caller's framebuffer and renderbuffer, makes the GL objects if needed and switches to them;
 * either form of unbinding puts the recorded ones back. Reading pixels goes through the same save,
 * make and restore steps, so it also works before any bind.
 */
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"

#include "Components/GL/vxGLDebug.h"
#include "Components/GL/vxGLExtensions.h"

namespace vxRen {
namespace {

using vxGL::FrameBufferObject;

int flagsFor(const FBOInfo& info)
{
    int flags = FrameBufferObject::kColorTexture;
    if (info.depth)
        flags |= info.depthAsTexture ? FrameBufferObject::kDepthTexture : FrameBufferObject::kDepthRenderbuffer;
    if (info.multisample)
        flags |= FrameBufferObject::kSamples4;
    return flags;
}

}  // namespace

GLFBOTexture2D::GLFBOTexture2D(const FBOInfo& info)
    : FBOTexture2D(info), mFBO(flagsFor(info), info.width, info.height, info.mipmap, info.multisample)
{
    mFBO.setColorBufferFormat(info.colorFormat == FBOInfo::kRG16F ? vxGL::kColorRG16F : vxGL::kColorRGBA8);
}

GLFBOTexture2D::~GLFBOTexture2D() = default;

bool GLFBOTexture2D::unitUsable() const
{
    return mUnit == 0 || vxGL::extensionExists(vxGL::kMultiTexture);
}

// There is one slot for each binding, so a second save before the restore loses the caller's
// bindings. Pair each bind with one unbind.
void GLFBOTexture2D::saveBindings()
{
    vx_glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mSavedFramebuffer);
    vx_glGetIntegerv(GL_RENDERBUFFER_BINDING, &mSavedRenderbuffer);
}

void GLFBOTexture2D::restoreBindings()
{
    vx_glBindFramebuffer(GL_FRAMEBUFFER, mSavedFramebuffer);
    vx_glBindRenderbuffer(GL_RENDERBUFFER, mSavedRenderbuffer);
}

void GLFBOTexture2D::makeObjects()
{
    if (mInitialized)
        return;
    // An incomplete buffer is reported on the GL channel and used as it is.
    mFBO.init();
    mInitialized = true;
    vxGL::debugCheckErrors();
}

void GLFBOTexture2D::bind()
{
    // Saving comes first, so that nothing makeObjects binds can be recorded as the caller's
    // binding.
    saveBindings();
    makeObjects();
    mFBO.enable();
}

void GLFBOTexture2D::unbind()
{
    // Before the first use nothing has been saved, and restoring would bind framebuffer 0 over
    // whatever the caller has bound.
    if (!mInitialized)
        return;
    mFBO.disable();
    restoreBindings();
}

void GLFBOTexture2D::unbindUnresolved()
{
    if (!mInitialized)
        return;
    mFBO.disableUnresolved();
    restoreBindings();
}

void GLFBOTexture2D::resolve()
{
    mFBO.resolve();
}

void GLFBOTexture2D::enable(Attachment attachment)
{
    if (!unitUsable())
        return;
    if (mUnit != 0)
        vx_glActiveTexture(GL_TEXTURE0 + mUnit);
    mFBO.useTexture(attachment == kDepth ? FrameBufferObject::kDepthTexture : FrameBufferObject::kColorTexture);
    // Sampling parameters go to the texture bound on the active unit, so this must come after
    // useTexture and before the switch back to unit 0.
    applySamplingParameters();
    if (mUnit != 0)
        vx_glActiveTexture(GL_TEXTURE0);
}

void GLFBOTexture2D::disable()
{
    if (mUnit == 0 || !unitUsable())
        return;
    vx_glActiveTexture(GL_TEXTURE0 + mUnit);
    vx_glActiveTexture(GL_TEXTURE0);
}

void GLFBOTexture2D::readPixels(int x, int y, int width, int height, char* out)
{
    saveBindings();
    makeObjects();
    mFBO.readPixels(x, y, width, height, out);
    restoreBindings();
}

// Writes level 0 of whichever texture is bound on the active unit, without binding this one first.
// The data is four bytes per pixel.
void GLFBOTexture2D::writePixels(int x, int y, int width, int height, char* data)
{
    vx_glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data);
}

}  // namespace vxRen
