#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace vxGeom {

namespace {

// Tells whether a triangle is in the candidate being grown. Each candidate
// gets a fresh mark value, so starting one clears nothing; the marks are
// only cleared when the value wraps.
class EliminationMarks {
public:
    explicit EliminationMarks(int n) : mMarks(n, 0u) {}

    bool marked(int t) const { return mMarks[t] == mCurrent; }
    void mark(int t) { mMarks[t] = mCurrent; }
    void advance()
    {
        if (++mCurrent == UINT_MAX) {
            std::fill(mMarks.begin(), mMarks.end(), 0u);
            mCurrent = 1;
        }
    }

private:
    std::vector<unsigned> mMarks;
    unsigned mCurrent = 1;
};

// The accepted strips, or with joining the one strip they make.
class Strips {
public:
    Strips(int numTriangles, bool join) : mJoin(join)
    {
        mIndices.reserve(std::size_t(numTriangles) * (join ? 9 : 3));
        mLengths.reserve(numTriangles);
    }

    void append(const int* indices, int m)
    {
        if (!mJoin || mLengths.empty()) {
            mIndices.insert(mIndices.end(), indices, indices + m);
            mLengths.push_back(m);
            return;
        }
        // Repeating the last index and the new first one links the strips by
        // triangles without area; a third index when needed puts the new
        // strip at an even position, where its first triangle keeps its
        // winding.
        const bool odd = mIndices.size() % 2 != 0;
        const int last = mIndices.back();
        mIndices.push_back(last);
        mIndices.push_back(indices[0]);
        if (odd)
            mIndices.push_back(indices[0]);
        mIndices.insert(mIndices.end(), indices, indices + m);
        mLengths.back() += (odd ? 3 : 2) + m;
    }

    const std::vector<int>& indices() const { return mIndices; }
    const std::vector<int>& lengths() const { return mLengths; }

private:
    std::vector<int> mIndices;
    std::vector<int> mLengths;
    bool mJoin;
};

// Grows one candidate strip forward from a start triangle. A candidate holds
// each triangle at most once, so its arrays never need more than
// triangle count + 2 indices, whatever the limit.
class StripAlg {
public:
    StripAlg(const MeshTriangle* tris, const MeshAdjTris& adjacency, const BitVector& used, EliminationMarks& marks,
             int limit, int numTriangles)
        : mTris(tris), mAdjacency(adjacency), mUsed(used), mMarks(marks), mLimit(limit),
          mIndices(std::min(limit, numTriangles + 2)), mTriangles(mIndices.size() - 2)
    {
    }

    /// The index count of the candidate that starts with triangle a and
    /// continues across its edge e.
    int compute(int a, int e)
    {
        const MeshTriangle* tri = &mTris[a];
        mIndices[0] = (*tri)[(e + 2) % 3];
        mIndices[1] = (*tri)[e];
        mIndices[2] = (*tri)[(e + 1) % 3];
        mTriangles[0] = a;
        mMarks.mark(a);
        mCount = 3;
        while (mCount < mLimit) {
            const int u = (*tri)[e];
            const int w = (*tri)[(e + 1) % 3];
            int k = 0;
            const int b = findReverseEdge(u, w, k);
            if (b < 0 || mUsed.test(b) || mMarks.marked(b))
                break;
            tri = &mTris[b];
            mIndices[mCount] = (*tri)[k % 3];
            mTriangles[mCount - 2] = b;
            mMarks.mark(b);
            ++mCount;
            e = (k - mCount % 2) % 3;
        }
        mMarks.advance();
        return mCount;
    }

