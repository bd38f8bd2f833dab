/*
 * Picking runs in two stages: vertices are projected and given outcodes against the window, then
 * the ray is tested against the triangles whose corners do not share a bit. The single-ray
 * overloads funnel into pickHits, which runs both stages on a thread pool and passes outcodes from
 * the first to the second. The batched overload shares the projection and outcode code but loops
 * over its rays itself, and with prebuilt blocks it classifies corners as it meets them.
 * StripScreenBlocks::build uses the same projection, so its stored pixels agree with the exact
 * test up to rounding. Strip offsets must be filled before an iterator seeks.
 */
#include "Components/Geometry/alg/projective/vxGeomMeshRayIntersectScreen.h"

#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomTriIterators.h"
#include "Components/Geometry/alg/spatial/vxGeomRayTriangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vxGeom {

namespace {

// Below this many elements a stage runs inline: the pool costs more than it saves.
constexpr int kPoolThreshold = 9999;

// Outcode bits. Bits of one axis never come together, so a triangle lies wholly
// beyond one side when the AND of its corners' outcodes is not 0.
enum : unsigned char { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8, kBehind = 16 };

struct Window {
    float xmin, xmax, ymin, ymax;
};

// The window (100, 50, 3) becomes x 97 to 103 and y 47 to 53. With r = 0 it shrinks to a point,
// yet a triangle around that point still passes, because rejection needs its corners beyond one
// common side.
Window windowAround(int x, int y, int r)
{
    return {float(x - r), float(x + r), float(y - r), float(y + r)};
}

// A point in homogeneous screen coordinates.
struct Projected {
    double sx, sy, w;
};

// Row vector times matrix, with the coordinates widened to double before the products so that the
// sums carry no single-precision error. Column 2, the depth, is left out since neither the window
// test nor the blocks use it. The result is undivided: the pixel is sx ÷ w, meaningful for w > 0.
Projected project(const double (*m)[4], const float* p)
{
    const double x = p[0], y = p[1], z = p[2];
    return {x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0], x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
            x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3]};
}

// A count of 9999 still runs on the single-threaded pool; 10000 is the first to go to the shared
// one.
vxUtil::ThreadPool* screenPoolFor(int count)
{
    return count > kPoolThreshold ? vxUtil::ThreadPool::get() : vxUtil::ThreadPool::getSingleThreadedPool();
}

// Stage 1: one outcode per vertex, and whether all of them share a bit.
//
// The window is compared in homogeneous form, X < xmin × W rather than
// X ÷ W < xmin: for W > 0 that is the same test, and since each comparison
// is linear in the point, when all corners of a triangle pass it so does
// every point of the triangle, whatever the signs of the corners' W. Dividing
// instead would mirror a corner behind the eye to the wrong side and reject
// triangles that reach across the eye plane into the window. W ≤ 0 is behind
// the eye: a triangle wholly there cannot be seen.
unsigned char outcode(const Projected& s, const Window& window)
{
    unsigned char code = s.w <= 0.0 ? kBehind : 0;
    // For a window from x = 90 to 110, a point with sx = 250 and w = 2 compares 250 with 220 and
    // gets kRight, as its pixel 125 would. The comparisons are strict, so edge points stay inside.
    // A NaN fails them and sets no bit, which keeps its triangle from being rejected on that axis.
    if (s.sx < window.xmin * s.w)
        code |= kLeft;
    else if (s.sx > window.xmax * s.w)
        code |= kRight;
    if (s.sy < window.ymin * s.w)
        code |= kBelow;
    else if (s.sy > window.ymax * s.w)
        code |= kAbove;
    return code;
}

// Threads share no written element: each fills the outcodes of its own vertex range and one
// accumulator slot, so no lock is needed. The matrix is held by reference and the arrays by
// pointer, so they must outlive the run.
class MeshProjectToScreen : public vxUtil::ThreadedAlg {
public:
    MeshProjectToScreen(const vxLinear::ProjMatrix& m, const float* vertices, int count, int stride,
                        const Window& window, unsigned char* outcodes)
        : mM(m), mVertices(vertices), mCount(count), mStride(stride), mWindow(window), mOutcodes(outcodes)
    {
    }

    // 0xFF is neutral for AND, so a slot that gathers no vertex cannot change the combined result.
    void initialize(int numThreads) override { mAccumulators.resize(std::max(1, numThreads), 0xFF); }

