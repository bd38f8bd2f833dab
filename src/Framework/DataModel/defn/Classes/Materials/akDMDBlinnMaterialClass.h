// akDMD::BlinnMaterialClass, the class of Blinn material objects, and
// akDMD::createBlinnMaterial.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

class BlinnMaterial;

/// "qolm.ak.dmd.blinnMaterialClass": objects with one BlinnMaterial attribute.
class BlinnMaterialClass : public Class {
public:
    BlinnMaterialClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;

protected:
    Object* onCreate(Creator& creator) const override;
};

/// A new Blinn material object, in no document, made by the class of the
/// service table's ClassRegistry; its BlinnMaterial attribute.
BlinnMaterial* createBlinnMaterial();

}  // namespace akDMD
