// akTXN::MergeBulletins, joining a later bulletin set into an earlier one.
#pragma once

#include <cstdint>

namespace akTXN {

class BulletinSet;
class MgrData;

/// Merges a later set into an earlier one and empties the later. Forward is
/// for sets that are done (a sub-transaction's commit, two done transactions
/// joined), Backward for two undone transactions, whose snapshots hold
/// after-states. For an object in both, with F the earlier bulletin and E the
/// later:
///   Forward:  F Created,  E Destroyed  -> remove F, delete the object
///             F Modified, E Destroyed  -> E takes F's snapshot, replaces F
///   Backward: F Created,  E Modified   -> F takes E's snapshot
///             F Created,  E Destroyed  -> remove F, delete the object
///             F Modified, E Modified or Destroyed -> E replaces F
///   every other pair keeps F.
class MergeBulletins {
public:
    enum MergeOption : std::int32_t { Forward = 0, Backward = 1 };

    MergeBulletins(MgrData& data, MergeOption option) : mData(data), mOption(option) {}
    void operator()(BulletinSet& later, BulletinSet& earlier);

private:
    MgrData& mData;
    MergeOption mOption;
};

}  // namespace akTXN
