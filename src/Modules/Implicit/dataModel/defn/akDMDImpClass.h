// akDMD::ImpClass, the class of skeleton objects, and akDMD::createImpSkeleton.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

class Skeleton;

/// "qolm.ak.dmd.impSkeletonClass": objects with a Skeleton, a
/// SkeletonTransform, an ImpBBox and an ImpTessellation, in that order,
/// which is their dependency order.
class ImpClass : public Class {
public:
    ImpClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;

protected:
    Object* onCreate(Creator& creator) const override;
};

/// A new skeleton object, in no document, made by the class registered in
/// the service table's ClassRegistry; its Skeleton attribute.
Skeleton* createImpSkeleton();

}  // namespace akDMD