    const int* indices() const { return mIndices.data(); }
    const int* triangles() const { return mTriangles.data(); }

private:
    // The first triangle of u holding the edge w → u, or -1; k tells where:
    // 2 for corners (w, u, ·), 3 for (·, w, u), 4 for (u, ·, w).
    int findReverseEdge(int u, int w, int& k) const
    {
        const ArrayOfSets& sets = mAdjacency.mSets;
        for (int s = sets.setBegin(u); s < sets.setEnd(u); ++s) {
            const int b = sets.mItems[s];
            const MeshTriangle& t = mTris[b];
            k = t[0] == w && t[1] == u ? 2 : t[1] == w && t[2] == u ? 3 : t[2] == w && t[0] == u ? 4 : 0;
            if (k)
                return b;
        }
        return -1;
    }

    const MeshTriangle* mTris;
    const MeshAdjTris& mAdjacency;
    const BitVector& mUsed;
    EliminationMarks& mMarks;
    int mLimit;
    std::vector<int> mIndices;
    std::vector<int> mTriangles;
    int mCount = 0;
};

}  // namespace

class MeshTriStripImpl {
public:
    MeshTriStripImpl(CompactMesh& mesh, const MeshAdjTris& adjacency)
        : mMesh(mesh), mAdjacency(adjacency), mTris(mesh.getTriangles()), mUsed(mesh.getNumTriangles())
    {
    }

    void computeStrips(int limit, bool join);

private:
    void store(const Strips& strips);

    CompactMesh& mMesh;
    const MeshAdjTris& mAdjacency;
    const MeshTriangle* mTris;
    BitVector mUsed;
};

void MeshTriStripImpl::computeStrips(int limit, bool join)
{
    vxOS::StopWatch watch;
    watch.start();
    const int n = mMesh.getNumTriangles();
    limit = std::max(limit, 3);
    Strips strips(n, join);
    EliminationMarks marks(n);
    StripAlg candidates[3] = {{mTris, mAdjacency, mUsed, marks, limit, n},
                              {mTris, mAdjacency, mUsed, marks, limit, n},
                              {mTris, mAdjacency, mUsed, marks, limit, n}};
    int s = 0;
    while (mUsed.getNumSet() < n) {
        while (mUsed.test(s))
            ++s;
        int lengths[3] = {candidates[0].compute(s, 0), 0, 0};
        if (lengths[0] < limit) {
            lengths[1] = candidates[1].compute(s, 1);
            if (lengths[1] < limit)
                lengths[2] = candidates[2].compute(s, 2);
        }
        int best = 2;
        if (lengths[1] > lengths[best])
            best = 1;
        if (lengths[0] > lengths[best])
            best = 0;
        strips.append(candidates[best].indices(), lengths[best]);
        mUsed.setBits(lengths[best] - 2, candidates[best].triangles());
    }
    store(strips);

    const int points = mMesh.getNumTriStripPoints();
    const double compactness = points ? 2.0 * mMesh.getNumVertices() / points : 1.0;
    debugChannel().print("MeshTriStrip: triangles(%d) compactness(%f): %f s\n", n, compactness, watch.stop());
}

void MeshTriStripImpl::store(const Strips& strips)
{
    mMesh.resizeTriFanArrays(0, 0);
    const int points = static_cast<int>(strips.indices().size());
    const int runs = static_cast<int>(strips.lengths().size());
    mMesh.resizeTriStripArrays(points, runs);
    if (points)
        std::memcpy(mMesh.getTriStripPoints(), strips.indices().data(), points * sizeof(int));
    if (runs)
        std::memcpy(mMesh.getTriStripLengths(), strips.lengths().data(), runs * sizeof(int));
    mMesh.getTriStrips().clearCaches();

    MeshModification notice(&mMesh, MeshModification::Other);
    notice.stripsAndFansModified();
    mMesh.modified(notice);
}

MeshTriStrip::MeshTriStrip(CompactMesh& mesh, const MeshAdjTris& adjacency)
    : mImpl(std::make_unique<MeshTriStripImpl>(mesh, adjacency))
{
}

MeshTriStrip::~MeshTriStrip() = default;

void MeshTriStrip::computeStrips(int limit, bool join)
{
    mImpl->computeStrips(limit, join);
}

}  // namespace vxGeom
