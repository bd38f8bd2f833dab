// akTXN::RefCountedObject, a transacted object shared through references.
#pragma once

#include "Framework/Transaction/akTXNObject.h"

#include <cstdint>

namespace akTXN {

/// Its last reference does not delete it: the manager decides (an open
/// transaction destroys it undoably, so undo can bring it back).
class RefCountedObject : public Object {
public:
    using Object::Object;

    virtual void ref() const { ++mRefCount; }
    virtual void unref() const;
    int refCount() const { return mRefCount; }

    /// Refuses while references remain.
    bool txnDelete() override;

private:
    mutable std::int32_t mRefCount = 0;
};

}  // namespace akTXN
