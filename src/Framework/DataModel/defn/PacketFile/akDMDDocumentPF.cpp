// Document contents, inside the registry's sub-packet:
//   sub-packet {
//     sub-packet { int n, then each object but the history object, then
//                  the history object: its packet (when not written yet),
//                  then its reference }
//     sub-packet { double G0, double G1 }
//     camera object, history object, stamps and active material references
//   }
// The document's packet is written last, so that every reference it reads
// at once names a packet read before it.
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/PacketFile/akDMDWriteInterface.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

namespace akDMD {

void Document::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    WriteInterface* dmd = WriteInterface::find(wi);
    if (!dmd) {
        context.setError(ioContextError);
        return;
    }
    const auto writeObject = [&](const akDMD::Object* object) {
        dmd->writeObject(object);
        context.writeReference(WriteInterface::identity(object), false);
    };
    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        context.writeInt(mObjects.size());
        for (const akDMD::Object* object : mObjects)
            if (object != mHistoryObject)
                writeObject(object);
        if (mHistoryObject)
            writeObject(mHistoryObject);
    }
    {
        ioSubPacketScope inner(context);
        context.writeDouble(mTolerances.g0Tol());
        context.writeDouble(mTolerances.g1Tol());
    }
    context.writeReference(WriteInterface::identity(mCameraObject), false);
    context.writeReference(WriteInterface::identity(mHistoryObject), false);
    context.writeReference(WriteInterface::identity(mStamps), false);
    context.writeReference(WriteInterface::identity(mActiveMaterial), false);
}

void Document::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;
    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        const int numObjects = dri->readCount();
        for (int i = 0; i < numObjects && dri->readOK(); ++i)
            if (akDMD::Object* object = dri->adoptObject(context.readReferenceUsage())) {
                object->setDocument(this);
                mObjects.push_back(object);
            }
    }
    {
        ioSubPacketScope inner(context);
        mTolerances.setG0Tol(context.readDouble());
        mTolerances.setG1Tol(context.readDouble());
    }
    mCameraObject = dri->findObject(context.readReferenceUsage());
    mHistoryObject = dri->findObject(context.readReferenceUsage());
    dri->readAttributeLater(mStamps, "a document's stamps are not a layered material of its own");
    dri->readAttributeLater(mActiveMaterial, "a document's active material is not a material of its own");
}

}  // namespace akDMD
