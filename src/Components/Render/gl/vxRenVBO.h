// vxRen::VBO, one GL buffer object, and vxRen::VBOMgr, the process-wide
// allocator that keeps buffers within the draw system's limits.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"

#include <cstdint>

namespace vxRen {

class VBO {
public:
    enum Target { kIndices = 0, kVertexAttributes = 1 };

    /// Allocates `size` bytes as GL_STATIC_DRAW, filled from `data` when not
    /// null; valid() tells whether GL could.
    VBO(int size, const void* data, Target target, const char* name);
    /// Sends destroyedSignal, then deletes the GL buffer.
    ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    void bindArray();
    void unbindArray();
    /// Overwrites `size` bytes from `offset`; a whole-buffer write first
    /// re-specifies the store so the driver need not wait for old draws.
    void write(int offset, const void* data, int size);

    bool valid() const { return mValid; }
    int size() const { return mSize; }
    unsigned int glName() const { return mName; }
    const vxString::CString& name() const { return mLabel; }
    Target target() const { return mTarget; }

    vxRTB::SignalArg<VBO*> destroyedSignal;

private:
    unsigned int glTarget() const;

    int mSize;
    bool mValid = false;
    unsigned int mName = 0;
    vxString::CString mLabel;
    Target mTarget;
};

/// All 0 by default, which allows nothing.
struct VBOSysLimits {
    int maxCount = 0;
    int maxTotalBytes = 0;
    int minSize = 0;
    int maxSize = 0;
};

/// The limits the draw system sets on its first initialisation.
VBOSysLimits drawSystemVBOLimits();

class VBOMgr {
public:
    VBOMgr() = default;
    /// Deletes the buffers still allocated; needs the context current.
    ~VBOMgr();
    VBOMgr(const VBOMgr&) = delete;
    VBOMgr& operator=(const VBOMgr&) = delete;

    /// Null when the context lacks buffer objects, a limit refuses the size,
    /// or GL cannot allocate it.
    VBO* allocateVBO(int size, const void* data, VBO::Target target, const vxString::CString& name);
    /// Deletes a buffer this manager allocated, GL side included, and gives
    /// its share of the count and total back.
    void releaseVBO(VBO* vbo);
    void setLimits(const VBOSysLimits& limits);
    bool limitsSet() const { return mLimitsSet; }

    int count() const { return mCount; }
    std::int64_t totalBytes() const { return mTotalBytes; }

private:
    int mCount = 0;
    std::int64_t mTotalBytes = 0;
    bool mLimitsSet = false;
    VBOSysLimits mLimits;
    vx::list<VBO*> mBuffers;
};

/// Made on first use, never destroyed.
VBOMgr& getVBOMgr();

}  // namespace vxRen
