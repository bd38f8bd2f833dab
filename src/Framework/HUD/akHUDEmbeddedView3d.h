// akHUD::EmbeddedView3d, a 2D view that shows a 3D view as a textured
// rectangle.
#pragma once

#include "Framework/HUD/akHUDView2d.h"

namespace akHUD {

class View3d;

/// The join of a 3D view into the 2D tree: the 3D view's root object is the
/// first child of this view in iteration, drawing and hit testing.
class EmbeddedView3d : public View2d {
public:
    ~EmbeddedView3d() override { setView(nullptr); }

    View3d* view() const { return mView; }
    /// Makes this view the 3D view's embedding, and no longer the old one's.
    /// The 3D view is not owned.
    void setView(View3d* view);

private:
    View3d* mView = nullptr;
};

}  // namespace akHUD
