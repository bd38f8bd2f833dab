#include "Components/Base/Thread/vxThreadSystemText.h"

#include <cstring>

namespace vxThread {

const char* systemErrorText(int errnum, char* buffer, int size)
{
    // The GNU strerror_r returns its text, which may not be the buffer.
    const char* text = strerror_r(errnum, buffer, size);
    return text && *text ? text : "unknown error";
}

vxString::IString systemErrorWText(int errnum)
{
    char buffer[256];
    return vxString::IString(systemErrorText(errnum, buffer, sizeof buffer), vxString::Locale);
}

}  // namespace vxThread
