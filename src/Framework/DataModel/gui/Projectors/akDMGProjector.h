// akDMG::Projector, which turns a screen point into a 3D point for a dragged
// handle, and akDMG::getWorldSpaceRay, the document camera's ray through a
// screen point.
#pragma once

#include "Components/Base/Linear/vxLinearLine.h"
#include "Framework/Transaction/akTXNRefCountedObject.h"

namespace akDMG {

/// The world-space ray of the document camera (the akDMD::Camera of the
/// current call information) through a point in viewport pixels. Without a
/// camera, false and "HitTest" says so.
bool getWorldSpaceRay(const vxLinear::Point2& point, vxLinear::Line& ray);

/// A transacted object on the data-model algorithms' transaction manager
/// (the akDMA::TxnManager of the call information at construction, which
/// must be there), so that undo restores what a drag changed. Its point
/// manipulator anchors it with update and asks project for every touch.
/// Main thread only.
class Projector : public akTXN::RefCountedObject {
public:
    Projector();

    vxLinear::Point project(const vxLinear::Point2& point) const { return doProject(point); }
    void update(const vxLinear::Point& point) { doUpdate(point); }

    /// The manager projectors are made on; null, and "HitTest" says so, when
    /// the call information holds none.
    static akTXN::Manager* manager();

protected:
    virtual vxLinear::Point doProject(const vxLinear::Point2& point) const = 0;
    virtual void doUpdate(const vxLinear::Point& point) = 0;
};

}  // namespace akDMG
