// The temporary directory and fresh temporary files in it.

#pragma once

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/String/vxStringIString.h"

namespace vxOS {

/// Sets the application's temporary directory; called once at launch, before
/// any temporary name is made.
void setTempDirectory(const vxString::IString& directory);

/// The application's temporary directory when set, else the environment
/// variable "TMPDIR" (UTF-8) when set and not empty, else "/tmp".
Filename getTempDirectory();

/// Creates a new, empty file (readable and writable by the owner only) in the
/// temporary directory and answers its path: "<prefix>.<pid>" followed by six
/// random characters, then '.' and the suffix when one is given. A null or
/// empty prefix means "QRTMP". The file is made with the name, so no one can
/// put a file or link there in between. The path is empty when no file could
/// be created.
Filename createTmpFilename(vxString::IString suffix = vxString::IString(), const wchar_t* prefix = nullptr);

}  // namespace vxOS
