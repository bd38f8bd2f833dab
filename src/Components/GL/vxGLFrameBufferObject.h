// vxGL::FrameBufferObject, an off-screen render target: a framebuffer with
// the textures and renderbuffers its flags ask for, optionally drawn through a
// multisampled twin that is resolved into it when drawing ends.
#pragma once

#include "Components/GL/vxGL.h"

namespace vxGL {

enum ColorBufferFormat { kColorRGBA8 = 0, kColorRG16F = 1 };

class FrameBufferObject {
public:
    /// Buffer kinds. Depth as renderbuffer (0x04) or as texture (0x08) are
    /// alternatives; the twin always renders depth into a renderbuffer.
    enum Flags {
        kUnsupported1 = 0x0001,
        kColorTexture = 0x0002,
        kDepthRenderbuffer = 0x0004,
        kDepthTexture = 0x0008,
        kStencilRenderbuffer = 0x0010,
        kUnsupported20 = 0x0020,
        kDepthStencilRenderbuffer = 0x0040,
        kDepthStencilTexture = 0x0080,
        kSamples4 = 0x4000,
        kSamples8 = 0x8000,  // wins over kSamples4
    };

    /// Records the description; makes no GL object but reads GL limits, so a
    /// context must be current. Multisampling is used only where the context
    /// can resolve it (see vxGL::extensionExists); elsewhere the object draws
    /// without it and says so on the GL channel.
    FrameBufferObject(int flags, int width, int height, bool mipmap, bool multisample);
    ~FrameBufferObject();
    FrameBufferObject(const FrameBufferObject&) = delete;
    FrameBufferObject& operator=(const FrameBufferObject&) = delete;

    /// Before init only.
    void setColorBufferFormat(ColorBufferFormat format) { mColorFormat = format; }

    /// Makes the GL objects; true when the framebuffer and, if used, its
    /// multisampled twin are complete. What was made stays until destruction,
    /// also after a failure.
    bool init();

    /// Binds the twin when there is one, else the framebuffer; what was left
    /// unresolved stays unresolved.
    void enable();
    /// Binds framebuffer 0 and resolves the twin into the framebuffer.
    void disable();
    /// Binds framebuffer 0 and leaves the twin unresolved until resolve(),
    /// disable() or a read of the framebuffer (useTexture, readPixels): the
    /// resolve reads what the twin's drawing wrote, and a driver that draws
    /// on threads of its own makes the caller wait for that drawing there.
    void disableUnresolved();
    /// Resolves the twin into the framebuffer if disableUnresolved left it
    /// unresolved, keeping the framebuffers it finds bound.
    void resolve();

    /// Binds the colour texture (0x02), then the depth (0x08) or else the
    /// depth-stencil texture (0x80), on the active texture unit; resolves
    /// first what was left unresolved.
    void useTexture(int flags);
    GLenum getTextureTarget() const { return mTextureTarget; }

    /// Reads RGBA bytes from the framebuffer (not the twin: disable first),
    /// resolved first if it was left unresolved.
    void readPixels(int x, int y, int width, int height, char* out);

    /// Whether the bound framebuffer is complete; says why not on the GL channel.
    bool getStatus();

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int samples() const { return mSamples; }
    bool multisampleResolve() const { return mMultisampleResolve; }
    bool enabled() const { return mEnabled; }
    GLuint framebuffer() const { return mFramebuffer; }
    GLuint multisampleFramebuffer() const { return mMultisampleFramebuffer; }
    GLuint colorTexture() const { return mColorTexture; }
    GLuint depthTexture() const { return mDepthTexture; }
    GLuint depthStencilTexture() const { return mDepthStencilTexture; }

private:
    bool initMultisampleTwin();
    void createColorTexture();
    GLuint createRenderbuffer(GLenum format, bool depth, bool stencil);
    GLuint createMultisampleRenderbuffer(GLenum format, GLenum attachment, bool alsoStencil);
    void bindNearest(GLuint texture);
    void teardown();

    GLenum mTextureTarget = GL_TEXTURE_2D;
    GLuint mFramebuffer = 0;
    GLuint mDepthRenderbuffer = 0;
    GLuint mStencilRenderbuffer = 0;
    GLuint mColorTexture = 0;
    GLuint mDepthTexture = 0;
    GLuint mDepthStencilTexture = 0;
    GLuint mDepthStencilRenderbuffer = 0;
    int mWidth;
    int mHeight;
    int mFlags;
    bool mMipmap;
    bool mMultisampleResolve = false;
    bool mEnabled = false;
    bool mResolvePending = false;
    int mSamples = 0;
    GLuint mMultisampleFramebuffer = 0;
    GLuint mMultisampleColorRenderbuffer = 0;
    GLuint mMultisampleDepthRenderbuffer = 0;
    GLuint mMultisampleDepthStencilRenderbuffer = 0;
    ColorBufferFormat mColorFormat = kColorRGBA8;
};

}  // namespace vxGL
