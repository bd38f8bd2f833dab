// vxGeom::SmoothInterpolate2D, the smoother of brush strokes.
//
// Each input point drives one vxGeom::Smooth per coordinate, which emits
// `steps` intermediate positions; these are fed one by one into a continuous
// vxGeom::FltInterpolate2D, from which both forms of interpolate hand points
// out. The first input only seeds the followers; each later input replaces the
// pending batch (samples not yet fed are dropped). The parameter handed out is
// the fraction of the way from the previous input to the latest one, in
// sample units. A negative step count throws std::bad_alloc from the
// constructor; a step count of 0 gives a smoother that never hands out a point.
#pragma once

#include "Components/Geometry/alg/ballistic/vxGeomInterpolate2D.h"
#include "Components/Geometry/alg/ballistic/vxGeomSmooth.h"

#include <cstdint>
#include <memory>

namespace vxGeom {

class SmoothInterpolate2D : public Interpolate2D {
public:
    SmoothInterpolate2D(int steps, float response, float damping);
    ~SmoothInterpolate2D() override;

    void add_point(const vxLinear::Point2Flt& p) override;
    bool interpolate(float step, vxLinear::Point2Flt& out, float* t) override;
    bool interpolate(vxLinear::Point2Flt& out, float* t) override;
    bool dir(vxLinear::Vector2Flt& v) override;
    void current(vxLinear::Point2Flt& p) override;

protected:
    void onClone(Interpolate2D& copy) const override;
    Interpolate2D* onAllocateClone() const override;

private:
    struct CloneTag {};
    explicit SmoothInterpolate2D(CloneTag);

    template <class Ask>
    bool drain(Ask ask, vxLinear::Point2Flt& out, float* t);

    Smooth mFollowerX;
    Smooth mFollowerY;
    std::int32_t mSteps = 0;
    std::unique_ptr<float[]> mSamplesX;
    std::unique_ptr<float[]> mSamplesY;
    std::int32_t mNextSample = 0;
    // Also the count that both followers read and write.
    std::int32_t mSampleCount = 0;
    float mInvSteps = 0.0f;
    vx::Reference<Interpolate2D> mWalker;
    vxLinear::Point2Flt mCurrent;
    bool mFirst = true;
};

}  // namespace vxGeom
