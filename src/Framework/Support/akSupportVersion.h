// The product name and version that project file headers carry.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace akSupport {

vxString::CString getProductName();
int getVersionMajor();
int getVersionMinor();
int getVersionRevision();

}  // namespace akSupport
