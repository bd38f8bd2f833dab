// akDMD::LayeredMaterialClass, the class of layered material objects, and
// akDMD::createLayeredMaterial.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

class LayeredMaterial;

/// "qolm.ak.dmd.layeredMaterialClass": objects with one LayeredMaterial attribute.
class LayeredMaterialClass : public Class {
public:
    LayeredMaterialClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;

protected:
    Object* onCreate(Creator& creator) const override;
};

/// A new layered material object, in no document, made by the class of the
/// service table's ClassRegistry; its LayeredMaterial attribute.
LayeredMaterial* createLayeredMaterial();

}  // namespace akDMD
