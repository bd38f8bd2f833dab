/*
 * Writes printf-style text to a FILE* kept in a private Impl. open and close decide the target and
 * whether the stream owns it, and both print operators hand their arguments to printArg, which
 * drops, writes and flushes the text. elapsed only formats a duration for the caller to print.
 */
#include "Components/Base/OS/vxOSAppOutputStream.h"

#include "Components/Base/String/vxStringCString.h"

#include <cmath>
#include <cstdio>

namespace vxOS {

struct AppOutputStream::Impl {
    FILE* file = nullptr;
    // True only for a file obtained from fopen; standard output is borrowed, and close merely lets
    // go of it.
    bool ownsFile = false;
    int level = 0;
    bool buffered;

    void close()
    {
        if (ownsFile)
            fclose(file);
        file = nullptr;
        ownsFile = false;
    }
};

AppOutputStream::AppOutputStream(bool buffered) : impl(new Impl)
{
    impl->buffered = buffered;
}

AppOutputStream::~AppOutputStream()
{
    impl->close();
    delete impl;
}

bool AppOutputStream::open(const vxString::IString& path, bool append)
{
    // Also resets ownsFile, which the standard output branch relies on to stay false.
    impl->close();
    if (path == vxString::IString(L"-")) {
        impl->file = stdout;
        return true;
    }
    impl->file = fopen(path.asUTF8(), append ? "a" : "w");
    impl->ownsFile = impl->file != nullptr;
    return impl->ownsFile;
}

void AppOutputStream::close()
{
    impl->close();
}

bool AppOutputStream::isOpen() const
{
    return impl->file != nullptr;
}

void AppOutputStream::operator()(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    printArg(format, arguments);
    va_end(arguments);
}

void AppOutputStream::operator()(int level, const char* format, ...) const
{
    // At verbosity 0 a line of level 1 is dropped, and one of level 0 or below is printed.
    if (level > impl->level)
        return;
    va_list arguments;
    va_start(arguments, format);
    printArg(format, arguments);
    va_end(arguments);
}

void AppOutputStream::printArg(const char* format, va_list arguments) const
{
    if (!impl->file)
        return;
    vfprintf(impl->file, format, arguments);
    if (!impl->buffered)
        fflush(impl->file);
}

const char* AppOutputStream::elapsed(double seconds) const
{
    if (!impl->file)
        return "";
    static vxString::CString text;
    // Negated so that NaN takes the seconds form too. The minutes are worked
    // out in double: no duration is too long for them.
    if (!(seconds >= 60.0)) {
        text.format("%.3f seconds", seconds);
    } else {
        double minutes = std::trunc(seconds / 60.0);
        // Truncated before formatting, since %02.0f rounds: 119.7 gives 01:59, where a rest of
        // 59.7 would print as 60.
        double rest = std::fmod(std::trunc(seconds), 60.0);
        text.format("%02.0f:%02.0f minutes", minutes, rest);
    }
    return text.asChar();
}

}  // namespace vxOS
