// vxRen::GLFBOTexture2D, the framebuffer texture over a GL framebuffer object,
// made on its first bind.
#pragma once

#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/Render/defn/vxRenFBOTexture2D.h"

namespace vxRen {

class GLFBOTexture2D : public FBOTexture2D {
public:
    /// Describes the framebuffer; no GL object is made yet.
    explicit GLFBOTexture2D(const FBOInfo& info);
    ~GLFBOTexture2D() override;

    using FBOTexture2D::enable;
    void enable(Attachment attachment) override;
    void disable() override;
    /// Saves the framebuffer and renderbuffer bindings, makes the GL objects
    /// on the first call, and binds the framebuffer as render destination.
    void bind() override;
    /// Resolves a multisampled buffer and restores the saved bindings.
    void unbind() override;
    void unbindUnresolved() override;
    void resolve() override;
    /// From the resolved buffer, which is made first if it was never bound;
    /// an incomplete buffer raises GL_INVALID_FRAMEBUFFER_OPERATION.
    void readPixels(int x, int y, int width, int height, char* out) override;
    void writePixels(int x, int y, int width, int height, char* data) override;

    vxGL::FrameBufferObject& frameBufferObject() { return mFBO; }

private:
    /// The GL objects, made on first use.
    void makeObjects();
    void saveBindings();
    void restoreBindings();
    bool unitUsable() const;

    vxGL::FrameBufferObject mFBO;
    int mSavedFramebuffer = 0;
    int mSavedRenderbuffer = 0;
    bool mInitialized = false;
};

}  // namespace vxRen
