#include "Components/Render/alg/vxRenDepthMap.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace vxRen {

namespace {

// Window coordinates of a clipped point: divided by w, each of x, y and z
// mapped from [−1, 1] to [0, 1]. False for a point without a place on the
// screen: clipping keeps the eye itself (w = 0) and points that are not
// numbers.
bool toWindow(const vxLinear::HPoint& h, vxGeom::MeshVertex& out)
{
    if (!(h.mW > 0.0))
        return false;
    out.set(static_cast<float>((h.mX / h.mW + 1.0) / 2.0), static_cast<float>((h.mY / h.mW + 1.0) / 2.0),
            static_cast<float>((h.mZ / h.mW + 1.0) / 2.0));
    return true;
}

vxLinear::HPoint lerp(const vxLinear::HPoint& a, const vxLinear::HPoint& b, double t)
{
    const double s = 1.0 - t;
    return vxLinear::HPoint(s * a.mX + t * b.mX, s * a.mY + t * b.mY, s * a.mZ + t * b.mZ, s * a.mW + t * b.mW);
}

// Cuts the segment to the view volume −w ≤ x, y, z ≤ w; false when nothing
// is left. The line clipper hands on whole segments, ends behind the eye
// included: divided by their negative w those would land on the far side of
// the screen, and ends off the map would be pulled onto its border.
bool clipToVolume(vxLinear::HPoint& a, vxLinear::HPoint& b)
{
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis)
        for (const double side : {-1.0, 1.0}) {
            // Positive inside the plane side × coordinate = w.
            const double da = a.mW - side * a[axis];
            const double db = b.mW - side * b[axis];
            if (da < 0.0 && db < 0.0)
                return false;
            if (da < 0.0)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0.0)
                t1 = std::min(t1, da / (da - db));
        }
    if (t0 > t1)
        return false;
    const vxLinear::HPoint from = a;
    a = lerp(from, b, t0);
    b = lerp(from, b, t1);
    return true;
}

}  // namespace

DepthMap::DepthMap(int width, int height)
    : mWidth(std::max(0, width)), mHeight(std::max(0, height)), mDepths(mWidth * mHeight, 0.0f),
      mTwoOverWidth(2.0f / static_cast<float>(mWidth)), mTwoOverHeight(2.0f / static_cast<float>(mHeight)),
      mTriangleScanner(mWidth, mHeight, 0.5f), mLineScanner(mWidth, mHeight, 0.5f, &linePointSamplerCB, this)
{
    assert(static_cast<long long>(mWidth) * mHeight <= INT_MAX);
    mTriangleClipper.setTriangleFunc(&clippedTriangleCB, this);
    mLineClipper.setLineFunc(&clippedLineCB, this);
    mTriangleScanner.setPointSampleCB(&pointSamplerCB, this);
}

void DepthMap::clear(float depth)
{
    std::fill(mDepths.data(), mDepths.data() + mDepths.size(), depth);
}

void DepthMap::enablePolygonOffset(float factor)
{
    mPolygonOffset = true;
    mPolygonOffsetFactor = factor;
}

void DepthMap::setAlphaCB(AlphaCB callback, void* data)
{
    mAlphaCB = callback;
    mAlphaData = data;
}

void DepthMap::start(FragmentCount* count)
{
    mCount = count;
    mPassed = false;
    if (count)
        *count = FragmentCount();
}

bool DepthMap::rasterize(const vxLinear::ProjMatrix& matrix, const vxGeom::CompactMesh& mesh, FragmentCount* count,
                         vx::vector<int>* reached)
{
    start(count);
    const vxLinear::ProjMatrixFlt toClip(matrix);
    if (mesh.hasCurveData()) {
        mLineClipper.evaluateStrip(mesh.getVerticesRaw(), mesh.getNumVertices(), toClip);
    } else {
        mTriangleClipper.setReachedList(reached);
        mTriangleClipper.evaluateMesh(mesh, toClip);
        mTriangleClipper.setReachedList(nullptr);
    }
    mCount = nullptr;
    return mPassed;
}

bool DepthMap::rasterizeTriangles(const vxLinear::ProjMatrix& matrix, const vxGeom::CompactMesh& mesh,
                                  const vx::vector<int>& triangles, FragmentCount* count)
{
    start(count);
    mTriangleClipper.evaluateTriangles(mesh, vxLinear::ProjMatrixFlt(matrix), triangles);
    mCount = nullptr;
    return mPassed;
}

bool DepthMap::clippedTriangleCB(void* map, const vxLinear::HPoint& a, const vxLinear::HPoint& b,
                                 const vxLinear::HPoint& c)
{
    return static_cast<DepthMap*>(map)->processClippedTriangle(a, b, c);
}

