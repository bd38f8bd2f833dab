/*
 * Passes both string classes through the context's C-string calls, with the IString converted to
 * and from UTF-8 on the way.
 */
#include "Components/Base/BasePF/vxStringPF.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"

namespace vxString {

void writeCString(ioWriteContext& ctx, const CString& value)
{
    ctx.writeCString(value.asChar());
}

void readCString(ioReadContext& ctx, CString& value)
{
    value = CString(ctx.readCString());
}

void writeIString(ioWriteContext& ctx, const IString& value)
{
    ctx.writeCString(value.asUTF8());
}

void readIString(ioReadContext& ctx, IString& value)
{
    const char* text = ctx.readCString();
    // The check replaces a null result with empty text before assign sees it; the UTF8 argument
    // matches the form writeIString stores.
    value.assign(text ? text : "", UTF8);
}

}  // namespace vxString
