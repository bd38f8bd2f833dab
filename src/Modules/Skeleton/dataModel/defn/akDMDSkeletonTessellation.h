// akDMD::SkeletonTessellation, the base of attributes that turn a skeleton
// into the body mesh.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/DataModel/defn/akDMDAttribute.h"

namespace akDMD {

/// Comes after the skeleton in its object's attribute list, so that it hears
/// every skeleton modification.
class SkeletonTessellation : public Attribute {
public:
    SkeletonTessellation(Creator& creator, akDMD::Object* owner) : Attribute(creator, owner) {}
    SkeletonTessellation(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}
    explicit SkeletonTessellation(akPF::ReadInterface& ri) : Attribute(ri) {}

    /// The current body mesh; null while suppressed or when there is none.
    virtual vx::Reference<vxGeom::CompactMesh> get() = 0;
    virtual void setSupress(bool supress) = 0;
    virtual bool isSupressed() const = 0;
    /// Whether the mesh is mirrored like the skeleton.
    virtual bool isSymmetric() const { return false; }
};

}  // namespace akDMD
