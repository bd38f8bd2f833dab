// vxString::String, the abstract base of the engine's two string types,
// CString (narrow text) and IString (wide text).

#pragma once

namespace vxString {

/// What every string answers. There is no null state apart from emptiness: a
/// string built from a null pointer is simply empty.
class String {
public:
    typedef unsigned int size_type;

    virtual ~String() = default;

    virtual bool isEmpty() const;
    virtual bool isNull() const;  // the same answer as isEmpty
    virtual size_type length() const = 0;
    virtual size_type first() const;  // always 0
    virtual size_type last() const;   // length - 1, or 0 when empty
    virtual size_type capacity() const = 0;
    virtual void reserve(size_type n) = 0;
    virtual size_type maxSize() const = 0;
};

}  // namespace vxString
