/*
 * Stores a UUID as a sub-packet of four unsigned words, and reads it back through a local buffer
 * so that the value changes only through its own set method.
 */
#include "Components/Base/BasePF/vxOSUuidPF.h"

#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"

namespace vxOS {

void writeUuid(ioWriteContext& ctx, const Uuid& value)
{
    ioSubPacketScope sub(ctx);
    ctx.writeUIntArray(value.words(), 4);
}

void readUuid(ioReadContext& ctx, Uuid& value)
{
    unsigned int words[4] = {};
    {
        // The inner block ends the sub-packet before set runs, so the reading position does not
        // depend on what set decides.
        ioSubPacketScope sub(ctx);
        ctx.readUIntArray(words, 4);
    }
    value.set(words);
}

}  // namespace vxOS
