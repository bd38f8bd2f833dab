// The library-wide tolerances of the geometric tests.
#pragma once

namespace vxLinear {

/// Lengths, determinants and the pivots of every matrix inversion.
inline constexpr double epsilonTol = 1e-12;
/// Squared lengths: building a Normal, normalising a Vector.
inline constexpr double epsilon2Tol = 1e-24;
/// sin²(0.00001°): what callers pass to the line intersections as "parallel".
inline constexpr double perpendicular2Tol = 3.046174197867056e-14;
/// cos(0.00001°): directions whose dot product exceeds this count as parallel.
inline constexpr double parallelTol = 0.9999999999999848;

inline constexpr float epsilonTolFlt = 1e-6f;
inline constexpr float epsilon2TolFlt = 1e-12f;

}  // namespace vxLinear
