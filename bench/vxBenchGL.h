// What the GL benchmarks share: a GL ES 2 context on EGL's surfaceless
// platform (Mesa), made current for the process, and a framebuffer to draw
// into.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <malloc.h>

#include <cstdio>

namespace vxBench {

/// False, after saying so, when no such context can be made.
inline bool makeGLContext()
{
    // The software rasteriser allocates its binning memory afresh every
    // frame. Kept by the heap instead of going back to the kernel, it is not
    // faulted in again each frame: otherwise both sides of a comparison time
    // page faults, which on a loaded machine cost several times the draws.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display =
        getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    EGLContext context = EGL_NO_CONTEXT;
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) && eglBindAPI(EGL_OPENGL_ES_API)) {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    }
    if (context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return true;
    std::printf("no EGL surfaceless GL ES 2 context\n");
    return false;
}

/// A colour texture and 16-bit depth framebuffer of the given size, bound
/// with its viewport as it is made.
class ColourDepthTarget {
public:
    ColourDepthTarget(int width, int height) : mWidth(width), mHeight(height)
    {
        glGenTextures(1, &mColour);
        glBindTexture(GL_TEXTURE_2D, mColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        glViewport(0, 0, width, height);
    }
    ~ColourDepthTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteRenderbuffers(1, &mDepth);
        glDeleteTextures(1, &mColour);
    }
    ColourDepthTarget(const ColourDepthTarget&) = delete;
    ColourDepthTarget& operator=(const ColourDepthTarget&) = delete;

    void bind() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glViewport(0, 0, mWidth, mHeight);
    }

private:
    int mWidth, mHeight;
    GLuint mColour = 0, mDepth = 0, mFramebuffer = 0;
};

}  // namespace vxBench
