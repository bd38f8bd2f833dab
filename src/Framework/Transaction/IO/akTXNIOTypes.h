// Snapshot encodings of the framework's value types. Their clear functions
// do nothing: the values own nothing shared.
//
//   vxLinear::Point, Vector       24 bytes, three doubles
//   vxLinear::Normal              24 bytes, without the valid flag; read
//                                 marks it valid
//   vxLinear::Point2              16 bytes
//   vxLinear::Line, Plane         the point, then the normal's three doubles
//   vxLinear::AffineMatrix        96 bytes, twelve doubles
//   vxUtil::Color                 16 bytes, four floats
//   vxString::IString             32-bit count = UTF-8 length + 1, the UTF-8
//                                 bytes and the zero byte
//   vxString::CString             32-bit length, the characters
//   vxOS::Uuid                    16 bytes, the four words in memory order
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"
#include "Framework/Transaction/IO/akTXNIO.h"

namespace akTXN {

void write(Writer&, const vxLinear::Point&);
void read(Reader&, vxLinear::Point&);
inline void clear(Clear&, vxLinear::Point&) {}

void write(Writer&, const vxLinear::Vector&);
void read(Reader&, vxLinear::Vector&);
inline void clear(Clear&, vxLinear::Vector&) {}

void write(Writer&, const vxLinear::Normal&);
void read(Reader&, vxLinear::Normal&);
inline void clear(Clear&, vxLinear::Normal&) {}

void write(Writer&, const vxLinear::Point2&);
void read(Reader&, vxLinear::Point2&);
inline void clear(Clear&, vxLinear::Point2&) {}

void write(Writer&, const vxLinear::Line&);
void read(Reader&, vxLinear::Line&);
inline void clear(Clear&, vxLinear::Line&) {}

void write(Writer&, const vxLinear::Plane&);
void read(Reader&, vxLinear::Plane&);
inline void clear(Clear&, vxLinear::Plane&) {}

void write(Writer&, const vxLinear::AffineMatrix&);
void read(Reader&, vxLinear::AffineMatrix&);
inline void clear(Clear&, vxLinear::AffineMatrix&) {}

void write(Writer&, const vxUtil::Color&);
void read(Reader&, vxUtil::Color&);
inline void clear(Clear&, vxUtil::Color&) {}

void write(Writer&, const vxString::IString&);
void read(Reader&, vxString::IString&);
inline void clear(Clear&, vxString::IString&) {}

void write(Writer&, const vxString::CString&);
void read(Reader&, vxString::CString&);
inline void clear(Clear&, vxString::CString&) {}

void write(Writer&, const vxOS::Uuid&);
void read(Reader&, vxOS::Uuid&);
inline void clear(Clear&, vxOS::Uuid&) {}

}  // namespace akTXN