    void threadFunc(int thread, int numThreads) override
    {
        const double(*m)[4] = mM.m;
        const vxUtil::ThreadRange range = vxUtil::threadRange(mCount, thread, numThreads);
        unsigned char all = 0xFF;
        for (int i = range.begin; i < range.end; ++i) {
            // The index is widened before multiplying, as the float offset can exceed int where
            // long has 64 bits: vertex 800,000,000 at stride 3 starts at float 2,400,000,000.
            const unsigned char code = outcode(project(m, mVertices + long(i) * mStride), mWindow);
            mOutcodes[i] = code;
            all &= code;
        }
        // Stored once at the end rather than per vertex, since neighbouring slots lie in the same
        // cache line and would slow the threads down.
        mAccumulators[thread] = all;
    }

    void finalize() override
    {
        unsigned char all = 0xFF;
        for (unsigned char a : mAccumulators)
            all &= a;
        // A bit survives only if every vertex has it: codes 1, 5 and 1 leave 1, so the mesh is
        // beyond the left side, while 1 and 2 leave 0 and the triangles must be looked at.
        mAllOutside = mCount == 0 || all != 0;
    }

    bool allOutside() const { return mAllOutside; }

private:
    const vxLinear::ProjMatrix& mM;
    const float* mVertices;
    int mCount;
    int mStride;
    Window mWindow;
    unsigned char* mOutcodes;
    vx::vector<unsigned char> mAccumulators;
    bool mAllOutside = true;
};

// Classifies the vertices into `outcodes`; true when nothing can be hit.
bool projectToScreen(const vxLinear::ProjMatrix& m, const float* vertices, int count, int stride, const Window& window,
                     vx::vector<unsigned char>& outcodes)
{
    outcodes.resize(std::max(0, count));
    MeshProjectToScreen alg(m, vertices, count, stride, window, outcodes.data());
    // The result is read straight after execute, so it relies on finalize having merged the
    // accumulators by then.
    screenPoolFor(count)->execute(alg);
    return alg.allOutside();
}

// Indices are used unchecked and must lie within the classified vertices. Corner codes 1, 5 and 1
// share the left bit and are rejected; 1, 4 and 2 share none, so that triangle goes on to the ray
// test even if it misses the window near a corner.
bool rejected(const unsigned char* outcodes, const int v[3])
{
    return v[0] == v[1] || v[1] == v[2] || (outcodes[v[0]] & outcodes[v[1]] & outcodes[v[2]]) != 0;
}

// The ray in the form its test needs.
class PickRay {
public:
    // intersectRayTriangle takes the origin in single precision, so a float copy is kept beside
    // the double one.
    explicit PickRay(const vxLinear::Line& line) : mLineForm(true)
    {
        std::copy_n(line.mOrigin.data(), 3, mOrigin);
        std::copy_n(line.mDirection.data(), 3, mDirection);
        std::copy_n(mOrigin, 3, mOriginFlt);
    }
    // checkRayTriangle wants two points on the ray; the second is origin plus direction, which
    // makes t = 1 fall exactly one direction length along.
    explicit PickRay(const vxLinear::ParamLine& line) : mLineForm(false)
    {
        std::copy_n(line.mOrigin.data(), 3, mOrigin);
        std::copy_n(line.mDirection.data(), 3, mDirection);
        for (int k = 0; k < 3; ++k)
            mThrough[k] = mOrigin[k] + mDirection[k];
    }

    bool hasDirection() const { return mDirection[0] != 0.0 || mDirection[1] != 0.0 || mDirection[2] != 0.0; }

    // Fills the distance and the three corner weights but not the triangle number, which the
    // caller sets. The contents of the hit count only when the result is true: in the Line form a
    // distance below the tolerance is already written when the hit is turned down.
    bool test(const float* p0, const float* p1, const float* p2, RayMeshIntersection& hit) const
    {
        double* w = hit.mCoord.mW;
        if (!mLineForm)
            return checkRayTriangle(mOrigin, mThrough, p0, p1, p2, w[0], w[1], w[2], hit.mT);
        double u, v;
        if (!intersectRayTriangle(mDirection, mOriginFlt, p0, p1, p2, hit.mT, u, v) || hit.mT < vxLinear::epsilonTol)
            return false;
        // u and v weigh the second and third corners and the first takes the rest: u = 0.25 and v
        // = 0.5 give 0.25, 0.25, 0.5.
        w[0] = 1.0 - u - v;
        w[1] = u;
        w[2] = v;
        return true;
    }

private:
    bool mLineForm;
    double mOrigin[3];
    double mDirection[3];
    float mOriginFlt[3] = {};
    double mThrough[3] = {};
};

