/*
 * Defines which attributes make up a sculpt object and builds such objects. createSculptMesh goes
 * through the registered class, whose onCreate adds an empty mesh attribute and the box attribute,
 * and then puts the mesh in under an open modification. Until that step the box must not be asked
 * for, because it dereferences the mesh.
 */
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"

#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshBBox.h"

namespace akDMD {

namespace {

const vxString::CString s_className("qolm.ak.dmd.sculptMeshClass");

}  // namespace

SculptMeshClass::SculptMeshClass() : Class(s_className) {}

bool SculptMeshClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    return holdsExactly<SculptMesh, SculptMeshBBox>(attributes);
}

Object* SculptMeshClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    // The mesh attribute comes first because the box attribute depends on it. Both types also have
    // to agree with the list in accepts().
    object->addAttribute(creator, SculptMesh::create(creator, object));
    object->addAttribute(creator, SculptMeshBBox::create(creator, object));
    return object;
}

SculptMesh* createSculptMesh(vx::Reference<akSCP::Mesh> mesh)
{
    SculptMesh* attribute = registeredClass(s_className).create()->findAttribute<SculptMesh>();
    // Opened before the attribute holds a mesh: it captures none.
    TypedMod<SculptMesh> mod(attribute);
    attribute->initialize(std::move(mesh));
    mod.send();
    return attribute;
}

}  // namespace akDMD
