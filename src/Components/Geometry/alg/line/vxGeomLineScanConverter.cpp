/*
 * Rasterises a segment given in normalised coordinates and reports each pixel with its parameter
 * on that segment. scanLine stores the exact line and rounds its ends to pixels; bresenhams then
 * walks between those pixels and projects each pixel centre back onto the stored line. The
 * parameters thus come from the unrounded segment, not from the pixel path.
 */
#include "Components/Geometry/alg/line/vxGeomLineScanConverter.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace vxGeom {

namespace {

// Clamping before the conversion keeps NaN and huge coordinates on the grid.
int toPixel(float rounded, int max)
{
    if (!(rounded >= 0.0f))
        return 0;
    if (rounded >= static_cast<float>(max))
        return max;
    return static_cast<int>(rounded);
}

// Rounds the two ends of one axis outward: the smaller end down, the larger
// up; equal coordinates count as not increasing.
void pixelEnds(float a, float b, int max, int& pa, int& pb)
{
    const float sa = a * static_cast<float>(max);
    const float sb = b * static_cast<float>(max);
    // With max 9, ends 0.25 and 0.5 scale to 2.25 and 4.5 and become pixels 2 and 5; swapping the
    // ends gives 5 and 2, the same pixels.
    if (a < b) {
        pa = toPixel(std::floor(sa), max);
        pb = toPixel(std::ceil(sb), max);
    } else {
        pa = toPixel(std::ceil(sa), max);
        pb = toPixel(std::floor(sb), max);
    }
}

}  // namespace

// The offsets are computed from the scales, so the scales must stay declared before them. Width 5
// and margin 0.5 give scale 0.2 and offset 0.1, placing the centres from 0.1 to 0.9.
LineScanConverter::LineScanConverter(int width, int height, float margin, Callback callback, void* userData)
    : mMaxX(width - 1), mMaxY(height - 1), mXScale(1.0f / (2.0f * margin + static_cast<float>(width - 1))),
      mYScale(1.0f / (2.0f * margin + static_cast<float>(height - 1))), mXOffset(margin * mXScale),
      mYOffset(margin * mYScale), mCallback(callback), mUserData(userData)
{
}

int LineScanConverter::scanLine(const MeshVertex& a, const MeshVertex& b)
{
    if (mMaxX < 0 || mMaxY < 0)
        return 0;
    mLine = vxLinear::ParamLine(vxLinear::Point(a.mX, a.mY, 0.0), vxLinear::Point(b.mX, b.mY, 0.0));
    int ax, ay, bx, by;
    pixelEnds(a.mX, b.mX, mMaxX, ax, bx);
    pixelEnds(a.mY, b.mY, mMaxY, ay, by);
    return bresenhams(ax, ay, bx, by);
}

int LineScanConverter::bresenhams(int x0, int y0, int x1, int y1)
{
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    int major0 = steep ? y0 : x0, minor0 = steep ? x0 : y0;
    int major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1;
    const bool reversed = major0 > major1;
    // Only the pixel ends are swapped; mLine keeps its direction, so t still runs from the
    // segment's first end and falls as the loop advances.
    if (reversed) {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    const int step = minor1 > minor0 ? 1 : -1;
    const int dMinor = std::abs(minor1 - minor0);
    const int dMajor = major1 - major0;
    int minor = minor0;
    int error = 0;
    for (int major = major0; major <= major1; ++major) {
        const int x = steep ? minor : major;
        const int y = steep ? major : minor;
        const vxLinear::Point centre(static_cast<float>(x) * mXScale + mXOffset,
                                     static_cast<float>(y) * mYScale + mYOffset, 0.0);
        double t = vxLinear::projectParam(centre, mLine);
        // Outward rounding can put a pixel centre beyond the segment's end, where the projection
        // leaves [0, 1].
        if (t < 0.0)
            t = 0.0;
        else if (t > 1.0)
            t = 1.0;
        else
            t = static_cast<float>(t);
        mCallback(mUserData, x, y, t, reversed);

        // The error is kept in units of 1/dMajor pixel, and a half rounds onward. For dMajor 4 and
        // dMinor 1 the minor offsets are 0, 0, 1, 1, 1.
        error += dMinor;
        if (2 * error >= dMajor) {
            minor += step;
            error -= dMajor;
        }
    }
    return dMajor + 1;
}

}  // namespace vxGeom
