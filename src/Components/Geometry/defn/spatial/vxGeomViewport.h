// vxGeom::Viewport, the pixel rectangle and depth range that normalised
// device coordinates map onto.
#pragma once

namespace vxLinear {
struct AffineMatrix;
struct AffineMatrix2;
struct Point2;
struct Range2d;
struct Tuple2;
}  // namespace vxLinear

namespace vxGeom {

/// The lower-left origin and the size in pixels, and the window depths that
/// normalised depth −1 and +1 map to. The default is origin (0, 0), size
/// 1 × 1, depths 0 to 1. Transforms apply to row vectors (p × M).
class Viewport {
public:
    Viewport() = default;

    void setOrigin(double x, double y)
    {
        mOriginX = x;
        mOriginY = y;
    }
    void setOrigin(const vxLinear::Tuple2& origin);
    void getOrigin(double& x, double& y) const
    {
        x = mOriginX;
        y = mOriginY;
    }
    void getOrigin(vxLinear::Tuple2& origin) const;

    void setSize(double width, double height)
    {
        mWidth = width;
        mHeight = height;
    }
    void setSize(const vxLinear::Tuple2& size);
    void getSize(double& width, double& height) const
    {
        width = mWidth;
        height = mHeight;
    }
    void getSize(vxLinear::Tuple2& size) const;

    void setDepthRange(double depthNear, double depthFar)
    {
        mDepthNear = depthNear;
        mDepthFar = depthFar;
    }
    void getDepthRange(double& depthNear, double& depthFar) const
    {
        depthNear = mDepthNear;
        depthFar = mDepthFar;
    }

    void getCenter(vxLinear::Point2& center) const;
    /// Inside or on an edge of the rectangle.
    bool contains(const vxLinear::Point2& p) const;

    /// Normalised device coordinates to pixels and window depth: x −1 maps to
    /// origin x and +1 to origin x + width, likewise y, and depth −1 to the
    /// near depth and +1 to the far one.
    void getViewTransform(vxLinear::AffineMatrix& m) const;
    /// The inverse of getViewTransform.
    void getInverseViewTransform(vxLinear::AffineMatrix& m) const;
    /// The inverse of getViewTransform for x and y only.
    void getInverseViewTransform(vxLinear::AffineMatrix2& m) const;
    /// Applied after a projection, maps the pixel rectangle onto the whole
    /// normalised range [−1, 1] in x and y. An axis on which the rectangle
    /// has no extent is scaled by the viewport size alone.
    void getPickTransform(const vxLinear::Range2d& rect, vxLinear::AffineMatrix& m) const;

    /// Each of the six values within vxLinear::epsilonTol.
    bool operator==(const Viewport& o) const;

private:
    double mOriginX = 0.0;
    double mOriginY = 0.0;
    double mWidth = 1.0;
    double mHeight = 1.0;
    double mDepthNear = 0.0;
    double mDepthFar = 1.0;
};

}  // namespace vxGeom
