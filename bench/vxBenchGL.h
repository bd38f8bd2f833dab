// What the GL benchmarks share: a GL ES 2 context on EGL's surfaceless
// platform (Mesa), made current for the process.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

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

}  // namespace vxBench
