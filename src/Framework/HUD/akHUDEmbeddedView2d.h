// akHUD::EmbeddedView2d, a 3D object that shows a 2D view textured onto a
// mesh.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/HUD/akHUDObject3d.h"
#include "Framework/HUD/akHUDView2d.h"

namespace akHUD {

/// The join of a 2D tree into a 3D view: the 2D view is the first child of
/// this object in iteration, drawing and hit testing. The mesh carries the
/// texture coordinates through which the view is shown.
class EmbeddedView2d : public Object3d {
public:
    using Object3d::Object3d;
    ~EmbeddedView2d() override { setView(nullptr); }

    vx::Reference<View2d> view() const { return mView; }
    /// Makes this object the view's embedding, and no longer the old one's.
    void setView(vx::Reference<View2d> view);
    vx::Reference<vxGeom::CompactMesh> mesh() const { return mMesh; }
    void setMesh(vx::Reference<vxGeom::CompactMesh> mesh) { mMesh = std::move(mesh); }

private:
    vx::Reference<View2d> mView;
    vx::Reference<vxGeom::CompactMesh> mMesh;
};

}  // namespace akHUD
