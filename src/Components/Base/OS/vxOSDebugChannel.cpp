/*
 * Forwards diagnostic lines to stream 0, testing the switch first so that a disabled channel
 * formats nothing.
 */
#include "Components/Base/OS/vxOSDebugChannel.h"

#include "Components/Base/OS/vxOSAppOutput.h"

#include <cstdarg>

namespace vxOS {

void DebugChannel::print(const char* format, ...)
{
    if (!enabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    (*AppOutput::getInstance())[0].printArg(format, arguments);
    va_end(arguments);
}

}  // namespace vxOS
