// akGR::ShadedDraw, the framework's shaded draw: every partition key draws
// itself and the context needs no per-object preparation.
#pragma once

#include "Components/Render/gl/vxRenShadedDraw.h"

namespace akGR {

class ShadedDraw : public vxRen::ShadedDraw {
public:
    vxRen::ShadingAlg* getShadingAlg(vxRen::ShadingAlg* key) override { return key; }
    void resetDrawContext(vxRen::ShadedDrawContext*, vxRen::DrawObject*) override {}
    void preAlg(vxRen::ShadingAlg&) override {}
    void postAlg(vxRen::ShadingAlg&) override {}
};

}  // namespace akGR
