/*
 * Gives a pick configuration its default radius and its ordering, in which filters match only when
 * they are the same object.
 */
#include "Framework/Graphics/akGRHitTestConfig.h"

#include "Framework/Support/akSupportDisplayUnits.h"

#include <tuple>

namespace akGR {

HitTestConfig::HitTestConfig() : mRadius(akSupport::getHitTestRadius()) {}

bool HitTestConfig::operator<(const HitTestConfig& other) const
{
    // False sorts before true, hence the negated alpha test.
    return std::make_tuple(mOccluderFilter.get(), mCandidateFilter.get(), !mAlphaTest, mRadius, mTolerance) <
           std::make_tuple(other.mOccluderFilter.get(), other.mCandidateFilter.get(), !other.mAlphaTest,
                           other.mRadius, other.mTolerance);
}

}  // namespace akGR
