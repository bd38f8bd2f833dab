// vxGeom::CompactMesh, the mesh every subsystem shares: a point mesh plus its
// faces and curves in indexed forms.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"

namespace vxGeom {

/// Triangles are the main surface form; triangle strips, fans and polygons
/// are alternative forms, lines and line strips carry curves. Besides them the
/// mesh keeps one normal per triangle (none, or exactly one per triangle), a
/// selection bit per triangle (sized by the code that uses it), and three
/// opaque values stored with it in project files.
///
/// Invariant: every vertex index of triangles, lines and runs lies in
/// [0, vertex count). Size changes leave new elements undefined: the caller
/// fills them and reports the change through `modified`.
class CompactMesh : public PointMesh {
public:
    CompactMesh() = default;
    /// The point-mesh constructor; no faces or curves.
    CompactMesh(int n, const MeshVertex* vertices, const MeshNormal* normals, const MeshUV* uvs,
                const MeshColour* colours);

    /// Copies everything; each array keeps this mesh's allocator, sequence
    /// caches end empty.
    CompactMesh& operator=(const CompactMesh& other);
    /// Exchanges everything; nothing when either mesh has an array allocator.
    void swap(CompactMesh& other);

    void setArrayAllocator(vx::Reference<ArrayAllocator> allocator) override;
    /// Drops the face data `notice` leaves stale (triangle normals, strips and
    /// fans, line strips; sequence caches on a topology change), then the point
    /// mesh drops stale vertex arrays and tells the listeners.
    void modified(MeshModification& notice) override;
    /// What the undo bookkeeping charges for the mesh.
    int getSizeInBytes() const override;

    bool hasSurfaceData() const { return getNumTriangles() || getNumTriStrips() || getNumTriFans() || getNumPolys(); }
    bool hasCurveData() const { return getNumLineStrips() || getNumLines(); }

    int getNumTriangles() const { return mTriangles.size(); }
    int getNumLines() const { return mLines.size(); }
    int getNumTriStrips() const { return mTriStrips.getNumRuns(); }
    int getNumTriFans() const { return mTriFans.getNumRuns(); }
    int getNumLineStrips() const { return mLineStrips.getNumRuns(); }
    int getNumPolys() const { return mPolys.getNumRuns(); }
    int getNumTriStripPoints() const { return mTriStrips.getNumPoints(); }
    int getNumTriFanPoints() const { return mTriFans.getNumPoints(); }
    int getNumLineStripPoints() const { return mLineStrips.getNumPoints(); }
    int getNumPolyPoints() const { return mPolys.getNumPoints(); }

    // Element access; null when empty.
    MeshTriangle* getTriangles() { return mTriangles.data(); }
    const MeshTriangle* getTriangles() const { return mTriangles.data(); }
    int* getTrianglesRaw() { return mTriangles.data() ? mTriangles.data()->mV : nullptr; }
    const int* getTrianglesRaw() const { return mTriangles.data() ? mTriangles.data()->mV : nullptr; }
    MeshLine* getLines() { return mLines.data(); }
    const MeshLine* getLines() const { return mLines.data(); }
    MeshNormal* getTriangleNormals() { return mTriangleNormals.data(); }
    const MeshNormal* getTriangleNormals() const { return mTriangleNormals.data(); }
    float* getTriangleNormalsRaw() { return mTriangleNormals.data() ? &mTriangleNormals.data()->mX : nullptr; }

    int* getTriStripPoints() { return mTriStrips.mPoints.data(); }
    const int* getTriStripPoints() const { return mTriStrips.mPoints.data(); }
    int* getTriStripLengths() { return mTriStrips.mLengths.data(); }
    const int* getTriStripLengths() const { return mTriStrips.mLengths.data(); }
    int* getTriFanPoints() { return mTriFans.mPoints.data(); }
    const int* getTriFanPoints() const { return mTriFans.mPoints.data(); }
    int* getTriFanLengths() { return mTriFans.mLengths.data(); }
    const int* getTriFanLengths() const { return mTriFans.mLengths.data(); }
    int* getLineStripPoints() { return mLineStrips.mPoints.data(); }
    const int* getLineStripPoints() const { return mLineStrips.mPoints.data(); }
    int* getLineStripLengths() { return mLineStrips.mLengths.data(); }
    const int* getLineStripLengths() const { return mLineStrips.mLengths.data(); }
    int* getPolyPoints() { return mPolys.mPoints.data(); }
    const int* getPolyPoints() const { return mPolys.mPoints.data(); }
    int* getPolyLengths() { return mPolys.mLengths.data(); }
    const int* getPolyLengths() const { return mPolys.mLengths.data(); }

