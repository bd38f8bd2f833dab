// vxKRCache::Resource, the base of everything the resource cache holds.
#pragma once

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/Root/vxReference.h"

namespace vxKRCache {

/// A cached object: a GPU object, an image, an undo snapshot. The cache
/// counts its size against its memory limit.
///
/// A serialisable resource pages out in two steps: onSerialize writes all its
/// data, at most the size the cache accounted for it when it was made, and
/// keeps them; only once the bytes are safely in the page file does the cache
/// call onPagedOut, where the resource may release its memory. If the write
/// fails the resource simply stays in memory. onDeserialize reads the same
/// bytes back into the same object.
class Resource : public vx::ReferenceCount {
public:
    /// A sizeless resource reports 0 bytes to the cache, whatever onGetSize says.
    explicit Resource(bool sizeless = false) : mSizeless(sizeless) {}

    unsigned long getSizeInBytes() const { return mSizeless ? 0 : onGetSize(); }

    virtual unsigned long onGetSize() const = 0;
    virtual void onSerialize(vxOS::IOStream&) {}
    virtual void onPagedOut() {}
    virtual void onDeserialize(vxOS::IOStream&) {}

private:
    bool mSizeless;
};

}  // namespace vxKRCache
