/*
 * Builds an off-screen GL render target and routes drawing through an optional multisampled twin
 * framebuffer. The constructor settles the sample count, init() makes the attachments the flags
 * name and then the twin, and enable() binds the twin if there is one. Ending a drawing marks a
 * resolve as pending; resolve() clears the mark and copies the colour into the plain framebuffer,
 * whose texture can then be sampled or read. disable() does both at once, while
 * disableUnresolved() puts the copy off. The attachment helpers act on whichever framebuffer is
 * bound, so binding comes first.
 */
#include "Components/GL/vxGLFrameBufferObject.h"

#include "Components/GL/GLES/vxGLESFunctionLookup.h"
#include "Components/GL/vxGLDebug.h"
#include "Components/GL/vxGLExtensions.h"

#include <utility>

namespace vxGL {
namespace {

// A sized format, because glTexStorage2D takes no unsized one.
constexpr GLenum kRG16F = 0x822F;

// The three delete helpers take the name by reference and set it to 0, so a repeated teardown
// finds nothing left to delete.
void deleteTexture(GLuint& name)
{
    if (name)
        vx_glDeleteTextures(1, &name);
    name = 0;
}

void deleteRenderbuffer(GLuint& name)
{
    if (name)
        vx_glDeleteRenderbuffers(1, &name);
    name = 0;
}

void deleteFramebuffer(GLuint& name)
{
    if (name)
        vx_glDeleteFramebuffers(1, &name);
    name = 0;
}

}  // namespace

FrameBufferObject::FrameBufferObject(int flags, int width, int height, bool mipmap, bool multisample)
    : mWidth(width), mHeight(height), mFlags(flags), mMipmap(mipmap)
{
    if (!multisample)
        return;
    // The resolve method is None until initializeExtensions() has run, so an object constructed
    // before that draws without multisampling.
    mMultisampleResolve = extensionExists(kMultisampleResolve) && multisampleResolveMethod() != ResolveMethod::None;
    if (!mMultisampleResolve) {
        debugChannel().print("Multisampling is not offered by this context: drawing without it\n");
        return;
    }
    if (flags & kSamples4)
        mSamples = 4;
    if (flags & kSamples8)
        mSamples = 8;
    GLint maxSamples = 0;
    vx_glGetIntegerv(GL_MAX_SAMPLES_APPLE, &maxSamples);
    // Starting maxSamples at 0 means a query that writes nothing ends in 0 samples. With both
    // sample flags set mSamples is 8 here, and a limit of 4 brings it down to 4.
    if (maxSamples < mSamples)
        mSamples = maxSamples;
}

FrameBufferObject::~FrameBufferObject()
{
    teardown();
}

bool FrameBufferObject::init()
{
    if (mFlags & (kUnsupported1 | kUnsupported20))
        return false;
    vx_glGenFramebuffers(1, &mFramebuffer);
    // The twin does not exist yet, so this binds the new plain framebuffer, and the attachments
    // made below go to it.
    enable();

    // The packed depth-stencil texture takes a sized format from ES 3 on and
    // the extension's unsized one before.
    const bool es3 = ContextOffer::current().majorVersion >= 3;
    if (mFlags & kColorTexture)
        createColorTexture();
    if (mFlags & kDepthRenderbuffer)
        mDepthRenderbuffer = createRenderbuffer(GL_DEPTH_COMPONENT16, true, false);
    if (mFlags & kStencilRenderbuffer)
        mStencilRenderbuffer = createRenderbuffer(GL_STENCIL_INDEX8, false, true);
    if (mFlags & kDepthTexture) {
        vx_glGenTextures(1, &mDepthTexture);
        vx_glBindTexture(mTextureTarget, mDepthTexture);
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        vx_glTexImage2D(mTextureTarget, 0, GL_DEPTH_COMPONENT, mWidth, mHeight, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                        nullptr);
        vx_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, mTextureTarget, mDepthTexture, 0);
    }
    // One packed texture fills both the depth and the stencil attachment point, since ES 2 has no
    // combined one.
    if (mFlags & kDepthStencilTexture) {
        vx_glGenTextures(1, &mDepthStencilTexture);
        vx_glBindTexture(mTextureTarget, mDepthStencilTexture);
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        vx_glTexImage2D(mTextureTarget, 0, es3 ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_STENCIL_OES, mWidth, mHeight, 0,
                        GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES, nullptr);
        vx_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, mTextureTarget, mDepthStencilTexture, 0);
        vx_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, mTextureTarget, mDepthStencilTexture, 0);
    }
    if (mFlags & kDepthStencilRenderbuffer)
        mDepthStencilRenderbuffer = createRenderbuffer(GL_DEPTH24_STENCIL8_OES, true, true);

    // The check reads the bound framebuffer, so it has to come before disable() binds 0. With no
    // twin made yet, that disable() leaves no resolve pending.
    const bool complete = getStatus();
    disable();
    if (!complete)
        return false;
    return mMultisampleResolve ? initMultisampleTwin() : true;
}

