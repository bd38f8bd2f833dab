// akDMD::registeredClass, how the create functions find their class.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace akDMD {

class Class;

/// The class of that name in the service table's ClassRegistry; throws
/// std::runtime_error when there is no registry or no such class.
const Class& registeredClass(const vxString::CString& name);

}  // namespace akDMD
