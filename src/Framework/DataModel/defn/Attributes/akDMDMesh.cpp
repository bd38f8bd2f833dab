/*
 * Keeps the sub-meshes as a list of immutable holders and carries that list through editing,
 * cloning, undo and the project file. Editing wraps a mesh in a holder and appends it after
 * transact(), while reading appends directly with the reader's transaction manager. In the file a
 * mesh's packets precede its reference, since reading resolves each reference at once.
 */
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"

#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Geometry/defn/packetFile/vxGeomPacketFile.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"

#include <cassert>

namespace akDMD {

Mesh::~Mesh() = default;

Mesh::SubMesh Mesh::createMeshObject(vx::Reference<vxGeom::CompactMesh> mesh)
{
    return new akTXN::ImmutableReference<vxGeom::CompactMesh>(&TxnManager::current(), mesh);
}

void Mesh::addSubMesh(vx::Reference<vxGeom::CompactMesh> mesh)
{
    assert(assertModCount());
    // Comes before the push so that the undo snapshot holds the list without the new sub-mesh.
    transact();
    mSubMeshes.push_back(createMeshObject(mesh));
}

const vxGeom::CompactMesh* Mesh::getSubMesh(int i) const
{
    return mSubMeshes[i]->get().get();
}

Attribute* Mesh::onClone(Creator& creator, CloneInfo& info) const
{
    Mesh* clone = new Mesh(creator, info.owner());
    for (const SubMesh& subMesh : mSubMeshes) {
        // Copies the mesh data into a new object, so clone and source share no mesh. The push goes
        // straight to the clone's list, since addSubMesh asserts an open modification.
        vx::Reference<vxGeom::CompactMesh> copy = new vxGeom::CompactMesh;
        *copy = *subMesh->get();
        clone->mSubMeshes.push_back(createMeshObject(copy));
    }
    return clone;
}

void Mesh::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mSubMeshes);
    s.member(mVisible);
    s.doEnd(this);
}

void Mesh::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }

    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        context.writeInt(mSubMeshes.size());
        for (const SubMesh& subMesh : mSubMeshes) {
            // Two sub-meshes give: 2, packets of the first, its reference, packets of the second,
            // its reference. With the reference first, findMesh in readPF would not know the mesh
            // yet.
            vxGeom::packetFile::writeMesh(context, subMesh->get().get(), 1.0, true);
            context.writeReference(subMesh->get().get(), false);
        }
    }
    context.startChunk();
    context.writeBool(mVisible);
}

void Mesh::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;

    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }

    ioSubPacketScope sub(context);
    {
        ioSubPacketScope inner(context);
        const int numSubMeshes = dri->readCount();
        for (int i = 0; i < numSubMeshes && dri->readOK(); ++i) {
            // Each mesh's packets come before its reference.
            vxGeom::CompactMesh* mesh = dri->geometry().findMesh(context.readReferenceUsage());
            // Null never enters the list, because users such as MeshBBox dereference what
            // getSubMesh returns. Sub-meshes read before the failure stay in the list.
            if (!mesh) {
                dri->fail("a mesh attribute names a sub-mesh that is no mesh read before it");
                break;
            }
            mSubMeshes.push_back(new akTXN::ImmutableReference<vxGeom::CompactMesh>(&dri->txnManager(), mesh));
        }
    }
    context.nextChunk();
    // Without the chunk mVisible keeps its initial true.
    if (context.isValidChunk())
        mVisible = context.readBool();
}

}  // namespace akDMD