// Stage 2: the ray against every triangle that stage 1 did not reject, each
// thread over its own block of triangles with its own iterator and hits.
template <class Iterator>
class MeshClickIntersect : public vxUtil::ThreadedAlg {
public:
    MeshClickIntersect(const float* vertices, int stride, const Iterator& iterator, const unsigned char* outcodes,
                       const PickRay& ray)
        : mVertices(vertices), mStride(stride), mIterator(iterator), mOutcodes(outcodes), mRay(ray)
    {
    }

    void initialize(int numThreads) override { mThreadHits.resize(std::max(1, numThreads)); }

    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(std::max(0, mIterator.numTri()), thread, numThreads);
        if (range.begin == range.end)
            return;
        // Reading moves an iterator forward, so each thread works on its own clone and leaves the
        // shared one untouched. One seek suffices, because the loop then reads its block without
        // gaps.
        vx::Reference<Iterator> it = mIterator.clone();
        it->seek(range.begin);
        vx::set<RayMeshIntersection>& hits = mThreadHits[thread];
        RayMeshIntersection hit;
        int v[3];
        for (int t = range.begin; t < range.end; ++t) {
            // The read must come before the rejection test: it keeps the iterator in step with t,
            // so skipped triangles still count in the numbering.
            it->read(v);
            if (rejected(mOutcodes, v))
                continue;
            if (mRay.test(vertex(v[0]), vertex(v[1]), vertex(v[2]), hit)) {
                hit.mCoord.mTriangle = t;
                // The set orders by distance alone and keeps the first of equals. Triangles come
                // in rising order, so with 7 and 12 both at t = 2, number 7 stays.
                hits.insert(hit);
            }
        }
    }

    // Thread order, so that at equal distances the lowest triangle stays.
    void finalize() override
    {
        mHits.clear();
        for (const vx::set<RayMeshIntersection>& hits : mThreadHits)
            for (const RayMeshIntersection& hit : hits)
                mHits.insert(hit);
    }

    vx::set<RayMeshIntersection>& hits() { return mHits; }

private:
    const float* vertex(int i) const { return mVertices + long(i) * mStride; }

    const float* mVertices;
    int mStride;
    const Iterator& mIterator;
    const unsigned char* mOutcodes;
    // The ray and the iterator are references to the caller's objects, here temporaries of the
    // pickHits call, which live until that call returns.
    const PickRay& mRay;
    Array<vx::set<RayMeshIntersection>> mThreadHits;
    vx::set<RayMeshIntersection> mHits;
};

// Seeking threads read the strips' offsets: fill them before the threads start.
void prepareStrips(const MeshSequenceShort& strips)
{
    if (strips.mOffsets.size() != strips.getNumRuns())
        strips.computeOffsets();
}

// Both stages; `hits` is left as it is when stage 1 finds nothing under the window.
template <class Iterator>
void pickHits(const float* vertices, int numVertices, int stride, const Iterator& iterator,
              const vxLinear::ProjMatrix& m, const Window& window, const PickRay& ray,
              vx::set<RayMeshIntersection>& hits)
{
    vx::vector<unsigned char> outcodes;
    if (projectToScreen(m, vertices, numVertices, stride, window, outcodes))
        return;
    MeshClickIntersect<Iterator> alg(vertices, stride, iterator, outcodes.data(), ray);
    // The pool is chosen anew from the triangle count, so a mesh may use threads for one stage and
    // not for the other.
    screenPoolFor(iterator.numTri())->execute(alg);
    // The caller's old hits move into the algorithm and die with it. Once stage 1 lets the mesh
    // through, a ray that misses therefore leaves an empty set, unlike the early return above.
    hits.swap(alg.hits());
}

// The set is sorted by distance, so its first element is the nearest. The pointer refers into the
// set and is valid while that element stays there.
const RayMeshIntersection* nearest(const vx::set<RayMeshIntersection>& hits)
{
    return hits.empty() ? nullptr : &*hits.begin();
}

