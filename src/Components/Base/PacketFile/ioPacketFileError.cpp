/*
 * Formats each diagnostic into a fixed local buffer and sends it to one destination shared by the
 * whole process.
 */
#include "Components/Base/PacketFile/ioPacketFileError.h"

#include "Components/Base/Root/qv_nprintf.h"

#include <cstdarg>
#include <cstdio>

namespace {
ioPacketFileMessageHook sHook = nullptr;
}

void ioPacketFileError(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    QV_vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The text lives in this stack frame, so a hook must copy what it keeps.
    if (sHook)
        sHook(text);
    else
        std::fputs(text, stderr);
}

ioPacketFileMessageHook ioPacketFileSetMessageHook(ioPacketFileMessageHook hook)
{
    ioPacketFileMessageHook previous = sHook;
    sHook = hook;
    return previous;
}
