// vxThread::ReferenceCount - the reference-counted base for objects shared
// between threads.
#pragma once

namespace vxThread {

/// As vx::ReferenceCount (the object deletes itself when an unref brings the
/// count to 0), but the count changes atomically, so references may be taken
/// and dropped on several threads at once.
class ReferenceCount {
public:
    ReferenceCount() = default;
    // A copy is a new object that nobody references yet.
    ReferenceCount(const ReferenceCount&) {}
    ReferenceCount& operator=(const ReferenceCount&) { return *this; }
    virtual ~ReferenceCount() = default;

    void ref() const;
    void unref() const;
    int refCount() const { return mCount; }

private:
    mutable int mCount = 0;
};

}  // namespace vxThread
