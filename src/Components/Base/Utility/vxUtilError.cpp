/*
 * Implements an error value made of a code and an optional formatted message. The constructors and
 * formatMessage() pass their arguments to the vformatMessage() overloads, which build the text in
 * a new string. A null message pointer means there is no text, and message() then returns an empty
 * string.
 */
#include "Components/Base/Utility/vxUtilError.h"

#include "Components/Base/String/vxStringIString.h"

namespace vxUtil {

namespace {

// Duplicates the string itself, so that two errors never own the same one; null stays null.
std::unique_ptr<vxString::IString> copyOf(const std::unique_ptr<vxString::IString>& message)
{
    return message ? std::make_unique<vxString::IString>(*message) : nullptr;
}

}  // namespace

Error::Error() = default;

Error::Error(int code, const char* format, va_list args) : mCode(code)
{
    vformatMessage(format, args);
}

Error::Error(int code, const wchar_t* format, ...) : mCode(code)
{
    va_list args;
    va_start(args, format);
    vformatMessage(format, args);
    va_end(args);
}

Error::Error(const Error& other) : mCode(other.mCode), mMessage(copyOf(other.mMessage)) {}

Error& Error::operator=(const Error& other)
{
    // The copy is made before the old message goes, so self-assignment is safe.
    std::unique_ptr<vxString::IString> message = copyOf(other.mMessage);
    mCode = other.mCode;
    mMessage = std::move(message);
    return *this;
}

// The source of a move is left without a message.
Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

const char* Error::message() const
{
    return mMessage ? mMessage->asMultibyte(vxString::Locale) : "";
}

void Error::formatMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vformatMessage(format, args);
    va_end(args);
}

void Error::vformatMessage(const char* format, va_list args)
{
    // A null or empty format leaves an earlier message in place.
    if (!format || !*format)
        return;
    auto message = std::make_unique<vxString::IString>();
    message->vformat(format, args);
    // The old message is replaced only after formatting, so an argument pointing into its text is
    // still valid while it is read.
    mMessage = std::move(message);
}

void Error::vformatMessage(const wchar_t* format, va_list args)
{
    if (!format || !*format)
        return;
    auto message = std::make_unique<vxString::IString>();
    message->vformat(format, args);
    mMessage = std::move(message);
}

}  // namespace vxUtil
