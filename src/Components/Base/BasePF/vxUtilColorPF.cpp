/*
 * Stores a colour as a sub-packet of four floats and rebuilds it by position, so the component
 * order must be the same in both functions.
 */
#include "Components/Base/BasePF/vxUtilColorPF.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/Utility/vxUtilColor.h"

namespace vxUtil {

void writeColor(ioWriteContext& ctx, const Color& value)
{
    const float components[4] = {value.red, value.green, value.blue, value.alpha};
    ioSubPacketScope sub(ctx);
    ctx.writeFloatArray(components, 4);
}

void readColor(ioReadContext& ctx, Color& value)
{
    // Starts as zeros, so a component that the read left unset would be 0, alpha included.
    float components[4] = {};
    {
        ioSubPacketScope sub(ctx);
        ctx.readFloatArray(components, 4);
    }
    value = Color{components[0], components[1], components[2], components[3]};
}

}  // namespace vxUtil
