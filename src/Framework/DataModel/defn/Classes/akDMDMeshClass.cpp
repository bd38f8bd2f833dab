/*
 * Sets up mesh objects with four attributes, recognises that make-up in an attribute list, and
 * counts triangles. onCreate and accepts state the same four types in the same order and must
 * change together. The triangle total grows with each addStats call until clearStats resets it.
 */
#include "Framework/DataModel/defn/Classes/akDMDMeshClass.h"

#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshBBox.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshShadingData.h"
#include "Framework/DataModel/defn/Attributes/akDMDTransform.h"
#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"
#include "Framework/DataModel/defn/akDMDObject.h"

#include <cstdio>

namespace akDMD {

namespace {

const vxString::CString s_meshClassName("qolm.ak.dmd.meshClass");

}  // namespace

MeshClass::MeshClass() : Class(s_meshClassName) {}

bool MeshClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    return holdsExactly<Mesh, MeshTransform, MeshBBox, MeshShadingData>(attributes);
}

void MeshClass::addStats(Object* object)
{
    // Two sub-meshes of 12 and 20 triangles raise the total by 32; an object with no Mesh adds
    // nothing.
    if (const Mesh* mesh = object->findAttribute<Mesh>())
        for (int i = 0; i < mesh->numSubMeshes(); ++i)
            mNumMeshTriangles += mesh->getSubMesh(i)->getNumTriangles();
}

void MeshClass::printStats()
{
    std::printf("    numMeshTriangles: %d\n", mNumMeshTriangles);
}

Object* MeshClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    // accepts compares position by position, so swapping two of these calls would make objects
    // that it refuses.
    object->addAttribute(creator, Mesh::create(creator, object));
    object->addAttribute(creator, MeshTransform::create(creator, object));
    object->addAttribute(creator, MeshBBox::create(creator, object));
    object->addAttribute(creator, MeshShadingData::create(creator, object));
    return object;
}

Mesh* createMesh()
{
    return registeredClass(s_meshClassName).create()->findAttribute<Mesh>();
}

}  // namespace akDMD
