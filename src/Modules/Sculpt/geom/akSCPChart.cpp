/*
 * Keeps one chart's geometry under transactions, together with values derived from it. Vertices
 * and normals live in separate transaction objects, and the chart caches raw pointers to their
 * data, which are fetched again whenever a transaction changes the chart. Callers record the chart
 * and the arrays concerned before editing them. The box is recomputed only on request, and the
 * strips are built at first use.
 */
#include "Modules/Sculpt/geom/akSCPChart.h"

#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "Modules/Sculpt/geom/alg/akSCPTriStripChart.h"

#include <algorithm>

namespace akSCP {

Chart::Chart(akTXN::Manager& manager, int index, bool quads)
    : akTXN::Object(&manager), mIndex(index), mElementType(quads ? kQuads : kTriangles)
{
}

void Chart::createVertices(akTXN::Manager& manager)
{
    mVertexObject = new ChartObject<Vertex>(manager, mNumVertices);
    mVertexData = mVertexObject->data();
}

void Chart::createNormals(akTXN::Manager& manager)
{
    mNormalObject = new ChartObject<Normal>(manager, mNumVertices);
    mNormalData = mNormalObject->data();
}

// Counts one vertex for each super edge plus the inner ones stored for it: lengths 3, 0 and 2 give
// 3 + 5 = 8.
int Chart::numBoundaryVertices() const
{
    int count = mSuperEdgeLengths.size();
    for (std::int32_t inner : mSuperEdgeLengths)
        count += inner;
    return count;
}

// Transacting the chart does not cover its arrays, so the normal array is recorded as well. Vertex
// positions are not, so use transactVerticesAndNormals() before moving any.
void Chart::transactNormals()
{
    transact();
    mNormalObject->transact();
}

void Chart::transactVerticesAndNormals()
{
    transact();
    mVertexObject->transact();
    mNormalObject->transact();
}

// Has to be called after vertices move. Points (1, 5, 0) and (3, 2, 0) give minima 1, 2, 0 and
// maxima 3, 5, 0. A chart without vertices keeps its previous box.
void Chart::computeBBox()
{
    if (mNumVertices == 0)
        return;
    const Vertex& first = mVertexData[0];
    mBBox[0] = mBBox[3] = first.mX;
    mBBox[1] = mBBox[4] = first.mY;
    mBBox[2] = mBBox[5] = first.mZ;
    for (int i = 1; i < mNumVertices; ++i) {
        const float xyz[3] = {mVertexData[i].mX, mVertexData[i].mY, mVertexData[i].mZ};
        for (int axis = 0; axis < 3; ++axis) {
            mBBox[axis] = std::min(mBBox[axis], xyz[axis]);
            mBBox[axis + 3] = std::max(mBBox[axis + 3], xyz[axis]);
        }
    }
}

const vxGeom::MeshSequenceShort& Chart::getTriStrips()
{
    // No runs means not built yet, the state clearTriStrips() restores. The returned reference is
    // to the cache itself, so a later clear empties it for the holder too.
    if (mTriStrips.getNumRuns() == 0)
        triStripChart();
    return mTriStrips;
}

void Chart::triStripChart()
{
    akSCP::triStripChart(*this, mTriStrips);
}

void Chart::clearTriStrips()
{
    mTriStrips.mPoints.resize(0);
    mTriStrips.mLengths.resize(0);
    mTriStrips.clearCaches();
}

void Chart::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    akTXN::Object::onTransact(s);
    s.member(mVertexObject);
    s.member(mNormalObject);
    s.member(mTexture);
    for (float& bound : mBBox)
        s.member(bound);
    s.doEnd(this);
}

// Undo or redo can put other array objects in place, so the cached data pointers are taken anew;
// the old ones could point to the wrong array. The raised version tells users of the geometry that
// it may have changed.
void Chart::onTxnModified()
{
    ++mGeometryVersion;
    mVertexData = mVertexObject ? mVertexObject->data() : nullptr;
    mNormalData = mNormalObject ? mNormalObject->data() : nullptr;
}

void Chart::onTxnDestroyed()
{
    // The arrays and the texture go, and come back under undo, with their chart.
    if (mVertexObject)
        mVertexObject->txnDestroy();
    if (mNormalObject)
        mNormalObject->txnDestroy();
    if (mTexture)
        mTexture->txnDestroy();
    akTXN::Object::onTxnDestroyed();
}

// Counts the chart and the arrays it holds directly. The vertex and normal arrays are left out,
// being transaction objects of their own.
void Chart::onTxnGetSize(akTXN::ObjectSize& size) const
{
    size.raiseBase(sizeof(Chart));
    size.add(mSuperEdgeLengths.size() * sizeof(std::int32_t) + mGlobalBoundaryBits.numWords() * sizeof(unsigned) +
             mUVs.size() * sizeof(UV) + mTriStrips.getNumPoints() * sizeof(unsigned short) +
             mTriStrips.getNumRuns() * sizeof(int) + mQuads.size() * sizeof(Quad) +
             mTriangles.size() * sizeof(Triangle));
}

}  // namespace akSCP
