// akSCP::PickCache, what the batched pick keeps of one chart from call to
// call.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Geometry/alg/projective/vxGeomStripScreenBlocks.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

#include <cstdint>

namespace akSCP {

/// The screen blocks of a chart's strips (vxGeom::StripScreenBlocks) for the
/// last two projections asked for, each built from the chart's positions of
/// one geometry version (Chart::mGeometryVersion). A stroke keeps asking for
/// its stroke-start version under one camera, or two with symmetry on, so it
/// projects each chart once; so does the next stroke for every chart the
/// last one left as it was.
class PickCache {
public:
    /// The blocks of `positions` (the chart's at `version`) under
    /// `projection`, built when not kept.
    const vxGeom::StripScreenBlocks& blocks(const Vertex* positions, int numVertices,
                                            const vxGeom::MeshSequenceShort& strips,
                                            const vxLinear::ProjMatrix& projection, std::uint32_t version);

private:
    struct Entry {
        bool mBuilt = false;
        std::uint32_t mVersion = 0;
        vxLinear::ProjMatrix mProjection;
        vxGeom::StripScreenBlocks mBlocks;
    };
    Entry mEntries[2];
    int mOlder = 0;
};

}  // namespace akSCP
