/*
 * Builds and recognises objects that carry one LayeredMaterial and nothing else. The object is
 * made first, because the attribute's create call takes it, and the attribute is then added to it.
 * createLayeredMaterial looks the class up by the name the constructor registers it under, so both
 * use one constant.
 */
#include "Framework/DataModel/defn/Classes/Materials/akDMDLayeredMaterialClass.h"

#include "Framework/DataModel/defn/Attributes/Materials/akDMDLayeredMaterial.h"
#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"
#include "Framework/DataModel/defn/akDMDObject.h"

namespace akDMD {

namespace {

const vxString::CString s_layeredMaterialClassName("qolm.ak.dmd.layeredMaterialClass");

}  // namespace

LayeredMaterialClass::LayeredMaterialClass() : Class(s_layeredMaterialClassName) {}

bool LayeredMaterialClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    return holdsExactly<LayeredMaterial>(attributes);
}

Object* LayeredMaterialClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    object->addAttribute(creator, LayeredMaterial::create(creator, object));
    return object;
}

LayeredMaterial* createLayeredMaterial()
{
    // Throws std::runtime_error when the class has not been registered.
    return registeredClass(s_layeredMaterialClassName).create()->findAttribute<LayeredMaterial>();
}

}  // namespace akDMD
