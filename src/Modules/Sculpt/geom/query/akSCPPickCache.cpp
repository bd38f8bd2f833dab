/*
 * Keeps screen blocks in two slots and returns the one whose version and projection match, or
 * rebuilds the slot used less recently.
 */
#include "Modules/Sculpt/geom/query/akSCPPickCache.h"

namespace akSCP {

const vxGeom::StripScreenBlocks& PickCache::blocks(const Vertex* positions, int numVertices,
                                                   const vxGeom::MeshSequenceShort& strips,
                                                   const vxLinear::ProjMatrix& projection, std::uint32_t version)
{
    for (int k = 0; k < 2; ++k) {
        const Entry& kept = mEntries[k];
        // Positions are not compared, so different positions need a different version.
        if (kept.mBuilt && kept.mVersion == version && kept.mProjection == projection) {
            // After a match the other slot is next to be replaced: with A and B kept, asking for
            // A, then C, replaces B.
            mOlder = 1 - k;
            return kept.mBlocks;
        }
    }
    Entry& entry = mEntries[mOlder];
    mOlder = 1 - mOlder;
    entry.mBlocks.build(&positions->mX, numVertices, 3, strips, projection);
    entry.mBuilt = true;
    entry.mVersion = version;
    entry.mProjection = projection;
    return entry.mBlocks;
}

}  // namespace akSCP
