// vxGeom::Clip::TriangleAlgorithm, a mesh's triangles clipped to the view
// volume −w ≤ x, y, z ≤ w and handed on in clip coordinates.
//
// Input: a mesh (positions, triangles, texture coordinates when it has them,
// the selection bits when only selected triangles are wanted) and the
// projection to clip coordinates. Output: with a callback, every visible
// triangle in ascending order: a triangle wholly inside is passed as it is,
// one that crosses the volume's boundary is clipped and passed as the fan
// of its clipped polygon around the polygon's first vertex, each fan
// triangle with its corners' texture coordinates (getUVs). The callback
// answers whether to go on; after a false nothing more of the mesh is passed.
// Without a callback, whether any triangle is visible, found as cheaply as
// possible.
//
// A callback that wants back faces culled calls cullFace on the triangle's
// screen positions and skips it when told to; the answer is also what the
// triangle's evaluation reports, so a callback that never calls cullFace
// leaves the answer of an earlier triangle standing.
#pragma once

#include "Components/Base/Linear/vxLinearPointFlt.h"
#include "Components/Geometry/alg/projective/vxGeomClipVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxGeom::Clip {

class TriangleAlgorithm {
public:
    using TriangleFunc = bool (*)(void* userData, const vxLinear::HPoint& a, const vxLinear::HPoint& b,
                                  const vxLinear::HPoint& c);

    void setTriangleFunc(TriangleFunc func, void* userData);
    /// True when a triangle of the mesh is visible and, when the callback
    /// used cullFace, not culled. False for meshes of fewer than three
    /// vertices.
    bool evaluateMesh(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& matrix);
    /// As evaluateMesh with a callback, over the listed triangles only, in
    /// list order (selection bits are not read): a second pass over the
    /// triangles that a first one found in view meets what the whole mesh
    /// would give.
    bool evaluateTriangles(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& matrix,
                           const vx::vector<int>& triangles);
    /// While set, every triangle that reaches the callback (in view after
    /// clipping) appends its index to the list.
    void setReachedList(vx::vector<int>* reached) { mReached = reached; }

    /// For the callback: whether the triangle (x and y only) faces the
    /// viewer by the orientation setting, and whether it is to be culled.
    bool cullFace(const vxLinear::PointFlt& p0, const vxLinear::PointFlt& p1, const vxLinear::PointFlt& p2);
    /// For the callback: the texture coordinates of the current triangle's
    /// corners; zero for a mesh without them.
    void getUVs(MeshUV& a, MeshUV& b, MeshUV& c) const;
    /// For the callback: the mesh triangle being evaluated.
    int getTriangleIndex() const { return mIndex; }

    /// Only triangles whose selection bit is set.
    void setSelectedOnly(bool on) { mSelectedOnly = on; }
    /// False: counter-clockwise on a y-up screen faces the viewer; true: clockwise.
    void setOrientation(bool clockwise) { mOrientation = clockwise; }
    void setCullFacing(bool on) { mCullFacing = on; }
    void setCullNonFacing(bool on) { mCullNonFacing = on; }
    /// The last cullFace's answers.
    bool isFacing() const { return mFacing; }
    bool isCulled() const { return mCulled; }

private:
    // The texture coordinates and the state of a new evaluation.
    void startMesh(const CompactMesh& mesh);
    bool evaluateTriangle(const MeshTriangle& triangle, const Vertex& a, const Vertex& b, const Vertex& c);

    vx::vector<Vertex> mVertices;
    vx::vector<int>* mReached = nullptr;
    TriangleFunc mFunc = nullptr;
    void* mUserData = nullptr;
    int mMask = 15;
    const MeshUV* mUVs = nullptr;
    MeshUV mCornerUVs[3] = {};
    int mIndex = 0;
    bool mSelectedOnly = false;
    bool mOrientation = false;
    bool mCullFacing = false;
    bool mCullNonFacing = false;
    bool mFacing = false;
    bool mCulled = false;
    bool mGoOn = true;
};

}  // namespace vxGeom::Clip
