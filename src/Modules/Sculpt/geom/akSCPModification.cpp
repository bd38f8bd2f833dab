/*
 * Sizes the four per-chart change fields from the mesh's chart count, so the mesh must not be
 * null, and tests them all for emptiness.
 */
#include "Modules/Sculpt/geom/akSCPModification.h"

#include "Modules/Sculpt/geom/akSCPMesh.h"

namespace akSCP {

Modification::Modification(Mesh* mesh)
    : mMesh(mesh), mVertices(mesh->mNumCharts), mNormals(mesh->mNumCharts), mConnectivity(mesh->mNumCharts),
      mTextures(mesh->mNumCharts)
{
}

bool Modification::empty() const
{
    return mVertices.numBitsSet() == 0 && mNormals.numBitsSet() == 0 && mConnectivity.numBitsSet() == 0 &&
           mTextures.numBitsSet() == 0;
}

}  // namespace akSCP
