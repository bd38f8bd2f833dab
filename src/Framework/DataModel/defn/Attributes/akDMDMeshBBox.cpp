/*
 * Computes the union of the sub-mesh boxes and caches it until the sibling Mesh changes.
 * Invalidation runs in two steps: onSiblingModified queues onResponse, which clears the valid flag
 * and sends a modification of its own.
 */
#include "Framework/DataModel/defn/Attributes/akDMDMeshBBox.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshBoundingBox.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/akDMDCreator.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"

namespace akDMD {

namespace {

vxGeom::BoundingBox boxOf(const vxGeom::CompactMesh& mesh)
{
    vxGeom::BoundingBox box;
    vxGeom::meshBoundingBox(mesh, box);
    return box;
}

}  // namespace

const Mesh* MeshBBox::mesh() const
{
    return owner() ? owner()->findAttribute<Mesh>() : nullptr;
}

vxLinear::Range3d MeshBBox::onGetObjectSpace() const
{
    if (!mBBoxValid)
        updateBBox();
    return mBBox;
}

vxLinear::Range3d MeshBBox::onGetObjectSpace(SubObject subObject) const
{
    vxGeom::BoundingBox box;
    // An invalid box is the empty start of a union; extending it by one box gives just that box.
    box.setInvalid();
    if (const Mesh* meshes = mesh())
        box.extend(boxOf(*meshes->getSubMesh(meshes->index(subObject))));
    return box.asRange3d();
}

void MeshBBox::updateBBox() const
{
    vxGeom::BoundingBox box;
    box.setInvalid();
    if (const Mesh* meshes = mesh())
        for (int i = 0; i < meshes->numSubMeshes(); ++i)
            box.extend(boxOf(*meshes->getSubMesh(i)));
    mBBox = box.asRange3d();
    mBBoxValid = true;
}

Attribute* MeshBBox::onClone(Creator& creator, CloneInfo& info) const
{
    // The cached box is not passed on: the clone starts with mBBoxValid false and computes its
    // own.
    return new MeshBBox(creator, info);
}

void MeshBBox::onSiblingModified(const Modification& modification)
{
    if (modification.getAttribute() == mesh())
        modification.addResponse(new Modification::Response<MeshBBox>(this, &MeshBBox::onResponse));
}

void MeshBBox::onResponse(const Modification&)
{
    transact();
    // Cleared before the send, so a listener that asks for the box gets a fresh one.
    mBBoxValid = false;
    TypedMod<MeshBBox>(this).send();
}

void MeshBBox::onTxnModified()
{
    // The flag may still be true for the state before undo, so the box is recomputed without
    // testing it, and before the base class is told.
    updateBBox();
    BoundingBox::onTxnModified();
}

void MeshBBox::writePF(akPF::WriteInterface& wi) const
{
    writeWithNoFieldsPF(wi);
}

void MeshBBox::readPF(akPF::ReadInterface& ri)
{
    readWithNoFieldsPF(ri);
}

}  // namespace akDMD
