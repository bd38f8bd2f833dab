// akGR::DeviceContext, the draw system's GL device.
#pragma once

#include "Components/Render/gl/vxRenDeviceContext.h"

namespace akGR {

class DeviceContext : public vxRen::DeviceContext {};

}  // namespace akGR
