// akTXN::ImmutableReference<T> and akTXN::ImmutableValue<T>, the holders
// through which large values take part in undo by pointer.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/Transaction/IO/akTXNGetSize.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

#include <utility>

namespace akTXN {

/// Wraps a reference to a value that never changes once wrapped. A member of
/// type vx::Reference<ImmutableReference<T>> changes by transact() and the
/// assignment of a new holder: the snapshot records a pointer, and the old
/// holder stays in memory, non-extant, with its value, while undo may want
/// it back; the value's size counts in the manager's memory overhead.
template <class T>
class ImmutableReference : public RefCountedObject {
public:
    ImmutableReference(Manager* manager, vx::Reference<T> value) : RefCountedObject(manager), mValue(std::move(value))
    {
    }

    const vx::Reference<T>& get() const { return mValue; }

    void onTxnGetSize(ObjectSize& size) const override
    {
        size.raiseBase(sizeof(*this));
        RefCountedObject::onTxnGetSize(size);
        if (mValue)
            size.add(getSize(*mValue));
    }

private:
    vx::Reference<T> mValue;
};

/// Holds a value whose undo size is computed once, when it is wrapped.
template <class T>
class ImmutableValue : public RefCountedObject {
public:
    static ImmutableValue* create(Manager& manager, T value)
    {
        const unsigned size = getSize(value);
        return new ImmutableValue(&manager, std::move(value), size);
    }

    const T& get() const { return mValue; }

    void onTxnGetSize(ObjectSize& size) const override
    {
        size.raiseBase(sizeof(*this));
        RefCountedObject::onTxnGetSize(size);
        size.add(mSize);
    }

private:
    ImmutableValue(Manager* manager, T value, unsigned size)
        : RefCountedObject(manager), mValue(std::move(value)), mSize(size)
    {
    }

    T mValue;
    unsigned mSize;
};

}  // namespace akTXN