// Expects mFramebuffer to be bound, as init() leaves it. The storage is given no data, so its
// contents are undefined until something is drawn.
void FrameBufferObject::createColorTexture()
{
    vx_glGenTextures(1, &mColorTexture);
    vx_glBindTexture(mTextureTarget, mColorTexture);
    if (mColorFormat == kColorRG16F)
        vx_glTexStorage2D(mTextureTarget, 1, kRG16F, mWidth, mHeight);
    else
        vx_glTexImage2D(mTextureTarget, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The minifying filter needs a full mipmap chain for the texture to be complete. It is
    // generated here from the empty image, and useTexture() builds it again from what was drawn.
    if (mMipmap) {
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        vx_glGenerateMipmap(mTextureTarget);
    } else {
        const GLint filter = mColorFormat == kColorRG16F ? GL_NEAREST : GL_LINEAR;
        // GL's default minifying filter reads mipmaps, which a texture with one level lacks, so it
        // has to be replaced.
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MIN_FILTER, filter);
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MAG_FILTER, filter);
    }
    vx_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, mTextureTarget, mColorTexture, 0);
}

// Attaches one storage to the depth point, the stencil point or both of the bound framebuffer; a
// packed format passes true twice. The caller keeps the returned name for teardown() to delete.
GLuint FrameBufferObject::createRenderbuffer(GLenum format, bool depth, bool stencil)
{
    GLuint name = 0;
    vx_glGenRenderbuffers(1, &name);
    vx_glBindRenderbuffer(GL_RENDERBUFFER, name);
    vx_glRenderbufferStorage(GL_RENDERBUFFER, format, mWidth, mHeight);
    if (depth)
        vx_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
    if (stencil)
        vx_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, name);
    return name;
}

GLuint FrameBufferObject::createMultisampleRenderbuffer(GLenum format, GLenum attachment, bool alsoStencil)
{
    GLuint name = 0;
    vx_glGenRenderbuffers(1, &name);
    vx_glBindRenderbuffer(GL_RENDERBUFFER, name);
    // Every attachment of the twin takes its count from mSamples, because GL calls a framebuffer
    // with differing sample counts incomplete.
    vx_glRenderbufferStorageMultisample(GL_RENDERBUFFER, mSamples, format, mWidth, mHeight);
    vx_glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
    if (alsoStencil)
        vx_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, name);
    return name;
}

// Runs after the plain framebuffer has proved complete. A refusal here makes init() fail as a
// whole: flags 0x0042 (colour texture and depth-stencil renderbuffer) are accepted without
// multisampling but return false with it.
bool FrameBufferObject::initMultisampleTwin()
{
    // The twin renders only colour, 16-bit depth and packed depth-stencil.
    if (mFlags & (kUnsupported1 | kStencilRenderbuffer | kUnsupported20 | kDepthStencilRenderbuffer))
        return false;
    vx_glGenFramebuffers(1, &mMultisampleFramebuffer);
    vx_glBindFramebuffer(GL_FRAMEBUFFER, mMultisampleFramebuffer);
    if (mFlags & kDepthRenderbuffer)
        mMultisampleDepthRenderbuffer = createMultisampleRenderbuffer(GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT, false);
    if (mFlags & kColorTexture)
        mMultisampleColorRenderbuffer = createMultisampleRenderbuffer(GL_RGBA8_OES, GL_COLOR_ATTACHMENT0, false);
    // A depth texture is matched by a depth renderbuffer in the twin. If both depth flags are set
    // (0x000C), the renderbuffer made above serves for both.
    if ((mFlags & kDepthTexture) && !mMultisampleDepthRenderbuffer)
        mMultisampleDepthRenderbuffer = createMultisampleRenderbuffer(GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT, false);
    if (mFlags & kDepthStencilTexture)
        mMultisampleDepthStencilRenderbuffer =
            createMultisampleRenderbuffer(GL_DEPTH24_STENCIL8_OES, GL_DEPTH_ATTACHMENT, true);
    const bool complete = getStatus();
    vx_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void FrameBufferObject::enable()
{
    // A resolve left pending stays so: more drawing into the twin goes into
    // the same resolve, and each resolve waits for the drawing before it.
    mEnabled = true;
    vx_glBindFramebuffer(GL_FRAMEBUFFER, mMultisampleFramebuffer ? mMultisampleFramebuffer : mFramebuffer);
}

void FrameBufferObject::disable()
{
    disableUnresolved();
    resolve();
}

void FrameBufferObject::disableUnresolved()
{
    mEnabled = false;
    vx_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Set whether or not anything was drawn, and false when there is no twin, which turns the
    // later resolve() into a no-op.
    mResolvePending = mMultisampleFramebuffer && mFramebuffer;
}

void FrameBufferObject::resolve()
{
    // Clearing the mark while testing it lets useTexture(), readPixels() and disable() all call
    // this freely: only the first call after a drawing copies.
    if (!std::exchange(mResolvePending, false))
        return;
    // Asked for in the middle of another drawing (a texture to sample), the
    // resolve keeps that drawing's framebuffers bound.
    GLint draw = 0, read = 0;
    // Draw and read bindings are saved apart because they may differ. After disable() both are 0,
    // so framebuffer 0 stays bound.
    vx_glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_APPLE, &draw);
    vx_glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_APPLE, &read);
    // The direction matters: both ways of resolving copy from the read binding to the draw
    // binding.
    vx_glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, mMultisampleFramebuffer);
    vx_glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, mFramebuffer);
    // The blit uses the same rectangle on both sides, as ES 3 demands when the source is
    // multisampled. It copies colour alone; depth and stencil stay in the twin.
    if (multisampleResolveMethod() == ResolveMethod::ResolveFunction)
        vx_glResolveMultisampleFramebuffer();
    else
        vx_glBlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    vx_glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, GLuint(read));
    vx_glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, GLuint(draw));
}

