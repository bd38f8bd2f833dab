/*
 * Projects points to clip coordinates and sums up their outcodes: 0 when there are no points or
 * all share an outcode bit, 2 when some point has outcode 0, and 1 otherwise.
 */
#include "Components/Geometry/alg/projective/vxGeomClipVertices.h"

namespace vxGeom::Clip {

int projectVertices(const float* points, int count, const vxLinear::ProjMatrixFlt& matrix, vx::vector<Vertex>& out,
                    bool testOnly)
{
    out.resize(count > 0 ? count : 0);
    if (count <= 0)
        return 0;
    int common = ~0;
    bool anyInside = false;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = out[i] = projectVertex(points + 3L * i, matrix);
        common &= v.mOutcode;
        if (v.mOutcode == 0) {
            // One inside point settles a test; the vertices are discarded, so a caller must not
            // read them after this answer.
            if (testOnly) {
                out.clear();
                return 2;
            }
            anyInside = true;
        }
    }
    return anyInside ? 2 : common == 0 ? 1 : 0;
}

}  // namespace vxGeom::Clip
