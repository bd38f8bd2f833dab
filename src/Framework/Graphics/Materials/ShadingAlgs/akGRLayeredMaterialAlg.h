// akGR::LayeredMaterialAlg, the layers of a layered material drawn one over
// the other, each by its own algorithm.
#pragma once

#include "Framework/Graphics/Materials/ShadingAlgs/akGRShadingAlg.h"
#include "Framework/Materials/akMATLayered.h"

namespace akGR {

/// Walks the layers in order and runs each layer's algorithm's passes.
/// Layers of a kind without an algorithm here (flat, texture), and layers
/// whose algorithm has no pass (an empty layered material), are skipped.
class LayeredMaterialAlg : public ShadingAlg {
public:
    explicit LayeredMaterialAlg(vx::Reference<const akMAT::Layered> material);
    ~LayeredMaterialAlg() override;

    /// A new algorithm for a Blinn or layered layer, else null.
    static vxRen::ShadingAlg* mapCurrentAlg(const akMAT::Material* layer);

    bool multipass() override { return true; }
    bool morePasses() override;
    void nextPass() override;
    vxRen::ShadingPass* getPass() override;
    void reset(vxRen::ShadedDrawContext* context) override;
    bool hasTransparency() override { return false; }
    bool hasPerObjectShading() override { return false; }

private:
    // From the cursor on, the first layer whose algorithm has a pass becomes
    // the child.
    void settle();

    vx::Reference<const akMAT::Layered> mLayered;
    std::unique_ptr<vxRen::ShadingAlg> mChild;
    akMAT::Layered::Layers::const_iterator mCursor;
    vxRen::ShadedDrawContext* mContext = nullptr;
};

}  // namespace akGR
