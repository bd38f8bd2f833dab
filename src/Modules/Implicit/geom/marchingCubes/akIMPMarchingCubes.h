// akIMP::MarchingCubes, the topologically correct marching cubes over the
// sparse grid of a field: ambiguous faces and cell interiors are resolved by
// the face and interior tests of the lookup tables.
//
// Input: a CubeIterator over a field already shifted by -iso, so that inside
// is strictly positive (a value of exactly 0 is outside) and a missing sample
// reads -iso. Output: vertices in grid units from the grid's minimum sample,
// with the unit gradient as normal (pointing into the body), and triangles in
// the winding of the tables.
//
// Calling order: construct, computeVertices, computeTriangles, read the lists;
// one object serves one extraction, and the iterator (consumed by the first
// pass) and its field must outlive it.
//
// Cells are recorded only where the surface crosses them, in the iterator's
// (i, j, k) order. Each edge vertex is made once, by the cell whose corner c0
// starts the edge, and the other cells on that edge find it through their
// neighbourhood records, which one merge-like sweep builds.
//
// Cells of the columns i = 0 and 1 are never recorded: a field cut at the
// symmetry plane starts its grid two samples before the plane, and those two
// columns serve only for gradients.
//
// Diagnostics for impossible table entries go to standard output.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <climits>
#include <cstdint>

namespace akIMP {

class CubeIterator;

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
};

/// Vertex indices in the order of the tiling row that made the triangle.
struct Triangle {
    std::int32_t v[3];
};

class MarchingCubes {
public:
    struct CubeCoord {
        std::int32_t i, j, k;
    };
    struct CubeField {
        float c[8];
    };
    /// The vertices on the edges leaving c0 along x (edge 0), y (3) and z (8);
    /// -1 where the edge is not crossed.
    struct CubeVertexIndices {
        std::int32_t x, y, z;
    };
    /// The records of the cells at (i+1, j, k), (i, j+1, k) and (i+1, j+1, k);
    /// -1 where there is none.
    struct CubeNeighborhood {
        std::int32_t x, y, xy;
    };

    /// Triangulates the columns i from firstColumn up to endColumn; column
    /// endColumn, when inside the grid, is recorded only for the vertices its
    /// cells share with the columns before it. A range other than the default
    /// serves to mesh x slabs of one field on separate threads.
    explicit MarchingCubes(CubeIterator& iterator, int firstColumn = 2, int endColumn = INT_MAX);
    ~MarchingCubes();
    MarchingCubes(const MarchingCubes&) = delete;
    MarchingCubes& operator=(const MarchingCubes&) = delete;

    /// First pass: records the crossed cells and makes their edge vertices.
    void computeVertices(float iso);
    /// Second pass: triangulates the recorded cells, adding centre vertices.
    void computeTriangles();

    /// Edge vertices in record order (per cell x, y, z), then centre vertices.
    const vx::vector<Vertex>& vertices() const { return mVertices; }
    const vx::vector<Triangle>& triangles() const { return mTriangles; }
    /// How many leading vertices are edge vertices, and how many of those the
    /// triangulated columns made (the rest belong to column endColumn).
    int numEdgeVertices() const { return mNumEdgeVertices; }
    int numOwnEdgeVertices() const { return mNumOwnEdgeVertices; }

private:
    int add_x_vertex();
    int add_y_vertex();
    int add_z_vertex();
    int add_edge_vertex(int axis, float w);
    int add_c_vertex();
    /// The vertex of edge code 0 to 11 of the current cell, or -1.
    int edge_vertex(int code) const;
    void computeNeighborhoods();
    void process_cube(int pattern);
    bool test_face(signed char face) const;
    bool test_interior(signed char s) const;
    void add_triangle(const signed char* row, int n, int centre);
    float sample(int dx, int j, int k) const;
    float get_x_grad(int dx, int j, int k) const;
    float get_y_grad(int dx, int j, int k) const;
    float get_z_grad(int dx, int j, int k) const;
    const CubeVertexIndices& get_vert(bool dx, bool dy, bool dz) const;
    void readCorners(bool carryLower);

    CubeIterator& mIterator;
    vx::vector<CubeCoord> mCoords;
    vx::vector<CubeField> mFields;
    vx::vector<CubeNeighborhood> mNeighborhoods;
    vx::vector<CubeVertexIndices> mVertexIndices;
    vx::vector<Vertex> mVertices;
    vx::vector<Triangle> mTriangles;
    int mX, mY, mZ;
    int mFirstColumn, mEndColumn;
    int mNumEdgeVertices = 0;
    int mNumOwnEdgeVertices = 0;
    float mIso = 0;
    int mI = 0, mJ = 0, mK = 0;
    int mCube = -1;
    float mCorner[8] = {};
    const float* mRows[4] = {};
    vx::vector<float> mOutsideRow;
    std::int8_t mCase = 0;
    std::uint8_t mConfig = 0;
    std::uint8_t mSubconfig = 0;
};

}  // namespace akIMP
