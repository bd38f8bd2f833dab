// vxGeom::Clip::LineAlgorithm, which segments of a line strip meet the view
// volume.
//
// Input: the strip's points (x, y, z floats each) and the projection to clip
// coordinates. Output: with a callback, one call per segment that meets the
// volume, with its two ends in clip coordinates, unclipped (the callback's
// answer is not used); without one, whether any segment meets the volume,
// found as cheaply as possible. Segments are tested in single precision,
// against faces grown by a relative 1e-6 so that a segment along an edge of
// the volume counts.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Geometry/alg/projective/vxGeomClipVertices.h"

namespace vxGeom::Clip {

class LineAlgorithm {
public:
    using LineFunc = bool (*)(void* userData, const vxLinear::HPoint& a, const vxLinear::HPoint& b);

    /// Also resets the segment index to −1.
    void setLineFunc(LineFunc func, void* userData);
    /// True when a segment of the strip meets the volume.
    bool evaluateStrip(const float* points, int count, const vxLinear::ProjMatrixFlt& matrix);
    /// The segment being evaluated: i for the one from point i to point i + 1.
    int getSegmentIndex() const { return mSegment; }

private:
    bool evaluateSegment(const Vertex& e1, const Vertex& e2);

    vx::vector<Vertex> mVertices;
    LineFunc mFunc = nullptr;
    void* mUserData = nullptr;
    int mSegment = -1;
};

}  // namespace vxGeom::Clip
