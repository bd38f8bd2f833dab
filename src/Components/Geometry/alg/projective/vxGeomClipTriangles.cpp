/*
 * Projects a mesh's vertices, rejects triangles by outcode, clips the rest and hands the pieces to
 * the callback as a fan. Both entry points call startMesh first, because evaluateTriangle relies
 * on the texture pointer, slot mask and go-on flag it sets. During a callback the members hold the
 * current triangle's index and corner coordinates, which the callback reads back through the
 * accessors; its cullFace answer in turn decides what evaluateTriangle returns.
 */
#include "Components/Geometry/alg/projective/vxGeomClipTriangles.h"

#include "Components/Geometry/alg/projective/vxGeomClipPolygon.h"

#include <algorithm>

namespace vxGeom::Clip {

namespace {

constexpr int kPositionSlots = 15;
// Bits 7 and 8, the slots that hold u and v.
constexpr int kUVSlots = 0x180;

vxLinear::HPoint corner(const ClipPolygon& polygon, int i)
{
    const double* v = polygon.mVertices[i];
    return vxLinear::HPoint(v[0], v[1], v[2], v[3]);
}

MeshUV uvOf(const ClipPolygon& polygon, int i)
{
    MeshUV uv;
    uv.set(polygon.mVertices[i][7], polygon.mVertices[i][8]);
    return uv;
}

}  // namespace

void TriangleAlgorithm::setTriangleFunc(TriangleFunc func, void* userData)
{
    mFunc = func;
    mUserData = userData;
}

// Leaves mCulled and mFacing as they were; only cullFace changes them.
void TriangleAlgorithm::startMesh(const CompactMesh& mesh)
{
    mUVs = mesh.getUVs();
    std::fill(mCornerUVs, mCornerUVs + 3, MeshUV{});
    mMask = mUVs ? kPositionSlots | kUVSlots : kPositionSlots;
    mGoOn = true;
    mIndex = 0;
}

bool TriangleAlgorithm::evaluateMesh(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& matrix)
{
    if (mesh.getNumVertices() <= 2)
        return false;
    const BitVector* selected = mSelectedOnly ? &mesh.getSelectedTriangles() : nullptr;
    const bool testOnly = mFunc == nullptr;
    const int projected = projectVertices(mesh.getVerticesRaw(), mesh.getNumVertices(), matrix, mVertices, testOnly);
    if (projected == 0)
        return false;
    if (testOnly && projected == 2)
        return true;
    startMesh(mesh);
    const MeshTriangle* triangles = mesh.getTriangles();
    bool result = false;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        // A triangle past the end of the selection bits counts as not selected.
        if (selected && !(t < selected->getNumBits() && selected->test(t)))
            continue;
        mIndex = t;
        const MeshTriangle& triangle = triangles[t];
        // The call stands to the left of the || so that it still runs once result is true;
        // otherwise the callback would miss the triangles after the first visible one.
        result = evaluateTriangle(triangle, mVertices[triangle[0]], mVertices[triangle[1]], mVertices[triangle[2]]) ||
                 result;
        // A plain test ends at the first visible triangle, a callback run only when the callback
        // answers false.
        if (testOnly ? result : !mGoOn)
            break;
    }
    return result;
}

// Projects three corners for each listed triangle instead of the whole vertex array, so the cost
// follows the list's length and a shared vertex is projected again for each use.
bool TriangleAlgorithm::evaluateTriangles(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& matrix,
                                          const vx::vector<int>& triangles)
{
    startMesh(mesh);
    const float* points = mesh.getVerticesRaw();
    const MeshTriangle* all = mesh.getTriangles();
    bool result = false;
    for (int t : triangles) {
        mIndex = t;
        const MeshTriangle& triangle = all[t];
        result = evaluateTriangle(triangle, projectVertex(points + 3L * triangle[0], matrix),
                                  projectVertex(points + 3L * triangle[1], matrix),
                                  projectVertex(points + 3L * triangle[2], matrix)) ||
                 result;
        if (!mGoOn)
            break;
    }
    return result;
}

bool TriangleAlgorithm::evaluateTriangle(const MeshTriangle& triangle, const Vertex& a, const Vertex& b,
                                         const Vertex& c)
{
    const Vertex* v[3] = {&a, &b, &c};
    // One outcode bit common to all three corners rejects the triangle without any clipping.
    if (v[0]->mOutcode & v[1]->mOutcode & v[2]->mOutcode)
        return false;
    ClipPolygon polygon;
    polygon.mCount = 3;
    polygon.mMask = mMask;
    for (int i = 0; i < 3; ++i) {
        double* slots = polygon.mVertices[i];
        slots[0] = v[i]->mX;
        slots[1] = v[i]->mY;
        slots[2] = v[i]->mZ;
        slots[3] = v[i]->mW;
        if (mMask & 0x80) {
            slots[7] = mUVs[triangle[i]].mU;
            slots[8] = mUVs[triangle[i]].mV;
        }
    }
    if (clipTriangle(polygon, ClipBox()) == 0)
        return false;
    // Recorded before the callback runs, so a triangle that cullFace then culls is still in the
    // list.
    if (mReached)
        mReached->push_back(mIndex);
    if (!mFunc)
        return !mCulled;
    if (mUVs)
        mCornerUVs[0] = uvOf(polygon, 0);
    // A clipped polygon of 5 vertices gives the fan (0, 1, 2), (0, 2, 3), (0, 3, 4). A false
    // answer also drops the rest of the fan.
    for (int i = 2; i < polygon.mCount && mGoOn; ++i) {
        if (mUVs) {
            mCornerUVs[1] = uvOf(polygon, i - 1);
            mCornerUVs[2] = uvOf(polygon, i);
        }
        mGoOn = mFunc(mUserData, corner(polygon, 0), corner(polygon, i - 1), corner(polygon, i));
    }
    return !mCulled;
}

bool TriangleAlgorithm::cullFace(const vxLinear::PointFlt& p0, const vxLinear::PointFlt& p1,
                                 const vxLinear::PointFlt& p2)
{
    // Positive for a counter-clockwise triangle in a y-up plane.
    const float e = (p1.mY - p2.mY) * (p0.mX - p1.mX) + (p2.mX - p1.mX) * (p0.mY - p1.mY);
    // For (0, 0), (1, 0), (0, 1) e is 1, so the triangle faces the viewer while mOrientation is
    // false. A triangle of zero area is treated like a counter-clockwise one.
    mFacing = (e < 0.0f) == mOrientation;
    mCulled = mFacing ? mCullFacing : mCullNonFacing;
    return mCulled;
}

void TriangleAlgorithm::getUVs(MeshUV& a, MeshUV& b, MeshUV& c) const
{
    a = mCornerUVs[0];
    b = mCornerUVs[1];
    c = mCornerUVs[2];
}

}  // namespace vxGeom::Clip
