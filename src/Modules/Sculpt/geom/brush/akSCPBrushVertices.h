// Reading a stamp's vertices for the brush formulas: current positions from
// the mesh, stroke-start positions and normals from the snapshot.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

namespace akSCP {

inline vxLinear::PointFlt currentPosition(const Mesh& mesh, GlobalIndex v)
{
    const Vertex& p = mesh.mCharts[v.mChart]->mVertexData[v.mLocal];
    return {p.mX, p.mY, p.mZ};
}

inline vxLinear::VectorFlt currentNormal(const Mesh& mesh, GlobalIndex v)
{
    const Normal& n = mesh.mCharts[v.mChart]->mNormalData[v.mLocal];
    return {n.mX, n.mY, n.mZ};
}

inline vxLinear::PointFlt startPosition(const GeometrySnapshot& snapshot, GlobalIndex v)
{
    const Vertex& p = snapshot.mVertices[v.mChart][v.mLocal];
    return {p.mX, p.mY, p.mZ};
}

inline vxLinear::VectorFlt startNormal(const GeometrySnapshot& snapshot, GlobalIndex v)
{
    const Normal& n = snapshot.mNormals[v.mChart][v.mLocal];
    return {n.mX, n.mY, n.mZ};
}

inline Vertex toVertex(const vxLinear::PointFlt& p)
{
    return {p.mX, p.mY, p.mZ};
}

}  // namespace akSCP
