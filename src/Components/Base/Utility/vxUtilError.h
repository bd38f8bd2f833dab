// vxUtilError.h - the outcome value of the foundation library.
#pragma once

#include <cstdarg>
#include <memory>

namespace vxString {
class IString;
}

namespace vxUtil {

/// An integer code, 0 for success, and an optional formatted message.
/// Operations return it by value; constructors that cannot complete throw it.
/// The codes index the standard texts of vxOS::File::ErrMsgs.
class Error {
public:
    /// Success: code 0, no message.
    Error();

    /// A null or empty format gives no message. Otherwise the message is the
    /// format printed as wide text: %s takes narrow text, %S wide text. Text
    /// passed as the format is read as a format, so it must not hold a '%'.
    // A template rather than a C variadic: a literal 0 argument would
    // otherwise pick the va_list constructor as a null argument list. It
    // delegates to Error() so that only the out-of-line destructor needs a
    // complete IString.
    template <class... Args>
    Error(int code, const char* format, Args... args) : Error()
    {
        mCode = code;
        formatMessage(format, args...);
    }
    Error(int code, const char* format, va_list args);
    Error(int code, const wchar_t* format, ...);

    /// Copies deep-copy the message.
    Error(const Error& other);
    Error& operator=(const Error& other);
    /// A moved-from error keeps its code and has no message.
    Error(Error&& other) noexcept;
    Error& operator=(Error&& other) noexcept;
    virtual ~Error();

    int code() const { return mCode; }
    /// The message as multibyte text in the locale's form, or "" without one.
    /// Valid while the error lives and is not assigned to.
    const char* message() const;
    /// False for an error built without a message (an empty one is a message).
    bool hasMessage() const { return mMessage != nullptr; }

private:
    void formatMessage(const char* format, ...);
    void vformatMessage(const char* format, va_list args);
    void vformatMessage(const wchar_t* format, va_list args);

    int mCode = 0;
    std::unique_ptr<vxString::IString> mMessage;
};

}  // namespace vxUtil
