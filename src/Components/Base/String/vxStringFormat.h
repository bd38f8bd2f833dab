// printf-style formatting into a string's text, shared by CString and
// IString. Internal to the string types.

#pragma once

#include <cstdarg>
#include <string>

namespace vxString {

// The largest text lengths formatting will try to build.
constexpr size_t kLargestNarrowLength = 4294967279u;
constexpr size_t kLargestWideLength = 1073741807u;

// Formats into a buffer of 256 characters, then one 1024 characters larger
// each time the text does not fit, as long as the buffer stays below the
// largest length. Replaces text by the result and returns its length; returns
// -1 and leaves text alone when the result is empty or cannot be formatted.
int formatInto(std::string& text, const char* format, va_list args);
int formatInto(std::wstring& text, const wchar_t* format, va_list args);

}  // namespace vxString
