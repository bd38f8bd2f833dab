// akTXN::MgrData, the part of a manager that clear() rebuilds.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/Transaction/IO/akTXNSerialization.h"
#include "Framework/Transaction/akTXNObjectChecksum.h"
#include "Framework/Transaction/akTXNTags.h"

#include <cstdint>
#include <memory>

namespace akTXN {

class MgrData {
public:
    /// The checker exists when the environment variable "AK_TXN_CHECKSUM" is
    /// set (any value).
    MgrData();
    MgrData(const MgrData&) = delete;
    MgrData& operator=(const MgrData&) = delete;

    SerializationFactory& serializationFty() { return *mFactory; }
    void replaceSerializationFty(const vx::Reference<SerializationFactory>& factory) { mFactory = factory; }
    SerializationSet& ss() { return mSnapshots; }
    Tags& tags() { return mTags; }
    ObjectChecksum* checksum() { return mChecksum.get(); }
    /// The summed accounted size of the non-extant objects kept for undo.
    std::int32_t& memoryOverhead() { return mMemoryOverhead; }

private:
    vx::Reference<SerializationFactory> mFactory;
    SerializationSet mSnapshots;
    Tags mTags;
    std::unique_ptr<ObjectChecksum> mChecksum;
    std::int32_t mMemoryOverhead = 0;
};

}  // namespace akTXN
