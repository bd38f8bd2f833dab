// akSCP::CompactIndex, a dense numbering of all vertices of a sculpt mesh.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

#include <cstdint>

namespace akSCP {

class Mesh;

/// Vertex (c, i) is number mChartStarts[c] + i, chart-major, so that per-vertex
/// marks of a whole mesh fit one flat array; mToGlobal maps back.
class CompactIndex {
public:
    explicit CompactIndex(const Mesh& mesh);

    int of(GlobalIndex v) const { return mChartStarts[v.mChart] + v.mLocal; }

    std::int32_t mTotal = 0;
    vx::vector<std::int32_t> mChartStarts;
    vx::vector<GlobalIndex> mToGlobal;
};

}  // namespace akSCP
