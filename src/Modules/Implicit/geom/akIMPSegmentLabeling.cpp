/*
 * Evaluates every segment's field at every mesh vertex and stores the index of the strongest as a
 * float attribute; vertices and segments must share one coordinate space, as positions are used
 * untransformed.
 */
#include "Modules/Implicit/geom/akIMPSegmentLabeling.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

namespace akIMP {

vxString::CString segmentLabelingAttribName()
{
    return "SkelSegment";
}

vxString::CString computeSegmentLabeling(vxGeom::CompactMesh& mesh, const vx::vector<Segment>& segments, double,
                                         int& count)
{
    const vxString::CString name = segmentLabelingAttribName();
    // Set before the early return, so the caller gets it even without labels.
    count = segments.size();
    // A mesh without vertices gets no array.
    vxGeom::MeshAttributes* labels = mesh.allocAttributes(name, 1);
    if (!labels)
        return name;
    float* out = labels->getData();
    const vxGeom::MeshVertex* vertices = mesh.getVertices();
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        const vxLinear::Point p(vertices[v].mX, vertices[v].mY, vertices[v].mZ);
        float best = 0.0f;
        int label = -1;
        for (int k = 0; k < segments.size(); ++k) {
            const float f = segments[k].field(p);
            if (f > best) {
                best = f;
                label = k;
            }
        }
        // A float holds indices exactly up to 2^24.
        out[v] = float(label);
    }
    return name;
}

}  // namespace akIMP
