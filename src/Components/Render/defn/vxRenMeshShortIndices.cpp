/*
 * Narrows int indices to 16 bits. setStripsAndFans makes two passes over its runs, one to count
 * and one to copy, so that the arrays are sized exactly before they are written by position.
 * Strips and fans keep separate sequences but share one triangle array and one write position. The
 * line strips are derived afterwards from the short strips, not from the source mesh.
 */
#include "Components/Render/defn/vxRenMeshShortIndices.h"

namespace vxRen {

namespace {

struct RunCounts {
    int runs = 0;
    int points = 0;
    int triangles = 0;
};

RunCounts countRuns(const vxGeom::MeshSequence& sequence)
{
    RunCounts counts;
    for (int r = 0; r < sequence.getNumRuns(); ++r) {
        int length = sequence.mLengths[r];
        if (length > 3) {
            ++counts.runs;
            counts.points += length;
        } else if (length == 3) {
            ++counts.triangles;
        }
    }
    return counts;
}

/// Copies the long runs into `to` and appends the three-index ones to
/// `triangles` from position `nextTriangle` on.
void copyRuns(const vxGeom::MeshSequence& from, MeshShortSequence& to, const RunCounts& counts,
              vxGeom::Array<unsigned short>& triangles, int& nextTriangle)
{
    to.mLengths.resize(counts.runs);
    to.mPoints.resize(counts.points);
    // getStarts() rebuilds the starts only when there are none, so pointers from an earlier fill
    // must not outlive the resize.
    to.clearCaches();
    int run = 0;
    int point = 0;
    int source = 0;
    for (int r = 0; r < from.getNumRuns(); ++r) {
        int length = from.mLengths[r];
        if (length > 3) {
            to.mLengths[run++] = length;
            for (int i = 0; i < length; ++i)
                to.mPoints[point++] = static_cast<unsigned short>(from.mPoints[source + i]);
        } else if (length == 3) {
            // In a strip or a fan the first triangle is corners 0 1 2, so a plain copy keeps its
            // winding.
            for (int i = 0; i < 3; ++i)
                triangles[nextTriangle++] = static_cast<unsigned short>(from.mPoints[source + i]);
        }
        // Dropped runs are stepped over too: with lengths 4, 2, 3 the last run is read from
        // position 6.
        source += length;
    }
}

}  // namespace

void MeshShortIndices::setStripsAndFans(const vxGeom::MeshSequence& strips, const vxGeom::MeshSequence& fans)
{
    RunCounts stripCounts = countRuns(strips);
    RunCounts fanCounts = countRuns(fans);
    mTriangles.resize(3 * (stripCounts.triangles + fanCounts.triangles));
    int nextTriangle = 0;
    copyRuns(strips, mStrips, stripCounts, mTriangles, nextTriangle);
    copyRuns(fans, mFans, fanCounts, mTriangles, nextTriangle);
}

void MeshShortIndices::setIndividualTriangles(const int* indices, int count)
{
    mTriangles.resize(count);
    for (int i = 0; i < count; ++i)
        mTriangles[i] = static_cast<unsigned short>(indices[i]);
}

// Needs runs of at least three indices, which setStripsAndFans ensures. Strip 0 1 2 3 becomes 1 2
// 0 1 3 2: 2 * 4 - 2 = 6 indices covering all five edges.
void MeshShortLineStrips::set(const MeshShortSequence& strips)
{
    int total = 0;
    for (int r = 0; r < strips.getNumRuns(); ++r)
        total += 2 * strips.mLengths[r] - 2;
    mPoints.resize(total);
    mLengths.resize(strips.getNumRuns());
    clearCaches();
    int out = 0;
    const unsigned short* strip = strips.mPoints.data();
    for (int r = 0; r < strips.getNumRuns(); ++r) {
        int length = strips.mLengths[r];
        mLengths[r] = 2 * length - 2;
        // The first four close triangle 0 1 2; each later pair adds the two
        // new edges of the triangle ending at k.
        const unsigned short first[4] = {strip[1], strip[2], strip[0], strip[1]};
        for (unsigned short index : first)
            mPoints[out++] = index;
        for (int k = 3; k < length; ++k) {
            mPoints[out++] = strip[k];
            mPoints[out++] = strip[k - 1];
        }
        strip += length;
    }
}

}  // namespace vxRen
