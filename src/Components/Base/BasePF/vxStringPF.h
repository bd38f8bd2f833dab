// Packet-file values of vxString::CString and vxString::IString, in every
// encoding.

#pragma once

class ioReadContext;
class ioWriteContext;

namespace vxString {

class CString;
class IString;

// Each is one C-string value, not a sub-packet; an IString as its UTF-8 form.
// A string that the file does not hold reads as the empty string.

void writeCString(ioWriteContext& ctx, const CString& value);
void readCString(ioReadContext& ctx, CString& value);
void writeIString(ioWriteContext& ctx, const IString& value);
void readIString(ioReadContext& ctx, IString& value);

}  // namespace vxString
