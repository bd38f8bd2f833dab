// Stops the process on an internal error: a programming error that no input
// reaches, such as destroying a condition variable that a thread waits on.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vxThread {

[[noreturn]] inline void internalError(int code, const char* message)
{
    std::fprintf(stderr, "internal error %d: %s\n", code, message);
    std::abort();
}

}  // namespace vxThread
