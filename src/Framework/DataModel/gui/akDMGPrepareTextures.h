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
/// a transaction, all at once or in steps of a chart or more, each inside a
/// call of its own: a mesh of tens of charts takes hundreds of
/// milliseconds, which a window's thread spreads over turns of its event
/// loop. Between the steps nothing else may change the mesh's images.
class PrepareTexturesAsyncAlg : public vx::ReferenceCount {
public:
    /// A null mesh gives nothing to prepare.
    PrepareTexturesAsyncAlg(akDMD::SculptMesh* mesh, vxUtil::Progress& progress);
    ~PrepareTexturesAsyncAlg() override;

    /// Goes on with the preparation chart by chart for about `seconds` (at
    /// least one chart), and answers whether it has ended.
    bool runStep(double seconds);
    /// Once it has ended: true when the clones were computed; false when the
    /// progress was cancelled first (the coverage alpha is restored all the
    /// same) or there is no mesh.
    bool computed() const;
    /// All the steps at once; computed().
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
