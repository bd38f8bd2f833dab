/*
 * Fills a caller's mesh with a rectangle, circle, sphere or capped cylinder. Each shape sets the
 * array sizes and allocates the optional arrays it fills before taking the pointers it writes
 * through. The short overloads forward to fuller ones: the rectangles supply a unit uv or
 * parameter range, and the circle with a normal builds the axis-0 circle and then rotates it.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTransform.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

#include <cmath>

namespace vxGeom {

namespace {

const float range[2] = {0.0f, 1.0f};

void setNormal(MeshNormal& n, double x, double y, double z)
{
    n = MeshNormal{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

void setTriangle(MeshTriangle& t, int a, int b, int c)
{
    t = MeshTriangle{{a, b, c}};
}

}  // namespace

void constructRectangle(const float* a, const float* b, float offset, int axis, CompactMesh& mesh, bool withUVs)
{
    constructRectangle(a, b, offset, axis, mesh, withUVs, range, range);
}

void constructRectangle(const float* a, const float* b, float offset, int axis, CompactMesh& mesh, bool withUVs,
                        const float* u, const float* v)
{
    // Cyclic order keeps i × j pointing along +k for each axis. With axis 1, k = 1, i = 2 and j =
    // 0, so `a` runs along z and `b` along x.
    const int k = axis;
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    mesh.resizeVertexArray(4);
    mesh.resizeTriangleArray(2);
    mesh.allocNormalArray();
    float* positions = mesh.getVerticesRaw();
    float* normals = mesh.getNormalsRaw();
    // Bit 0 of c picks the end of `a` and bit 1 the end of `b`, so corner 2 is (a[0], b[1]). The
    // uv loop uses the same bits, which keeps uvs matched to positions.
    for (int c = 0; c < 4; ++c) {
        float* p = positions + 3 * c;
        p[i] = a[c & 1];
        p[j] = b[c >> 1];
        p[k] = offset;
        float* n = normals + 3 * c;
        n[i] = 0.0f;
        n[j] = 0.0f;
        n[k] = 1.0f;
    }
    if (withUVs) {
        mesh.allocUVArray();
        MeshUV* uvs = mesh.getUVs();
        for (int c = 0; c < 4; ++c)
            uvs[c].set(u[c & 1], v[c >> 1]);
    }
    // Both triangles share the diagonal 1–2 and wind counter-clockwise seen from +axis while `a`
    // and `b` each ascend.
    MeshTriangle* t = mesh.getTriangles();
    setTriangle(t[0], 0, 1, 2);
    setTriangle(t[1], 3, 2, 1);
}

void constructRectangle(const vxLinear::ParamPlane& plane, CompactMesh& mesh)
{
    constructRectangle(plane, vxLinear::Point2(0.0, 0.0), vxLinear::Point2(1.0, 1.0), mesh);
}

void constructRectangle(const vxLinear::ParamPlane& plane, const vxLinear::Point2& lo, const vxLinear::Point2& hi,
                        CompactMesh& mesh)
{
    mesh.resizeVertexArray(4);
    mesh.resizeTriangleArray(2);
    mesh.allocNormalArray();
    mesh.allocUVArray();
    // These corners go round the outline, unlike the axis-aligned form, so the shared diagonal is
    // 0–2 and the triangle indices differ.
    const double s[4] = {lo.mX, hi.mX, hi.mX, lo.mX};
    const double t[4] = {lo.mY, lo.mY, hi.mY, hi.mY};
    MeshVertex* positions = mesh.getVertices();
    MeshNormal* normals = mesh.getNormals();
    MeshUV* uvs = mesh.getUVs();
    for (int c = 0; c < 4; ++c) {
        positions[c].set(plane.eval(s[c], t[c]).data());
        setNormal(normals[c], plane.mNormal.mX, plane.mNormal.mY, plane.mNormal.mZ);
        uvs[c].set(s[c], t[c]);
    }
    MeshTriangle* tris = mesh.getTriangles();
    setTriangle(tris[0], 0, 1, 2);
    setTriangle(tris[1], 2, 3, 0);
}

void constructCircle(const vxLinear::Point& centre, float radius, int axis, int n, CompactMesh& mesh)
{
    // Returns before touching the mesh, which keeps whatever it already held.
    if (n < 1)
        return;
    const int k = axis;
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    const float c[3] = {static_cast<float>(centre.mX), static_cast<float>(centre.mY), static_cast<float>(centre.mZ)};
    mesh.resizeVertexArray(n + 1);
    mesh.allocUVArray();
    mesh.resizeLineStripArrays(n + 1, 1);
    float* positions = mesh.getVerticesRaw();
    MeshUV* uvs = mesh.getUVs();
    int* strip = mesh.getLineStripPoints();
    mesh.getLineStripLengths()[0] = n + 1;
    const float step = static_cast<float>(2.0 * M_PI / n);
    for (int m = 0; m < n; ++m) {
        const float angle = step * static_cast<float>(m);
        const float cosA = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float sinA = static_cast<float>(std::sin(static_cast<double>(angle)));
        float* p = positions + 3 * m;
        p[i] = c[i] + radius * cosA;
        p[j] = c[j] + radius * sinA;
        p[k] = c[k];
        uvs[m].set(0.5f * cosA + 0.5f, 0.5f * sinA + 0.5f);
        strip[m] = m;
    }
    // Copying vertex 0 instead of evaluating the angle 2π closes the loop exactly, with no
    // rounding gap. With n = 4, vertices 0 to 3 sit at 0, 90, 180 and 270 degrees and vertex 4
    // repeats vertex 0.
    for (int d = 0; d < 3; ++d)
        positions[3 * n + d] = positions[d];
    uvs[n] = uvs[0];
    strip[n] = n;
    mesh.getLineStrips().clearCaches();
}

void constructCircle(const vxLinear::Point& centre, float radius, const vxLinear::Normal& normal, int n,
                     CompactMesh& mesh)
{
    constructCircle(centre, radius, 0, n, mesh);
    vxLinear::AffineMatrix turn;
    turn.rotate(vxLinear::Normal::x, normal);
    meshTransform(mesh, vxLinear::AffineMatrixFlt(turn));
}

void constructSphere(const vxLinear::Point& centre, float radius, int n, CompactMesh& mesh)
{
    if (n < 1)
        return;
    // n = 1 gives one ring of 4 points, so 6 vertices and 8 triangles, an octahedron; n = 2 gives
    // 3 rings of 8, so 26 vertices and 48 triangles.
    const int ring = 4 * n;
    const int numRings = 2 * n - 1;
    mesh.resizeVertexArray(numRings * ring + 2);
    mesh.resizeTriangleArray(8 * n * numRings);
    mesh.allocNormalArray();
    MeshVertex* positions = mesh.getVertices();
    MeshNormal* normals = mesh.getNormals();
    const float c[3] = {static_cast<float>(centre.mX), static_cast<float>(centre.mY), static_cast<float>(centre.mZ)};
    positions[0].set(c[0], c[1], c[2] + radius);
    setNormal(normals[0], 0, 0, 1);
    positions[1].set(c[0], c[1], c[2] - radius);
    setNormal(normals[1], 0, 0, -1);

    // One step size serves both angles: 2n steps lead from pole to pole and 4n steps go once
    // round. Theta starts one step down because the poles are already written.
    const double e = M_PI / static_cast<double>(static_cast<float>(2 * n));
    double theta = e;
    for (int r = 0; r < numRings; ++r, theta += e) {
        double phi = 0.0;
        for (int m = 0; m < ring; ++m, phi += e) {
            const float nx = static_cast<float>(std::sin(theta) * std::sin(phi));
            const float ny = static_cast<float>(std::sin(theta) * std::cos(phi));
            const float nz = static_cast<float>(std::cos(theta));
            const int v = 2 + r * ring + m;
            normals[v] = MeshNormal{nx, ny, nz};
            positions[v].set(c[0] + radius * nx, c[1] + radius * ny, c[2] + radius * nz);
        }
    }

    // Rings start after the two poles. Adding `ring` before the modulo allows m − 1 at m = 0,
    // which gives the ring's last point.
    auto R = [&](int r, int m) { return 2 + r * ring + (m + ring) % ring; };
    MeshTriangle* t = mesh.getTriangles();
    int next = 0;
    // phi turns from +y towards +x, clockwise seen from +z, so m comes before m − 1 to make the
    // triangles face outwards.
    for (int m = 0; m < ring; ++m)
        setTriangle(t[next++], 0, R(0, m), R(0, m - 1));
    for (int r = 0; r + 1 < numRings; ++r)
        for (int m = 0; m < ring; ++m) {
            setTriangle(t[next++], R(r, m - 1), R(r, m), R(r + 1, m));
            setTriangle(t[next++], R(r, m - 1), R(r + 1, m), R(r + 1, m - 1));
        }
    for (int m = 0; m < ring; ++m)
        setTriangle(t[next++], R(numRings - 1, m), 1, R(numRings - 1, m - 1));
}

void constructCappedCylinder(const vxLinear::ParamLine& axis, double radius, int n, CompactMesh& mesh)
{
    if (n < 1)
        return;
    const vxLinear::Point p0 = axis.eval(0.0);
    const vxLinear::Point p1 = axis.eval(1.0);
    const vxLinear::Normal d(axis.mDirection);
    const vxLinear::Normal o(d.asVector().orthogonalVector());
    // o, w and d are right-handed, so the rim angle turns counter-clockwise seen from the p1 end;
    // the triangle order below relies on this.
    const vxLinear::Normal w(vxLinear::cross(d, o));
    const vxLinear::ParamPlane base(p0, d, o.asVector(), w.asVector(), false);

    mesh.resizeVertexArray(2 * n + 2);
    mesh.resizeTriangleArray(4 * n);
    mesh.allocNormalArray();
    MeshVertex* positions = mesh.getVertices();
    MeshNormal* normals = mesh.getNormals();
    for (int m = 0; m < n; ++m) {
        const double a = (2.0 * M_PI / n) * m;
        const vxLinear::Normal q(base.eval(std::cos(a), std::sin(a)) - p0);
        positions[2 * m].set((p0 + radius * q).data());
        positions[2 * m + 1].set((p1 + radius * q).data());
        setNormal(normals[2 * m], q.mX, q.mY, q.mZ);
        setNormal(normals[2 * m + 1], q.mX, q.mY, q.mZ);
    }
    positions[2 * n].set(p0.data());
    setNormal(normals[2 * n], d.mX, d.mY, d.mZ);
    positions[2 * n + 1].set(p1.data());
    setNormal(normals[2 * n + 1], -d.mX, -d.mY, -d.mZ);

    const int rim = 2 * n;
    MeshTriangle* t = mesh.getTriangles();
    for (int m = 0; m < n; ++m) {
        // Even vertices form the p0 rim and odd ones the p1 rim. The modulo joins the last side to
        // the first: with n = 3 and m = 2, a = 4, b = 5, c = 0 and e = 1.
        const int a = 2 * m, b = 2 * m + 1, c = (2 * m + 2) % rim, e = (2 * m + 3) % rim;
        setTriangle(t[4 * m], rim, a, c);
        setTriangle(t[4 * m + 1], rim + 1, e, b);
        setTriangle(t[4 * m + 2], a, b, e);
        setTriangle(t[4 * m + 3], a, e, c);
    }
}

}  // namespace vxGeom
