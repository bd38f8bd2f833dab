// The bounded printf-style formatters every formatting of the engine goes
// through (strings, output streams, packet-file streams).
//
// Both return the length of the formatted text, or -1 when it did not fit
// with at least one character of the buffer to spare, or could not be
// formatted. A text of exactly size - 1 characters is therefore reported as
// not fitting even though the buffer holds it: callers that grow their buffer
// on -1 always end with room beyond the text and its NUL. The buffer always
// holds the text cut to size - 1 characters and a NUL (when size > 0). A null
// format gives -1.
//
// The argument list is consumed: a caller that retries passes a fresh copy.

#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

int QV_vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// Wide formatting that does not depend on the C library's locale: %s (and %c)
// take narrow UTF-8 text, %S and %ls (%C and %lc) wide text; invalid UTF-8
// bytes come out as '?'. Numbers are formatted as the C library does.
// Positional arguments ("%1$d") are not supported and give -1.
int QV_vswprintf(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);

// The length the formatted text needs, without its NUL, or -1 when it cannot
// be formatted at all. Lets a caller tell a buffer that is too small from a
// format that will never succeed.
int QV_vsnprintfLength(const char* format, va_list args);
int QV_vswprintfLength(const wchar_t* format, va_list args);

#ifdef __cplusplus
}
#endif
