// Atomic increment and decrement of plain integers.
#pragma once

namespace vxThread {

/// Changes `v` by one under one of 17 process-wide mutexes, the one chosen by
/// the address of `v`, and returns the new value. Every change of a shared
/// counter must go through these.
int atomicIncrement(int& v);
int atomicDecrement(int& v);

}  // namespace vxThread
