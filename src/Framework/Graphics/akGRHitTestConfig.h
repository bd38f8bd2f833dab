// akGR::HitTestConfig, the parameters of one pick.
#pragma once

#include "Framework/Graphics/HitFilter/akGRHitFilter.h"

namespace akGR {

/// A value, ordered so that pick results can be kept per configuration: by
/// the occluder filter's address, the candidate filter's address, alpha test
/// (on first), radius, then tolerance.
struct HitTestConfig {
    /// The display's pick radius.
    HitTestConfig();

    /// Items it leaves out neither hide anything nor are hit.
    vx::Reference<HitFilter> mOccluderFilter;
    /// Items it leaves out hide others but are not reported.
    vx::Reference<HitFilter> mCandidateFilter;
    /// Half the side of the square pick window, in pixels.
    int mRadius;
    /// Transparent texels of image-textured items do not count.
    bool mAlphaTest = true;
    /// How far behind the depth written a fragment still counts as seen.
    float mTolerance = 0;

    bool operator<(const HitTestConfig& other) const;
};

}  // namespace akGR
