// akTXN::Record, one entry of the description an object gives of its members.
#pragma once

#include <cstdint>

namespace akTXN {

class Restorer;
struct UntypedMethods;

/// Restores one level of an object: called with the level's pointer, it must
/// call the restorer's onRestore exactly once, and may work around it.
using RestoreFunction = void (*)(void* part, Restorer& restorer);

struct Record {
    enum Kind : std::int32_t { Start = 0, Member = 1, End = 2 };

    /// What a record counts in a snapshot's size, whatever its width here.
    static constexpr int kAccountedBytes = 12;

    Kind kind = End;
    // Start and End: the object or the part being described; Member: the
    // member's address.
    void* pointer = nullptr;
    RestoreFunction restore = nullptr;        // Start only; null for the default
    const UntypedMethods* methods = nullptr;  // Member only
};

}  // namespace akTXN
