/*
 * Turns a chart into compact meshes: triangles, its boundary as one line strip, or each face as a
 * closed strip. All three start from a full copy of the chart's vertices, so the chart's vertex
 * indices stay valid in the result. Quads are cut in two along a diagonal chosen by splitsAlongBD,
 * from the vertex normals or, when toggled, from the fold between the halves.
 */
#include "Modules/Sculpt/geom/alg/akSCPChartMeshes.h"

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Modules/Sculpt/geom/akSCPChart.h"
#include "Modules/Sculpt/geom/alg/akSCPChartBoundary.h"

#include <cmath>
#include <cstring>

namespace akSCP {

namespace {

bool sAltDiag = false;

vx::Reference<vxGeom::CompactMesh> meshOfVertices(const Chart& chart)
{
    vx::Reference<vxGeom::CompactMesh> mesh = new vxGeom::CompactMesh;
    mesh->resizeVertexArray(chart.mNumVertices);
    if (chart.mNumVertices > 0)
        std::memcpy(mesh->getVerticesRaw(), chart.mVertexData, chart.mNumVertices * sizeof(Vertex));
    return mesh;
}

// Gives the zero vector for coincident ends, so along() then yields 0 and that diagonal scores 0.
vxLinear::VectorFlt unitDiagonal(const Vertex& from, const Vertex& to)
{
    vxLinear::VectorFlt e(to.mX - from.mX, to.mY - from.mY, to.mZ - from.mZ);
    if (!e.normalize())
        return vxLinear::VectorFlt(0, 0, 0);
    return e;
}

float along(const vxLinear::VectorFlt& e, const Normal& n)
{
    return e.mX * n.mX + e.mY * n.mY + e.mZ * n.mZ;
}

// True when the quad splits along b-d rather than a-c.
bool splitsAlongBD(const Chart& chart, const Quad& quad)
{
    const LocalIndex a = quad.mV[0], b = quad.mV[1], c = quad.mV[2], d = quad.mV[3];
    const Vertex* p = chart.mVertexData;
    if (!sAltDiag) {
        const Normal* n = chart.mNormalData;
        const vxLinear::VectorFlt e1 = unitDiagonal(p[a], p[c]);
        const vxLinear::VectorFlt e2 = unitDiagonal(p[b], p[d]);
        // Measures how far the normals at both ends lean the same way along the diagonal.
        // Components of 0.6 and -0.6 cancel to 0, while 0.6 and 0.6 give 1.2. The smaller sum
        // wins, and a tie keeps a-c.
        const float x1 = std::fabs(along(e1, n[a]) + along(e1, n[c]));
        const float x2 = std::fabs(along(e2, n[b]) + along(e2, n[d]));
        return x1 > x2;
    }
    auto point = [p](LocalIndex i) { return vxLinear::Point(p[i].mX, p[i].mY, p[i].mZ); };
    const vxLinear::Plane abc(point(a), point(b), point(c)), acd(point(a), point(c), point(d));
    const vxLinear::Plane abd(point(a), point(b), point(d)), bcd(point(b), point(c), point(d));
    // A degenerate half has no usable normal to compare, so the quad keeps a-c.
    if (!abc.isValid() || !acd.isValid() || !abd.isValid() || !bcd.isValid())
        return false;
    // A larger dot product means less fold between the halves: 0.5 across a-c against 0.9 across
    // b-d picks b-d. A tie also picks b-d, unlike the normals test above.
    return vxLinear::dot(abc.mNormal, acd.mNormal) <= vxLinear::dot(abd.mNormal, bcd.mNormal);
}

void setTriangle(vxGeom::MeshTriangle& t, int a, int b, int c)
{
    t.mV[0] = a;
    t.mV[1] = b;
    t.mV[2] = c;
}

}  // namespace

// Affects meshes built from now on; those already made keep their triangles. The flag is shared by
// all charts.
void toggleAltDiag()
{
    sAltDiag = !sAltDiag;
}

vx::Reference<vxGeom::CompactMesh> chartToCompactMesh(const Chart& chart, bool withUVs)
{
    vx::Reference<vxGeom::CompactMesh> mesh = meshOfVertices(chart);
    if (withUVs && chart.mNumVertices > 0) {
        mesh->allocUVArray();
        std::memcpy(mesh->getUVsRaw(), chart.mUVs.data(), chart.mNumVertices * sizeof(UV));
    }
    if (chart.mElementType == Chart::kTriangles) {
        mesh->resizeTriangleArray(chart.mNumElements);
        vxGeom::MeshTriangle* out = mesh->getTriangles();
        for (int f = 0; f < chart.mNumElements; ++f) {
            const LocalIndex* v = chart.mTriangles[f].mV;
            setTriangle(out[f], v[0], v[1], v[2]);
        }
    } else if (chart.mElementType == Chart::kQuads) {
        // Quad f becomes triangles 2f and 2f + 1, and both cuts keep the quad's winding.
        mesh->resizeTriangleArray(2 * chart.mNumElements);
        vxGeom::MeshTriangle* out = mesh->getTriangles();
        for (int f = 0; f < chart.mNumElements; ++f) {
            const Quad& quad = chart.mQuads[f];
            const LocalIndex a = quad.mV[0], b = quad.mV[1], c = quad.mV[2], d = quad.mV[3];
            if (splitsAlongBD(chart, quad)) {
                setTriangle(out[2 * f], a, b, d);
                setTriangle(out[2 * f + 1], b, c, d);
            } else {
                setTriangle(out[2 * f], a, b, c);
                setTriangle(out[2 * f + 1], a, c, d);
            }
        }
    }
    return mesh;
}

vx::Reference<vxGeom::CompactMesh> chartBoundaryToCompactMesh(const Chart& chart)
{
    vx::Reference<vxGeom::CompactMesh> mesh = meshOfVertices(chart);
    const vx::vector<LocalIndex> loop = chartBoundaryLoop(chart);
    // The loop is left open: the strip does not return to super vertex 0.
    mesh->resizeLineStripArrays(loop.size(), 1);
    for (int k = 0; k < loop.size(); ++k)
        mesh->getLineStripPoints()[k] = loop[k];
    mesh->getLineStripLengths()[0] = loop.size();
    return mesh;
}

vx::Reference<vxGeom::CompactMesh> chartToCompactMeshAsLines(const Chart& chart)
{
    vx::Reference<vxGeom::CompactMesh> mesh = meshOfVertices(chart);
    const bool quads = chart.mElementType == Chart::kQuads;
    const int corners = quads ? 4 : 3;
    mesh->resizeLineStripArrays(chart.mNumElements * (corners + 1), chart.mNumElements);
    int* points = mesh->getLineStripPoints();
    for (int f = 0; f < chart.mNumElements; ++f) {
        const LocalIndex* v = quads ? chart.mQuads[f].mV : chart.mTriangles[f].mV;
        // The extra step repeats the first corner to close the outline: quad 4, 5, 6, 7 gives 4,
        // 5, 6, 7, 4.
        for (int k = 0; k <= corners; ++k)
            *points++ = v[k % corners];
        mesh->getLineStripLengths()[f] = corners + 1;
    }
    return mesh;
}

}  // namespace akSCP
