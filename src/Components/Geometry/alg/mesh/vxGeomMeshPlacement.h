// vxGeom::MeshPlacement, a mesh under a single-precision affine transform: the
// input of concatenation and of the area measure.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"

namespace vxGeom {

class CompactMesh;

/// The mesh is not owned and must outlive every call that reads the placement.
struct MeshPlacement {
    vxLinear::AffineMatrixFlt mTransform;
    const CompactMesh* mMesh = nullptr;

    MeshPlacement() = default;
    MeshPlacement(const vxLinear::AffineMatrixFlt& transform, const CompactMesh* mesh)
        : mTransform(transform), mMesh(mesh)
    {
    }
};

}  // namespace vxGeom
