// akSCP::Chart, one disk-shaped patch of the sculpt mesh with its own
// positions, normals, texture coordinates, faces and paint texture.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Framework/Transaction/akTXNObject.h"
#include "Modules/Sculpt/geom/akSCPChartObject.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"
#include "Modules/Sculpt/geom/query/akSCPPickCache.h"

#include <cstdint>

namespace akSCP {

class ReadInterface;
class Texture;
class WriteInterface;

/// Local vertex order, which every user relies on:
///   0 .. mNumSuperVertices - 1     the super vertices, in boundary loop order;
///   then the vertices inside super edge 0, super edge 1, ... (super edge j
///   runs from super vertex j to super vertex j + 1, wrapping), each in that
///   direction, mSuperEdgeLengths[j] of them;
///   mNumBoundary .. mNumVertices - 1  the interior vertices.
/// Only boundary vertices (local index below mNumBoundary) have clones.
///
/// Topology, UVs and faces are fixed once built; undo records the vertex and
/// normal objects and the texture by identity and the box by value.
class Chart : public akTXN::Object {
public:
    enum ElementType : std::int32_t { kNoElements = -1, kQuads = 0, kTriangles = 1 };

    /// An empty chart numbered `index`, holding quads or triangles.
    Chart(akTXN::Manager& manager, int index, bool quads);
    /// An empty chart with no element list, for readPF to fill.
    explicit Chart(ReadInterface& reader);

    void writePF(WriteInterface& writer) const;
    void readPF(ReadInterface& reader);

    /// Make the object with mNumVertices elements and point the cache at it.
    void createVertices(akTXN::Manager& manager);
    void createNormals(akTXN::Manager& manager);

    /// The entries of mSuperEdgeLengths plus their sum: mNumBoundary in a
    /// well-formed chart.
    int numBoundaryVertices() const;

    /// Call before normals change, inside a transaction.
    void transactNormals();
    /// Call before positions change, inside a transaction.
    void transactVerticesAndNormals();

    /// Leaves the box of a chart without vertices as it is.
    void computeBBox();

    /// The cached strips, built on first use.
    const vxGeom::MeshSequenceShort& getTriStrips();
    void triStripChart();
    /// Makes the next getTriStrips() rebuild, after faces or positions moved.
    void clearTriStrips();

    void onTransact(akTXN::Serializer& s) override;
    void onTxnModified() override;
    void onTxnDestroyed() override;
    void onTxnGetSize(akTXN::ObjectSize& size) const override;

    std::int32_t mIndex;
    std::int32_t mNumVertices = 0;
    std::uint16_t mNumSuperVertices = 0;
    std::uint16_t mNumBoundary = 0;
    vx::vector<std::int32_t> mSuperEdgeLengths;
    /// One bit per boundary vertex: set where it lies on the open border of
    /// the whole surface.
    vxUtil::BitField mGlobalBoundaryBits;
    ChartObject<Vertex>* mVertexObject = nullptr;
    ChartObject<Normal>* mNormalObject = nullptr;
    /// Into the two objects' arrays, so that brush loops skip the containers.
    Vertex* mVertexData = nullptr;
    Normal* mNormalData = nullptr;
    vx::vector<UV> mUVs;
    Texture* mTexture = nullptr;
    vxGeom::MeshSequenceShort mTriStrips;
    std::int32_t mNumElements = 0;
    ElementType mElementType;
    /// The faces: mQuads for a quad chart, mTriangles for a triangle chart.
    vx::vector<Quad> mQuads;
    vx::vector<Triangle> mTriangles;
    /// Minimum x, y, z, then maximum x, y, z of the positions.
    float mBBox[6] = {};
    /// Counts the changes of positions and strips (Mesh::modified, undo and
    /// redo), so that what is derived from them can tell when it is stale.
    std::uint32_t mGeometryVersion = 0;
    /// What picks keep between calls.
    PickCache mPickCache;
};

}  // namespace akSCP
