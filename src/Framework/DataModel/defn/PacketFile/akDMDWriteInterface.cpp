/*
 * Turns document-model things into packets by handing each to the packet registry of the write in
 * progress. Documents, attributes and material records are passed on at each non-null call, while
 * an object is first looked up in the write context. Writing a sub-object builds on that lookup,
 * then lets the object's primary attribute describe the part.
 */
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"

#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDMaterialData.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

WriteInterface* WriteInterface::find(const akPF::WriteInterface& wi)
{
    return wi.findModuleInterface<WriteInterface>();
}

const void* WriteInterface::identity(const akTXN::Object* thing)
{
    return thing ? dynamic_cast<const void*>(thing) : nullptr;
}

void WriteInterface::writeDocument(const Document* document)
{
    if (document)
        wi().registry()->writeObject(*document, wi());
}

void WriteInterface::writeObject(const Object* object)
{
    // Sub-objects may share one object and each asks for its packet, so this test keeps repeated
    // calls from writing it again.
    if (object && !wi().getContext().isReferenceDefined(object))
        wi().registry()->writeObject(*object, wi());
}

void WriteInterface::writeAttribute(const Attribute* attribute)
{
    if (attribute)
        wi().registry()->writeObject(*attribute, wi());
}

void WriteInterface::writeMaterialData(const MaterialData* data)
{
    if (data)
        wi().registry()->writeObject(*data, wi());
}

void WriteInterface::writeSubObject(SubObject subObject)
{
    ioWriteContext& context = wi().getContext();
    // Done before the scope below opens, so that the object's packet is not started from inside
    // the sub-packet.
    writeObject(subObject.mObject);
    ioSubPacketScope sub(context);
    context.writeReference(subObject.mObject, false);
    if (subObject.mObject)
        subObject.mObject->getPrimaryAttribute()->writeSubObject(wi(), subObject);
}

}  // namespace akDMD
