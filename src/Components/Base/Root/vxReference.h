// Intrusive reference counting: the counted base class and the smart reference.
#pragma once

#include <cstdint>
#include <utility>

namespace vx {

/// Base of every intrusively reference-counted object. The count is a plain
/// integer: an object shared between threads derives from the thread-safe
/// variant instead.
class ReferenceCount {
public:
    ReferenceCount() = default;
    // A copy is a new object that nobody references yet.
    ReferenceCount(const ReferenceCount&) {}
    // The target keeps its own references.
    ReferenceCount& operator=(const ReferenceCount&) { return *this; }
    virtual ~ReferenceCount() = default;

    void ref() const { ++mCount; }
    void unref() const
    {
        if (--mCount == 0)
            delete this;
    }
    int refCount() const { return mCount; }

private:
    mutable std::int32_t mCount = 0;
};

/// Holds an object that offers ref() and unref(), releasing it when the
/// reference goes. The pointer may be null.
template <class T>
class Reference {
public:
    Reference() = default;
    Reference(T* object) : mObject(object)
    {
        if (mObject)
            mObject->ref();
    }
    Reference(const Reference& other) : Reference(other.mObject) {}
    Reference(Reference&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
    template <class U>
    Reference(const Reference<U>& other) : Reference(other.get())
    {
    }
    ~Reference() { reset(); }

    // The new object is taken before the old one goes, so self-assignment is safe.
    Reference& operator=(T* object)
    {
        if (object)
            object->ref();
        T* old = mObject;
        mObject = object;
        if (old)
            old->unref();
        return *this;
    }
    Reference& operator=(const Reference& other) { return *this = other.mObject; }
    Reference& operator=(Reference&& other) noexcept
    {
        std::swap(mObject, other.mObject);
        return *this;
    }

    void reset()
    {
        T* old = mObject;
        mObject = nullptr;
        if (old)
            old->unref();
    }

    T* get() const { return mObject; }
    T& operator*() const { return *mObject; }
    T* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

    friend bool operator==(const Reference& a, const Reference& b) { return a.mObject == b.mObject; }
    friend bool operator==(const Reference& a, const T* b) { return a.mObject == b; }
    // Ordered by address, as an unsigned number.
    friend bool operator<(const Reference& a, const Reference& b)
    {
        return reinterpret_cast<std::uintptr_t>(a.mObject) < reinterpret_cast<std::uintptr_t>(b.mObject);
    }

private:
    T* mObject = nullptr;
};

}  // namespace vx
