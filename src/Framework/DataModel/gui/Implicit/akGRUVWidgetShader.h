// akGR::UVWidgetShader, a textured widget of the skeleton manipulators.
#pragma once

#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"

namespace akGR {

/// The texture shader's inputs and colour, except that fully transparent
/// results are discarded, so they leave no depth behind.
class UVWidgetShader : public UVTextureShader {
protected:
    void onGenerateKey() const override;
};

}  // namespace akGR
