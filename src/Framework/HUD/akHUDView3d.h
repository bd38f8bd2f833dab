// akHUD::View3d, a 3D view of HUD objects seen through a camera.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/HUD/akHUDObject3d.h"

namespace akHUD {

class EmbeddedView3d;

/// Shown in the 2D tree by an EmbeddedView3d (its embedding). A view that is
/// shown has a root object.
class View3d {
public:
    EmbeddedView3d* embedding() const { return mEmbedding; }
    vx::Reference<Object3d> root() const { return mRoot; }
    void setRoot(vx::Reference<Object3d> root) { mRoot = std::move(root); }
    const vxGeom::Camera& camera() const { return mCamera; }
    void setCamera(const vxGeom::Camera& camera) { mCamera = camera; }

private:
    friend class EmbeddedView3d;

    EmbeddedView3d* mEmbedding = nullptr;
    vx::Reference<Object3d> mRoot;
    vxGeom::Camera mCamera;
};

}  // namespace akHUD
