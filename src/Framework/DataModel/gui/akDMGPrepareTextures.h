// akDMG::prepareTextures, the pixel clones of a sculpt mesh that has none
// yet, found from the texels its charts' triangles cover.
#pragma once

#include "Components/Base/Root/vxReference.h"

#include <memory>

namespace akDMD {
class SculptMesh;
}
namespace vxUtil {
class Progress;
}

namespace akDMG {

/// Marks, with alpha on every chart image, the texels the chart's triangles
/// cover (found on the GPU by an alpha-only fill) and the one-texel ring
/// round them, lets the sculpt mesh compute its pixel clones from the marks,
/// then restores the coverage alpha from the GPU and fills the seam gutters.
/// Runs on the calling thread (the main thread, GL context current), inside
/// a transaction.
class PrepareTexturesAsyncAlg : public vx::ReferenceCount {
public:
    /// A null mesh gives nothing to prepare.
    PrepareTexturesAsyncAlg(akDMD::SculptMesh* mesh, vxUtil::Progress& progress);
    ~PrepareTexturesAsyncAlg() override;

    /// True when the clones were computed; false when the progress was
    /// cancelled first (the coverage alpha is restored all the same) or
    /// there is no mesh.
    bool runAsyncOperation();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

/// Runs the preparation; the same result.
bool prepareTextures(akDMD::SculptMesh* mesh, vxUtil::Progress& progress);
/// Without a way to cancel.
void prepareTextures(akDMD::SculptMesh* mesh);

}  // namespace akDMG
