// The GL function layer: every GL call of the render engine goes through a
// vx_gl function named after the OpenGL ES 2.0 function it calls, with its
// arguments passed on unchanged. The wrappers add no check, log or caching.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// clang-format off
inline void vx_glActiveTexture(GLenum texture) { glActiveTexture(texture); }
// Attaching may come before the shader is compiled or even has source; only linking needs it
// compiled.
inline void vx_glAttachShader(GLuint program, GLuint shader) { glAttachShader(program, shader); }
// Buffer 0 unbinds the target, after which pointer arguments mean client memory again.
inline void vx_glBindBuffer(GLenum target, GLuint buffer) { glBindBuffer(target, buffer); }
// Framebuffer 0 is the one the window system provides, not an absence of a target.
inline void vx_glBindFramebuffer(GLenum target, GLuint framebuffer) { glBindFramebuffer(target, framebuffer); }
inline void vx_glBindRenderbuffer(GLenum target, GLuint renderbuffer) { glBindRenderbuffer(target, renderbuffer); }
inline void vx_glBindTexture(GLenum target, GLuint texture) { glBindTexture(target, texture); }
inline void vx_glBlendEquation(GLenum mode) { glBlendEquation(mode); }
// Has an effect only while GL_BLEND is enabled.
inline void vx_glBlendFunc(GLenum sfactor, GLenum dfactor) { glBlendFunc(sfactor, dfactor); }
// Replaces the whole storage of the bound buffer; null data reserves the size and leaves the
// contents undefined.
inline void vx_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) { glBufferData(target, size, data, usage); }
// Writes into existing storage, so offset + size must stay within what glBufferData reserved.
inline void vx_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) { glBufferSubData(target, offset, size, data); }
inline GLenum vx_glCheckFramebufferStatus(GLenum target) { return glCheckFramebufferStatus(target); }
// Obeys the scissor box and the write masks: with depth writes off, the depth buffer is not
// cleared.
inline void vx_glClear(GLbitfield mask) { glClear(mask); }
inline void vx_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) { glClearColor(red, green, blue, alpha); }
inline void vx_glClearDepthf(GLfloat d) { glClearDepthf(d); }
inline void vx_glClearStencil(GLint s) { glClearStencil(s); }
inline void vx_glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) { glColorMask(red, green, blue, alpha); }
// Returns nothing on failure; the result has to be asked for with GL_COMPILE_STATUS.
inline void vx_glCompileShader(GLuint shader) { glCompileShader(shader); }
inline GLuint vx_glCreateProgram() { return glCreateProgram(); }
inline GLuint vx_glCreateShader(GLenum type) { return glCreateShader(type); }
inline void vx_glCullFace(GLenum mode) { glCullFace(mode); }
inline void vx_glDeleteBuffers(GLsizei n, const GLuint* buffers) { glDeleteBuffers(n, buffers); }
inline void vx_glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) { glDeleteFramebuffers(n, framebuffers); }
// A program in use is only marked, and goes away once it is no longer current.
inline void vx_glDeleteProgram(GLuint program) { glDeleteProgram(program); }
inline void vx_glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) { glDeleteRenderbuffers(n, renderbuffers); }
// A shader still attached to a program lives until it is detached or the program is gone.
inline void vx_glDeleteShader(GLuint shader) { glDeleteShader(shader); }
// Zeros in the array are ignored, and a deleted texture that is bound in the current context is
// replaced there by texture 0.
inline void vx_glDeleteTextures(GLsizei n, const GLuint* textures) { glDeleteTextures(n, textures); }
inline void vx_glDepthFunc(GLenum func) { glDepthFunc(func); }
inline void vx_glDepthMask(GLboolean flag) { glDepthMask(flag); }
inline void vx_glDisable(GLenum cap) { glDisable(cap); }
inline void vx_glDisableVertexAttribArray(GLuint index) { glDisableVertexAttribArray(index); }
inline void vx_glDrawArrays(GLenum mode, GLint first, GLsizei count) { glDrawArrays(mode, first, count); }
// With an element array buffer bound, indices is a byte offset into that buffer, not an address.
inline void vx_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) { glDrawElements(mode, count, type, indices); }
inline void vx_glEnable(GLenum cap) { glEnable(cap); }
// The switch is kept per attribute index, so an array left enabled also takes part in later draws.
inline void vx_glEnableVertexAttribArray(GLuint index) { glEnableVertexAttribArray(index); }
// Blocks until the GL has completed all earlier commands, unlike glFlush, which only sends them on
// their way.
inline void vx_glFinish() { glFinish(); }
inline void vx_glFlush() { glFlush(); }
inline void vx_glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) { glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer); }
inline void vx_glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) { glFramebufferTexture2D(target, attachment, textarget, texture, level); }
inline void vx_glFrontFace(GLenum mode) { glFrontFace(mode); }
inline void vx_glGenBuffers(GLsizei n, GLuint* buffers) { glGenBuffers(n, buffers); }
// Builds the smaller levels from the base level as it is now; after a new upload to that level it
// must be called again.
inline void vx_glGenerateMipmap(GLenum target) { glGenerateMipmap(target); }
inline void vx_glGenFramebuffers(GLsizei n, GLuint* framebuffers) { glGenFramebuffers(n, framebuffers); }
inline void vx_glGenRenderbuffers(GLsizei n, GLuint* renderbuffers) { glGenRenderbuffers(n, renderbuffers); }
inline void vx_glGenTextures(GLsizei n, GLuint* textures) { glGenTextures(n, textures); }
// Gives -1 for a name that is not an active attribute; the program must have been linked.
inline GLint vx_glGetAttribLocation(GLuint program, const GLchar* name) { return glGetAttribLocation(program, name); }
// Fetching an error also clears it, so a second call does not repeat the same answer.
inline GLenum vx_glGetError() { return glGetError(); }
inline void vx_glGetIntegerv(GLenum pname, GLint* data) { glGetIntegerv(pname, data); }
inline void vx_glGetProgramiv(GLuint program, GLenum pname, GLint* params) { glGetProgramiv(program, pname, params); }
// bufSize counts the terminating null, the returned length does not.
inline void vx_glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) { glGetProgramInfoLog(program, bufSize, length, infoLog); }
inline void vx_glGetShaderiv(GLuint shader, GLenum pname, GLint* params) { glGetShaderiv(shader, pname, params); }
inline void vx_glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) { glGetShaderInfoLog(shader, bufSize, length, infoLog); }
// The string belongs to the GL and must not be freed; the result can be null.
inline const GLubyte* vx_glGetString(GLenum name) { return glGetString(name); }
// Gives -1 for uniforms the linker dropped as unused; the glUniform calls silently ignore that
// location.
inline GLint vx_glGetUniformLocation(GLuint program, const GLchar* name) { return glGetUniformLocation(program, name); }
inline void vx_glLineWidth(GLfloat width) { glLineWidth(width); }
// A successful relink resets the uniforms to zero and may move them, so locations must be fetched
// again.
inline void vx_glLinkProgram(GLuint program) { glLinkProgram(program); }
// Sets the row alignment of uploads and reads, 4 by default: a row of five RGB byte pixels takes
// 15 bytes and is padded to 16.
inline void vx_glPixelStorei(GLenum pname, GLint param) { glPixelStorei(pname, param); }
inline void vx_glPolygonOffset(GLfloat factor, GLfloat units) { glPolygonOffset(factor, units); }
// Waits for pending drawing to finish, and returns the bottom row first.
inline void vx_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) { glReadPixels(x, y, width, height, format, type, pixels); }
inline void vx_glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) { glRenderbufferStorage(target, internalformat, width, height); }
inline void vx_glScissor(GLint x, GLint y, GLsizei width, GLsizei height) { glScissor(x, y, width, height); }
// A null length means that each string ends in a null; the text is copied, so the caller may free
// it afterwards.
inline void vx_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) { glShaderSource(shader, count, string, length); }
inline void vx_glStencilFunc(GLenum func, GLint ref, GLuint mask) { glStencilFunc(func, ref, mask); }
inline void vx_glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) { glStencilOp(fail, zfail, zpass); }
// Null pixels allocate the level without filling it. In ES 2.0 internalformat has to equal format,
// and border has to be 0.
inline void vx_glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels) { glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels); }
inline void vx_glTexParameteri(GLenum target, GLenum pname, GLint param) { glTexParameteri(target, pname, param); }
// The rectangle must lie inside a level that already has storage.
inline void vx_glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) { glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels); }
// Like the other glUniform calls, writes to the program currently in use.
inline void vx_glUniform1f(GLint location, GLfloat v0) { glUniform1f(location, v0); }
inline void vx_glUniform1i(GLint location, GLint v0) { glUniform1i(location, v0); }
inline void vx_glUniform2f(GLint location, GLfloat v0, GLfloat v1) { glUniform2f(location, v0, v1); }
inline void vx_glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) { glUniform3f(location, v0, v1, v2); }
inline void vx_glUniform4fv(GLint location, GLsizei count, const GLfloat* value) { glUniform4fv(location, count, value); }
// ES 2.0 accepts only GL_FALSE for transpose, so matrices must arrive in column-major order.
inline void vx_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) { glUniformMatrix4fv(location, count, transpose, value); }
inline void vx_glUseProgram(GLuint program) { glUseProgram(program); }
// Records the array buffer bound at this moment, so the buffer must be bound first; stride 0 means
// tightly packed.
inline void vx_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer) { glVertexAttribPointer(index, size, type, normalized, stride, pointer); }
inline void vx_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); }
// clang-format on
