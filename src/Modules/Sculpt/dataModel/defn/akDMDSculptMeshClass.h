// akDMD::SculptMeshClass, the class of sculpt objects, and
// akDMD::createSculptMesh.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Framework/DataModel/defn/akDMDClass.h"

namespace akSCP {
class Mesh;
}

namespace akDMD {

class SculptMesh;

/// "qolm.ak.dmd.sculptMeshClass": objects with a SculptMesh and a
/// SculptMeshBBox, in that order.
class SculptMeshClass : public Class {
public:
    SculptMeshClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;

protected:
    Object* onCreate(Creator& creator) const override;
};

/// A new sculpt object holding `mesh`, in no document (the caller adds it),
/// made by the class registered in the service table's ClassRegistry; its
/// SculptMesh attribute.
SculptMesh* createSculptMesh(vx::Reference<akSCP::Mesh> mesh);

}  // namespace akDMD
