// vxUtil::ProgressiveElimination, per-item marks shared by many searches so
// that no search has to clear the marks of the one before.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cstdint>

namespace vxUtil {

/// An item is taken in the current search when its mark equals mGeneration.
/// The searches read and write the fields directly and advance mGeneration
/// when done; marks are cleared only when the generation wraps.
struct ProgressiveElimination {
    ProgressiveElimination() = default;
    // Value-initialised marks are zero, filled in one block rather than
    // copied from a value one by one: a stroke makes them for every vertex.
    explicit ProgressiveElimination(int count) : mCount(count), mMarks(count) {}

    std::int32_t mCount = 0;
    std::uint32_t mGeneration = 1;
    vx::vector<std::uint32_t> mMarks;
};

}  // namespace vxUtil