void FrameBufferObject::useTexture(int flags)
{
    if (flags & kColorTexture) {
        // Has to precede the mipmap generation below, which would otherwise build the smaller
        // levels from the image of an earlier drawing.
        resolve();
        vx_glBindTexture(mTextureTarget, mColorTexture);
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (mMipmap)
            vx_glGenerateMipmap(mTextureTarget);
    }
    // Uses the same target and unit as the colour texture, so flags 0x000A leave the depth texture
    // bound, with the colour texture merely brought up to date.
    if (flags & kDepthTexture)
        bindNearest(mDepthTexture);
    else if (flags & kDepthStencilTexture)
        bindNearest(mDepthStencilTexture);
}

// ES 3 treats a texture of a sized depth format as incomplete under linear filtering unless its
// comparison mode is on, hence nearest for both filters.
void FrameBufferObject::bindNearest(GLuint texture)
{
    vx_glBindTexture(mTextureTarget, texture);
    vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    vx_glTexParameteri(mTextureTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// At the default pack alignment out must hold width * height * 4 bytes, so 24 for a 2 by 3 area.
// Framebuffer 0 is bound afterwards whatever was bound before, so a drawing under way must bind
// its target again.
void FrameBufferObject::readPixels(int x, int y, int width, int height, char* out)
{
    resolve();
    vx_glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    vx_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    vx_glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A status without a case of its own, such as the 0 of a failed call, returns false without a
// message.
bool FrameBufferObject::getStatus()
{
    switch (vx_glCheckFramebufferStatus(GL_FRAMEBUFFER)) {
    case GL_FRAMEBUFFER_COMPLETE:
        return true;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        debugChannel().print("GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n");
        return false;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        debugChannel().print("GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n");
        return false;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        debugChannel().print("GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS\n");
        return false;
    case GL_FRAMEBUFFER_UNSUPPORTED:
        debugChannel().print("GL_FRAMEBUFFER_UNSUPPORTED\n");
        return false;
    default:
        return false;
    }
}

void FrameBufferObject::teardown()
{
    // Ending an open drawing comes first because the resolve inside disable() still uses both
    // framebuffers and their attachments. A resolve put off by disableUnresolved() is dropped
    // instead.
    if (mEnabled)
        disable();
    deleteRenderbuffer(mDepthRenderbuffer);
    deleteRenderbuffer(mStencilRenderbuffer);
    deleteTexture(mColorTexture);
    deleteRenderbuffer(mDepthStencilRenderbuffer);
    deleteTexture(mDepthTexture);
    deleteTexture(mDepthStencilTexture);
    deleteFramebuffer(mFramebuffer);
    deleteRenderbuffer(mMultisampleColorRenderbuffer);
    deleteRenderbuffer(mMultisampleDepthRenderbuffer);
    deleteRenderbuffer(mMultisampleDepthStencilRenderbuffer);
    deleteFramebuffer(mMultisampleFramebuffer);
}

}  // namespace vxGL
