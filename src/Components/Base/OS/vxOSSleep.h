// vxOS::sleep, suspending the calling thread.

#pragma once

namespace vxOS {

/// Suspends the calling thread for the milliseconds (none when 0 or less),
/// sleeping on after a signal interrupts it.
void sleep(int milliseconds);

}  // namespace vxOS