// Float to double is exact, so both matrix types can share the one double projection without
// changing a value.
vxLinear::ProjMatrix widened(const vxLinear::ProjMatrixFlt& m)
{
    vxLinear::ProjMatrix d;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            d.m[r][c] = m.m[r][c];
    return d;
}

}  // namespace

MeshCoord meshRayIntersectScreen(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& projection, int x, int y,
                                 int r, const vxLinear::Line& ray)
{
    return meshRayIntersectScreen(mesh.getVerticesRaw(), mesh.getNumVertices(), mesh.getTrianglesRaw(),
                                  mesh.getNumTriangles(), projection, x, y, r, ray);
}

MeshCoord meshRayIntersectScreen(const float* vertices, int numVertices, const int* triangles, int numTriangles,
                                 const vxLinear::ProjMatrixFlt& projection, int x, int y, int r,
                                 const vxLinear::Line& ray)
{
    vx::set<RayMeshIntersection> hits;
    pickHits(vertices, numVertices, 3, RawTriIterator(numTriangles, triangles), widened(projection),
             windowAround(x, y, r), PickRay(ray), hits);
    const RayMeshIntersection* hit = nearest(hits);
    return hit ? hit->mCoord : MeshCoord();
}

void meshRayIntersectScreen(const CompactMesh& mesh, const vxLinear::ProjMatrixFlt& projection, int x, int y, int r,
                            const vxLinear::ParamLine& ray, vx::set<RayMeshIntersection>& hits)
{
    pickHits(mesh.getVerticesRaw(), mesh.getNumVertices(), 3,
             RawTriIterator(mesh.getNumTriangles(), mesh.getTrianglesRaw()), widened(projection), windowAround(x, y, r),
             PickRay(ray), hits);
}

MeshCoord meshRayIntersectScreen(const float* vertices, int numVertices, int stride, const MeshSequenceShort& strips,
                                 const vxLinear::ProjMatrixFlt& projection, int x, int y, int r,
                                 const vxLinear::ParamLine& ray, double& t)
{
    prepareStrips(strips);
    vx::set<RayMeshIntersection> hits;
    pickHits(vertices, numVertices, stride, ShortTriStripIterator(strips), widened(projection), windowAround(x, y, r),
             PickRay(ray), hits);
    const RayMeshIntersection* hit = nearest(hits);
    // DBL_MAX tells the caller of a miss, and the default coordinate goes with it.
    t = hit ? hit->mT : DBL_MAX;
    return hit ? hit->mCoord : MeshCoord();
}

void StripScreenBlocks::build(const float* vertices, int numVertices, int stride, const MeshSequenceShort& strips,
                              const vxLinear::ProjMatrix& projection)
{
    mScreen.resize(2 * std::max(0, numVertices));
    for (int i = 0; i < numVertices; ++i) {
        const Projected s = project(projection.m, vertices + long(i) * stride);
        const float x = float(s.sx / s.w), y = float(s.sy / s.w);
        // The division comes first and its result is dropped if w is not positive. A tiny positive
        // w can still push the quotient beyond float range, which the finite checks catch.
        const bool placed = s.w > 0.0 && std::isfinite(x) && std::isfinite(y);
        mScreen[2 * i] = placed ? x : kOpen;
        mScreen[2 * i + 1] = placed ? y : kOpen;
    }
    prepareStrips(strips);
    ShortTriStripIterator it(strips);
    const int numTri = std::max(0, it.numTri());
    // Rounded up so that a partial block gets its rectangle: 33 triangles give (33 + 15) ÷ 16 = 3
    // blocks, the last holding one triangle.
    mRects.resize(4 * ((numTri + kTriangles - 1) / kTriangles));
    int v[3];
    for (int b = 0; b < numBlocks(); ++b) {
        float* rect = &mRects[4 * b];
        // Starts inside out, minimum at +infinity and maximum at −infinity, so the first placed
        // corner sets both bounds.
        rect[0] = rect[2] = kOpen;
        rect[1] = rect[3] = -kOpen;
        for (int tri = b * kTriangles; tri < std::min(numTri, (b + 1) * kTriangles); ++tri) {
            // No seek is needed, as the blocks follow one another and cover the strips from the
            // first triangle to the last.
            it.read(v);
            for (int corner : v) {
                const float x = mScreen[2 * corner], y = mScreen[2 * corner + 1];
                // Testing x is enough because both coordinates are marked together. Once opened,
                // the rectangle stays open: no later minimum goes below −infinity and no maximum
                // above +infinity.
                if (x == kOpen) {
                    rect[0] = rect[2] = -kOpen;
                    rect[1] = rect[3] = kOpen;
                } else {
                    rect[0] = std::min(rect[0], x);
                    rect[1] = std::max(rect[1], x);
                    rect[2] = std::min(rect[2], y);
                    rect[3] = std::max(rect[3], y);
                }
            }
        }
    }
}

