// vxOS::MappedFileAllocatorImpl, a moveable allocator whose segments live in
// unlinked temporary files and are mapped into memory only while resident.

#pragma once

#include "Components/Base/OS/vxOSMoveableAllocator.h"

namespace vxOS {

// Releasing a segment unmaps its file, so the kernel may write its pages out
// and drop them; making it resident maps the file again, at whatever address
// the kernel picks. Files go in $TMPDIR (or /tmp) and vanish with their
// segment.
class MappedFileAllocatorImpl : public MoveableAllocatorImpl {
public:
    explicit MappedFileAllocatorImpl(const MoveableParameters& parameters) : MoveableAllocatorImpl(parameters) {}

protected:
    // Null when the temporary file cannot be made or sized.
    MoveableSegment* makeSegment(unsigned long size) override;
};

}  // namespace vxOS
