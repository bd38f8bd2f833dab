/*
 * Cuts a mesh into pieces of limited vertex count, one per nextSubMesh call. A piece grows
 * breadth-first: each added triangle queues its new vertices, and findTriangle takes free
 * triangles around the vertex at the front. A triangle is handed out once over the whole run,
 * while vertices are marked per piece, so a vertex on a seam appears in several pieces. The mesh's
 * triangle array and the adjacency table are held by pointer and must stay alive and unchanged
 * between calls.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshPartition.h"

#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"

#include <vector>

namespace vxGeom {

struct MeshPartition::Impl {
    int mLimit;
    int mNumTriangles;
    int mNumVertices;
    int mSeed = 0;
    const int* mTriangles;
    int mPieceVertexCount = 0;
    int mPieceTriangleCount = 0;
    std::vector<int> mPieceVertices;
    std::vector<int> mPieceTriangles;
    int mQueueRead = 0;
    int mQueueWrite = 0;
    std::vector<int> mQueue;
    std::vector<bool> mUsed;
    std::vector<bool> mInPiece;
    const MeshAdjTris* mAdjacency;
    int mRemaining;

    // A triangle can add 3 vertices after the limit check, hence the margin: with maxVertices 100
    // the limit is 97, so a piece has at most 96 + 3 = 99. With maxVertices below 4 no triangle is
    // taken.
    Impl(const CompactMesh& mesh, const MeshAdjTris& adjTris, int maxVertices)
        : mLimit(maxVertices - 3), mNumTriangles(mesh.getNumTriangles()), mNumVertices(mesh.getNumVertices()),
          mTriangles(mesh.getTrianglesRaw()), mPieceVertices(mNumVertices), mPieceTriangles(mNumTriangles),
          mQueue(mNumVertices), mUsed(mNumTriangles, false), mInPiece(mNumVertices, false), mAdjacency(&adjTris),
          mRemaining(mNumTriangles)
    {
    }

    /// A free triangle of the front vertex, or the lowest free triangle; -1
    /// when none is left.
    int findTriangle()
    {
        const ArrayOfSets& sets = mAdjacency->mSets;
        while (mQueueRead < mQueueWrite) {
            const int v = mQueue[mQueueRead];
            if (v < sets.getNumSets())
                for (int k = sets.setBegin(v); k < sets.setEnd(v); ++k)
                    if (!mUsed[sets.mItems[k]])
                        return sets.mItems[k];
            ++mQueueRead;
        }
        // Used triangles never become free again, so the seed only moves forward. It also serves a
        // piece already begun, which can therefore hold unconnected parts.
        while (mSeed < mNumTriangles && mUsed[mSeed])
            ++mSeed;
        return mSeed < mNumTriangles ? mSeed : -1;
    }

    void addTriangle(int t)
    {
        mUsed[t] = true;
        mPieceTriangles[mPieceTriangleCount++] = t;
        for (int k = 0; k < 3; ++k) {
            const int v = mTriangles[3 * t + k];
            if (mInPiece[v])
                continue;
            mInPiece[v] = true;
            mPieceVertices[mPieceVertexCount++] = v;
            // mInPiece admits a vertex once per piece, so the queue, sized to the vertex count,
            // cannot overflow.
            mQueue[mQueueWrite++] = v;
        }
        --mRemaining;
    }

    void resetPiece()
    {
        // Only the flags this piece set are cleared, so the cost follows the piece and not the
        // mesh.
        for (int i = 0; i < mPieceVertexCount; ++i)
            mInPiece[mPieceVertices[i]] = false;
        mPieceVertexCount = 0;
        mPieceTriangleCount = 0;
        mQueueRead = 0;
        mQueueWrite = 0;
    }
};

MeshPartition::MeshPartition(const CompactMesh& mesh, const MeshAdjTris& adjTris, int maxVertices)
    : mImpl(std::make_unique<Impl>(mesh, adjTris, maxVertices))
{
}

MeshPartition::~MeshPartition() = default;

vx::Reference<MeshSubset> MeshPartition::nextSubMesh()
{
    Impl& p = *mImpl;
    if (p.mRemaining == 0)
        return nullptr;
    while (p.mPieceVertexCount < p.mLimit) {
        const int t = p.findTriangle();
        if (t < 0)
            break;
        p.addTriangle(t);
    }
    if (p.mPieceVertexCount == 0)
        return nullptr;
    vx::Reference<MeshSubset> piece(
        new MeshSubset(p.mPieceVertexCount, p.mPieceVertices.data(), p.mPieceTriangleCount, p.mPieceTriangles.data()));
    p.resetPiece();
    return piece;
}

}  // namespace vxGeom
