// akRES::TxnSerializationFactory, which makes undo snapshots that the
// resource cache pages out under memory pressure.
#pragma once

#include "Framework/Transaction/IO/akTXNSerialization.h"

namespace akRES {

/// Makes every snapshot an entry of the key-resource cache
/// (vxKRCache::getKeyResourceManager, which must be installed): it counts
/// against the cache's memory limit, may be written to the page file and
/// freed when least recently used, and is read back when locked.
///
/// A snapshot is resident (records and data in memory), paged out (in the
/// page file only) or lost (a page-in failed: its records and data are gone).
/// The cache pages it out only while it is unlocked, and keeps the records
/// and data until the write reached the page file. Locking a paged-out
/// snapshot reads it back; locking a lost one throws vxUtil::Error and leaves
/// it unlocked, so no restore runs on empty records.
///
/// A snapshot needs the cache for as long as it lives.
class TxnSerializationFactory : public akTXN::SerializationFactory {
protected:
    akTXN::Serialization* onCreate(akTXN::SerializationSet& set, vx::vector<akTXN::Record>& records, char* data,
                                   int length) override;
};

}  // namespace akRES
