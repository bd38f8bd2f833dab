/*
 * Finds closest points by projecting p - mOrigin onto the direction; the Line versions rely on its
 * unit length, the ParamLine versions divide by its squared length.
 */
#include "Components/Base/Linear/vxLinearLine.h"

namespace vxLinear {

double distance(const Point& p, const Line& line)
{
    const Vector op = p - line.mOrigin;
    return (op - line.mDirection * dot(op, line.mDirection)).length();
}

Point project(const Point& p, const Line& line)
{
    return line.eval(dot(p - line.mOrigin, line.mDirection));
}

double projectParam(const Point& p, const ParamLine& line)
{
    const double d2 = dot(line.mDirection, line.mDirection);
    // Direction (2, 0, 0) and an offset of (3, 0, 0) give 6 / 4 = 1.5.
    return d2 < epsilon2Tol ? 0.0 : dot(p - line.mOrigin, line.mDirection) / d2;
}

double projectParam(const Point2& p, const ParamLine2& line)
{
    const double d2 = line.mDirection.length2();
    return d2 < epsilon2Tol ? 0.0 : dot(p - line.mOrigin, line.mDirection) / d2;
}

}  // namespace vxLinear
