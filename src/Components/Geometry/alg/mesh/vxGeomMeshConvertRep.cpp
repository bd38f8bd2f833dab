/*
 * Builds a half-edge mesh from the selected part of a compact mesh and remembers how the two
 * correspond. extract() makes the vertices first, then the triangles over them, and finally pairs
 * the shared edges, each step relying on the one before. The maps are filled by appending and
 * sorted once before they are searched. The index lookups read the back maps that extract() fills,
 * so it has to run before they can find anything.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshConvertRep.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/alg/mesh/vxGeomArrayMap.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTwin.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace vxGeom {

class MeshConvertRep::ConvertImpl {
public:
    ConvertImpl(const CompactMesh& mesh, const BitVector& triangles, const BitVector& vertices,
                const MeshAdjTris& adjTris)
        : mMesh(&mesh), mTriangles(triangles), mVertices(vertices), mAdjTris(&adjTris)
    {
    }
    virtual ~ConvertImpl() = default;

    virtual TopoMesh& extract()
    {
        if (mExtracted)
            return mTopo;
        mExtracted = true;
        vxOS::StopWatch watch;
        watch.start();

        // The smaller count bounds each loop: a selection longer than the mesh cannot index past
        // its arrays, and a shorter one leaves the remaining elements unselected.
        const int numVertices = std::min(mVertices.getNumBits(), mMesh->getNumVertices());
        const int numTriangles = std::min(mTriangles.getNumBits(), mMesh->getNumTriangles());
        // Counted here rather than trusted: bits set directly in the words
        // are not in the set count.
        int selectedVertices = 0, selectedTriangles = 0;
        for (int v = 0; v < numVertices; ++v)
            selectedVertices += mVertices.test(v);
        for (int t = 0; t < numTriangles; ++t)
            selectedTriangles += mTriangles.test(t);

        mVertexMap.reserve(selectedVertices);
        mVertexBackMap.reserve(selectedVertices);
        const MeshVertex* positions = mMesh->getVertices();
        for (int v = 0; v < numVertices; ++v) {
            if (!mVertices.test(v))
                continue;
            const TopoMeshVertex vertex =
                mTopo.allocVertex(vxLinear::Point(positions[v].mX, positions[v].mY, positions[v].mZ));
            // With vertices 2 and 5 selected, the forward map leads from 2 and 5 to the first and
            // second new vertex, and the back map holds the same pairs reversed.
            mVertexMap.append(v, vertex);
            mVertexBackMap.append(vertex, v);
        }
        // Sorting cannot wait until the end, because the triangle loop below already searches
        // mVertexMap for its corners.
        mVertexMap.sort();
        mVertexBackMap.sort();

        // An upper bound: triangles that are dropped below for want of a corner are counted too.
        mFaceMap.reserve(selectedTriangles);
        mFaceBackMap.reserve(selectedTriangles);
        const MeshTriangle* triangles = mMesh->getTriangles();
        for (int t = 0; t < numTriangles; ++t) {
            if (!mTriangles.test(t))
                continue;
            TopoMeshVertex corner[3];
            for (int k = 0; k < 3; ++k)
                corner[k] = mVertexMap.find(triangles[t][k]);
            if (!corner[0] || !corner[1] || !corner[2])
                continue;
            const TopoMeshFace face = mTopo.allocTriangle(corner[0], corner[1], corner[2]);
            mFaceMap.append(t, face);
            mFaceBackMap.append(face, t);
        }
        mFaceMap.sort();
        mFaceBackMap.sort();

        // Twinning comes last because an edge can be paired only once the faces on both of its
        // sides exist.
        meshTwin(mTopo);
        debugChannel().print("MeshConvertRep::extract: %f s\n", watch.stop());
        return mTopo;
    }

    const CompactMesh* mMesh;
    BitVector mTriangles;
    BitVector mVertices;
    const MeshAdjTris* mAdjTris;
    // The value in braces is what find() gives for a missing key: an empty handle from the forward
    // maps, which the corner test in extract() relies on, and -1 from the back maps.
    ArrayMap<int, TopoMeshVertex> mVertexMap{TopoMeshVertex()};
    ArrayMap<int, TopoMeshFace> mFaceMap{TopoMeshFace()};
    ArrayMap<TopoMeshVertex, int> mVertexBackMap{-1};
    ArrayMap<TopoMeshFace, int> mFaceBackMap{-1};
    TopoMesh mTopo;
    bool mExtracted = false;
};

MeshConvertRep::MeshConvertRep(const CompactMesh& mesh, const BitVector& triangles, const BitVector& vertices,
                               const MeshAdjTris& adjTris)
    : mImpl(std::make_unique<ConvertImpl>(mesh, triangles, vertices, adjTris))
{
}

// Defaulted here, where ConvertImpl is a complete type, because unique_ptr needs the full
// definition to delete it.
MeshConvertRep::~MeshConvertRep() = default;

TopoMesh& MeshConvertRep::extract()
{
    return mImpl->extract();
}

void MeshConvertRep::getCompactMeshIndices(const vx::vector<TopoMeshVertex>& vertices, Array<int>& indices) const
{
    // Entry i of the result answers entry i of the input. An unknown vertex keeps its place as -1,
    // so the two stay parallel.
    indices.resize(vertices.size());
    for (int i = 0; i < vertices.size(); ++i)
        indices[i] = mImpl->mVertexBackMap.find(vertices[i]);
}

void MeshConvertRep::getCompactMeshIndices(const TopoMeshFaceSet& faces, Array<int>& indices) const
{
    indices.resize(faces.size());
    int i = 0;
    for (const TopoMeshFace& face : faces)
        indices[i++] = mImpl->mFaceBackMap.find(face);
}

}  // namespace vxGeom