    /// The sequences themselves, for drawing from their caches.
    const MeshSequence& getTriStrips() const { return mTriStrips; }
    const MeshSequence& getTriFans() const { return mTriFans; }
    const MeshSequence& getLineStrips() const { return mLineStrips; }
    const MeshSequence& getPolys() const { return mPolys; }

    BitVector& getSelectedTriangles() { return mSelected; }
    const BitVector& getSelectedTriangles() const { return mSelected; }

    /// True while triangle normals are derived data that is not stored.
    bool getTriNormalsComputed() const { return mTriNormalsComputed; }
    void* getRenderInfo() const { return mRenderInfo; }
    void setRenderInfo(void* info) { mRenderInfo = info; }
    int getDrawFlags() const { return mDrawFlags; }
    void setDrawFlags(int flags) { mDrawFlags = flags; }
    void setFlatShaded(bool flat)
    {
        mFlatShaded = flat;
        mFlatShadedSet = true;
    }
    /// The value set, or, until one is set, whether the mesh has triangle normals.
    bool getFlatShaded() const { return mFlatShadedSet ? mFlatShaded : mTriangleNormals.size() != 0; }

    /// The sequences by the numbers project files give them.
    enum SequenceKind { kTriStrips = 0, kTriFans = 1, kLineStrips = 2, kPolys = 3 };

    /// For readers that gather arrays whole before the mesh may take them:
    /// each makes `data` the mesh's array and leaves `data` empty. Nothing
    /// happens (false) for a mesh with an array allocator, an array the mesh
    /// has, or data that does not fit: triangles and sequence points need
    /// vertices, triangle normals one per triangle, a sequence both its
    /// points and its runs.
    bool adoptTriangles(Array<MeshTriangle>& data);
    bool adoptTriangleNormals(Array<MeshNormal>& data);
    bool adoptSequence(SequenceKind kind, Array<int>& points, Array<int>& runs);

    /// n triangles, and n triangle normals when they exist; 0 releases both.
    void resizeTriangleArray(int n);
    /// resizeTriangleArray(n), then copies 3n indices.
    void copyTriangles(int n, const int* indices);
    void deleteTriangles() { resizeTriangleArray(0); }
    /// Makes the triangle normals when the mesh has triangles and none yet.
    void allocTriangleNormalArray();
    void resizeLineArray(int n) { mLines.resize(n); }
    /// Each resizes a sequence's points and runs and empties its caches,
    /// unless both sizes are already those given.
    void resizeTriStripArrays(int points, int runs) { resizeSequence(mTriStrips, points, runs); }
    void resizeTriFanArrays(int points, int runs) { resizeSequence(mTriFans, points, runs); }
    void resizeLineStripArrays(int points, int runs) { resizeSequence(mLineStrips, points, runs); }
    void resizePolyArrays(int points, int runs) { resizeSequence(mPolys, points, runs); }
    void deleteTriStrips() { deleteSequence(mTriStrips); }
    void deleteTriFans() { deleteSequence(mTriFans); }
    void deleteLineStrips() { deleteSequence(mLineStrips); }

private:
    static void resizeSequence(MeshSequence& sequence, int points, int runs);
    static void deleteSequence(MeshSequence& sequence);
    static void copySequence(MeshSequence& to, const MeshSequence& from);
    static void swapSequences(MeshSequence& a, MeshSequence& b);

    Array<MeshTriangle> mTriangles;
    Array<MeshLine> mLines;
    Array<MeshNormal> mTriangleNormals;
    BitVector mSelected;
    MeshSequence mTriStrips;
    MeshSequence mTriFans;
    MeshSequence mLineStrips;
    MeshSequence mPolys;
    void* mRenderInfo = nullptr;  // not owned; written as a packet reference
    int mDrawFlags = 0;
    bool mFlatShaded = false;
    bool mFlatShadedSet = false;
    bool mTriNormalsComputed = true;
};

}  // namespace vxGeom
