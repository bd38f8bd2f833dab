// 16-bit strips, fans and triangles, the index width OpenGL ES 2.0 draws
// without an extension.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"

namespace vxRen {

/// Runs of 16-bit indices. Filled once and then only read, so the run starts,
/// once made, never go stale.
class MeshShortSequence : public vxGeom::MeshSequenceShort {
public:
    /// Makes the starts on first use; empty when there are no runs.
    const vxGeom::Array<const unsigned short*>& getStarts() const
    {
        if (getNumRuns() > 0 && mStarts.empty())
            computeStarts();
        return mStarts;
    }
};

/// Every index must be below 65,536; the makers keep meshes at 65,534
/// vertices or fewer.
class MeshShortIndices {
public:
    /// Runs of more than three indices stay runs; runs of three become
    /// triangles, strip ones first; shorter runs are dropped.
    void setStripsAndFans(const vxGeom::MeshSequence& strips, const vxGeom::MeshSequence& fans);
    /// `count` indices, three per triangle.
    void setIndividualTriangles(const int* indices, int count);

    MeshShortSequence mStrips;
    MeshShortSequence mFans;
    vxGeom::Array<unsigned short> mTriangles;
};

/// One line strip per triangle strip, tracing every edge of its triangles.
class MeshShortLineStrips : public MeshShortSequence {
public:
    void set(const MeshShortSequence& strips);
};

}  // namespace vxRen
