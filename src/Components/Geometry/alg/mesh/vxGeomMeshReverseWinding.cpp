/*
 * Flips the winding of a mesh's triangles, strips and fans in place, and negates the normals that
 * go with it. Triangles and fans keep their sizes, but strips may grow, so they are measured with
 * reversedStripSize, resized and then rewritten from a copy by writeReversedStrip. One topology
 * notice at the end says which arrays changed and which still hold.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshReverseWinding.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vxGeom {

namespace {

// Reversing an even strip end to end keeps the winding of its triangles, so
// every even strip except the 4-point one is split in two.
bool splits(int length)
{
    return length >= 6 && length % 2 == 0;
}

void negated(float* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = -values[i];
}

}  // namespace

void reversedStripSize(int length, int& points, int& runs)
{
    // These numbers must agree with what writeReversedStrip writes, because the output arrays are
    // sized from them.
    points = splits(length) ? length + 2 : length;
    runs = splits(length) ? 2 : 1;
}

int writeReversedStrip(const int* in, int length, int offset, int* out, int* lengths)
{
    // Swapping the middle points is enough here: the triangles (p0, p1, p2) and (p2, p1, p3)
    // become (p0, p2, p1) and (p1, p2, p3).
    if (length == 4) {
        const int order[4] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i)
            out[i] = in[order[i]] + offset;
        lengths[0] = 4;
        return 1;
    }
    // The first triangle is written reversed on its own; starting the rest at p1 moves each later
    // triangle by one place, which flips its winding. A strip of 6 gives runs of 3 and 5, 8 points
    // in all.
    if (splits(length)) {
        out[0] = in[2] + offset;
        out[1] = in[1] + offset;
        out[2] = in[0] + offset;
        for (int i = 1; i < length; ++i)
            out[2 + i] = in[i] + offset;
        lengths[0] = 3;
        lengths[1] = length - 1;
        return 2;
    }
    // A strip of 5 now begins (p4, p3, p2), the reverse of its old last triangle (p2, p3, p4).
    // Strips too short to hold a triangle also come through here.
    for (int i = 0; i < length; ++i)
        out[i] = in[length - 1 - i] + offset;
    lengths[0] = length;
    return 1;
}

void meshReverseWinding(CompactMesh& mesh, bool negateVertexNormals)
{
    debugChannel().print("meshReverseWinding: %d triangles\n", mesh.getNumTriangles());
    vxOS::StopWatch watch;
    watch.start();

    MeshTriangle* triangles = mesh.getTriangles();
    for (int t = 0; t < mesh.getNumTriangles(); ++t)
        std::swap(triangles[t][0], triangles[t][1]);

    const int numStrips = mesh.getNumTriStrips();
    if (numStrips > 0) {
        // Work from a copy: a split strip shifts everything after it.
        const std::vector<int> points(mesh.getTriStripPoints(), mesh.getTriStripPoints() + mesh.getNumTriStripPoints());
        const std::vector<int> lengths(mesh.getTriStripLengths(), mesh.getTriStripLengths() + numStrips);
        int newPoints = 0, newRuns = 0;
        for (int length : lengths) {
            int p, r;
            reversedStripSize(length, p, r);
            newPoints += p;
            newRuns += r;
        }
        mesh.resizeTriStripArrays(newPoints, newRuns);
        int* outPoints = mesh.getTriStripPoints();
        int* outLengths = mesh.getTriStripLengths();
        int from = 0, to = 0, run = 0;
        for (int length : lengths) {
            run += writeReversedStrip(points.data() + from, length, 0, outPoints + to, outLengths + run);
            from += length;
            to += splits(length) ? length + 2 : length;
        }
        mesh.getTriStrips().clearCaches();
    }

    int* fanPoints = mesh.getTriFanPoints();
    const int* fanLengths = mesh.getTriFanLengths();
    // Hub h with rim 1 2 3 becomes h 3 2 1. Shorter runs hold no triangle, and in an empty one
    // start + 1 would lie past the end.
    for (int f = 0, start = 0; f < mesh.getNumTriFans(); start += fanLengths[f], ++f)
        if (fanLengths[f] > 2)
            std::reverse(fanPoints + start + 1, fanPoints + start + fanLengths[f]);

    const bool negateNormals = negateVertexNormals && mesh.getNormals();
    if (negateNormals)
        negated(mesh.getNormalsRaw(), 3 * mesh.getNumVertices());
    if (mesh.getTriangleNormals())
        negated(mesh.getTriangleNormalsRaw(), 3 * mesh.getNumTriangles());

    // A topology notice drops vertex arrays it does not name, so those untouched by the new corner
    // order are declared valid.
    MeshModification notice(&mesh, MeshModification::TopologyModified);
    if (negateNormals)
        notice.normalsModified();
    else
        notice.normalsValid();
    notice.triangleNormalsModified();
    notice.uvsValid();
    notice.stsValid();
    notice.coloursValid();
    notice.stripsAndFansModified();
    mesh.modified(notice);

    debugChannel().print("  remapped triangle indices: %f s\n", watch.stop());
}

}  // namespace vxGeom
