/*
 * Describes objects with a single PlanarProjMaterial: onCreate makes one, and accepts checks that
 * an attribute list has that shape.
 */
#include "Framework/DataModel/defn/Classes/Materials/akDMDPlanarProjMaterialClass.h"

#include "Framework/DataModel/defn/Attributes/Materials/akDMDPlanarProjMaterial.h"
#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/akDMDObject.h"

namespace akDMD {

namespace {

const vxString::CString s_planarProjMaterialClassName("qolm.ak.dmd.planarProjMaterialClass");

}  // namespace

PlanarProjMaterialClass::PlanarProjMaterialClass() : Class(s_planarProjMaterialClassName) {}

bool PlanarProjMaterialClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    // Two attributes fail on the count; one of another type, even a derived one, fails on the
    // type.
    return holdsExactly<PlanarProjMaterial>(attributes);
}

Object* PlanarProjMaterialClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    object->addAttribute(creator, PlanarProjMaterial::create(creator, object));
    return object;
}

}  // namespace akDMD
