// akDMD::PlanarProjMaterialClass, the class of planar projection material objects.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

/// "qolm.ak.dmd.planarProjMaterialClass": objects with one PlanarProjMaterial
/// attribute. Such objects are only read from project files, whose reader
/// finds the class by name.
class PlanarProjMaterialClass : public Class {
public:
    PlanarProjMaterialClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;

protected:
    Object* onCreate(Creator& creator) const override;
};

}  // namespace akDMD
