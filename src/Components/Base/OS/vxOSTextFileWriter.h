// vxOS::TextFileWriter, buffered text files for other programs to read.
#pragma once

#include <cstdio>
#include <string>

namespace vxOS {

/// Writes text and numbers through a 64 KiB buffer. Numbers are formatted
/// without the locale (a comma-decimal locale would make the file unreadable
/// to other programs): floats as printf's %g, six significant digits.
class TextFileWriter {
public:
    /// Creates or replaces the file at the UTF-8 path; see isOpen().
    explicit TextFileWriter(const char* path);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    bool isOpen() const { return mFile != nullptr; }

    TextFileWriter& operator<<(const char* text);
    TextFileWriter& operator<<(const std::string& text) { return *this << text.c_str(); }
    TextFileWriter& operator<<(float value);
    TextFileWriter& operator<<(int value);

    /// Writes what is buffered and closes the file; false when any write or
    /// the close failed (a full device).
    bool close();

private:
    void flush();

    std::FILE* mFile;
    std::string mText;
    bool mFailed = false;
};

}  // namespace vxOS
