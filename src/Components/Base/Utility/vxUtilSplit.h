// vxUtil::split - cutting a text at a separator character.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"

namespace vxUtil {

/// The pieces of text between separators. A leading separator gives an empty
/// first piece (two in a row an empty piece between them) unless skipEmpty
/// is set; a trailing one gives no empty last piece. With keepSeparators
/// each separator is a one-character piece of its own, and no piece is empty.
/// split("MNP//Rotator", '/', true, false) is {"MNP", "Rotator"}.
vx::vector<vxString::CString> split(const vxString::CString& text, char separator, bool skipEmpty, bool keepSeparators);

}  // namespace vxUtil
