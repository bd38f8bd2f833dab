// akTXN::ObjectChecksum, a debugging aid that hashes transacted objects.
#pragma once

#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"

#include <cstdint>

namespace akTXN {

class MgrData;
class Object;

/// Keeps a hash of every object's snapshot bytes, recomputed at transaction
/// boundaries. Nothing depends on the hashes; a debugger can compare them.
class ObjectChecksum {
public:
    struct Entry {
        std::uint32_t hash = 0;
        bool valid = false;
    };

    void onObjectCreated(Object* object) { mEntries[object] = Entry(); }
    void onObjectModified(Object* object) { mEntries[object].valid = false; }
    void onObjectDeleted(Object* object) { mEntries.erase(object); }
    void invalidateAll();
    void check(MgrData& data);

    const vx::unordered_map<Object*, Entry>& entries() const { return mEntries; }
    static std::uint32_t computeHash(MgrData& data, Object* object);

private:
    vx::unordered_map<Object*, Entry> mEntries;
};

}  // namespace akTXN
