// akDMG::ModelingPlanesDraw, which shows the modelling plane as a
// translucent textured square.
#pragma once

#include "Components/Base/Root/vxReference.h"

namespace akMAT {
class Material;
}

namespace akDMG {

class ModelingPlanes;

/// Emits, while the plane is visible, a 10 by 10 square centred on the
/// plane's point, textured with "DMG//ModelingPlane", drawn x-ray style
/// where hidden and never picked. Its draw identifier comes from the draw
/// system of the current call information at the first draw and goes back
/// to it on destruction. Main thread only.
class ModelingPlanesDraw {
public:
    explicit ModelingPlanesDraw(ModelingPlanes& planes) : mPlanes(&planes) {}
    ~ModelingPlanesDraw();
    ModelingPlanesDraw(const ModelingPlanesDraw&) = delete;
    ModelingPlanesDraw& operator=(const ModelingPlanesDraw&) = delete;

    /// Re-emits the square, or nothing while the plane is hidden. Without a
    /// draw system or a loader in the call information, draws nothing and
    /// says so on "Graphics Draw".
    void draw();

private:
    ModelingPlanes* mPlanes;
    int mDrawID = -1;
    vx::Reference<akMAT::Material> mMaterial;
};

}  // namespace akDMG
