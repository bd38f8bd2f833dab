// vxOS::OStream, a buffered text writer onto any byte stream.

#pragma once

#include "Components/Base/Utility/vxUtilError.h"

namespace vxString {
class CString;
}

namespace vxOS {

class IOStream;
class OStreamImpl;

// Collects output in a 4,096-byte buffer and hands it to the target only in
// whole buffers, except on flush. The first failing write of the target is
// kept; from then on output is dropped without touching the target again.
class OStream {
public:
    // `target` is not owned and must outlive the stream.
    explicit OStream(IOStream& target);
    // Flushes what is still buffered.
    ~OStream();

    OStream(const OStream&) = delete;
    OStream& operator=(const OStream&) = delete;

    OStream& operator<<(char c);
    // The string's bytes, without a terminator.
    OStream& operator<<(const vxString::CString& text);

    // Appends printf-style text, without its terminating NUL. A format the C
    // library cannot render appends nothing.
    void format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void flush();

    // The first failure of the target, or success.
    vxUtil::Error error() const;

private:
    OStreamImpl* mImpl;
};

}  // namespace vxOS
