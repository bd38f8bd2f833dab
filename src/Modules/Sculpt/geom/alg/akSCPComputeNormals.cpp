#include "Modules/Sculpt/geom/alg/akSCPComputeNormals.h"

#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <algorithm>
#include <cmath>

namespace akSCP {

namespace {

bool isOpenBorder(const Chart& chart, int local)
{
    return local < chart.mNumBoundary && chart.mGlobalBoundaryBits.getBit(local);
}

template <class T>
void cross(T ax, T ay, T az, T bx, T by, T bz, T out[3])
{
    out[0] = ay * bz - az * by;
    out[1] = az * bx - ax * bz;
    out[2] = ax * by - ay * bx;
}

/// Writes `normal` into every clone of boundary vertex v.
void writeClones(Mesh& mesh, GlobalIndex v, const Normal& normal)
{
    const Sequence& clones = *mesh.mCloneGroups;
    const int list = clones.listOf(v);
    const GlobalIndex* copy = clones.listStart(list);
    for (int k = 0; k < clones.listLength(list); ++k)
        mesh.mCharts[copy[k].mChart]->mNormalData[copy[k].mLocal] = normal;
}

class ComputeMeshVertexNormalsAlg : public vxUtil::ThreadedAlg {
public:
    ComputeMeshVertexNormalsAlg(Mesh& mesh, const vx::vector<GlobalIndex>& vertices) : mMesh(mesh), mVertices(vertices)
    {
        // Each chart's positions by chart number, one step nearer than
        // through the chart.
        mPositions.reserve(mesh.mNumCharts);
        for (const Chart* chart : mesh.mCharts)
            mPositions.push_back(chart->mVertexData);
    }

    void threadFunc(int thread, int numThreads) override
    {
        const vxUtil::ThreadRange range = vxUtil::threadRange(mVertices.size(), thread, numThreads);
        for (int i = range.begin; i < range.end; ++i)
            computeVertex(mVertices[i]);
    }

private:
    void computeVertex(GlobalIndex v)
    {
        Chart& chart = *mMesh.mCharts[v.mChart];
        const Vertex p = chart.mVertexData[v.mLocal];
        const Sequence& adjacency = *mMesh.mAdjacency;
        const int list = adjacency.listOf(v);
        const GlobalIndex* ring = adjacency.listStart(list);
        const int n = adjacency.listLength(list);
        const bool openBorder = isOpenBorder(chart, v.mLocal);

        auto edge = [&](int k, float e[3]) {
            const Vertex& q = mPositions[ring[k].mChart][ring[k].mLocal];
            e[0] = q.mX - p.mX;
            e[1] = q.mY - p.mY;
            e[2] = q.mZ - p.mZ;
        };
        float s[3] = {0, 0, 0};
        auto addCross = [&](const float a[3], const float b[3]) {
            float c[3];
            cross(a[0], a[1], a[2], b[0], b[1], b[2], c);
            s[0] += c[0];
            s[1] += c[1];
            s[2] += c[2];
        };
        // No neighbours, no fan: the normal stays.
        if (n == 0)
            return;
        // Each edge is read once and crossed with the one before it.
        float first[3], previous[3], current[3];
        edge(0, first);
        std::copy_n(first, 3, previous);
        for (int k = 1; k < n; ++k) {
            edge(k, current);
            addCross(previous, current);
            std::copy_n(current, 3, previous);
        }
        if (!openBorder)
            addCross(previous, first);

        const float squared = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
        if (squared == 0)
            return;
        const float length = std::sqrt(squared);
        const Normal normal = {s[0] / length, s[1] / length, s[2] / length};
        chart.mNormalData[v.mLocal] = normal;
        if (v.mLocal < chart.mNumBoundary && !openBorder)
            writeClones(mMesh, v, normal);
    }

