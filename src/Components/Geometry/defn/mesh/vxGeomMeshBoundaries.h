// vxGeom::MeshBoundaries, the boundary loops of a mesh.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"

namespace vxGeom {

/// Each run of the sequence is one loop's vertex indices in walking order;
/// the boundary builder fills it.
class MeshBoundaries : public vx::ReferenceCount {
public:
    int size() const { return mLoops.getNumRuns(); }
    /// The first vertex index of loop i; fills the starts cache when empty.
    const int* getStart(int i) const;
    int getLength(int i) const { return mLoops.mLengths[i]; }
    const int* getEnd(int i) const { return getStart(i) + getLength(i); }

    MeshSequence mLoops;
};

}  // namespace vxGeom
