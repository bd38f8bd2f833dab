// vxGeom::Remap and vxGeom::MeshRemap, old-index-to-new-index tables.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomArray.h"

namespace vxGeom {

/// mMap holds one entry per old index: its new index (or -1 when it has none);
/// mNewCount is the number of indices after the remap. Readers use both directly.
class Remap : public vx::ReferenceCount {
public:
    Remap() = default;

    /// `oldCount` entries, undefined until set.
    void resize(int oldCount, int newCount);
    /// Every entry takes `newIndex`.
    void set(int newIndex);
    void set(int oldIndex, int newIndex) { mMap[oldIndex] = newIndex; }
    /// The identity.
    void setSequential();
    /// Maps each of the `n` indices in place; negative indices pass unchanged.
    void operator()(int* indices, int n) const;

    Array<int> mMap;
    int mNewCount = 0;
};

/// The remaps a mesh change carries; neither is owned.
struct MeshRemap {
    MeshRemap(Remap* vertices, Remap* other) : mVertices(vertices), mOther(other) {}

    Remap* mVertices;  ///< old vertex index to new
    Remap* mOther;     ///< a second index range; null in every notice sent so far
};

}  // namespace vxGeom
