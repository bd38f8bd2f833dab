// The system's text for an error number, as the thread errors quote it.
#pragma once

#include "Components/Base/String/vxStringIString.h"

namespace vxThread {

/// strerror's text for `errnum`, or "unknown error" when the system has none.
const char* systemErrorText(int errnum, char* buffer, int size);

/// The same text as wide characters, for the %S of an error message.
vxString::IString systemErrorWText(int errnum);

}  // namespace vxThread
