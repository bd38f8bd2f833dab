// Material contents, the first sub-packet of every material type:
//   sub-packet 1: the attribute base sub-packet
//   sub-packet 2: the name (UTF-8 C string)
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterial.h"

#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <cassert>
#include <cstring>

namespace akDMD {

// Takes the modification's undo state before touching the field: transact() has to run while mName
// still holds the old name, or undo would have nothing to go back to. The value is renamed last so
// both sides agree.
void Material::setName(const vxString::IString& name)
{
    assert(assertModCount());
    transact();
    mName = name;
    material()->setName(name);
}

// readPF fills only mName, so the value gets its name here. Subclasses call this first and then
// rebuild their own part.
void Material::preparePF()
{
    material()->setName(mName);
}

// Reduces memcmp's result, of which only the sign is meaningful, to -1, 0 or 1. The order is by
// unsigned bytes and so is not numeric; it only has to be consistent.
int Material::orderBytes(const void* a, const void* b, int size)
{
    const int order = std::memcmp(a, b, size);
    return (order > 0) - (order < 0);
}

void Material::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mName);
    s.doEnd(this);
}

// Undo and redo restore mName through onTransact but not the value, which is renamed here.
void Material::onTxnModified()
{
    Attribute::onTxnModified();
    material()->setName(mName);
}

void Material::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }
    ioSubPacketScope sub(context);
    vxString::writeIString(context, mName);
}

void Material::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }
    ioSubPacketScope sub(context);
    vxString::readIString(context, mName);
}

}  // namespace akDMD
