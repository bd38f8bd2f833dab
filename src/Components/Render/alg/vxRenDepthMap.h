// vxRen::DepthMap, a small depth buffer computed on the processor, without
// the GPU, for finding which items show under a touch.
//
// Input: meshes and matrices to clip space. Triangles of ordinary meshes, or
// the vertices of a curve mesh taken in order as one line strip, are clipped
// to the view volume, divided by w and mapped to window coordinates in
// [0, 1] (depth included); pixel (column, row) is sampled at its centre
// ((column + 0.5) / width, (row + 0.5) / height), row 0 at the bottom.
//
// Modes. Writing keeps the nearest depth per pixel (ties count as nearer) and
// rasterize answers whether any fragment was stored; a fragment count given
// while writing counts the stored fragments. Testing answers whether
// any fragment lies in front of the stored depths; with a fragment count it
// counts them all, split by the facing of their triangle, and without one it
// accepts fragments up to the tolerance behind and stops at the first.
//
// Depth adjustments, applied to triangles only, each making the result the
// next float farther: with the polygon offset, d + slope × factor, the slope
// being the triangle's depth range over its smaller screen range (scaled by
// 2/width or 2/height); otherwise, with the front bias, d of a back face, so
// that front faces win ties. Lines count as front-facing fragments.
//
// Not done: a corner at the eye itself (w = 0, which only a singular matrix
// leaves after clipping) or one that is not a number drops its triangle or
// segment, where a GPU would draw something undefined.
#pragma once

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/alg/line/vxGeomLineScanConverter.h"
#include "Components/Geometry/alg/projective/vxGeomClipLines.h"
#include "Components/Geometry/alg/projective/vxGeomClipTriangles.h"
#include "Components/Geometry/alg/projective/vxGeomMeshScanConverter.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxRen {

class DepthMap {
public:
    /// Filled by a test: fragments in front of the stored depths, by facing,
    /// and every fragment tested.
    struct FragmentCount {
        int mFront = 0;
        int mBack = 0;
        int mTotal = 0;
    };

    /// Whether the fragment at texture coordinates (u, v) is opaque.
    using AlphaCB = bool (*)(void* data, float u, float v);

    /// The samples read 0 until `clear`. Negative sizes count as 0.
    DepthMap(int width, int height);
    virtual ~DepthMap() = default;

    DepthMap(const DepthMap&) = delete;
    DepthMap& operator=(const DepthMap&) = delete;

    /// Hit testing clears to the largest float.
    void clear(float depth);
    void setWriting(bool on) { mWriting = on; }
    bool isWriting() const { return mWriting; }
    void setUseFrontBias(bool on) { mUseFrontBias = on; }
    /// Stays on for the map's life, so an item tested against the depths it
    /// wrote itself meets them exactly.
    void enablePolygonOffset(float factor);
    /// How far behind the stored depth a plain test still accepts.
    void setTolerance(float tolerance) { mTolerance = tolerance; }
    /// Null removes the test; lines are never tested.
    void setAlphaCB(AlphaCB callback, void* data);

    /// Draws the mesh through the matrix in the current mode and answers
    /// whether a fragment passed. `count`, when given, is zeroed first.
    /// `reached`, when given, receives the triangles that fell into the map
    /// (none for a curve mesh), so that a second pass through the same
    /// matrix can draw only those (rasterizeTriangles) with the same result.
    bool rasterize(const vxLinear::ProjMatrix& matrix, const vxGeom::CompactMesh& mesh, FragmentCount* count,
                   vx::vector<int>* reached = nullptr);
    /// As rasterize over the listed triangles of a triangle mesh only.
    bool rasterizeTriangles(const vxLinear::ProjMatrix& matrix, const vxGeom::CompactMesh& mesh,
                            const vx::vector<int>& triangles, FragmentCount* count);

    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    /// width × height depths, row after row.
    const float* getDepths() const { return mDepths.data(); }
    float getDepth(int column, int row) const { return mDepths[column + row * mWidth]; }

private:
    static bool clippedTriangleCB(void* map, const vxLinear::HPoint& a, const vxLinear::HPoint& b,
                                  const vxLinear::HPoint& c);
    static bool clippedLineCB(void* map, const vxLinear::HPoint& a, const vxLinear::HPoint& b);
    static void pointSamplerCB(void* map, int column, int row, float s, float t);
    static void linePointSamplerCB(void* map, int column, int row, double p, bool reversed);

    bool processClippedTriangle(const vxLinear::HPoint& a, const vxLinear::HPoint& b, const vxLinear::HPoint& c);
    bool processClippedLine(const vxLinear::HPoint& a, const vxLinear::HPoint& b);
    /// Writes, counts or tests one fragment by the mode.
    void processFragment(int column, int row, float depth, bool front);
    void writeSample(int column, int row, float depth);
    // Starts a rasterisation in the current mode.
    void start(FragmentCount* count);
    /// A plain test has its answer once a fragment passed.
    bool goOn() const { return mWriting || mCount || !mPassed; }

    int mWidth;
    int mHeight;
    vx::vector<float> mDepths;
    float mTwoOverWidth;
    float mTwoOverHeight;

    bool mWriting = false;
    bool mPassed = false;
    bool mUseFrontBias = true;
    bool mPolygonOffset = false;
    float mPolygonOffsetFactor = 0.0f;
    float mTolerance = 0.0f;
    AlphaCB mAlphaCB = nullptr;
    void* mAlphaData = nullptr;
    FragmentCount* mCount = nullptr;

    // The triangle or segment being sampled, in window coordinates.
    vxGeom::MeshVertex mCorners[3] = {};
    vxGeom::MeshUV mUVs[3] = {};
    bool mFrontFacing = true;
    float mSlope = 0.0f;

    vxGeom::Clip::TriangleAlgorithm mTriangleClipper;
    vxGeom::Clip::LineAlgorithm mLineClipper;
    vxGeom::MeshScanConverter mTriangleScanner;
    vxGeom::LineScanConverter mLineScanner;
};

}  // namespace vxRen
