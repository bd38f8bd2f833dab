#include "Components/Geometry/alg/projective/vxGeomClipVertices.h"

namespace vxGeom::Clip {

namespace {

int outcode(float x, float y, float z, float w)
{
    int code = 0;
    if (x < -w)
        code |= 1;
    else if (x > w)
        code |= 2;
    if (y < -w)
        code |= 4;
    else if (y > w)
        code |= 8;
    if (z < -w)
        code |= 16;
    else if (z > w)
        code |= 32;
    return code;
}

}  // namespace

int projectVertices(const float* points, int count, const vxLinear::ProjMatrixFlt& matrix, vx::vector<Vertex>& out,
                    bool testOnly)
{
    out.resize(count > 0 ? count : 0);
    if (count <= 0)
        return 0;
    const float(*m)[4] = matrix.m;
    int common = ~0;
    bool anyInside = false;
    for (int i = 0; i < count; ++i) {
        const float* p = points + 3L * i;
        Vertex& v = out[i];
        v.mX = m[0][0] * p[0] + m[1][0] * p[1] + m[2][0] * p[2] + m[3][0];
        v.mY = m[0][1] * p[0] + m[1][1] * p[1] + m[2][1] * p[2] + m[3][1];
        v.mZ = m[0][2] * p[0] + m[1][2] * p[1] + m[2][2] * p[2] + m[3][2];
        v.mW = m[0][3] * p[0] + m[1][3] * p[1] + m[2][3] * p[2] + m[3][3];
        v.mOutcode = outcode(v.mX, v.mY, v.mZ, v.mW);
        common &= v.mOutcode;
        if (v.mOutcode == 0) {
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
