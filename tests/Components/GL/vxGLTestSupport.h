// What the GL tests share: one headless GL ES context for the process (EGL on
// Mesa's surfaceless platform, no surface at all), a small framebuffer to draw
// into, and the capture of a debug channel's lines.
#pragma once

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSDebugChannel.h"
#include "Components/GL/vxGLExtensions.h"
#include "vxTestTools.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxTest {

/// Makes the context on first use and keeps it current for the process.
/// Empty when it could be made, else why not.
inline const std::string& glContextProblem()
{
    static const std::string problem = []() -> std::string {
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay)
            return "EGL has no eglGetPlatformDisplayEXT";
        EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
            return "no surfaceless EGL display";
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        const std::string have = extensions ? extensions : "";
        if (have.find("EGL_KHR_surfaceless_context") == std::string::npos)
            return "EGL lacks EGL_KHR_surfaceless_context";
        if (!eglBindAPI(EGL_OPENGL_ES_API))
            return "EGL cannot bind GL ES";
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        // Surfaceless Mesa offers no config for GL ES 2; a context without
        // one is what EGL_KHR_no_config_context is for.
        EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context == EGL_NO_CONTEXT)
            return "no GL ES 2 context";
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
            return "the GL ES context cannot be made current";
        return "";
    }();
    return problem;
}

inline bool glIsES3()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::string(version).rfind("OpenGL ES 3", 0) == 0;
}

inline bool glHasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && (" " + std::string(extensions) + " ").find(" " + std::string(name) + " ") != std::string::npos;
}

inline GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

inline GLint glTexParameter(GLuint texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

/// The RGBA bytes of one pixel of the bound read framebuffer.
inline std::vector<int> glPixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

/// A texture's RGBA bytes, read through a framebuffer of its own.
inline std::vector<unsigned char> glTextureBytes(GLuint texture, int width, int height)
{
    GLint previous = glInteger(GL_FRAMEBUFFER_BINDING);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<unsigned char> bytes(std::size_t(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    glDeleteFramebuffers(1, &framebuffer);
    return bytes;
}

/// Collects what the application output prints while the capture lives.
class OutputCapture {
public:
    OutputCapture()
    {
        (*vxOS::AppOutput::getInstance())[0].open(vxString::IString("-", vxString::UTF8), false);
        testing::internal::CaptureStdout();
    }
    ~OutputCapture()
    {
        if (mCapturing)
            text();
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    /// What was printed; ends the capture.
    const std::string& text()
    {
        if (mCapturing)
            mText = testing::internal::GetCapturedStdout();
        mCapturing = false;
        return mText;
    }

private:
    bool mCapturing = true;
    std::string mText;
};

/// Enables a channel and collects what it prints while the capture lives.
class ChannelCapture {
public:
    explicit ChannelCapture(vxOS::DebugChannel& channel) : mChannel(channel) { mChannel.enable(true); }
    ~ChannelCapture()
    {
        mOutput.text();
        mChannel.enable(false);
    }
    /// What was printed; ends the capture.
    const std::string& text() { return mOutput.text(); }

private:
    vxOS::DebugChannel& mChannel;
    OutputCapture mOutput;
};

}  // namespace vxTest

/// Skips the test without a GL context, or fails it under CI, where the
/// context must exist. Use in a test body or in SetUp.
#define VX_REQUIRE_GL_CONTEXT()                                                                                        \
    do {                                                                                                               \
        if (!vxTest::glContextProblem().empty()) {                                                                     \
            if (vxTest::inCI())                                                                                        \
                FAIL() << "no GL context: " << vxTest::glContextProblem();                                             \
            else                                                                                                       \
                GTEST_SKIP() << "no GL context: " << vxTest::glContextProblem();                                       \
        }                                                                                                              \
    } while (false)

namespace vxTest {

/// A test with the context current and the extension functions resolved.
class GLTest : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GL_CONTEXT();
        vxGL::initializeExtensions();
    }
};

}  // namespace vxTest
