// akTXN::Holds, the references a snapshot keeps alive.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace akTXN {

/// References taken while a snapshot was written, released when the snapshot
/// goes: a recorded pointer to a shared value stays valid for as long as a
/// restore may put it back, even after every live holder dropped the value.
class Holds {
public:
    using Release = void (*)(const void* object);

    Holds() = default;
    Holds(const Holds&) = delete;
    Holds& operator=(const Holds&) = delete;
    ~Holds() { releaseAll(); }

    /// Takes over a reference already counted on `object`.
    void add(const void* object, Release release) { mHeld.push_back(Held{object, release}); }
    void swap(Holds& other) { mHeld.swap(other.mHeld); }
    int size() const { return mHeld.size(); }

    void releaseAll()
    {
        vx::vector<Held> held;
        held.swap(mHeld);
        for (const Held& h : held)
            h.release(h.object);
    }

private:
    struct Held {
        const void* object;
        Release release;
    };
    vx::vector<Held> mHeld;
};

}  // namespace akTXN
