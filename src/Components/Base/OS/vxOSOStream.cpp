#include "Components/Base/OS/vxOSOStream.h"

#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/Root/qv_nprintf.h"
#include "Components/Base/String/vxStringCString.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace vxOS {

class OStreamImpl {
public:
    explicit OStreamImpl(IOStream& target) : mTarget(target) {}
    ~OStreamImpl() { delete[] mFormatBuffer; }

    void append(const char* bytes, unsigned long count);
    void format(const char* format, va_list args);
    void flush();
    vxUtil::Error error() const { return mError; }

private:
    static constexpr unsigned long kBufferSize = 4096;

    void writeOut(unsigned long count);

    IOStream& mTarget;
    vxUtil::Error mError;
    char mBuffer[kBufferSize];
    unsigned long mFill = 0;
    char* mFormatBuffer = nullptr;
    unsigned long mFormatCapacity = 0;
};

void OStreamImpl::append(const char* bytes, unsigned long count)
{
    if (mFill + count <= kBufferSize) {
        memcpy(mBuffer + mFill, bytes, count);
        mFill += count;
        return;
    }
    // A buffer that ends exactly full stays until the next append or flush.
    do {
        const unsigned long take = kBufferSize - mFill;
        memcpy(mBuffer + mFill, bytes, take);
        bytes += take;
        count -= take;
        writeOut(kBufferSize);
        mFill = 0;
    } while (count > kBufferSize);
    memcpy(mBuffer, bytes, count);
    mFill = count;
}

void OStreamImpl::writeOut(unsigned long count)
{
    const char* bytes = mBuffer;
    while (count > 0 && mError.code() == 0) {
        unsigned long put = 0;
        mError = mTarget.write(bytes, count, &put);
        // A target that keeps answering success without taking anything
        // would hold the writer here forever.
        if (mError.code() == 0 && put == 0)
            mError = vxUtil::Error(4, "Stream accepted no bytes");
        put = std::min(put, count);
        bytes += put;
        count -= put;
    }
}

void OStreamImpl::format(const char* format, va_list args)
{
    if (!mFormatBuffer) {
        mFormatCapacity = kBufferSize;
        mFormatBuffer = new char[mFormatCapacity];
    }
    va_list attempt;
    va_copy(attempt, args);
    int length = QV_vsnprintf(mFormatBuffer, mFormatCapacity, format, attempt);
    va_end(attempt);
    if (length < 0) {
        // -1 also stands for a format the C library cannot render at all;
        // growing the buffer would never end then.
        va_copy(attempt, args);
        const int needed = QV_vsnprintfLength(format, attempt);
        va_end(attempt);
        if (needed < 0)
            return;
        while (length < 0) {
            delete[] mFormatBuffer;
            mFormatCapacity *= 2;
            mFormatBuffer = new char[mFormatCapacity];
            va_copy(attempt, args);
            length = QV_vsnprintf(mFormatBuffer, mFormatCapacity, format, attempt);
            va_end(attempt);
        }
    }
    append(mFormatBuffer, (unsigned long)length);
}

void OStreamImpl::flush()
{
    writeOut(mFill);
    mFill = 0;
}

OStream::OStream(IOStream& target) : mImpl(new OStreamImpl(target)) {}

OStream::~OStream()
{
    mImpl->flush();
    delete mImpl;
}

OStream& OStream::operator<<(char c)
{
    mImpl->append(&c, 1);
    return *this;
}

OStream& OStream::operator<<(const vxString::CString& text)
{
    mImpl->append(text.asChar(), text.length());
    return *this;
}

void OStream::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    mImpl->format(format, args);
    va_end(args);
}

void OStream::flush()
{
    mImpl->flush();
}

vxUtil::Error OStream::error() const
{
    return mImpl->error();
}

}  // namespace vxOS
