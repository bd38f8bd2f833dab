// akGR::ProgramInputs, the attribute and uniform locations of one linked
// program, kept with the program's cache resource.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"

namespace akGR {

class ProgramUniform;

/// As the first shader that set the program up declared them: every shader
/// sharing a program declares the same inputs in the same order.
class ProgramInputs : public vx::ReferenceCount {
public:
    ProgramInputs() = default;
    ~ProgramInputs() override;
    ProgramInputs(const ProgramInputs&) = delete;
    ProgramInputs& operator=(const ProgramInputs&) = delete;

    /// In the order of the shader's attribute list.
    vx::list<vxRen::MeshAttribute> mAttributes;
    /// Indexed by uniform index; owned.
    vx::vector<ProgramUniform*> mUniforms;
};

}  // namespace akGR
