// vxGeom::Interpolate2D, a source of stroke points.
//
// Points go in one at a time with add_point; points come out with either form
// of interpolate, one fixed arc-length step at a time or one piece end at a
// time, until it answers false. The optional parameter pointer receives where
// the point lies along the current piece. Instances are held through
// vx::Reference and copied with clone().
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Base/Root/vxReference.h"

namespace vxGeom {

class Interpolate2D : public vx::ReferenceCount {
public:
    ~Interpolate2D() override = default;

    /// Takes the next input point.
    virtual void add_point(const vxLinear::Point2Flt& p) = 0;
    /// The next point one arc-length step further; false when there is none yet.
    virtual bool interpolate(float step, vxLinear::Point2Flt& out, float* t) = 0;
    /// The next point without a step, one piece end at a time.
    virtual bool interpolate(vxLinear::Point2Flt& out, float* t) = 0;
    /// The current unit direction of travel; false while there is none.
    virtual bool dir(vxLinear::Vector2Flt& v) = 0;
    /// The current point; the origin before any point was added.
    virtual void current(vxLinear::Point2Flt& p) = 0;

    /// A new object of the same class in the same state.
    vx::Reference<Interpolate2D> clone() const;

protected:
    /// Copies this object's state into copy, made by onAllocateClone.
    virtual void onClone(Interpolate2D& copy) const = 0;
    /// A new object of the same class in a default state.
    virtual Interpolate2D* onAllocateClone() const = 0;
};

}  // namespace vxGeom
