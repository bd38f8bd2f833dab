/*
 * Answers look-ups by (chart, local index), announces changes and passes ownership steps on from
 * the mesh to its charts. The look-ups index the charts' cached arrays directly, while
 * getCanonical goes through the clone groups, which must be prepared for access.
 */
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPModification.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

namespace akSCP {

Mesh::Mesh(akTXN::Manager& manager)
    : akTXN::RefCountedObject(&manager), mAdjacency(std::make_unique<Sequence>()),
      mCloneGroups(std::make_unique<Sequence>())
{
}

Mesh::~Mesh() = default;

GlobalIndex Mesh::getCanonical(GlobalIndex v) const
{
    // Interior vertices have no clone list, so they must leave before listOf is asked.
    if (v.mLocal >= mCharts[v.mChart]->mNumBoundary)
        return v;
    const int list = mCloneGroups->listOf(v);
    const GlobalIndex* clones = mCloneGroups->listStart(list);
    // The list leaves out v itself, so the search starts from it: v = (2, 5) with clones (0, 7)
    // and (3, 1) gives (0, 7).
    GlobalIndex best = v;
    for (int k = 0; k < mCloneGroups->listLength(list); ++k)
        if (clones[k] < best)
            best = clones[k];
    return best;
}

void Mesh::modified(const Modification& modification) const
{
    // Versions rise before the signal goes out, so listeners already see the new ones. A chart in
    // both sets counts twice, which is harmless to a test for any difference.
    for (const vxUtil::BitField* charts : {&modification.modifiedVertices(), &modification.modifiedConnectivity()})
        for (vxUtil::BitIterator it(*charts); it.valid(); it.next())
            ++mCharts[it.index()]->mGeometryVersion;
    mSigModified.send(modification);
}

void Mesh::onTxnDestroyed()
{
    for (Chart* chart : mCharts)
        chart->txnDestroy();
    akTXN::RefCountedObject::onTxnDestroyed();
}

void Mesh::onTxnGetSize(akTXN::ObjectSize& size) const
{
    size.raiseBase(sizeof(Mesh));
    size.add(mCharts.size() * sizeof(Chart*));
    // Each of the three may be null: a mesh made for readPF starts without sequences, and the
    // compact index is optional.
    if (mAdjacency)
        size.add(mAdjacency->getSizeInBytes());
    if (mCloneGroups)
        size.add(mCloneGroups->getSizeInBytes());
    if (mCompactIndex)
        size.add(mCompactIndex->mChartStarts.size() * sizeof(std::int32_t) +
                 mCompactIndex->mToGlobal.size() * sizeof(GlobalIndex));
}

void adoptMesh(akTXN::Manager& manager, Mesh& mesh)
{
    manager.adopt(mesh);
    for (Chart* chart : mesh.mCharts) {
        manager.adopt(*chart);
        // The casts give the list one element type; parts a chart does not have, such as a
        // texture, are skipped.
        for (akTXN::Object* part :
             {static_cast<akTXN::Object*>(chart->mVertexObject), static_cast<akTXN::Object*>(chart->mNormalObject),
              static_cast<akTXN::Object*>(chart->mTexture)})
            if (part)
                manager.adopt(*part);
    }
}

void meshVertexPosition(const Mesh& mesh, const GlobalIndex& v, vxLinear::PointFlt& position)
{
    const Vertex& p = mesh.mCharts[v.mChart]->mVertexData[v.mLocal];
    position = vxLinear::PointFlt(p.mX, p.mY, p.mZ);
}

void meshVertexPositionAndNormal(const Mesh& mesh, const GlobalIndex& v, vxLinear::PointFlt& position,
                                 vxLinear::VectorFlt& normal)
{
    const Chart& chart = *mesh.mCharts[v.mChart];
    const Vertex& p = chart.mVertexData[v.mLocal];
    const Normal& n = chart.mNormalData[v.mLocal];
    position = vxLinear::PointFlt(p.mX, p.mY, p.mZ);
    normal = vxLinear::VectorFlt(n.mX, n.mY, n.mZ);
}

void meshUV(const Mesh& mesh, const GlobalIndex& v, vxLinear::Point2Flt& uv)
{
    const UV& t = mesh.mCharts[v.mChart]->mUVs[v.mLocal];
    uv = vxLinear::Point2Flt(t.mU, t.mV);
}

}  // namespace akSCP
