// The optional GL capabilities and the extension functions, found at run time
// under the names the current context offers.
#pragma once

#include "Components/GL/GLES/vxGLESFunctionLookup.h"
#include "Components/GL/vxGL.h"

namespace vxGL {

/// The capabilities the engine may ask about; values 0 to 17.
enum GLExtension : int {
    kMultiTexture = 0,
    kVertexBufferObjects = 4,
    kTextureRG = 8,
    kMultisampledTextureAttachments = 14,
    kMultisampleResolve = 15,
    kNumExtensions = 18,
};

/// Opens the GL ES library and resolves the extension functions under the
/// first name form the current context offers (plain where it is core, then
/// OES, APPLE, EXT). Must run with the context current; running it again
/// resolves the same functions. Says on the GL channel how multisampled
/// framebuffers will be resolved.
void initializeExtensions();
bool isInitialized();

/// The capability, read once from the current context's version and
/// extension string and kept for the life of the process. Multisample resolve
/// is present when multisampled renderbuffers and a way of resolving them
/// (the resolve extension or a framebuffer blit) are offered.
bool extensionExists(GLExtension extension);

/// How a multisampled framebuffer is resolved; None until the extensions are
/// initialised or when the context offers no way.
enum class ResolveMethod { None, ResolveFunction, Blit };
ResolveMethod multisampleResolveMethod();

/// Whether sync objects are offered (ES 3 or APPLE_sync); false until the
/// extensions are initialised.
bool offersFences();

/// Whether elements may be drawn from 32-bit indices (ES 3 or
/// OES_element_index_uint); without them meshes draw from 16-bit indices only.
bool offersUintIndices(const ContextOffer& offer);
/// Whether float texel data may be uploaded (ES 3 or OES_texture_float).
bool offersFloatTextures(const ContextOffer& offer);

}  // namespace vxGL

// Calls through the resolved functions. An unresolved one does nothing and
// says so on the GL channel, so the engine goes on without it.
void vx_glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height);
void vx_glResolveMultisampleFramebuffer();
void vx_glTexStorage2D(GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height);
void vx_glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                          GLint dstY1, GLbitfield mask, GLenum filter);
/// Tells the driver that the attachments' contents are no longer needed
/// (EXT_discard_framebuffer), so a tiled GPU need not write them back.
void vx_glDiscardFramebuffer(GLenum target, GLsizei count, const GLenum* attachments);
GLsync vx_glFenceSync(GLenum condition, GLbitfield flags);
GLenum vx_glClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout);
void vx_glDeleteSync(GLsync sync);
