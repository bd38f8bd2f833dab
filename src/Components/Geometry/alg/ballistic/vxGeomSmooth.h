// vxGeom::Smooth, a second-order follower of one coordinate.
//
// smooth(x, count, out): the first input (or a count below 1) moves the follower
// to x at once and sets count to 0. Every later input pulls it toward x and
// writes count intermediate positions to out[0 .. count-1], with a constant
// jerk over them, so that the velocity after the last sample is
// (velocity + (x - position) / response) * (1 - damping). A response of 0
// ignores the gap and only carries on the motion the follower already has.
#pragma once

#include <cstdint>

namespace vxGeom {

class Smooth {
public:
    Smooth(float response, float damping);

    /// out must hold at least count floats.
    void smooth(float x, int& count, float* out);

    float velocity() const { return mVelocity; }
    float acceleration() const { return mAcceleration; }
    float position() const { return mPosition; }

private:
    float mInvResponse;
    float mDamping;
    float mVelocity = 0.0f;
    float mAcceleration = 0.0f;
    float mPosition = 0.0f;
    std::int32_t mStarted = 0;
};

}  // namespace vxGeom