void meshRayIntersectScreen(const float* vertices, int numVertices, int stride, const MeshSequenceShort& strips,
                            const vxLinear::ProjMatrix& projection, float xmin, float xmax, float ymin, float ymax,
                            const vx::vector<vxLinear::ParamLine>& rays, vx::vector<double>& distances,
                            vx::vector<MeshCoord>& coords, const StripScreenBlocks* blocks)
{
    prepareStrips(strips);
    distances.clear();
    // Cleared first so that resize resets entries left from an earlier call. DBL_MAX is also the
    // starting value that any nearer hit must beat.
    distances.resize(rays.size(), DBL_MAX);
    coords.clear();
    coords.resize(rays.size(), MeshCoord());
    const Window window{xmin, xmax, ymin, ymax};
    vx::vector<unsigned char> outcodes;
    // With blocks the pass over the vertices is skipped and the outcodes stay empty, so the block
    // path below must not read them.
    if (!blocks && projectToScreen(projection, vertices, numVertices, stride, window, outcodes))
        return;
    vx::vector<PickRay> picks;
    for (const vxLinear::ParamLine& ray : rays)
        picks.push_back(PickRay(ray));
    auto vertex = [&](int i) { return vertices + long(i) * stride; };
    RayMeshIntersection hit;
    auto testRays = [&](int tri, const int v[3]) {
        // One scratch hit serves all rays, so it is copied out only after a successful test. The
        // strict comparison keeps the earlier triangle at equal distances, matching the sets of
        // the single-ray picks. A zero direction is skipped because its two points would coincide
        // and define no ray.
        for (int i = 0; i < picks.size(); ++i)
            if (picks[i].hasDirection() && picks[i].test(vertex(v[0]), vertex(v[1]), vertex(v[2]), hit) &&
                hit.mT < distances[i]) {
                distances[i] = hit.mT;
                coords[i] = hit.mCoord;
                coords[i].mTriangle = tri;
            }
    };

    ShortTriStripIterator it(strips);
    int v[3];
    if (!blocks) {
        for (int tri = 0; tri < it.numTri(); ++tri) {
            it.read(v);
            if (!rejected(outcodes.data(), v))
                testRays(tri, v);
        }
        return;
    }
    // Only the triangles of the blocks near the window, and near it
    // themselves, classify their corners exactly, as they go.
    int next = 0;
    for (int b = 0; b < blocks->numBlocks(); ++b) {
        if (!blocks->mayReach(b, xmin, xmax, ymin, ymax))
            continue;
        const int first = b * StripScreenBlocks::kTriangles;
        const int last = std::min(it.numTri(), first + StripScreenBlocks::kTriangles);
        // Seeks only across a gap. If blocks 0, 1 and 3 may reach the window, block 1 reads
        // straight on from triangle 16, while block 3 needs a seek from 32 to 48.
        if (first != next)
            it.seek(first);
        for (int tri = first; tri < last; ++tri) {
            it.read(v);
            // The stored pixels give a cheap first answer with a pixel to spare; what passes is
            // still decided by the exact test below.
            if (v[0] == v[1] || v[1] == v[2] || !blocks->mayReach(v, xmin, xmax, ymin, ymax))
                continue;
            // The same outcode and AND as in the path without blocks, so both paths send the same
            // triangles to the rays. Corners shared by neighbouring triangles are projected again,
            // which is cheap while few triangles get this far.
            const unsigned char shared = outcode(project(projection.m, vertex(v[0])), window) &
                                         outcode(project(projection.m, vertex(v[1])), window) &
                                         outcode(project(projection.m, vertex(v[2])), window);
            if (shared == 0)
                testRays(tri, v);
        }
        // Holds because the loop reads each triangle of the block, rejected or not, which leaves
        // the iterator exactly at last.
        next = last;
    }
}

}  // namespace vxGeom
