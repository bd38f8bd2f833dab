// akGR::ShaderMapping, the choice of a shader for a draw item, by which list
// worlds draw their items.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akGR {

class DeviceContext;
class DrawItem;
class Shader;

/// Answers the shader to draw the item with, possibly none.
using ShaderMapping = vx::Reference<Shader> (*)(DeviceContext&, DrawItem&);

}  // namespace akGR
