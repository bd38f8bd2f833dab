// Reading and writing Lua resource files: the text form of a resource
// library.
#pragma once

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/Root/vxReference.h"
#include "Framework/Resources/Lua/akRESLuaLimits.h"
#include "Framework/Resources/akRESLibrary.h"

namespace akRES {

/// Runs a resource file after the prelude (LuaParser, which needs the
/// loader among the current services) and returns the library its last
/// ResourceLibrary made, or null when it made none. A file that is missing,
/// does not compile, fails while it runs or runs past one of the limits is
/// reported as "Lua parse failed: <message>" on standard output; a library
/// it made before failing is still the result.
vx::Reference<Library> parseLuaFile(const vxOS::Filename& file, const LuaLimits& limits = LuaLimits());

/// Writes a library's name, type and image libraries with their images as a
/// resource file that parseLuaFile reads back as an equal library (cursor
/// libraries, image sets and tool bars are not written). Every name is
/// quoted as Lua's %q does, so any text reads back as itself. The file is
/// replaced whole or not at all (vxOS::FileReplacement); false when it could
/// not be written.
bool outputLuaFile(const vxOS::Filename& file, const vx::Reference<Library>& library);

}  // namespace akRES
