// akTXN::Restorer, what a level's restore function hands control back to.
#pragma once

namespace akTXN {

class Restorer {
public:
    virtual ~Restorer() = default;
    /// Restores the nested levels, then the members, of the level at `part`.
    virtual void onRestore(void* part) = 0;
};

}  // namespace akTXN
