// The text bridges between the platform's strings and the engine's, and a
// fresh temporary file name.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"

class QString;

/// Engine text leaves the engine as UTF-8, whichever string holds it, and
/// platform text enters it as UTF-8: no character is lost either way. Bytes
/// that are not UTF-8 become replacement characters rather than nothing.
QString asQString(const char* text);
QString asQString(const vxString::CString& text);
QString asQString(const vxString::IString& text);
vxString::IString asIString(const QString& text);
/// The text's UTF-8 bytes.
vxString::CString asCString(const QString& text);

/// A new temporary file path (vxOS::createTmpFilename, default prefix, no
/// suffix); two calls give two paths.
QString createTmpFilename();
