// akUI::readProperties, the session properties declared in the property file.
#pragma once

#include "Components/Base/String/vxStringIString.h"
#include "Framework/Resources/Lua/akRESLuaLimits.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"

namespace akUI {

/// Runs the property file `fileName` of the loader's UI resource folder
/// (akRES::Loader among the current services) after the common prelude,
/// in the sandboxed interpreter of the Lua resource files (akRES::LuaParser),
/// and returns the set that its last call of createPropertySet made, or null
/// when it made none. A failure of the prelude or the file (one running past
/// a limit too) is reported as "Lua parse failed: <message>" on standard
/// output; the file still runs after a failed prelude, and a set made before
/// the file failed is still the result.
///
/// Every property is untransacted and set as one complete change. The file
/// reaches the constructors through the prelude, like every constructor of
/// a resource file; argument 1 of each is a context value they ignore:
///   createBoolPty(c, name, value)    a Bool: false only for nil and false
///   createEnumPty(c, name, number)   a number truncated toward zero
///   createColorPty(c, name, {r, g, b, a})   a colour; missing parts of
///                                    opaque black
///   createDoublePty(c, name, {value, min, max})   a bounded number; missing
///                                    parts 0
///   createStringPty(c, name, text)   a string (a number as its text)
///   createGenericPty(c, name, value) the item of any Lua value
///                                    (akSupport::popPListItem), its items
///                                    and bytes charged to the caps
///   createPropertySet(c, bools, enums, doubles, colors, strings, generics)
///                                    arrays of the constructors' results by
///                                    kind (nil for none); elements of
///                                    another kind are skipped
/// A name that is neither a string nor a number is the empty name.
vx::Reference<akSupport::PropertySet> readProperties(const vxString::IString& fileName,
                                                     const akRES::LuaLimits& limits = akRES::LuaLimits());

}  // namespace akUI
