/*
 * Resolves GL entry points at run time and guards each call to them. initializeExtensions() needs
 * a current context: it checks the rows of kForms against what that context offers and stores the
 * results in functions, which the wrappers, multisampleResolveMethod() and offersFences() then
 * read. Before that the entries are null, so a wrapper reports the call and skips it.
 * extensionExists() works from a table of its own, filled by a separate query on its first call.
 */
#include "Components/GL/vxGLExtensions.h"

#include "Components/GL/GLES/vxGLESFunctionLookup.h"
#include "Components/GL/vxGLDebug.h"

#include <EGL/egl.h>
#include <dlfcn.h>

namespace vxGL {
namespace {

// The values index both kForms and functions, so a new entry needs its row at the same position in
// kForms.
enum Function {
    kGetBufferPointerv,
    // ES 3 made glMapBufferRange core, not this function, so its row has core version 0 and only
    // the OES form can answer.
    kMapBuffer,
    kUnmapBuffer,
    kRenderbufferStorageMultisample,
    kResolveMultisampleFramebuffer,
    kTexStorage2D,
    kBlitFramebuffer,
    // No ES version has this name in core; ES 3 offers glInvalidateFramebuffer for the purpose
    // instead.
    kDiscardFramebuffer,
    kFenceSync,
    kClientWaitSync,
    kDeleteSync,
    kNumFunctions
};

// In resolution order; the framebuffer blit is this platform's stand-in for
// the resolve extension where the driver lacks it.
const FunctionForms kForms[kNumFunctions] = {
    {"glGetBufferPointerv", 3, "GL_OES_mapbuffer", nullptr, nullptr},
    {"glMapBuffer", 0, "GL_OES_mapbuffer", nullptr, nullptr},
    {"glUnmapBuffer", 3, "GL_OES_mapbuffer", nullptr, nullptr},
    {"glRenderbufferStorageMultisample", 3, nullptr, "GL_APPLE_framebuffer_multisample",
     "GL_EXT_multisampled_render_to_texture"},
    {"glResolveMultisampleFramebuffer", 0, nullptr, "GL_APPLE_framebuffer_multisample", nullptr},
    {"glTexStorage2D", 3, nullptr, nullptr, "GL_EXT_texture_storage"},
    {"glBlitFramebuffer", 3, nullptr, nullptr, nullptr},
    {"glDiscardFramebuffer", 0, nullptr, nullptr, "GL_EXT_discard_framebuffer"},
    {"glFenceSync", 3, nullptr, "GL_APPLE_sync", nullptr},
    {"glClientWaitSync", 3, nullptr, "GL_APPLE_sync", nullptr},
    {"glDeleteSync", 3, nullptr, "GL_APPLE_sync", nullptr},
};

void* functions[kNumFunctions] = {};
// Tells that resolving has run, not that any function was found.
bool initialized = false;
bool table[kNumExtensions] = {};
bool tableFilled = false;

void* lookUp(const char* name)
{
    // Kept open for the life of the process, as the functions are.
    static void* library = dlopen("libGLESv2.so.2", RTLD_LAZY);
    if (library)
        if (void* function = dlsym(library, name))
            return function;
    // Reached when the library did not open or does not export the name, which is common for
    // extension functions.
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// Version 3 counts because it has glBlitFramebuffer in core.
bool offersMultisampleResolve(const ContextOffer& offer)
{
    return offer.majorVersion >= 3 || offer.hasExtension("GL_APPLE_framebuffer_multisample");
}

// Returns void so that the void wrappers can report and leave in one statement.
void refuse(const char* name)
{
    debugChannel().print("%s is not offered by this context; the call is skipped\n", name);
}

template <class F>
F function(Function which)
{
    // Nothing checks this cast: F must match the GL function's real signature.
    return reinterpret_cast<F>(functions[which]);
}

}  // namespace

void initializeExtensions()
{
    const ContextOffer offer = ContextOffer::current();
    for (int i = 0; i < kNumFunctions; ++i)
        functions[i] = resolveFunction(kForms[i], offer, lookUp);
    initialized = true;
    // Has to follow the loop, since the method is derived from the entries just filled.
    switch (multisampleResolveMethod()) {
    case ResolveMethod::ResolveFunction:
        debugChannel().print("Multisampled framebuffers resolve with the resolve extension\n");
        break;
    case ResolveMethod::Blit:
        debugChannel().print("Multisampled framebuffers resolve with glBlitFramebuffer\n");
        break;
    case ResolveMethod::None:
        debugChannel().print("No multisample resolve offered: framebuffers draw without multisampling\n");
        break;
    }
}

bool isInitialized()
{
    return initialized;
}

bool extensionExists(GLExtension extension)
{
    // Filled once and kept for the process, so the first call needs a current context; later
    // contexts are not asked.
    if (!tableFilled) {
        const ContextOffer offer = ContextOffer::current();
        // These entries are true whatever the context offers.
        for (int i : {0, 1, 2, 4, 5, 6, 7, 9, 10, 12})
            table[i] = true;
        // Any one of the three names is enough.
        for (const char* name : {"GL_ARB_texture_rg", "GL_EXT_texture_rg", "GL_OES_texture_rg"})
            if (offer.extensions.find(name) != std::string::npos)
                table[kTextureRG] = true;
        table[kMultisampleResolve] = offersMultisampleResolve(offer);
        tableFilled = true;
    }
    return table[extension];
}

// Multisampled storage is the precondition, and the resolve function is preferred to the blit. An
// ES 2 context that lists only GL_EXT_multisampled_render_to_texture has the storage call but
// neither way to resolve, so the answer is None.
ResolveMethod multisampleResolveMethod()
{
    if (!functions[kRenderbufferStorageMultisample])
        return ResolveMethod::None;
    if (functions[kResolveMultisampleFramebuffer])
        return ResolveMethod::ResolveFunction;
    return functions[kBlitFramebuffer] ? ResolveMethod::Blit : ResolveMethod::None;
}

bool offersFences()
{
    // All three are required: a fence that could not be waited for or deleted would be of no use.
    return functions[kFenceSync] && functions[kClientWaitSync] && functions[kDeleteSync];
}

bool offersUintIndices(const ContextOffer& offer)
{
    return offer.majorVersion >= 3 || offer.hasExtension("GL_OES_element_index_uint");
}

// Covers sampling such textures only; linear filtering of them depends on a further extension that
// is not asked about here.
bool offersFloatTextures(const ContextOffer& offer)
{
    return offer.majorVersion >= 3 || offer.hasExtension("GL_OES_texture_float");
}

}  // namespace vxGL

using namespace vxGL;

void vx_glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height)
{
    using F = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    // When the call is skipped the renderbuffer gets no storage, so callers should consult
    // multisampleResolveMethod() first.
    auto f = function<F>(kRenderbufferStorageMultisample);
    if (!f)
        return refuse("glRenderbufferStorageMultisample");
    f(target, samples, internalformat, width, height);
}

