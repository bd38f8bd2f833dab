// vxUtil::Interval - a span of time in whole seconds and microseconds.
#pragma once

#include <cstdint>

namespace vxUtil {

/// The zero interval means "no limit" to the waits that take one.
struct Interval {
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;

    bool isZero() const { return seconds == 0 && microseconds == 0; }
};

}  // namespace vxUtil
