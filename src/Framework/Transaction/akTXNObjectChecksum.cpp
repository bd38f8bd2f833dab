/*
 * Hashes the snapshot bytes of each known object, taking a temporary snapshot through the
 * manager's data.
 */
#include "Framework/Transaction/akTXNObjectChecksum.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Framework/Transaction/IO/akTXNSerialization.h"
#include "Framework/Transaction/IO/akTXNSnapshot.h"

namespace akTXN {

void ObjectChecksum::invalidateAll()
{
    for (auto& entry : mEntries)
        entry.second.valid = false;
}

// Recomputes valid entries too, so each call costs one snapshot per known object.
void ObjectChecksum::check(MgrData& data)
{
    for (auto& entry : mEntries) {
        entry.second.hash = computeHash(data, entry.first);
        entry.second.valid = true;
    }
}

std::uint32_t ObjectChecksum::computeHash(MgrData& data, Object* object)
{
    Serialization* snapshot = SerializeObject{data}(object);
    // The member bytes are read only between lock() and unlock(), and the hash is complete before
    // the snapshot is deleted.
    snapshot->lock();
    const std::uint32_t hash = vx::hashfunction(snapshot->getMemberData(), snapshot->getMemberDataLength());
    snapshot->unlock();
    delete snapshot;
    return hash;
}

}  // namespace akTXN
