// akSCP::SuperVertex, the builder's record of the copies of one chart corner.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

namespace akSCP {

struct SuperVertex {
    /// Takes the contents of `clones` over, leaving it empty.
    explicit SuperVertex(vx::vector<GlobalIndex>& clones) { mClones.swap(clones); }

    vx::vector<GlobalIndex> mClones;
};

}  // namespace akSCP
