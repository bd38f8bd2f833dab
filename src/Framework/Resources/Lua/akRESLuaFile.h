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
/// ResourceLibrary made; null, with "Lua parse failed: <message>" on
/// standard output, when the file is missing, does not compile, fails while
/// it runs, runs past one of the limits or makes no library.
vx::Reference<Library> parseLuaFile(const vxOS::Filename& file, const LuaLimits& limits = LuaLimits());

/// Writes a library's name, type and image libraries with their images as a
/// resource file that parseLuaFile reads back as an equal library (cursor
/// libraries, image sets and tool bars are not written). Every name is
/// quoted as Lua's %q does, so any text reads back as itself. The file is
/// replaced whole or not at all (vxOS::FileReplacement); false when it could
/// not be written.
bool outputLuaFile(const vxOS::Filename& file, const vx::Reference<Library>& library);

}  // namespace akRES