    Mesh& mMesh;
    const vx::vector<GlobalIndex>& mVertices;
    vx::vector<const Vertex*> mPositions;
};

void addFaceNormal(Chart& chart, int a, int b, int c, LocalIndex target)
{
    const Vertex& pa = chart.mVertexData[a];
    const Vertex& pb = chart.mVertexData[b];
    const Vertex& pc = chart.mVertexData[c];
    double f[3];
    cross<double>(double(pb.mX) - pa.mX, double(pb.mY) - pa.mY, double(pb.mZ) - pa.mZ, double(pc.mX) - pa.mX,
                  double(pc.mY) - pa.mY, double(pc.mZ) - pa.mZ, f);
    Normal& n = chart.mNormalData[target];
    n.mX += float(f[0]);
    n.mY += float(f[1]);
    n.mZ += float(f[2]);
}

/// Area-weighted, unnormalised sums of the chart's own faces.
void computeChartNormal(Chart& chart, bool quads)
{
    for (int i = 0; i < chart.mNumVertices; ++i)
        chart.mNormalData[i] = {0, 0, 0};
    for (int f = 0; f < chart.mNumElements; ++f) {
        if (quads) {
            const LocalIndex* c = chart.mQuads[f].mV;
            for (int k = 0; k < 4; ++k)
                addFaceNormal(chart, c[k], c[(k + 1) % 4], c[(k + 3) % 4], c[k]);
        } else {
            const LocalIndex* c = chart.mTriangles[f].mV;
            for (int k = 0; k < 3; ++k)
                addFaceNormal(chart, c[0], c[1], c[2], c[k]);
        }
    }
}

/// Gives every closed seam vertex the sum over all its copies.
void reconcileVertexNormals(Mesh& mesh)
{
    const Sequence& clones = *mesh.mCloneGroups;
    for (Chart* chart : mesh.mCharts) {
        for (int i = 0; i < chart->mNumBoundary; ++i) {
            const GlobalIndex v(chart->mIndex, i);
            if (isOpenBorder(*chart, i) || !mesh.isCanonical(v))
                continue;
            const int list = clones.listOf(v);
            const int count = clones.listLength(list);
            if (count == 0)
                continue;
            const GlobalIndex* copy = clones.listStart(list);
            Normal sum = chart->mNormalData[i];
            for (int k = 0; k < count; ++k) {
                const Normal& n = mesh.mCharts[copy[k].mChart]->mNormalData[copy[k].mLocal];
                sum.mX += n.mX;
                sum.mY += n.mY;
                sum.mZ += n.mZ;
            }
            chart->mNormalData[i] = sum;
            writeClones(mesh, v, sum);
        }
    }
}

void normalizeChartNormal(Chart& chart)
{
    for (int i = 0; i < chart.mNumVertices; ++i) {
        Normal& n = chart.mNormalData[i];
        const double length = std::sqrt(double(n.mX) * n.mX + double(n.mY) * n.mY + double(n.mZ) * n.mZ);
        if (length == 0)
            n = {0, 0, 1};
        else
            n = {float(n.mX / length), float(n.mY / length), float(n.mZ / length)};
    }
}

void computeNormalsFromFaces(Mesh& mesh, bool quads)
{
    mesh.mCloneGroups->prepareForAccess();
    for (Chart* chart : mesh.mCharts)
        computeChartNormal(*chart, quads);
    reconcileVertexNormals(mesh);
    for (Chart* chart : mesh.mCharts)
        normalizeChartNormal(*chart);
}

}  // namespace

void computeNormals(Mesh& mesh, const vx::vector<GlobalIndex>& vertices)
{
    mesh.mAdjacency->prepareForAccess();
    mesh.mCloneGroups->prepareForAccess();
    ComputeMeshVertexNormalsAlg alg(mesh, vertices);
    // A run of the pool wakes every worker and waits at its end barrier for
    // the last of them to be scheduled: on an 8-processor machine an empty
    // run took 0.45 ms, and over 1 ms while other processes kept the
    // processors busy. A vertex costs some 20 ns here, so the pool lost on
    // every stamp measured up to 90,000 vertices (a brush three times the
    // usual size gives 19,000) and first won at about 100,000. Stamps stay
    // on the calling thread; the pool serves lists of whole-figure size.
    constexpr int kPooledFrom = 1 << 17;
    vxUtil::ThreadPool* pool = vertices.size() < kPooledFrom ? vxUtil::ThreadPool::getSingleThreadedPool()
                                                             : vxUtil::ThreadPool::get();
    pool->execute(alg);
}

void computeNormalsFromQuads(Mesh& mesh)
{
    computeNormalsFromFaces(mesh, true);
}

void computeNormalsFromTriangles(Mesh& mesh)
{
    computeNormalsFromFaces(mesh, false);
}

}  // namespace akSCP
