// akSCP::Sequence, one list of vertices per vertex (or per boundary vertex)
// of a sculpt mesh: the adjacency and clone groups.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace akSCP {

/// The lists of chart c come one after another from list mChartStarts[c]:
/// list mChartStarts[c] + i belongs to vertex (c, i). Fill the lists and
/// chart starts, then call prepareForAccess() before looking anything up.
class Sequence : public vxGeom::MeshSequenceBase<GlobalIndex> {
public:
    Sequence() = default;

    /// Computes the list starts unless done, then caches the pointers the
    /// look-ups below go through.
    void prepareForAccess();
    int getSizeInBytes() const;

    int listOf(GlobalIndex v) const { return mChartStartsData[v.mChart] + v.mLocal; }
    const GlobalIndex* listStart(int list) const { return mListStarts[list]; }
    int listLength(int list) const { return mListLengths[list]; }
    /// Whether the cached pointers are those of the current arrays, as
    /// prepareForAccess() leaves them.
    bool isPrepared() const
    {
        return mStarts.size() == getNumRuns() && mListStarts == mStarts.data() && mListLengths == mLengths.data() &&
               mChartStartsData == mChartStarts.data();
    }

    vxGeom::Array<std::int32_t> mChartStarts;

private:
    const GlobalIndex* const* mListStarts = nullptr;
    const int* mListLengths = nullptr;
    const std::int32_t* mChartStartsData = nullptr;
};

}  // namespace akSCP
