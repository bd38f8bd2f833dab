/*
 * Makes and checks objects that hold one Camera, and gives callers a short way to such an object's
 * attribute through the registered class.
 */
#include "Framework/DataModel/defn/Classes/akDMDCameraClass.h"

#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/Classes/akDMDAttributeTypes.h"
#include "Framework/DataModel/defn/Classes/akDMDClassLookup.h"
#include "Framework/DataModel/defn/akDMDObject.h"

namespace akDMD {

namespace {

const vxString::CString s_className("qolm.ak.dmd.cameraClass");

}  // namespace

CameraClass::CameraClass() : Class(s_className) {}

bool CameraClass::accepts(const vx::vector<Attribute*>& attributes) const
{
    return holdsExactly<Camera>(attributes);
}

Object* CameraClass::onCreate(Creator& creator) const
{
    Object* object = Object::create(creator, this);
    object->addAttribute(creator, Camera::create(creator, object));
    return object;
}

Camera* createCamera()
{
    // The lookup throws when the class is not registered, so create() is not reached without one.
    // The search then finds the Camera that onCreate adds.
    return registeredClass(s_className).create()->findAttribute<Camera>();
}

}  // namespace akDMD
