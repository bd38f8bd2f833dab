// vxOS::AppOutputStream, printf-style text output to standard output or a file.

#pragma once

#include "Components/Base/String/vxStringIString.h"

#include <cstdarg>

namespace vxOS {

/// A text output, closed until opened. Each print is one C-library call,
/// flushed at once unless the stream was made buffered, so prints of
/// different threads interleave only whole.
class AppOutputStream {
public:
    explicit AppOutputStream(bool buffered);
    ~AppOutputStream();  // closes a file the stream opened
    AppOutputStream(const AppOutputStream&) = delete;
    AppOutputStream& operator=(const AppOutputStream&) = delete;

    /// Closes a file the stream opened, then opens standard output for "-"
    /// (never closed by the stream) or the file at path (UTF-8), emptied
    /// first unless append. False, and the stream closed, when the file
    /// cannot be opened.
    bool open(const vxString::IString& path, bool append);
    /// Closes a file the stream opened; the stream drops text until opened again.
    void close();
    bool isOpen() const;

    /// Prints when the stream is open; a closed stream drops the text.
    void operator()(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    /// Prints only when level is at most the stream's verbosity (0).
    void operator()(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void printArg(const char* format, va_list arguments) const;

    /// "0.500 seconds" below a minute (and for negative durations), else
    /// "02:05 minutes"; hours are not shown. Empty when the stream is closed.
    /// The text is shared by every stream and replaced by the next call.
    const char* elapsed(double seconds) const;

private:
    struct Impl;
    Impl* impl;
};

}  // namespace vxOS
