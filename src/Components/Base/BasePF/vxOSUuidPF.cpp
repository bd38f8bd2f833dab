#include "Components/Base/BasePF/vxOSUuidPF.h"

#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioWriteContext.h"

namespace vxOS {

void writeUuid(ioWriteContext& ctx, const Uuid& value)
{
    ctx.startSubPacket();
    ctx.writeUIntArray(value.words(), 4);
    ctx.endSubPacket();
}

void readUuid(ioReadContext& ctx, Uuid& value)
{
    unsigned int words[4] = {};
    ctx.startSubPacket();
    ctx.readUIntArray(words, 4);
    ctx.endSubPacket();
    value.set(words);
}

}  // namespace vxOS
