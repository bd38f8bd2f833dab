/*
 * Collects formatted output in a string and passes it to stdio in large pieces. A failed write
 * does not stop the caller; it is remembered in a flag that close() reports. Check isOpen() before
 * writing, and finish with close(), which sends the last buffered text.
 */
#include "Components/Base/OS/vxOSTextFileWriter.h"

#include <charconv>

namespace vxOS {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

// "e": the descriptor is not inherited by programs the application starts.
TextFileWriter::TextFileWriter(const char* path) : mFile(std::fopen(path, "we"))
{
    mText.reserve(kBufferSize);
}

TextFileWriter::~TextFileWriter()
{
    if (mFile)
        std::fclose(mFile);
}

TextFileWriter& TextFileWriter::operator<<(const char* text)
{
    mText += text;
    // Flushing 256 bytes early leaves room for numbers, which are appended without a size check of
    // their own.
    if (mText.size() >= kBufferSize - 256)
        flush();
    return *this;
}

TextFileWriter& TextFileWriter::operator<<(float value)
{
    char digits[32];
    // to_chars writes no terminating zero; the returned end pointer bounds the append.
    mText.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6).ptr);
    return *this;
}

TextFileWriter& TextFileWriter::operator<<(int value)
{
    char digits[16];
    mText.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

bool TextFileWriter::close()
{
    flush();
    const bool closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    return closed && !mFailed;
}

void TextFileWriter::flush()
{
    if (!mText.empty() && std::fwrite(mText.data(), 1, mText.size(), mFile) != mText.size())
        mFailed = true;
    mText.clear();
    if (std::ferror(mFile))
        mFailed = true;
}

}  // namespace vxOS