// Takes no arguments because the extension works on the framebuffers bound to its separate read
// and draw targets, which must be set beforehand.
void vx_glResolveMultisampleFramebuffer()
{
    using F = void (*)();
    auto f = function<F>(kResolveMultisampleFramebuffer);
    if (!f)
        return refuse("glResolveMultisampleFramebuffer");
    f();
}

// The storage is immutable: the texture can be refilled with glTexSubImage2D but not respecified
// with glTexImage2D.
void vx_glTexStorage2D(GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height)
{
    using F = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    auto f = function<F>(kTexStorage2D);
    if (!f)
        return refuse("glTexStorage2D");
    f(target, levels, internalformat, width, height);
}

// When the source is multisampled, ES 3.0 demands identical source and destination rectangles, so
// a resolve cannot scale or shift.
void vx_glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                          GLint dstY1, GLbitfield mask, GLenum filter)
{
    using F = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
    auto f = function<F>(kBlitFramebuffer);
    if (!f)
        return refuse("glBlitFramebuffer");
    f(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

// Only a hint that the attachments' contents are no longer needed, so skipping it costs bandwidth
// but does not change the picture.
void vx_glDiscardFramebuffer(GLenum target, GLsizei count, const GLenum* attachments)
{
    using F = void (*)(GLenum, GLsizei, const GLenum*);
    auto f = function<F>(kDiscardFramebuffer);
    if (!f)
        return refuse("glDiscardFramebuffer");
    f(target, count, attachments);
}

GLsync vx_glFenceSync(GLenum condition, GLbitfield flags)
{
    using F = GLsync (*)(GLenum, GLbitfield);
    auto f = function<F>(kFenceSync);
    if (!f) {
        refuse("glFenceSync");
        // Null is no valid sync object, so a caller can tell that no fence was placed.
        return nullptr;
    }
    return f(condition, flags);
}

GLenum vx_glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout)
{
    using F = GLenum (*)(GLsync, GLbitfield, GLuint64);
    auto f = function<F>(kClientWaitSync);
    if (!f) {
        refuse("glClientWaitSync");
        // Reports a failed wait rather than a signalled fence, so the caller does not take the
        // GPU's work for finished.
        return GL_WAIT_FAILED_APPLE;
    }
    return f(sync, flags, timeout);
}

void vx_glDeleteSync(GLsync sync)
{
    using F = void (*)(GLsync);
    // Looked up on its own, though without an offered sync extension or ES 3 there is no fence to
    // delete either.
    auto f = function<F>(kDeleteSync);
    if (!f)
        return refuse("glDeleteSync");
    f(sync);
}
