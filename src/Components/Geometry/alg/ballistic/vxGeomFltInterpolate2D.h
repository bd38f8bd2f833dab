// vxGeom::FltInterpolate2D, a walker along the polyline of the points added.
//
// add_point(P) starts a new segment ending at P. A continuous walker follows
// the polyline through every added point, so successive stepped points stay one
// step apart measured along it; a non-continuous walker cuts straight from
// where it stands to each new point, dropping the unwalked rest of the old
// segment. The first point handed out is the first point added, without
// movement. The parameter is 0 at the segment start and 1 at its end (negative
// while a continuous walker is still within the distance it carried over the
// corner). All arithmetic is single precision.
#pragma once

#include "Components/Geometry/alg/ballistic/vxGeomInterpolate2D.h"

#include <cstdint>

namespace vxGeom {

class FltInterpolate2D : public Interpolate2D {
public:
    explicit FltInterpolate2D(bool continuous);

    void add_point(const vxLinear::Point2Flt& p) override;
    /// A step that is not positive hands out nothing (it would never reach
    /// the segment end).
    bool interpolate(float step, vxLinear::Point2Flt& out, float* t) override;
    bool interpolate(vxLinear::Point2Flt& out, float* t) override;
    bool dir(vxLinear::Vector2Flt& v) override;
    void current(vxLinear::Point2Flt& p) override;

protected:
    void onClone(Interpolate2D& copy) const override;
    Interpolate2D* onAllocateClone() const override;

private:
    float parameter() const;

    std::int32_t mPointCount = 0;
    vxLinear::Point2Flt mStart;
    vxLinear::Point2Flt mEnd;
    vxLinear::Point2Flt mCurrent;
    float mLength = 0.0f;
    float mInvLength = 0.0f;
    float mRemaining = 0.0f;
    vxLinear::Vector2Flt mDirection;
    // Continuous mode: what was left unwalked on the previous segment.
    float mCarry = 0.0f;
    bool mFirst = true;
    bool mContinuous;
};

}  // namespace vxGeom