bool DepthMap::clippedLineCB(void* map, const vxLinear::HPoint& a, const vxLinear::HPoint& b)
{
    return static_cast<DepthMap*>(map)->processClippedLine(a, b);
}

bool DepthMap::processClippedTriangle(const vxLinear::HPoint& a, const vxLinear::HPoint& b, const vxLinear::HPoint& c)
{
    vxGeom::MeshVertex* p = mCorners;
    if (!toWindow(a, p[0]) || !toWindow(b, p[1]) || !toWindow(c, p[2]))
        return true;
    // Nothing is culled; a triangle of zero area counts as front-facing.
    mTriangleClipper.cullFace(vxLinear::PointFlt(p[0].mX, p[0].mY, p[0].mZ),
                              vxLinear::PointFlt(p[1].mX, p[1].mY, p[1].mZ),
                              vxLinear::PointFlt(p[2].mX, p[2].mY, p[2].mZ));
    mFrontFacing = mTriangleClipper.isFacing();
    mTriangleClipper.getUVs(mUVs[0], mUVs[1], mUVs[2]);

    mSlope = 0.0f;
    if (mPolygonOffset) {
        const auto [xMin, xMax] = std::minmax({p[0].mX, p[1].mX, p[2].mX});
        const auto [yMin, yMax] = std::minmax({p[0].mY, p[1].mY, p[2].mY});
        const auto [zMin, zMax] = std::minmax({p[0].mZ, p[1].mZ, p[2].mZ});
        const float dx = xMax - xMin, dy = yMax - yMin;
        // Without a screen range the triangle has no area and no samples.
        const float range = std::min(dx, dy);
        if (range > 0.0f)
            mSlope = (zMax - zMin) / range * (dx < dy ? mTwoOverWidth : mTwoOverHeight);
    }
    mTriangleScanner.scanTriangle(p[0], p[1], p[2]);
    return goOn();
}

void DepthMap::pointSamplerCB(void* data, int column, int row, float s, float t)
{
    DepthMap& map = *static_cast<DepthMap*>(data);
    if (!map.goOn())
        return;
    const float r = 1.0f - s - t;
    const vxGeom::MeshUV* uv = map.mUVs;
    if (map.mAlphaCB && !map.mAlphaCB(map.mAlphaData, r * uv[0].mU + s * uv[1].mU + t * uv[2].mU,
                                      r * uv[0].mV + s * uv[1].mV + t * uv[2].mV))
        return;
    // Measured from the first corner, a flat triangle gets its depth exactly,
    // so coplanar surfaces tie however they are split into triangles.
    const vxGeom::MeshVertex* p = map.mCorners;
    float depth = p[0].mZ + s * (p[1].mZ - p[0].mZ) + t * (p[2].mZ - p[0].mZ);
    if (map.mPolygonOffset)
        depth = std::nextafterf(depth + map.mSlope * map.mPolygonOffsetFactor, INFINITY);
    else if (map.mUseFrontBias && !map.mFrontFacing)
        depth = std::nextafterf(depth, INFINITY);
    map.processFragment(column, row, depth, map.mFrontFacing);
}

bool DepthMap::processClippedLine(const vxLinear::HPoint& a, const vxLinear::HPoint& b)
{
    // The line clipper does not stop on a false answer.
    if (!goOn())
        return false;
    vxLinear::HPoint from = a, to = b;
    if (clipToVolume(from, to) && toWindow(from, mCorners[0]) && toWindow(to, mCorners[1]))
        mLineScanner.scanLine(mCorners[0], mCorners[1]);
    return goOn();
}

void DepthMap::linePointSamplerCB(void* data, int column, int row, double p, bool)
{
    DepthMap& map = *static_cast<DepthMap*>(data);
    if (!map.goOn())
        return;
    const float z0 = map.mCorners[0].mZ, z1 = map.mCorners[1].mZ;
    map.processFragment(column, row, z0 + static_cast<float>(p) * (z1 - z0), true);
}

void DepthMap::processFragment(int column, int row, float depth, bool front)
{
    if (mWriting)
        writeSample(column, row, depth);
    const float stored = getDepth(column, row);
    if (mCount) {
        if (depth <= stored) {
            mPassed = true;
            ++(front ? mCount->mFront : mCount->mBack);
        }
        ++mCount->mTotal;
    } else if (!mWriting && !mPassed) {
        mPassed = depth <= stored + mTolerance;
    }
}

void DepthMap::writeSample(int column, int row, float depth)
{
    float& stored = mDepths[column + row * mWidth];
    if (depth <= stored) {
        stored = depth;
        mPassed = true;
    }
}

}  // namespace vxRen
