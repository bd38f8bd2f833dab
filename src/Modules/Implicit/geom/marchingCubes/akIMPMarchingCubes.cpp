/*
 * Turns a sampled scalar field into an indexed triangle mesh in two passes. computeVertices walks
 * the iterator's cells, records those with mixed corner signs, places vertices on the edges
 * leaving corner c0, and has computeNeighborhoods link the records. computeTriangles then reloads
 * each record's corner values, and process_cube picks table rows whose edge codes add_triangle
 * resolves to vertex indices. The helpers read the current cell from mCube and mCorner instead of
 * arguments. Neighbour lookups rely on the records staying in (i, j, k) order.
 */
#include "Modules/Implicit/geom/marchingCubes/akIMPMarchingCubes.h"

#include "Modules/Implicit/geom/akIMPCubeIterator.h"
#include "Modules/Implicit/geom/marchingCubes/akIMPMarchingCubesTables.h"

#include <algorithm>

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace akIMP {

namespace {

const MarchingCubes::CubeVertexIndices invalid = {-1, -1, -1};

// Per reference edge of the interior test: the edge's two corners, then the
// ends of the three edges parallel to it, giving Bt, Ct and Dt.
const int referenceEdges[12][8] = {
    {0, 1, 3, 2, 7, 6, 4, 5}, {1, 2, 0, 3, 4, 7, 5, 6}, {2, 3, 1, 0, 5, 4, 6, 7}, {3, 0, 2, 1, 6, 5, 7, 4},
    {4, 5, 7, 6, 3, 2, 0, 1}, {5, 6, 4, 7, 0, 3, 1, 2}, {6, 7, 5, 4, 1, 0, 2, 3}, {7, 4, 6, 5, 2, 1, 3, 0},
    {0, 4, 3, 7, 2, 6, 1, 5}, {1, 5, 0, 4, 3, 7, 2, 6}, {2, 6, 1, 5, 0, 4, 3, 7}, {3, 7, 2, 6, 1, 5, 0, 4},
};

// Where the vertex of each edge code is recorded: the cell at offset (dx, dy,
// dz) from the current one, and its slot (0 x, 1 y, 2 z).
const signed char edgeRecords[12][4] = {
    {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {1, 0, 1, 1},
    {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 2}, {1, 0, 0, 2}, {1, 1, 0, 2}, {0, 1, 0, 2},
};

// The corners (A, B, C, D) of each face code's face.
const int faceCorners[6][4] = {
    {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}, {0, 3, 2, 1}, {4, 7, 6, 5},
};

// Orders by i, then j, then k, as the cells are recorded; the cursors of computeNeighborhoods
// depend on the two agreeing.
bool lessThan(const MarchingCubes::CubeCoord& c, int i, int j, int k)
{
    if (c.i != i)
        return c.i < i;
    if (c.j != j)
        return c.j < j;
    return c.k < k;
}

bool equals(const MarchingCubes::CubeCoord& c, int i, int j, int k)
{
    return c.i == i && c.j == j && c.k == k;
}

// Bit n is set when corner n is strictly positive, so corners 0 and 3 inside give 1 + 8 = 9.
int signPattern(const float* c)
{
    int pattern = 0;
    for (int n = 0; n < 8; ++n)
        pattern |= (c[n] > 0) << n;
    return pattern;
}

}  // namespace

MarchingCubes::MarchingCubes(CubeIterator& iterator, int firstColumn, int endColumn)
    : mIterator(iterator), mX(iterator.sizeX()), mY(iterator.sizeY()), mZ(iterator.sizeZ()), mFirstColumn(firstColumn),
      mEndColumn(endColumn)
{
    // The fixed capacities suit the interactive body. A larger field reserves
    // in proportion to its stored samples, so that a big mesh does not grow
    // its lists step by step; room never touched costs no memory.
    const int guess = iterator.field().values.size() / 4;
    mVertices.reserve(std::max(16384, guess));
    mTriangles.reserve(std::max(32776, guess * 2));
    mCoords.reserve(std::max(16547, guess));
    mFields.reserve(std::max(16547, guess));
    mVertexIndices.reserve(std::max(16547, guess));
}

MarchingCubes::~MarchingCubes() = default;

void MarchingCubes::computeVertices(float iso)
{
    mIso = iso;
    mOutsideRow.resize(mZ, -iso);
    CubeIterator& it = mIterator;
    while (!it.atEnd() && it.i() < mFirstColumn)
        it.xyAdvance();
    for (; !it.atEnd() && it.i() <= mEndColumn; it.xyAdvance()) {
        mI = it.i();
        mJ = it.j();
        // The rows of corners c0 to c3 (and, one z step up, c4 to c7); a row
        // j + 1 beyond the grid reads -iso.
        const float* outside = mOutsideRow.data();
        mRows[0] = it.slice(0).data() + mZ * mJ;
        mRows[1] = it.slice(1).data() + mZ * mJ;
        mRows[2] = mJ + 1 < mY ? it.slice(1).data() + mZ * (mJ + 1) : outside;
        mRows[3] = mJ + 1 < mY ? it.slice(0).data() + mZ * (mJ + 1) : outside;
        const vxUtil::BitField& mask = it.cellMask();
        // k - 1 is never below -1, so -2 makes the first cell of a row read all eight corners
        // instead of carrying values over from another row.
        int previous = -2;
        for (int w = 0; w < mask.numWords(); ++w) {
            // Clearing the lowest set bit visits the marked cells in ascending k, which both the
            // carried corners and the order of the records require. Bit 3 of word 1 is k = 35.
            for (unsigned bits = mask.word(w); bits; bits &= bits - 1) {
                const int k = w * 32 + __builtin_ctz(bits);
                if (k > mZ - 2)
                    break;
                mK = k;
                readCorners(previous == k - 1);
                // Updated before uncrossed cells are skipped: their corners were read too, so the
                // next cell up may still reuse them.
                previous = k;
                const int pattern = signPattern(mCorner);
                if (pattern == 0 || pattern == 255)
                    continue;
                // The index the new record is about to get. mCoords, mFields and mVertexIndices
                // grow together, so it serves all three.
                mCube = mCoords.size();
                mCoords.push_back({mI, mJ, k});
                CubeField values;
                for (int n = 0; n < 8; ++n)
                    values.c[n] = mCorner[n];
                mFields.push_back(values);
                mVertexIndices.push_back(invalid);
                // The cell's other nine edges start at the c0 of a neighbour, which makes their
                // vertices. Comparing signs first also guarantees add_edge_vertex two differing
                // values.
                const bool in0 = mCorner[0] > 0;
                if (in0 != (mCorner[1] > 0))
                    mVertexIndices[mCube].x = add_x_vertex();
                if (in0 != (mCorner[3] > 0))
                    mVertexIndices[mCube].y = add_y_vertex();
                if (in0 != (mCorner[4] > 0))
                    mVertexIndices[mCube].z = add_z_vertex();
            }
        }
        if (mI < mEndColumn)
            mNumOwnEdgeVertices = mVertices.size();
    }
    mNumEdgeVertices = mVertices.size();
    computeNeighborhoods();
}

// carryLower requires mCorner to hold the cell directly below in the same row, whose upper four
// values are this cell's lower four.
void MarchingCubes::readCorners(bool carryLower)
{
    const int k = mK;
    if (carryLower) {
        for (int n = 0; n < 4; ++n)
            mCorner[n] = mCorner[n + 4];
    } else {
        for (int n = 0; n < 4; ++n)
            mCorner[n] = mRows[n][k];
    }
    for (int n = 0; n < 4; ++n)
        mCorner[n + 4] = mRows[n][k + 1];
}

// j and k are grid indices, while dx counts columns from the iterator's current one.
float MarchingCubes::sample(int dx, int j, int k) const
{
    if (j < 0 || j >= mY || k < 0 || k >= mZ)
        return -mIso;
    return mIterator.value(dx, j, k);
}

// Central difference inside the grid, halved because it spans two steps; at the first and last
// column, the plain difference to the one neighbour. Samples 1, 2, 5 give (5 - 1) / 2 = 2 at the
// middle and 2 - 1 = 1 at the first.
float MarchingCubes::get_x_grad(int dx, int j, int k) const
{
    const int i = mI + dx;
    if (i > 0 && i < mX - 1)
        return (sample(dx + 1, j, k) - sample(dx - 1, j, k)) / 2;
    if (i <= 0)
        return sample(dx + 1, j, k) - sample(dx, j, k);
    return sample(dx, j, k) - sample(dx - 1, j, k);
}

// j can be mY when an edge runs from the last row into the empty one beyond; the last form then
// subtracts the final sample from -iso.
float MarchingCubes::get_y_grad(int dx, int j, int k) const
{
    if (j > 0 && j < mY - 1)
        return (sample(dx, j + 1, k) - sample(dx, j - 1, k)) / 2;
    if (j <= 0)
        return sample(dx, j + 1, k) - sample(dx, j, k);
    return sample(dx, j, k) - sample(dx, j - 1, k);
}

float MarchingCubes::get_z_grad(int dx, int j, int k) const
{
    if (k > 0 && k < mZ - 1)
        return (sample(dx, j, k + 1) - sample(dx, j, k - 1)) / 2;
    if (k <= 0)
        return sample(dx, j, k + 1) - sample(dx, j, k);
    return sample(dx, j, k) - sample(dx, j, k - 1);
}

int MarchingCubes::add_x_vertex()
{
    return add_edge_vertex(0, mCorner[1]);
}

int MarchingCubes::add_y_vertex()
{
    return add_edge_vertex(1, mCorner[3]);
}

int MarchingCubes::add_z_vertex()
{
    return add_edge_vertex(2, mCorner[4]);
}

// The vertex on the edge from c0 one step along `axis` to the corner of value w.
int MarchingCubes::add_edge_vertex(int axis, float w)
{
    const float c0 = mCorner[0];
    // The zero of the linear function between the two corners. Their signs differ, so the divisor
    // is not 0 and t lies in 0 to 1: c0 = 1 and w = -3 give 1 / 4 = 0.25.
    const float t = c0 / (c0 - w);
    Vertex v;
    v.x = static_cast<float>(mI);
    v.y = static_cast<float>(mJ);
    v.z = static_cast<float>(mK);
    (&v.x)[axis] += t;

    const int dx = axis == 0, j = mJ + (axis == 1), k = mK + (axis == 2);
    v.nx = (1 - t) * get_x_grad(0, mJ, mK) + t * get_x_grad(dx, j, k);
    v.ny = (1 - t) * get_y_grad(0, mJ, mK) + t * get_y_grad(dx, j, k);
    v.nz = (1 - t) * get_z_grad(0, mJ, mK) + t * get_z_grad(dx, j, k);
    const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
    // A zero gradient stays a zero normal; dividing by its length would produce NaN.
    if (length > 0) {
        v.nx /= length;
        v.ny /= length;
        v.nz /= length;
    }
    mVertices.push_back(v);
    return mVertices.size() - 1;
}

// Because the records are sorted, the three targets grow with r, so each cursor only moves forward
// and the sweep stays linear. For cell (4, 2, 7), x stops at the first record not below (5, 2, 7),
// and the equality test tells whether that cell was recorded.
void MarchingCubes::computeNeighborhoods()
{
    const int n = mCoords.size();
    mNeighborhoods.clear();
    mNeighborhoods.resize(n, CubeNeighborhood{-1, -1, -1});
    int x = 0, y = 0, xy = 0;
    for (int r = 0; r < n; ++r) {
        const CubeCoord c = mCoords[r];
        while (x < n && lessThan(mCoords[x], c.i + 1, c.j, c.k))
            ++x;
        while (y < n && lessThan(mCoords[y], c.i, c.j + 1, c.k))
            ++y;
        while (xy < n && lessThan(mCoords[xy], c.i + 1, c.j + 1, c.k))
            ++xy;
        CubeNeighborhood& nb = mNeighborhoods[r];
        if (x < n && equals(mCoords[x], c.i + 1, c.j, c.k))
            nb.x = x;
        if (y < n && equals(mCoords[y], c.i, c.j + 1, c.k))
            nb.y = y;
        if (xy < n && equals(mCoords[xy], c.i + 1, c.j + 1, c.k))
            nb.xy = xy;
    }
}

void MarchingCubes::computeTriangles()
{
    const int n = mCoords.size();
    for (int r = 0; r < n; ++r) {
        const CubeCoord& c = mCoords[r];
        // Records are sorted by i, so the rest belong to the column kept only for its vertices.
        if (c.i >= mEndColumn)
            break;
        mCube = r;
        mI = c.i;
        mJ = c.j;
        mK = c.k;
        // The face and interior tests read mCorner, and the first pass has left the iterator past
        // these cells, so the stored values are put back.
        for (int v = 0; v < 8; ++v)
            mCorner[v] = mFields[r].c[v];
        process_cube(signPattern(mCorner));
    }
}

// Steps sideways through the neighbour links, then up. As k varies fastest, the cell above can
// only be the next record; the comparison catches a gap or the start of another row. Going
// sideways first loses no vertex, since the edges looked up with dz lie on the top face of the
// sideways cell and a crossing there crosses that cell too.
const MarchingCubes::CubeVertexIndices& MarchingCubes::get_vert(bool dx, bool dy, bool dz) const
{
    int record = mCube;
    if (dx || dy) {
        const CubeNeighborhood& nb = mNeighborhoods[mCube];
        record = dx ? (dy ? nb.xy : nb.x) : nb.y;
        if (record < 0)
            return invalid;
    }
    if (dz) {
        const CubeCoord& c = mCoords[record];
        ++record;
        if (record >= mCoords.size() || !equals(mCoords[record], c.i, c.j, c.k + 1))
            return invalid;
    }
    return mVertexIndices[record];
}

// Code 5, from c5 to c6, is the y edge of the cell at (i + 1, j, k + 1), hence its row {1, 0, 1,
// 1}. The code must be 0 to 11, which add_triangle checks.
int MarchingCubes::edge_vertex(int code) const
{
    const signed char* at = edgeRecords[code];
    const CubeVertexIndices& record = get_vert(at[0], at[1], at[2]);
    return at[3] == 0 ? record.x : (at[3] == 1 ? record.y : record.z);
}

// Averages the positions and normals of the cell's edge vertices. Each call appends a new vertex,
// and appending leaves the indices already in mVertexIndices valid.
int MarchingCubes::add_c_vertex()
{
    Vertex sum = {0, 0, 0, 0, 0, 0};
    int count = 0;
    for (int code = 0; code < 12; ++code) {
        const int index = edge_vertex(code);
        if (index < 0)
            continue;
        const Vertex& v = mVertices[index];
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
        sum.nx += v.nx;
        sum.ny += v.ny;
        sum.nz += v.nz;
        ++count;
    }
    if (count > 0) {
        sum.x /= count;
        sum.y /= count;
        sum.z /= count;
        sum.nx /= count;
        sum.ny /= count;
        sum.nz /= count;
    }
    const float length = std::sqrt(sum.nx * sum.nx + sum.ny * sum.ny + sum.nz * sum.nz);
    if (length > 0) {
        sum.nx /= length;
        sum.ny /= length;
        sum.nz /= length;
    }
    mVertices.push_back(sum);
    return mVertices.size() - 1;
}

// Reads n triangles of three edge codes each from row, with 12 standing for centre. A corner
// without a vertex is reported and its whole triangle left out, so the list never holds a negative
// index.
void MarchingCubes::add_triangle(const signed char* row, int n, int centre)
{
    for (int t = 0; t < n; ++t) {
        Triangle triangle;
        bool complete = true;
        for (int corner = 0; corner < 3; ++corner) {
            const int code = row[3 * t + corner];
            std::int32_t& v = triangle.v[corner];
            v = code == 12 ? centre : (code >= 0 && code < 12 ? edge_vertex(code) : -1);
            if (v < 0) {
                std::printf("Marching Cubes: invalid triangle %d\n", mTriangles.size() + 1);
                complete = false;
            }
        }
        if (complete)
            mTriangles.push_back(triangle);
    }
}

// Decides an ambiguous face by the saddle of the bilinear interpolation over it. A and C share one
// sign, B and D the other, so the saddle value has the sign of A * q. A positive code asks whether
// the inside corners are joined, a negative one the reverse. A = 2, B = -1, C = 1, D = -1 give q =
// 2 - 1 = 1: true for code 1, false for code -1.
bool MarchingCubes::test_face(signed char face) const
{
    float A = 0, B = 0, C = 0, D = 0;
    const int f = face < 0 ? -face : face;
    if (f >= 1 && f <= 6) {
        A = mCorner[faceCorners[f - 1][0]];
        B = mCorner[faceCorners[f - 1][1]];
        C = mCorner[faceCorners[f - 1][2]];
        D = mCorner[faceCorners[f - 1][3]];
    } else {
        std::printf("Invalid face code %d\n", face);
    }
    const float q = A * C - B * D;
    // Near 0 the code's sign decides; otherwise a q of exactly 0 would pass the >= 0 test for a
    // code and its negative alike.
    if (std::fabs(q) < FLT_EPSILON)
        return face >= 0;
    return face * A * q >= 0;
}

// Judges the cell by four values around a slice through it; the sign of s selects which outcome
// counts as true. process_cube must have set mCase and mConfig, and for case 13 also mSubconfig.
bool MarchingCubes::test_interior(signed char s) const
{
    const float* c = mCorner;
    float At = 0, Bt = 0, Ct = 0, Dt = 0;
    int edge = -1;
    switch (mCase) {
    case 4:
    case 10: {
        // At * Ct - Bt * Dt is a quadratic in the height t, with a and b as its leading
        // coefficients, and the slice is taken at its turning point: a = -2 and b = 2 give t =
        // 0.5. A turning point outside 0 to 1 is not in the cell, so s alone decides.
        const float a = (c[4] - c[0]) * (c[6] - c[2]) - (c[7] - c[3]) * (c[5] - c[1]);
        const float b = c[2] * (c[4] - c[0]) + c[0] * (c[6] - c[2]) - c[1] * (c[7] - c[3]) - c[3] * (c[5] - c[1]);
        const float t = -b / (2 * a);
        if (t < 0 || t > 1)
            return s > 0;
        At = c[0] + (c[4] - c[0]) * t;
        Bt = c[3] + (c[7] - c[3]) * t;
        Ct = c[2] + (c[6] - c[2]) * t;
        Dt = c[1] + (c[5] - c[1]) * t;
        break;
    }
    case 6:
        edge = mc::test6[mConfig][2];
        break;
    case 7:
        edge = mc::test7[mConfig][4];
        break;
    case 12:
        edge = mc::test12[mConfig][3];
        break;
    case 13:
        edge = mc::tiling13_5_1[mConfig][mSubconfig][0];
        break;
    default:
        std::printf("Invalid ambiguous case %d\n", mCase);
        break;
    }
    if (mCase == 6 || mCase == 7 || mCase == 12 || mCase == 13) {
        if (edge >= 0 && edge < 12) {
            // The slice passes through the zero on the reference edge, so At stays 0. For edge 0
            // with c0 = 1 and c1 = -3, t is 0.25; c3 = -2 and c2 = 2 then give Bt = -2 + 4 * 0.25
            // = -1.
            const int* e = referenceEdges[edge];
            const float t = c[e[0]] / (c[e[0]] - c[e[1]]);
            Bt = c[e[2]] + (c[e[3]] - c[e[2]]) * t;
            Ct = c[e[4]] + (c[e[5]] - c[e[4]]) * t;
            Dt = c[e[6]] + (c[e[7]] - c[e[6]]) * t;
        } else {
            std::printf("Invalid edge %d\n", edge);
        }
    }

    // One bit per non-negative slice value. Three or more bits give s < 0; a diagonal pair, 5 or
    // 10, is settled by comparing the diagonal products, as on a face; the other masks give s > 0.
    // At = 2, Bt = -1, Ct = 1, Dt = -1 make m = 5 with 2 - 1 = 1, hence s < 0.
    const int m = (At >= 0) + 2 * (Bt >= 0) + 4 * (Ct >= 0) + 8 * (Dt >= 0);
    switch (m) {
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
        return s < 0;
    case 5:
        return At * Ct - Bt * Dt < FLT_EPSILON ? s > 0 : s < 0;
    case 10:
        return At * Ct - Bt * Dt >= FLT_EPSILON ? s > 0 : s < 0;
    default:
        return s > 0;
    }
}

// Reduces the pattern to a case and a configuration, then runs further tests where those leave
// several tilings open. The count given to add_triangle must match the length of the table row.
void MarchingCubes::process_cube(int pattern)
{
    using namespace mc;
    mCase = cases[pattern][0];
    mConfig = cases[pattern][1];
    mSubconfig = 0;
    const int config = mConfig;

    switch (mCase) {
    case 1:
        add_triangle(tiling1[config], 1, -1);
        break;
    case 2:
        add_triangle(tiling2[config], 2, -1);
        break;
    case 3:
        if (test_face(test3[config]))
            add_triangle(tiling3_2[config], 4, -1);
        else
            add_triangle(tiling3_1[config], 2, -1);
        break;
    case 4:
        if (test_interior(test4[config]))
            add_triangle(tiling4_1[config], 2, -1);
        else
            add_triangle(tiling4_2[config], 6, -1);
        break;
    case 5:
        add_triangle(tiling5[config], 3, -1);
        break;
    case 6:
        if (test_face(test6[config][0]))
            add_triangle(tiling6_2[config], 5, -1);
        else if (test_interior(test6[config][1]))
            add_triangle(tiling6_1_1[config], 3, -1);
        else
            add_triangle(tiling6_1_2[config], 9, add_c_vertex());
        break;
    case 7:
        // Each face test sets one bit: the first and third give 1 + 4 = 5 and so
        // tiling7_3[config][1]. The interior test is needed only when all three are set.
        for (int f = 0; f < 3; ++f) {
            if (test_face(test7[config][f]))
                mSubconfig += 1 << f;
        }
        switch (mSubconfig) {
        case 0:
            add_triangle(tiling7_1[config], 3, -1);
            break;
        case 1:
            add_triangle(tiling7_2[config][0], 5, -1);
            break;
        case 2:
            add_triangle(tiling7_2[config][1], 5, -1);
            break;
        case 4:
            add_triangle(tiling7_2[config][2], 5, -1);
            break;
        case 3:
            add_triangle(tiling7_3[config][0], 9, add_c_vertex());
            break;
        case 5:
            add_triangle(tiling7_3[config][1], 9, add_c_vertex());
            break;
        case 6:
            add_triangle(tiling7_3[config][2], 9, add_c_vertex());
            break;
        case 7:
            if (test_interior(test7[config][3]))
                add_triangle(tiling7_4_2[config], 9, -1);
            else
                add_triangle(tiling7_4_1[config], 5, -1);
            break;
        }
        break;
    case 8:
        add_triangle(tiling8[config], 2, -1);
        break;
    case 9:
        add_triangle(tiling9[config], 4, -1);
        break;
    // One true answer takes a tiling around a centre vertex, two true answers fix the tiling, and
    // none leaves the choice to the interior test. Case 12 follows the same scheme.
    case 10: {
        const bool a = test_face(test10[config][0]);
        const bool b = test_face(test10[config][1]);
        if (a && b)
            add_triangle(tiling10_1_1_[config], 4, -1);
        else if (a)
            add_triangle(tiling10_2[config], 8, add_c_vertex());
        else if (b)
            add_triangle(tiling10_2_[config], 8, add_c_vertex());
        else if (test_interior(test10[config][2]))
            add_triangle(tiling10_1_1[config], 4, -1);
        else
            add_triangle(tiling10_1_2[config], 8, -1);
        break;
    }
    case 11:
        add_triangle(tiling11[config], 4, -1);
        break;
    case 12: {
        const bool a = test_face(test12[config][0]);
        const bool b = test_face(test12[config][1]);
        if (a && b)
            add_triangle(tiling12_1_1_[config], 4, -1);
        else if (a)
            add_triangle(tiling12_2[config], 8, add_c_vertex());
        else if (b)
            add_triangle(tiling12_2_[config], 8, add_c_vertex());
        else if (test_interior(test12[config][2]))
            add_triangle(tiling12_1_1[config], 4, -1);
        else
            add_triangle(tiling12_1_2[config], 8, -1);
        break;
    }
    case 13: {
        // The six answers form a number from 0 to 63 that subconfig13 maps to s. The range of s
        // selects a table and the offset within that range the row: s = 9 takes
        // tiling13_3[config][2].
        int sum = 0;
        for (int f = 0; f < 6; ++f) {
            if (test_face(test13[config][f]))
                sum += 1 << f;
        }
        const int s = subconfig13[sum];
        if (s == 0) {
            add_triangle(tiling13_1[config], 4, -1);
        } else if (s >= 1 && s <= 6) {
            add_triangle(tiling13_2[config][s - 1], 6, -1);
        } else if (s >= 7 && s <= 18) {
            add_triangle(tiling13_3[config][s - 7], 10, add_c_vertex());
        } else if (s >= 19 && s <= 22) {
            add_triangle(tiling13_4[config][s - 19], 12, add_c_vertex());
        } else if (s >= 23 && s <= 26) {
            // Set before the call because test_interior finds its reference edge through
            // mSubconfig; s = 25 gives 2.
            mSubconfig = s - 23;
            if (test_interior(test13[config][6]))
                add_triangle(tiling13_5_1[config][mSubconfig], 6, -1);
            else
                add_triangle(tiling13_5_2[config][mSubconfig], 10, -1);
        } else if (s >= 27 && s <= 38) {
            add_triangle(tiling13_3_[config][s - 27], 10, add_c_vertex());
        } else if (s >= 39 && s <= 44) {
            add_triangle(tiling13_2_[config][s - 39], 6, -1);
        } else if (s == 45) {
            add_triangle(tiling13_1_[config], 4, -1);
        } else {
            std::printf("Marching Cubes: Impossible case 13?\n");
        }
        break;
    }
    case 14:
        add_triangle(tiling14[config], 4, -1);
        break;
    }
}

}  // namespace akIMP
