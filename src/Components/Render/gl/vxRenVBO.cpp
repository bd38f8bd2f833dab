/*
 * Creates GL buffer objects and hands them out under limits on count, size and total bytes. VBOMgr
 * checks the limits, builds a VBO and keeps it on its books until releaseVBO; one whose storage GL
 * could not allocate is deleted at once. Creating or writing a buffer ends with its target bound
 * to 0, not to the buffer bound before.
 */
#include "Components/Render/gl/vxRenVBO.h"

#include "Components/GL/vxGL.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/Render/defn/vxRenDiagnostics.h"

#include <algorithm>

namespace vxRen {

VBO::VBO(int size, const void* data, Target target, const char* name) : mSize(size), mLabel(name), mTarget(target)
{
    vx_glGenBuffers(1, &mName);
    vx_glBindBuffer(glTarget(), mName);
    // Errors left by earlier calls are drained first, so that the check after glBufferData sees
    // only its own.
    while (vx_glGetError() != GL_NO_ERROR) {
    }
    vx_glBufferData(glTarget(), size, data, GL_STATIC_DRAW);
    mValid = vx_glGetError() != GL_OUT_OF_MEMORY;
    if (mValid)
        debugChannelVBO().print("VBO %d: created   %s\n", mName, mLabel.asChar());
    else
        debugChannelVBO().print("Failed to Allocate VBO %d - (%s)\n", mName, mLabel.asChar());
    vx_glBindBuffer(glTarget(), 0);
}

VBO::~VBO()
{
    // Sent first, so that listeners still find the GL name and label in place.
    destroyedSignal.send(this);
    debugChannelVBO().print("VBO %d: destroyed %s\n", mName, mLabel.asChar());
    vx_glDeleteBuffers(1, &mName);
}

unsigned int VBO::glTarget() const
{
    return mTarget == kIndices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
}

void VBO::bindArray()
{
    if (mValid)
        vx_glBindBuffer(glTarget(), mName);
}

void VBO::unbindArray()
{
    vx_glBindBuffer(glTarget(), 0);
}

void VBO::write(int offset, const void* data, int size)
{
    if (!mValid)
        return;
    vx_glBindBuffer(glTarget(), mName);
    // A whole rewrite gives the buffer new storage filled at once, so that a
    // draw still reading the old contents neither waits nor sees a blank one.
    if (size == mSize)
        vx_glBufferData(glTarget(), size, data, GL_STATIC_DRAW);
    else
        vx_glBufferSubData(glTarget(), offset, size, data);
    vx_glBindBuffer(glTarget(), 0);
}

VBOSysLimits drawSystemVBOLimits()
{
    // One buffer may take up to 0x1600000 bytes, which is 22 MiB; count and total are bounded only
    // by the largest int.
    return {0x7FFFFFFF, 0x7FFFFFFF, 0, 0x1600000};
}

VBOMgr::~VBOMgr()
{
    for (VBO* vbo : mBuffers)
        delete vbo;
}

VBO* VBOMgr::allocateVBO(int size, const void* data, VBO::Target target, const vxString::CString& name)
{
    // The total is kept in 64 bits, so the sum cannot wrap past the limit.
    if (!vxGL::extensionExists(vxGL::kVertexBufferObjects) || mCount >= mLimits.maxCount || size < mLimits.minSize ||
        size > mLimits.maxSize || mTotalBytes + size > mLimits.maxTotalBytes)
        return nullptr;
    VBO* vbo = new VBO(size, data, target, name.asChar());
    if (!vbo->valid()) {
        // Nothing has been counted yet, so a failed buffer leaves count and total as they were.
        delete vbo;
        return nullptr;
    }
    ++mCount;
    mTotalBytes += size;
    mBuffers.push_back(vbo);
    return vbo;
}

void VBOMgr::releaseVBO(VBO* vbo)
{
    // Only the pointer value is compared, so null or a pointer that is not in the list returns
    // without being dereferenced.
    auto it = std::find(mBuffers.begin(), mBuffers.end(), vbo);
    if (it == mBuffers.end())
        return;
    mBuffers.erase(it);
    --mCount;
    mTotalBytes -= vbo->size();
    delete vbo;
}

void VBOMgr::setLimits(const VBOSysLimits& limits)
{
    mLimits = limits;
    mLimitsSet = true;
}

VBOMgr& getVBOMgr()
{
    static VBOMgr* manager = new VBOMgr;
    return *manager;
}

}  // namespace vxRen
