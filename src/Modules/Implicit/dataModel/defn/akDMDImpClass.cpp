/*
 * Builds a skeleton object out of four attributes and recognises attribute lists made of exactly
 * those types. createImpSkeleton goes through the registered class, so creation from code takes
 * the same onCreate path as any other use of that class.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpClass.h"

#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpBBox.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTransform.h"

namespace akDMD {

namespace {

const vxString::CString s_className("qolm.ak.dmd.impSkeletonClass");

}  // namespace

ImpClass::ImpClass() : Class(s_className) {}

bool ImpClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    return holdsExactly<Skeleton, SkeletonTransform, ImpBBox, ImpTessellation>(attributes);
}

Object* ImpClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    object->addAttribute(creator, Skeleton::create(creator, object));
    object->addAttribute(creator, SkeletonTransform::create(creator, object));
    object->addAttribute(creator, ImpBBox::create(creator, object));
    // The tessellation's constructor looks the Skeleton up on its owner and keeps the pointer, so
    // added before the Skeleton it would stay bound to null.
    object->addAttribute(creator, ImpTessellation::create(creator, object));
    return object;
}

Skeleton* createImpSkeleton()
{
    return registeredClass(s_className).create()->findAttribute<Skeleton>();
}

}  // namespace akDMD
