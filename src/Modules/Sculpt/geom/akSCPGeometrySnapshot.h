// akSCP::GeometrySnapshot, the positions and normals of a sculpt mesh as a
// stroke found them.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace akSCP {

class Chart;
class Mesh;

/// Copy-on-write: every chart is read live until a writer caches it, after
/// which readers see the copy taken then. Readers index mVertices and
/// mNormals by chart, then local index.
class GeometrySnapshot {
public:
    explicit GeometrySnapshot(const Mesh& mesh);

    /// Copies the chart's positions on the first call; later calls do nothing.
    void cacheVertices(const Chart* chart);
    /// Copies the chart's normals on the first call; later calls do nothing.
    void cacheNormals(const Chart* chart);

    const Mesh& mMesh;
    /// Each chart's box when the snapshot was taken.
    vx::vector<std::array<float, 6>> mBBoxes;
    /// Each chart's geometry version then: the version of the positions below.
    vx::vector<std::uint32_t> mGeometryVersions;
    vx::vector<const Vertex*> mVertices;
    vx::vector<const Normal*> mNormals;
    vxUtil::BitField mVerticesCached;
    vxUtil::BitField mNormalsCached;

private:
    std::vector<std::unique_ptr<Vertex[]>> mVertexCopies;
    std::vector<std::unique_ptr<Normal[]>> mNormalCopies;
};

}  // namespace akSCP
