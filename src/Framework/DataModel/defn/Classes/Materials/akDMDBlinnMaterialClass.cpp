/*
 * Defines the class whose objects hold a single BlinnMaterial: onCreate builds such an object,
 * accepts checks an attribute list for the same make-up, and createBlinnMaterial goes through the
 * registered instance, so the class has to be registered first.
 */
#include "Framework/DataModel/defn/Classes/Materials/akDMDBlinnMaterialClass.h"

#include "Framework/DataModel/defn/Attributes/Materials/akDMDBlinnMaterial.h"
#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"
#include "Framework/DataModel/defn/akDMDObject.h"

namespace akDMD {

namespace {

const vxString::CString s_blinnMaterialClassName("qolm.ak.dmd.blinnMaterialClass");

}  // namespace

BlinnMaterialClass::BlinnMaterialClass() : Class(s_blinnMaterialClassName) {}

bool BlinnMaterialClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    // The type must match exactly: an attribute of a type derived from BlinnMaterial is refused,
    // as is an empty list.
    return holdsExactly<BlinnMaterial>(attributes);
}

Object* BlinnMaterialClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    object->addAttribute(creator, BlinnMaterial::create(creator, object));
    return object;
}

BlinnMaterial* createBlinnMaterial()
{
    return registeredClass(s_blinnMaterialClassName).create()->findAttribute<BlinnMaterial>();
}

}  // namespace akDMD
