// akSCP::SculptMeshPlaneIntersector, the cross-section outline of the sculpt
// mesh with an axis-aligned plane, as line strips ready for drawing.
#pragma once

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Geometry/alg/line/vxGeomSegment.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Modules/Sculpt/geom/akSCPTypes.h"

#include <deque>

namespace akSCP {

class Mesh;

/// Cuts every chart's triangle strips in parallel on the shared worker pool,
/// then joins the segments into polylines.
class SculptMeshPlaneIntersector {
public:
    /// The axis the plane is perpendicular to; only the plane origin's
    /// coordinate on that axis is used. Any other value counts as PlaneXZ
    /// (hence the fixed type, which makes such values valid).
    enum PlaneType : int { PlaneXY = 0, PlaneYZ = 1, PlaneXZ = 2 };

    /// The triangle tolerance goes to the plane-triangle test, the merge
    /// tolerance to the segment merger.
    SculptMeshPlaneIntersector(const Mesh& mesh, float triangleTolerance, float mergeTolerance);
    virtual ~SculptMeshPlaneIntersector();

    /// Allocates `vertices` with new[] (null when fewer than two points come
    /// out; the caller owns and frees it), and refills `strips` with one line
    /// strip per polyline over the indices 0, 1, 2, ...
    void operator()(const vxLinear::ParamPlane& plane, PlaneType type, Vertex*& vertices, int& numVertices,
                    vxGeom::MeshSequenceShort& strips);

    /// The unjoined segments of all charts, chart after chart.
    void intersection(const vxLinear::ParamPlane& plane, PlaneType type, std::deque<vxGeom::Segment>& segments);

private:
    const Mesh& mMesh;
    float mTriangleTolerance;
    float mMergeTolerance;
};

}  // namespace akSCP
