// akTXN::ObjectSize, what an object adds to undo memory while it is kept.
#pragma once

#include <algorithm>

namespace akTXN {

/// Each onTxnGetSize raises the base to at least its own class's size (so the
/// most derived class wins), then adds what the object owns.
class ObjectSize {
public:
    void raiseBase(unsigned size) { mBase = std::max(mBase, size); }
    void add(unsigned n) { mAdded += n; }
    unsigned get() const { return mBase + mAdded; }

private:
    unsigned mBase = 0;
    unsigned mAdded = 0;
};

}  // namespace akTXN
