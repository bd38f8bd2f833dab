#include "Modules/Implicit/geom/marchingCubes/akIMPComputeMesh.h"

#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Modules/Implicit/geom/akIMPCubeIterator.h"
#include "Modules/Implicit/geom/akIMPField.h"
#include "Modules/Implicit/geom/marchingCubes/akIMPMarchingCubes.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <memory>
#include <vector>

namespace akIMP {

namespace {

// Below this many samples a field is meshed on the calling thread: the slabs'
// copies of the field would cost more than they save.
constexpr int ParallelMinSamples = 1 << 12;

// What filling one grid sample of a slice costs beside visiting a stored
// sample's cell, measured.
constexpr double SliceCostPerSample = 0.25;

// The mesh of the concatenated slabs. Each slab's own edge vertices come in
// slab order, then every slab's centre vertices, which is the order one
// mesher over the whole grid makes them in. A slab's edge vertices on the
// column it shares with the next slab are that slab's first edge vertices.
// Slabs are copied in separately, so that each pool thread can write its own.
class Assembly {
public:
    explicit Assembly(std::vector<const MarchingCubes*> slabs)
        : mSlabs(std::move(slabs)), mEdgeBase(mSlabs.size() + 1, 0), mCentreBase(mSlabs.size() + 1, 0),
          mTriangleBase(mSlabs.size() + 1, 0)
    {
        for (std::size_t s = 0; s < mSlabs.size(); ++s) {
            const MarchingCubes& mc = *mSlabs[s];
            mEdgeBase[s + 1] = mEdgeBase[s] + mc.numOwnEdgeVertices();
            mCentreBase[s + 1] = mCentreBase[s] + mc.vertices().size() - mc.numEdgeVertices();
            mTriangleBase[s + 1] = mTriangleBase[s] + mc.triangles().size();
        }
        mNumEdge = mEdgeBase.back();
        if (mTriangleBase.back() == 0)
            return;
        mMesh = new vxGeom::CompactMesh;
        mMesh->resizeVertexArray(mNumEdge + mCentreBase.back());
        mMesh->allocNormalArray();
        mMesh->resizeTriangleArray(mTriangleBase.back());
    }

    int numSlabs() const { return mSlabs.size(); }
    /// Null when no slab has a triangle.
    const vx::Reference<vxGeom::CompactMesh>& mesh() const { return mMesh; }

    void copy(int s)
    {
        const MarchingCubes& mc = *mSlabs[s];
        const int own = mc.numOwnEdgeVertices(), edges = mc.numEdgeVertices();
        const int edgeBase = mEdgeBase[s], centreBase = mNumEdge + mCentreBase[s] - edges;
        const vx::vector<Vertex>& vertices = mc.vertices();
        vxGeom::MeshVertex* positions = mMesh->getVertices();
        vxGeom::MeshNormal* normals = mMesh->getNormals();
        for (int v = 0; v < vertices.size(); ++v) {
            if (v >= own && v < edges)
                continue;
            const Vertex& p = vertices[v];
            const int at = v < own ? edgeBase + v : centreBase + v;
            positions[at] = {p.x, p.y, p.z};
            normals[at] = {-p.nx, -p.ny, -p.nz};
        }
        // The shared column's vertices follow this slab's own in the numbering.
        auto place = [&](int v) { return v < edges ? edgeBase + v : centreBase + v; };
        // Triangles stored (a, c, b): the tables wind them facing the inside.
        vxGeom::MeshTriangle* triangles = mMesh->getTriangles() + mTriangleBase[s];
        for (const Triangle& t : mc.triangles())
            *triangles++ = vxGeom::MeshTriangle{{place(t.v[0]), place(t.v[2]), place(t.v[1])}};
    }

private:
    std::vector<const MarchingCubes*> mSlabs;
    std::vector<int> mEdgeBase, mCentreBase, mTriangleBase;
    int mNumEdge = 0;
    vx::Reference<vxGeom::CompactMesh> mMesh;
};

class CopyAlg : public vxUtil::ThreadedAlg {
public:
    explicit CopyAlg(Assembly& assembly) : mAssembly(assembly) {}

