// akDMD::WriteInterface, the document model's module interface for one
// project write.
#pragma once

#include "Framework/DataModel/defn/akDMDSubObject.h"
#include "Framework/PacketFile/akPFBaseWriteInterface.h"

namespace akTXN {
class Object;
}

namespace akDMD {

class Attribute;
class Document;
class MaterialData;
class Object;

/// Each write makes one packet, through the packet registry, of the
/// dynamic type of what it is given, which must be registered. A packet
/// started while another is being written reaches the file first, so every
/// packet follows the packets it writes nested.
class WriteInterface : public akPF::BaseWriteInterface {
public:
    using akPF::BaseWriteInterface::BaseWriteInterface;

    /// The document model's interface of a write, or null.
    static WriteInterface* find(const akPF::WriteInterface& wi);
    /// The address a document-model thing's packet defines it under: that of
    /// the whole object, whichever base the pointer is of.
    static const void* identity(const akTXN::Object* thing);

    /// Nothing for null.
    void writeDocument(const Document* document);
    /// Nothing for null or an object that has its packet in this file.
    void writeObject(const Object* object);
    /// Nothing for null; an attribute belongs to one object and is written once.
    void writeAttribute(const Attribute* attribute);
    /// Nothing for null; a record belongs to one shading data and is written once.
    void writeMaterialData(const MaterialData* data);
    /// The object's packet first when it has none yet; then a sub-packet with
    /// the object's reference and what its primary attribute writes for the
    /// part. A sub-object without object is the sub-packet with the null
    /// reference alone.
    void writeSubObject(SubObject subObject);
};

}  // namespace akDMD
