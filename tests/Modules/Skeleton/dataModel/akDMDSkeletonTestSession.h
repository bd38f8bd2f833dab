// What the skeleton tests and the skeleton fuzz target share: an object class
// that makes skeleton objects (the skeleton and its transform), registered
// with the services' classes, and the skeleton's packet types.
#pragma once

#include "Framework/DataModel/akDMDTestSession.h"
#include "Framework/DataModel/defn/akDMDClass.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonInitialize.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTransform.h"

namespace akDMDTest {

class SkeletonClass : public akDMD::Class {
public:
    SkeletonClass() : Class("qolm.test.skeletonClass") {}

    /// Adds the class and the skeleton's packet types to the services.
    static void install(Services& services)
    {
        services.classes.add(new SkeletonClass);
        akDMD::initializeSkelPacketFile();
    }

protected:
    akDMD::Object* onCreate(akDMD::Creator& creator) const override
    {
        akDMD::Object* object = akDMD::Object::create(creator, this);
        object->addAttribute(creator, akDMD::Skeleton::create(creator, object));
        object->addAttribute(creator, akDMD::SkeletonTransform::create(creator, object));
        return object;
    }
};

}  // namespace akDMDTest
