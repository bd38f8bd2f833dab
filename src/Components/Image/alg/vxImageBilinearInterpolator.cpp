/*
 * Samples an image at a fractional position by blending the four pixels around it. evaluate turns
 * (u, v) into a base pixel and two fractions, neighbour settles the indices past the far edges,
 * and overload resolution on the pixel type picks the blendPixels that applies blend to each
 * channel. The blend overloads differ in how they round, so results depend on the channel type.
 */
#include "Components/Image/alg/vxImageBilinearInterpolator.h"

#include "Components/Base/Linear/vxLinearTolerance.h"

#include <cassert>

namespace vxImage {

namespace {

// The neighbour index past either end of an axis of n pixels.
int neighbour(int i, int n, bool wrap)
{
    if (i >= 0 && i < n)
        return i;
    // The remainder of a negative index is negative in C++, hence the added n: −1 with n = 4 gives
    // −1 + 4 = 3.
    if (wrap)
        return (i % n + n) % n;
    return i < 0 ? 0 : n - 1;
}

float blend(float p00, float p10, float p01, float p11, float tx, float ty)
{
    return ty * ((1.0f - tx) * p01 + tx * p11) + (1.0f - ty) * ((1.0f - tx) * p00 + tx * p10);
}

half blend(half p00, half p10, half p01, half p11, float tx, float ty)
{
    // The horizontal weights are themselves rounded to half, while ty stays a float and only its
    // products are rounded. Merging these steps into one float expression would change the low
    // bits of the result.
    const half w0(1.0f - tx);
    const half w1(tx);
    auto row = [&](half left, half right) {
        const half a(float(left) * float(w0));
        const half b(float(right) * float(w1));
        return half(float(a) + float(b));
    };
    const half low(float(row(p00, p10)) * (1.0f - ty));
    const half high(float(row(p01, p11)) * ty);
    return half(float(high) + float(low));
}

// Each product is truncated to an integer as it is formed, so the weights
// never carry a channel past 255.
std::int32_t blend(unsigned char p00, unsigned char p10, unsigned char p01, unsigned char p11, float tx, float ty)
{
    // Truncation can darken slightly: four pixels of 255 at tx = ty = 0.5 give 127 + 127 = 254 for
    // each row, and again 254 at the end.
    const unsigned top = unsigned(float(p10) * tx) + unsigned(float(p00) * (1.0f - tx));
    const unsigned bottom = unsigned(float(p01) * (1.0f - tx)) + unsigned(float(p11) * tx);
    return std::int32_t(unsigned(float(top) * (1.0f - ty)) + unsigned(float(bottom) * ty));
}

void blendPixels(const float& p00, const float& p10, const float& p01, const float& p11, float tx, float ty, float& out)
{
    out = blend(p00, p10, p01, p11, tx, ty);
}

// More specialised than the four-channel template below, so three-channel pixels choose this one
// and no alpha is accessed.
template <class C>
void blendPixels(const FloatPixel3<C>& p00, const FloatPixel3<C>& p10, const FloatPixel3<C>& p01,
                 const FloatPixel3<C>& p11, float tx, float ty, FloatPixel3<C>& out)
{
    out.r = blend(p00.r, p10.r, p01.r, p11.r, tx, ty);
    out.g = blend(p00.g, p10.g, p01.g, p11.g, tx, ty);
    out.b = blend(p00.b, p10.b, p01.b, p11.b, tx, ty);
}

template <class P, class R>
void blendPixels(const P& p00, const P& p10, const P& p01, const P& p11, float tx, float ty, R& out)
{
    out.r = blend(p00.r, p10.r, p01.r, p11.r, tx, ty);
    out.g = blend(p00.g, p10.g, p01.g, p11.g, tx, ty);
    out.b = blend(p00.b, p10.b, p01.b, p11.b, tx, ty);
    out.a = blend(p00.a, p10.a, p01.a, p11.a, tx, ty);
}

}  // namespace

template <class T>
void BilinearInterpolator<T>::evaluate(float u, float v, Result& result) const
{
    const int width = mImage.width();
    const int height = mImage.height();
    assert(mImage.pixels() && u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f);
    // Scaling by slightly less than 1 keeps u = 1 inside the last column. With width 4, x0 is then
    // 3 rather than 4 and tx is just under 1, so the result is almost wholly the neighbour: column
    // 0 when wrapping, column 3 otherwise.
    const float keep = 1.0f - vxLinear::epsilonTolFlt;
    const float fx = float(width) * (u * keep);
    const int x0 = int(fx);
    const float tx = fx - float(x0);
    const float fy = v * keep * float(height);
    const int y0 = int(fy);
    const float ty = fy - float(y0);
    const int x1 = neighbour(x0 + 1, width, mImage.wrapU());
    const int y1 = neighbour(y0 + 1, height, mImage.wrapV());
    blendPixels(mImage.at(x0, y0), mImage.at(x1, y0), mImage.at(x0, y1), mImage.at(x1, y1), tx, ty, result);
}

// The template's body is visible only here, so a further pixel type needs a line here and a
// matching extern declaration in the header.
template class BilinearInterpolator<float>;
template class BilinearInterpolator<FloatPixel3<float>>;
template class BilinearInterpolator<FloatPixel4<float>>;
template class BilinearInterpolator<FloatPixel4<half>>;
template class BilinearInterpolator<Byte4>;

}  // namespace vxImage
