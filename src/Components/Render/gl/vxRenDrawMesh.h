// vxRen::DrawMesh, one draw of one mesh with a shading pass's attributes,
// from buffers and 16-bit indices where the mesh has them.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"

#include <memory>

namespace vxGeom {
class CompactMesh;
}

namespace vxRen {

class MeshShortIndices;
class MeshVBOMgr;
class VBOData;

class DrawMesh {
public:
    /// `stride` other than 1 thins the triangles to about 1/stride.
    DrawMesh(const vxGeom::CompactMesh& mesh, float stride);
    /// Draws through `manager`, for tests; the process-wide one otherwise.
    DrawMesh(const vxGeom::CompactMesh& mesh, float stride, MeshVBOMgr& manager);
    ~DrawMesh();
    DrawMesh(const DrawMesh&) = delete;
    DrawMesh& operator=(const DrawMesh&) = delete;

    void enableSingleCopy(bool singleCopy);
    /// Draws these indices in place of the mesh's (one source of a chunk).
    void setSequenceOverride(const MeshShortIndices* indices);
    /// Read only with an index buffer, which this engine does not make.
    void setSubIndices(int* offset, int* count);
    /// Draws every triangle, sub-mesh after sub-mesh once the mesh is split.
    void allFilledSmooth(const vx::list<MeshAttribute>& attributes);

    int getVectorsDrawn() const;
    int getTrianglesDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace vxRen
