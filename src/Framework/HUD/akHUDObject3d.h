// akHUD::Object3d, an item placed in a HUD 3D view.
#pragma once

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Framework/HUD/akHUDItem.h"

namespace akHUD {

class View3d;

/// A node of a View3d's object tree. The system's own HUD builds none; the
/// iteration, drawing and hit testing handle them.
class Object3d : public Item {
public:
    /// `view` is the 3D view the object belongs to; it must outlive it.
    explicit Object3d(View3d* view) : mView(view) {}

    /// Appends the object (drawn after the earlier ones) and makes this its parent.
    void addSubObject(vx::Reference<Object3d> object);

    View3d* view() const { return mView; }
    /// Null for the root object of its view.
    Object3d* parent() const { return mParent; }
    /// Object to parent coordinates.
    const vxLinear::AffineMatrix& frame() const { return mFrame; }
    void setFrame(const vxLinear::AffineMatrix& frame) { mFrame = frame; }
    const vx::vector<vx::Reference<Object3d>>& subObjects() const { return mSubObjects; }

private:
    View3d* mView;
    Object3d* mParent = nullptr;
    vxLinear::AffineMatrix mFrame;
    vx::vector<vx::Reference<Object3d>> mSubObjects;
};

}  // namespace akHUD
