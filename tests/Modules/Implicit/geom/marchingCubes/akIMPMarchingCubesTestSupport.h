// Fields on small grids and the checks that the meshes of them share.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Modules/Implicit/geom/akIMPField.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace akIMPTest {

/// Sample value at relative grid point (i, j, k), already shifted by -iso:
/// inside is positive.
using Sampler = std::function<float(int, int, int)>;

/// A field over X x Y x Z samples from grid index `lo` on, storing, like a
/// field built from segments, only the samples above -iso (every sample when
/// `dense`). Missing samples then read -iso.
inline vx::Reference<akIMP::Field> makeField(std::array<int, 3> size, const Sampler& value, float iso,
                                             bool dense = false, std::array<int, 3> lo = {0, 0, 0})
{
    vx::Reference<akIMP::Field> field =
        new akIMP::Field(1.0, {lo[0], lo[0] + size[0]}, {lo[1], lo[1] + size[1]}, {lo[2], lo[2] + size[2]});
    vx::vector<akIMP::Rail> rails;
    vx::vector<float> values;
    for (int i = 0; i < size[0]; ++i) {
        for (int j = 0; j < size[1]; ++j) {
            int start = -1;
            for (int k = 0; k <= size[2]; ++k) {
                const bool keep = k < size[2] && (dense || value(i, j, k) > -iso);
                if (keep) {
                    if (start < 0)
                        start = k;
                    values.push_back(value(i, j, k));
                } else if (start >= 0) {
                    akIMP::Rail rail;
                    rail.x = lo[0] + i;
                    rail.y = lo[1] + j;
                    rail.zStart = lo[2] + start;
                    rail.count = k - start;
                    rails.push_back(rail);
                    start = -1;
                }
            }
        }
    }
    field->swap(rails, values);
    return field;
}

/// The hand-worked field: on a 5 x 3 x 3 grid (from index (-2, 5, -1)) with
/// iso 1, only (3, 1, 1) is inside (value 1); its six neighbours hold -3, -1
/// (along x), -3, -7 (y), -1, -3 (z), every other sample -1. The eight cells
/// around it each cut off that corner, giving a closed octahedron with one
/// vertex on each of the six edges that leave it.
inline vx::Reference<akIMP::Field> octahedronField(float centre = 1)
{
    auto value = [centre](int i, int j, int k) -> float {
        if (j == 1 && k == 1 && i >= 2 && i <= 4)
            return i == 3 ? centre : (i == 2 ? -3 : -1);
        if (i == 3 && k == 1)
            return j == 0 ? -3 : -7;
        if (i == 3 && j == 1)
            return k == 0 ? -1 : -3;
        return -1;
    };
    return makeField({5, 3, 3}, value, 1, true, {-2, 5, -1});
}

/// The value at a relative grid point as the mesher reads it.
inline float sampleAt(const akIMP::Field& field, int i, int j, int k, float iso)
{
    for (const akIMP::Rail& rail : field.rails) {
        const int z = field.zRange.lo + k;
        if (rail.x == field.xRange.lo + i && rail.y == field.yRange.lo + j && z >= rail.zStart && z < rail.zEnd())
            return field.values[rail.offset + z - rail.zStart];
    }
    return -iso;
}

/// Empty when every undirected edge lies in exactly two triangles, once in
/// each direction, no triangle repeats a vertex and no two vertices share a
/// position; otherwise the first problems found.
inline std::string closedAndOrientedProblems(const vxGeom::CompactMesh& mesh)
{
    std::ostringstream problems;
    std::map<std::pair<int, int>, int> directed;
    const vxGeom::MeshTriangle* t = mesh.getTriangles();
    for (int f = 0; f < mesh.getNumTriangles(); ++f) {
        if (t[f][0] == t[f][1] || t[f][1] == t[f][2] || t[f][2] == t[f][0])
            problems << "triangle " << f << " repeats a vertex\n";
        for (int c = 0; c < 3; ++c)
            ++directed[{t[f][c], t[f][(c + 1) % 3]}];
    }
    int reported = 0;
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if ((count != 1 || back == directed.end() || back->second != 1) && reported++ < 5)
            problems << "edge " << edge.first << "-" << edge.second << " used " << count << " times, reversed "
                     << (back == directed.end() ? 0 : back->second) << " times\n";
    }
    std::set<std::array<float, 3>> positions;
    const vxGeom::MeshVertex* v = mesh.getVertices();
    for (int n = 0; n < mesh.getNumVertices(); ++n) {
        if (!positions.insert({v[n].mX, v[n].mY, v[n].mZ}).second)
            problems << "vertex " << n << " repeats a position\n";
    }
    return problems.str();
}

/// V - E + F of a triangle mesh.
inline int eulerCharacteristic(const vxGeom::CompactMesh& mesh)
{
    std::set<std::pair<int, int>> edges;
    const vxGeom::MeshTriangle* t = mesh.getTriangles();
    for (int f = 0; f < mesh.getNumTriangles(); ++f) {
        for (int c = 0; c < 3; ++c) {
            const int a = t[f][c], b = t[f][(c + 1) % 3];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    return mesh.getNumVertices() - int(edges.size()) + mesh.getNumTriangles();
}

/// The total area and the signed enclosed volume (positive when the
/// triangles face outwards).
inline std::pair<double, double> areaAndVolume(const vxGeom::CompactMesh& mesh)
{
    double area = 0, volume = 0;
    const vxGeom::MeshVertex* v = mesh.getVertices();
    const vxGeom::MeshTriangle* t = mesh.getTriangles();
    for (int f = 0; f < mesh.getNumTriangles(); ++f) {
        const vxGeom::MeshVertex &a = v[t[f][0]], &b = v[t[f][1]], &c = v[t[f][2]];
        const double u[3] = {b.mX - a.mX, b.mY - a.mY, b.mZ - a.mZ};
        const double w[3] = {c.mX - a.mX, c.mY - a.mY, c.mZ - a.mZ};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        volume += (a.mX * n[0] + a.mY * n[1] + a.mZ * n[2]) / 6;
    }
    return {area, volume};
}

}  // namespace akIMPTest