    void threadFunc(int thread, int numThreads) override
    {
        for (int s = thread; s < mAssembly.numSlabs(); s += numThreads)
            mAssembly.copy(s);
    }

private:
    Assembly& mAssembly;
};

// The field restricted to the rails of the x columns lo to hi (relative,
// inclusive), over the same grid box, so that relative indices stay the same.
vx::Reference<Field> slabField(const Field& field, int lo, int hi)
{
    const vx::vector<Rail>& all = field.rails;
    int begin = 0;
    while (begin < all.size() && all[begin].x - field.xRange.lo < lo)
        ++begin;
    int end = begin, total = 0;
    for (; end < all.size() && all[end].x - field.xRange.lo <= hi; ++end)
        total += all[end].count;

    vx::vector<Rail> rails(all.data() + begin, all.data() + end);
    vx::vector<float> values;
    values.resize(total);
    float* to = values.data();
    for (const Rail& rail : rails) {
        std::copy_n(field.values.data() + rail.offset, rail.count, to);
        to += rail.count;
    }
    assert(validateRails(rails).length() == 0);
    vx::Reference<Field> slab = new Field(field.spacing, field.xRange, field.yRange, field.zRange);
    slab->swap(rails, values);
    return slab;
}

// One mesher per x slab, each over its own copy of the slab's rails; a slab
// also records the first column of the next for the vertices they share.
class SlabAlg : public vxUtil::ThreadedAlg {
public:
    SlabAlg(const Field& field, float iso, std::vector<int> bounds)
        : mField(field), mIso(iso), mBounds(std::move(bounds)), mSlabs(mBounds.size() - 1)
    {
    }

    void threadFunc(int thread, int numThreads) override
    {
        for (int s = thread; s < int(mSlabs.size()); s += numThreads) {
            const bool last = s + 1 == int(mSlabs.size());
            const int first = mBounds[s], end = last ? INT_MAX : mBounds[s + 1];
            Slab& slab = mSlabs[s];
            // Gradients reach one column before the slab and two past its shared column.
            slab.field = slabField(mField, first - 1, last ? mField.xRange.size() : end + 2);
            slab.iterator = std::make_unique<CubeIterator>(*slab.field, mIso);
            slab.mesher = std::make_unique<MarchingCubes>(*slab.iterator, first, end);
            slab.mesher->computeVertices(mIso);
            slab.mesher->computeTriangles();
        }
    }

    std::vector<const MarchingCubes*> meshers() const
    {
        std::vector<const MarchingCubes*> m;
        for (const Slab& slab : mSlabs)
            m.push_back(slab.mesher.get());
        return m;
    }

private:
    struct Slab {
        vx::Reference<Field> field;
        std::unique_ptr<CubeIterator> iterator;
        std::unique_ptr<MarchingCubes> mesher;
    };

    const Field& mField;
    float mIso;
    std::vector<int> mBounds;
    std::vector<Slab> mSlabs;
};

// Slab boundaries (relative x) over the columns from 2 on, cut where the
// running cost passes equal shares; every slab holds a column. An x column
// costs its stored samples, whose cells are visited, and the filling of its
// slice of the grid, which the walk pays whatever the column holds.
std::vector<int> slabBounds(const Field& field, int numSlabs)
{
    const double sliceCost = double(field.yRange.size()) * field.zRange.size() * SliceCostPerSample;
    std::vector<std::pair<int, double>> columns;  // x and its cost
    double total = 0;
    for (int g = 0; g < field.xGroupStart.size(); ++g) {
        const int first = field.xGroupStart[g];
        const int x = field.rails[first].x - field.xRange.lo;
        if (x < 2)
            continue;
        double cost = sliceCost;
        for (int r = first; r < first + field.xGroupCount[g]; ++r)
            cost += field.rails[r].count;
        columns.push_back({x, cost});
        total += cost;
    }
    std::vector<int> bounds{2};
    double running = 0;
    for (const auto& [x, cost] : columns) {
        if (running >= total * int(bounds.size()) / numSlabs && x > bounds.back())
            bounds.push_back(x);
        running += cost;
    }
    bounds.push_back(INT_MAX);
    return bounds;
}

}  // namespace

vx::Reference<vxGeom::CompactMesh> computeMesh(const Field& field, float iso)
{
    vxUtil::ThreadPool* pool = vxUtil::ThreadPool::get();
    const int numThreads = pool->getNumThreads();
    if (numThreads > 1 && field.values.size() >= ParallelMinSamples) {
        SlabAlg alg(field, iso, slabBounds(field, numThreads));
        pool->execute(alg);
        Assembly assembly(alg.meshers());
        if (assembly.mesh()) {
            CopyAlg copy(assembly);
            pool->execute(copy);
        }
        return assembly.mesh();
    }
    CubeIterator iterator(field, iso);
    MarchingCubes mesher(iterator);
    mesher.computeVertices(iso);
    mesher.computeTriangles();
    Assembly assembly({&mesher});
    if (assembly.mesh())
        assembly.copy(0);
    return assembly.mesh();
}

}  // namespace akIMP
