/*
 * Joins meshes in two passes over the placements. The first adds up the sizes, including the
 * points and runs that flipped strips take, so that `out` is sized before anything is copied. The
 * second copies triangles, strips, fans and vertex arrays, with running offsets that say where
 * each part begins and how far its indices shift. Both passes have to use the same flip flags and
 * strip sizes, or the copies would not fit the arrays.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshConcatenate.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshReverseWinding.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTransform.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <vector>

namespace vxGeom {

namespace {

/// The names that every input has with the first input's dimension.
vx::set<vxString::CString> joinableNames(const vx::list<MeshPlacement>& placements,
                                         const vx::set<vxString::CString>* names)
{
    vx::set<vxString::CString> candidates;
    // Without a given set, the names of the first placement suffice as candidates: a name missing
    // there cannot be in every input.
    if (names)
        candidates = *names;
    else
        placements.front().mMesh->getAttributeNames(candidates);
    vx::set<vxString::CString> result;
    for (const vxString::CString& name : candidates) {
        const MeshAttributes* first = placements.front().mMesh->getAttributes(name);
        bool everywhere = first != nullptr;
        for (const MeshPlacement& p : placements) {
            const MeshAttributes* a = p.mMesh->getAttributes(name);
            // The order of the tests matters. If the first mesh lacks the name, `everywhere` is
            // already false and `first` is not dereferenced; `a` is checked before its dimension
            // is read.
            everywhere = everywhere && a && a->getDimension() == first->getDimension();
        }
        if (everywhere)
            result.insert(name);
    }
    return result;
}

// Appends the strips of one mesh at `pointOff` and `runOff` and moves both on, so that the next
// placement continues where this one ended. `start` advances by the source length and the offsets
// by the written sizes, because reversing a strip can change its number of points and runs.
void copyStrips(const CompactMesh& mesh, bool flipped, int vOff, int* points, int* lengths, int& pointOff, int& runOff)
{
    const int* from = mesh.getTriStripPoints();
    const int* fromLengths = mesh.getTriStripLengths();
    // `start` has to advance before `s` does; the other way round it would skip by the length of
    // the following strip.
    for (int s = 0, start = 0; s < mesh.getNumTriStrips(); start += fromLengths[s], ++s) {
        const int length = fromLengths[s];
        if (flipped) {
            int p, r;
            reversedStripSize(length, p, r);
            writeReversedStrip(from + start, length, vOff, points + pointOff, lengths + runOff);
            pointOff += p;
            runOff += r;
        } else {
            for (int k = 0; k < length; ++k)
                points[pointOff + k] = from[start + k] + vOff;
            lengths[runOff++] = length;
            pointOff += length;
        }
    }
}

// Uses the same running offsets as copyStrips, but reversing a fan keeps its length and stays one
// run, so the sizing pass needs no flipped case for fans. The fan 5 6 7 8 becomes 5 8 7 6:
// triangles (5, 6, 7) and (5, 7, 8) turn into (5, 8, 7) and (5, 7, 6), the same areas wound the
// other way.
void copyFans(const CompactMesh& mesh, bool flipped, int vOff, int* points, int* lengths, int& pointOff, int& runOff)
{
    const int* from = mesh.getTriFanPoints();
    const int* fromLengths = mesh.getTriFanLengths();
    for (int f = 0, start = 0; f < mesh.getNumTriFans(); start += fromLengths[f], ++f) {
        const int length = fromLengths[f];
        int* to = points + pointOff;
        for (int k = 0; k < length; ++k)
            to[k] = from[start + k] + vOff;
        // The hub stays first; the rim runs backwards.
        if (flipped && length > 2)
            std::reverse(to + 1, to + length);
        lengths[runOff++] = length;
        pointOff += length;
    }
}

void negate(float* values, long n)
{
    for (long i = 0; i < n; ++i)
        values[i] = -values[i];
}

/// Copies `name` of one placement into `out` from vertex vOff on.
void copyArray(CompactMesh& out, const MeshPlacement& placement, const vxString::CString& name, bool identity,
               bool flipped, int vOff)
{
    const MeshAttributes* source = placement.mMesh->getAttributes(name);
    MeshAttributes* target = out.getAttributes(name);
    if (!source || !target)
        return;
    const int dim = source->getDimension();
    const int n = placement.mMesh->getNumVertices();
    float* to = target->getData() + static_cast<long>(vOff) * dim;
    std::copy(source->getData(), source->getData() + static_cast<long>(n) * dim, to);

    const bool isNormals = name == PointMesh::NormalsName && dim == 3;
    // Only three-component positions and normals are treated as geometry. Other arrays, and these
    // names with another dimension, keep their copied values. The transform works in place on the
    // copy, so the source mesh stays as it was.
    if (!identity && name == PointMesh::VerticesName && dim == 3) {
        meshTransform(to, n, placement.mTransform);
    } else if (!identity && isNormals) {
        // A singular transform has no normal matrix: the normals stay as
        // copied, flipped mesh or not.
        bool ok = false;
        vxLinear::AffineMatrix normalMatrix = vxLinear::AffineMatrix(placement.mTransform).normalMatrix(ok);
        if (ok) {
            // Putting the sign into the matrix turns and flips the normals in a single pass. The
            // identity branch below has no matrix to apply and only changes the sign.
            if (flipped)
                normalMatrix.scale(-1.0);
            meshTransform(to, n, vxLinear::AffineMatrixFlt(normalMatrix));
        }
    } else if (isNormals && flipped) {
        negate(to, 3L * n);
    }
    target->invalidateRange();
}

}  // namespace

void meshConcatenate(CompactMesh& out, const vx::list<MeshPlacement>& placements,
                     const vx::set<vxString::CString>* names, vx::vector<bool>* flips)
{
    if (placements.empty())
        return;
    // One placement without a mesh rejects the whole list before `out` is touched, so no partly
    // joined result can arise.
    for (const MeshPlacement& p : placements)
        if (!p.mMesh)
            return;

    MeshModification notice(&out, MeshModification::TopologyModified);

    const int numPlacements = placements.size();
    std::vector<bool> flipped(numPlacements, false);
    // `flips` may be shorter or longer than the list: missing flags count as not flipped and
    // surplus ones are ignored.
    if (flips)
        for (int i = 0; i < numPlacements && i < flips->size(); ++i)
            flipped[i] = (*flips)[i];

    int numVertices = 0, numTriangles = 0;
    bool joinStrips = true;
    int stripPoints = 0, stripRuns = 0, fanPoints = 0, fanRuns = 0;
    int index = 0;
    for (const MeshPlacement& p : placements) {
        const CompactMesh& mesh = *p.mMesh;
        numVertices += mesh.getNumVertices();
        numTriangles += mesh.getNumTriangles();
        // A single mesh with neither strips nor fans turns joining off for all of them, since its
        // triangles would be left uncovered by the joined strips.
        joinStrips = joinStrips && (mesh.getNumTriStrips() > 0 || mesh.getNumTriFans() > 0);
        const int* lengths = mesh.getTriStripLengths();
        for (int s = 0; s < mesh.getNumTriStrips(); ++s) {
            int points = lengths[s], runs = 1;
            if (flipped[index])
                reversedStripSize(lengths[s], points, runs);
            stripPoints += points;
            stripRuns += runs;
        }
        fanPoints += mesh.getNumTriFanPoints();
        fanRuns += mesh.getNumTriFans();
        ++index;
    }
    out.resizeVertexArray(numVertices);
    out.resizeTriangleArray(numTriangles);

    // Positions follow the same selection as other arrays: if `names` is given without the
    // position array, positions get room in `out` but are not copied.
    const vx::set<vxString::CString> joined = joinableNames(placements, names);
    const CompactMesh& first = *placements.front().mMesh;
    for (const vxString::CString& name : joined) {
        if (name == PointMesh::VerticesName)
            continue;
        const MeshAttributes* model = first.getAttributes(name);
        if (MeshAttributes* made = out.allocAttributes(name, model->getDimension()))
            made->setStoreable(model->isStoreable());
    }

    if (joinStrips) {
        out.resizeTriStripArrays(stripPoints, stripRuns);
        out.resizeTriFanArrays(fanPoints, fanRuns);
    }

    int vOff = 0, tOff = 0, stripPointOff = 0, stripRunOff = 0, fanPointOff = 0, fanRunOff = 0;
    index = 0;
    for (const MeshPlacement& p : placements) {
        const CompactMesh& mesh = *p.mMesh;
        const bool flip = flipped[index++];
        const MeshTriangle* from = mesh.getTriangles();
        MeshTriangle* to = out.getTriangles();
        for (int t = 0; t < mesh.getNumTriangles(); ++t) {
            const MeshTriangle& tri = from[t];
            // Swapping the first and last corner reverses the winding. With vOff 10, the triangle
            // (0, 1, 2) becomes (10, 11, 12), or (12, 11, 10) when flipped.
            to[tOff + t] = flip ? MeshTriangle{{tri[2] + vOff, tri[1] + vOff, tri[0] + vOff}}
                                : MeshTriangle{{tri[0] + vOff, tri[1] + vOff, tri[2] + vOff}};
        }
        if (joinStrips) {
            copyStrips(mesh, flip, vOff, out.getTriStripPoints(), out.getTriStripLengths(), stripPointOff, stripRunOff);
            copyFans(mesh, flip, vOff, out.getTriFanPoints(), out.getTriFanLengths(), fanPointOff, fanRunOff);
        }
        // A transform within tolerance of the identity counts as the identity, so positions then
        // keep their exact values instead of picking up rounding.
        const bool identity =
            vxLinear::equivalent(p.mTransform, vxLinear::AffineMatrixFlt::Identity, vxLinear::epsilonTolFlt);
        for (const vxString::CString& name : joined)
            copyArray(out, p, name, identity, flip, vOff);
        // The offsets move on only after everything of this placement has used them. After meshes
        // of 4 and 3 vertices, vOff has gone from 0 to 4 to 7.
        vOff += mesh.getNumVertices();
        tOff += mesh.getNumTriangles();
    }
    if (joinStrips) {
        // Points and lengths were written through raw pointers, so anything cached from earlier
        // contents has to go before listeners read the arrays.
        out.getTriStrips().clearCaches();
        out.getTriFans().clearCaches();
    }

    for (const vxString::CString& name : joined)
        notice.vertexAttribsModified(name);
    if (joinStrips)
        notice.stripsAndFansModified();
    out.modified(notice);
}

}  // namespace vxGeom
