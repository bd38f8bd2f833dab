// akGR::ShadingAlg, the base of the framework's shading algorithms: one class
// of algorithm over one material, so that objects batch by both.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Render/defn/vxRenShading.h"
#include "Framework/Materials/akMATMaterial.h"

namespace akGR {

class ShadingAlg : public vxRen::ShadingAlg {
public:
    explicit ShadingAlg(akMAT::Material* material) : mMaterial(material) {}

    /// Null for an algorithm over no material.
    akMAT::Material* material() const { return mMaterial.get(); }

    /// Same class over materials that compare equal.
    bool equivalent(const vxRen::ShadingAlg& other) const override;
    /// By class, in an order fixed for the run, then by material; no material
    /// comes first.
    bool operator<(const vxRen::ShadingAlg& other) const override;

private:
    vx::Reference<akMAT::Material> mMaterial;
};

}  // namespace akGR
