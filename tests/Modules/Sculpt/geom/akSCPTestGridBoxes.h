// Gridded boxes and a partitioner that gives each box face a chart, for the
// sculpt mesh tests that need a real, closed, charted mesh.
#pragma once

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Modules/Sculpt/geom/alg/akSCPPartitioner.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace scptest {

/// Axis-aligned boxes, every face an n × n grid of squares of two outward
/// triangles. Faces come box by box in the order −x, +x, −y, +y, −z, +z,
/// each holding 2n² consecutive triangles. Grid coordinates are
/// ((n − k) lo + k hi) / n, so a box symmetric about a plane gives an exactly
/// symmetric mesh.
class GridBoxes {
public:
    static constexpr int kFacesPerBox = 6;

    explicit GridBoxes(int n) : mN(n) {}

    void add(std::array<float, 3> lo, std::array<float, 3> hi)
    {
        std::map<std::array<int, 3>, int> index;
        auto vertex = [&](std::array<int, 3> k) {
            auto [it, added] = index.insert({k, int(mXYZ.size() / 3)});
            if (added)
                for (int a = 0; a < 3; ++a)
                    mXYZ.push_back((float(mN - k[a]) * lo[a] + float(k[a]) * hi[a]) / float(mN));
            return it->second;
        };
        for (int axis = 0; axis < 3; ++axis)
            for (int side : {0, mN})
                for (int i = 0; i < mN; ++i)
                    for (int j = 0; j < mN; ++j) {
                        const int b = (axis + 1) % 3, c = (axis + 2) % 3;
                        auto at = [&](int u, int v) {
                            std::array<int, 3> k{};
                            k[axis] = side;
                            k[b] = u;
                            k[c] = v;
                            return vertex(k);
                        };
                        int q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                        if (side == 0)
                            std::swap(q[1], q[3]);
                        mTris.insert(mTris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                    }
    }

    vx::Reference<vxGeom::CompactMesh> mesh() const { return vxGeomTest::makeMesh(mXYZ, mTris); }
    int trianglesPerFace() const { return 2 * mN * mN; }

private:
    int mN;
    std::vector<float> mXYZ;
    std::vector<int> mTris;
};

/// The cube [−1, 1]³ as GridBoxes(n) makes it.
inline vx::Reference<vxGeom::CompactMesh> gridCube(int n)
{
    GridBoxes boxes(n);
    boxes.add({-1, -1, -1}, {1, 1, 1});
    return boxes.mesh();
}

/// One chart per face of GridBoxes' meshes; with `planar`, the face's own
/// two coordinates are its texture coordinates, otherwise the builder
/// flattens it.
class FacePartitioner : public akSCP::Partitioner {
public:
    explicit FacePartitioner(int trianglesPerFace, bool planar = false) : mPerFace(trianglesPerFace), mPlanar(planar) {}

    void operator()(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                    vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress&) override
    {
        for (int f = 0; f * mPerFace < mesh.getNumTriangles(); ++f) {
            std::vector<int> triangles;
            std::vector<int> vertices;
            for (int t = f * mPerFace; t < (f + 1) * mPerFace; ++t) {
                triangles.push_back(t);
                for (int v : mesh.getTriangles()[t].mV)
                    vertices.push_back(v);
            }
            std::sort(vertices.begin(), vertices.end());
            vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
            charts.push_back(
                new vxGeom::MeshSubset(vertices.size(), vertices.data(), triangles.size(), triangles.data()));
            uvs.push_back({});
            if (!mPlanar)
                continue;
            const int axis = f % GridBoxes::kFacesPerBox / 2, b = (axis + 1) % 3, c = (axis + 2) % 3;
            for (int v : vertices) {
                const float* p = &mesh.getVertices()[v].mX;
                uvs.back().push_back(vxLinear::Point2(p[b], p[c]));
            }
        }
    }

private:
    int mPerFace;
    bool mPlanar;
};

}  // namespace scptest
