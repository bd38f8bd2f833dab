// akTXN::Tags, the allocator of state tags.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cstdint>

namespace akTXN {

/// Every state of a tree has a distinct tag; freed tags are reused, the most
/// recently freed first.
class Tags {
public:
    std::int32_t allocTag()
    {
        if (mFreed.empty())
            return mNext++;
        const std::int32_t tag = mFreed.back();
        mFreed.pop_back();
        return tag;
    }
    void freeTag(std::int32_t tag) { mFreed.push_back(tag); }

private:
    vx::vector<std::int32_t> mFreed;
    std::int32_t mNext = 0;
};

}  // namespace akTXN
