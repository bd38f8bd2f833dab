// Object contents, inside the registry's sub-packet:
//   sub-packet {
//     sub-packet { int n, n x (attribute packet written first, then its
//                  reference) }
//     class name (C string)
//     document reference
//   }
#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"
#include "Framework/DataModel/defn/akDMDClass.h"
#include "Framework/DataModel/defn/akDMDClassRegistry.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akDMD {

// Attributes go first, so that readPF already holds them when it tests them against the class.
// Without the document model's write interface nothing can be written nested, so the context is
// put in error before any sub-packet is opened.
void Object::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    WriteInterface* dmd = WriteInterface::find(wi);
    if (!dmd) {
        context.setError(ioContextError);
        return;
    }
    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        // readPF loops by this count, so it must equal the number of references that follow.
        context.writeInt(mAttributes.size());
        for (const Attribute* attribute : mAttributes) {
            // The packet has to precede the reference: readPF resolves the reference at once
            // through adoptAttribute, which fails for an attribute that has not been read yet.
            dmd->writeAttribute(attribute);
            context.writeReference(WriteInterface::identity(attribute), false);
        }
    }
    vxString::writeCString(context, mClass ? mClass->name() : vxString::CString());
    // The document's packet comes after its objects' packets, so on reading readObjectLink only
    // keeps this reference, and linksHold compares it with the document once that has been read.
    context.writeReference(WriteInterface::identity(mDocument), false);
}

void Object::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;
    vxString::CString name;
    {
        ioSubPacketScope sub(context);
        {
            ioSubPacketScope inner(context);
            const int numAttributes = dri->readCount();
            // The first failed read ends the loop, however large a count the file gives. A null
            // reference adds nothing and is no failure.
            for (int i = 0; i < numAttributes && dri->readOK(); ++i)
                if (Attribute* attribute = dri->adoptAttribute(context.readReferenceUsage())) {
                    attribute->mOwner = this;
                    mAttributes.push_back(attribute);
                }
        }

        vxString::readCString(context, name);
        // Checked only while the context is good, so that a name that did not read is not reported
        // as an unregistered class.
        if (dri->readOK()) {
            const ClassRegistry* registry = akSupport::ci().get<ClassRegistry>();
            mClass = registry ? registry->find(name) : nullptr;
            if (!mClass)
                dri->fail("object class \"%s\" is not registered", name.asChar());
            else if (!mAttributes.empty() && !mClass->accepts(mAttributes))
                dri->fail("an object of class \"%s\" holds other attributes than its class makes", name.asChar());
        }
        dri->readObjectLink();
    }
    // An empty list skips the accepts() test above and is reported here instead. The name is
    // declared outside the sub-packet's scope so that this message can still use it.
    if (dri->readOK() && mAttributes.empty())
        dri->fail("an object of class \"%s\" has no attributes", name.asChar());
}

}  // namespace akDMD
