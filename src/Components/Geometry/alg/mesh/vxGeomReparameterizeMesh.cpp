/*
 * Flattens a working copy of a mesh into 2D by assembling and solving one sparse linear system,
 * with two unknowns for each vertex that is not pinned, and writes the scaled result to the target
 * last. The public class stores options and forwards to DCM, whose flatten welds, finds loops,
 * cuts if needed, chooses pins, places the vertices, fills holes, assembles and solves. The order
 * matters because steps hand results on through members: placing vertices on the plane needs the
 * pins, and filling holes and assembling need the positions.
 */
#include "Components/Geometry/alg/mesh/vxGeomReparameterizeMesh.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomCutSurface.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCache.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshGenus.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"
#include "Components/Geometry/alg/spatial/vxGeomTriangulatePolygon.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"
#include "Components/LinearAlgebra/alg/vxLAConjugateGradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace vxGeom {

/// The flattener's state; see the header for what each step decides.
class DCM {
public:
    explicit DCM(CompactMesh& target) : mTarget(target) { mCopy = target; }

    bool flatten(vxUtil::Progress& progress);

    CompactMesh& mTarget;
    // Welding can renumber these vertices and cutting can add more, so an index here is not a
    // target index. Pins, loops, positions and matrix rows all use this numbering.
    CompactMesh mCopy;
    SimpleMeshCache mCache;
    bool mCompact = true;
    bool mCut = true;
    // Working-copy indices, lower one first, and -1 until choosePins accepts a loop. Two fixed
    // points settle the position, rotation and scale of the layout, which the conformal energy
    // alone leaves open.
    int mPinned[2] = {-1, -1};
    double mStopTolerance = 1e-5;
    // Indexed by target vertex until prepareMesh renumbers it to working-copy vertices; a cut then
    // appends entries for the new copies.
    vx::vector<vxLinear::Point2> mGuess;
    // Stays three-dimensional even after the move onto the plane: setupTriangle measures true
    // angles from it, while fixed() drops the height.
    vx::vector<vxLinear::Point> mPositions;

private:
    using Loop = vx::vector<boundaryEdge>;

    bool prepareMesh(vxUtil::Progress& phase, Remap& vertexMap);
    int getMeshGenus(vx::vector<Loop>& loops);
    int countLoops(const CompactMesh& mesh);
    void extendGuessOverCopies(int numBefore);
    /// The index of the outer loop, -1 when no loop has extent.
    int choosePins(const vx::vector<Loop>& loops);
    void projectOntoPlane(const Loop& outer);
    /// False when cancelled.
    bool fillHoles(const vx::vector<Loop>& loops, int outer, std::vector<MeshTriangle>& fill,
                   vxUtil::Progress& progress) const;
    // Maps a vertex to its place among the free vertices, or -1 for a pin, by closing the gaps the
    // pins leave. With pins 2 and 5, vertex 1 stays 1, 3 becomes 2, 4 becomes 3 and 6 becomes 4.
    // Place r owns unknowns 2r for u and 2r + 1 for v. Valid only after choosePins.
    int reduced(int v) const
    {
        if (v == mPinned[0] || v == mPinned[1])
            return -1;
        return v - (v > mPinned[0]) - (v > mPinned[1]);
    }
    // The known coordinates of a pin, and equally the starting value of a free vertex. Both must
    // come from one source, or the start would not fit the pins.
    vxLinear::Point2 fixed(int v) const
    {
        return mGuess.empty() ? vxLinear::Point2(mPositions[v].mX, mPositions[v].mY) : mGuess[v];
    }
    void setupTriangle(int i, int j, int k, vxLA::SparseMatrix& A, vxLA::NVector& b) const;
    bool solveFailed(const char* why) const;
};

namespace {

vxLinear::Point pointOf(const MeshVertex& v)
{
    return vxLinear::Point(v.mX, v.mY, v.mZ);
}

vxLinear::Vector crossOf(const vxLinear::Vector& a, const vxLinear::Vector& b)
{
    return vxLinear::Vector(a.mY * b.mZ - a.mZ * b.mY, a.mZ * b.mX - a.mX * b.mZ, a.mX * b.mY - a.mY * b.mX);
}

}  // namespace

bool DCM::flatten(vxUtil::Progress& progress)
{
    vxOS::DebugChannel& out = debugChannel();
    vxUtil::Progress phase;

    progress.subPhase(0.025, phase);
    phase.setCaption("Copying Mesh");
    Remap vertexMap;
    if (!prepareMesh(phase, vertexMap) || progress.cancelled())
        return false;

    progress.subPhase(0.1, phase);
    progress.setCaption("Finding Mesh Boundaries");
    vx::vector<Loop> loops;
    const int genus = getMeshGenus(loops);
    if (progress.cancelled())
        return false;
    out.print("- - - MeshReparameterize: genus = %d\n", genus);
    if (genus < 0)
        return false;
    if (genus != 0 || loops.empty()) {
        if (!mCut)
            return false;
        // Taken before the cut, so that vertices from this index on can be recognised as copies.
        const int numBefore = mCopy.getNumVertices();
        cutSurface().makeDisk(mCopy);
        extendGuessOverCopies(numBefore);
        // Rebuilds the loops as well, since those found before the cut no longer describe the
        // boundary. A result still without a boundary passes here and is caught by choosePins.
        if (getMeshGenus(loops) != 0)
            return false;
    }

    progress.subPhase(0.025, phase);
    progress.setCaption("Getting Extreme Vertices");
    const int outer = choosePins(loops);
    if (outer < 0) {
        out.print("There must be a boundary for the disk, none found. No changes made.\n");
        out.print("- - - MeshReparameterize: outerBoundary = %d\n", -1);
        return false;
    }

    progress.subPhase(0.025, phase);
    progress.setCaption("Creating Plane");
    const int N = mCopy.getNumVertices();
    mPositions.clear();
    if (mGuess.empty()) {
        projectOntoPlane(loops[outer]);
    } else {
        // With a guess the pins take their coordinates from it, so the positions serve only to
        // measure angles and need no plane.
        for (int v = 0; v < N; ++v)
            mPositions.push_back(pointOf(mCopy.getVertices()[v]));
    }
    // A share that no step reports in, kept so the phases add up to the whole.
    progress.subPhase(0.025, phase);

    progress.subPhase(0.025, phase);
    progress.setCaption("Filling Mesh Holes");
    std::vector<MeshTriangle> fill;
    if (!fillHoles(loops, outer, fill, phase))
        return false;
    // Fill triangles are not in the mesh's adjacency, so this inverse list lets the assembly find
    // those around each vertex. Filling adds no vertices, so N still holds.
    std::vector<std::vector<int>> fillAt(N);
    for (int f = 0; f < static_cast<int>(fill.size()); ++f)
        for (int c = 0; c < 3; ++c)
            fillAt[fill[f][c]].push_back(f);

    vxUtil::Progress solve, step;
    progress.subPhase(0.75, solve);
    progress.setCaption("Solving");
    solve.subPhase(0.1, step);
    // Two unknowns per vertex less four for the two pins: 8 vertices give 12.
    const int n = 2 * N - 4;
    vxLA::NVector b(n), x0(n);
    vxLA::ConjugateGradient cg(n);
    const MeshTriangle* tris = mCopy.getTriangles();
    // Fetched after any cut, because the adjacency must match the final triangles; the working
    // copy is not altered from here on.
    const ArrayOfSets& around = mCache.getAdjTris(mCopy)->mSets;
    // Each free vertex writes only its own two rows, so every triangle is visited once per free
    // corner. A pin has no rows; its effect enters through the right-hand side of its neighbours.
    for (int i = 0; i < N; ++i) {
        step.set(static_cast<double>(i) / N);
        if (progress.cancelled())
            return solveFailed(nullptr);
        const int r = reduced(i);
        if (r < 0)
            continue;
        const vxLinear::Point2 start = fixed(i);
        x0[2 * r] = start.mX;
        x0[2 * r + 1] = start.mY;
        for (int k = around.setBegin(i); k < around.setEnd(i); ++k) {
            const MeshTriangle& t = tris[around.mItems[k]];
            // Rotates the triangle so that i comes first without changing its winding, on which
            // the signs in setupTriangle depend. For (4, 7, 9) and i = 7, c is 1 and the call gets
            // j = 9, k = 4.
            const int c = t[0] == i ? 0 : (t[1] == i ? 1 : 2);
            setupTriangle(i, t[(c + 1) % 3], t[(c + 2) % 3], cg.A(), b);
        }
        for (int f : fillAt[i]) {
            const MeshTriangle& t = fill[f];
            const int c = t[0] == i ? 0 : (t[1] == i ? 1 : 2);
            setupTriangle(i, t[(c + 1) % 3], t[(c + 2) % 3], cg.A(), b);
        }
    }

    solve.subPhase(0.8, step);
    // Must follow the whole assembly, since the preconditioner is derived from the finished
    // matrix.
    cg.initSSORPreconditioner(1.0);
    cg.initialize(b, x0);
    vxLA::ConjugateGradient::Status status(vxLA::ConjugateGradient::Status::kNeedMoreIterations);
    int calls = 0;
    // In exact arithmetic conjugate gradients need at most n steps. Reaching that limit is not
    // itself treated as a failure: the checks below look only at negative curvature and failed(),
    // and otherwise the current values are used.
    for (; calls < n && !status.isDone(); ++calls) {
        if (calls % 100 == 0)
            step.set(static_cast<double>(calls) / n);
        // The size test also keeps n / 20 from being zero in the modulo. With n = 200 a line
        // appears every 10 calls, and call 100 reports 0.5 * 90 + 5 = 50%.
        if (n > 100 && calls % (n / 20) == 0)
            out.print("Parameterization %5.1f%% complete\n", static_cast<float>(calls) / n * 90.0f + 5.0f);
        if (progress.cancelled())
            return solveFailed(nullptr);
        status = cg.iterate(mStopTolerance, vxLinear::epsilonTol);
    }
    // Negative curvature means the quadratic form is not positive definite, so it has no minimum
    // to find. Tested ahead of the general failure to give its own message.
    if (status.code() == vxLA::ConjugateGradient::Status::kNegativeCurvature)
        return solveFailed("Parameterization: CG FAILED - negative curvature detected in quadratic form\n");
    if (status.failed()) {
        out.print("Parameterization: CG FAILED - %s\n", status.codeMsg().asChar());
        return solveFailed(nullptr);
    }
    if (status.isDone())
        out.print("Parameterization: CG finished ( %d iterations ), code = %s\n", calls - 1, status.codeMsg().asChar());

    solve.subPhase(0.1, step);
    vx::vector<vxLinear::Point2> uvs(N);
    double umin = HUGE_VAL, umax = -HUGE_VAL, vmin = HUGE_VAL, vmax = -HUGE_VAL;
    // Tracked separately because std::min and std::max, called in this argument order, skip a NaN,
    // so the bounds alone could look sound.
    bool finite = true;
    for (int v = 0; v < N; ++v) {
        const int r = reduced(v);
        // Pins are not among the unknowns, so their coordinates are read from where the assembly
        // took them.
        uvs[v] = r < 0 ? fixed(v) : vxLinear::Point2(cg.x()[2 * r], cg.x()[2 * r + 1]);
        finite = finite && std::isfinite(uvs[v].mX) && std::isfinite(uvs[v].mY);
        umin = std::min(umin, uvs[v].mX);
        umax = std::max(umax, uvs[v].mX);
        vmin = std::min(vmin, uvs[v].mY);
        vmax = std::max(vmax, uvs[v].mY);
    }
    step.set(1.0);
    if (progress.cancelled())
        return solveFailed(nullptr);
    // A collapsed or non-finite layout would put NaN or infinite values into
    // the target; it is a failure like any other.
    if (!finite || !(umax > umin) || !(vmax > vmin)) {
        out.print("Parameterization: the solution has no extent or is not finite, no changes made.\n");
        return false;
    }

    progress.subPhase(0.025, phase);
    progress.setCaption("Applying to Mesh");
    // A single factor for both directions keeps the angles. A layout 4 wide and 2 high gives
    // min(0.5, 0.25) = 0.25, so u spans 0 to 1 and v spans 0 to 0.5.
    const double s = std::min(1.0 / (vmax - vmin), 1.0 / (umax - umin));
    // The first change to the target. All exits that return false lie above, which is what leaves
    // the target untouched on failure.
    mTarget.allocUVArray();
    MeshUV* targetUVs = mTarget.getUVs();
    const int numTarget = std::min(mTarget.getNumVertices(), vertexMap.mMap.size());
    for (int t = 0; t < numTarget; ++t) {
        // Several target vertices may map to one welded vertex and then share its coordinates. A
        // negative entry has no welded vertex, and that UV is not set here.
        const int w = vertexMap.mMap[t];
        if (w >= 0 && w < N)
            targetUVs[t].set(s * (uvs[w].mX - umin), s * (uvs[w].mY - vmin));
    }
    MeshModification notice(&mTarget, MeshModification::Other);
    notice.uvsModified();
    mTarget.modified(notice);
    return true;
}

// Welds the working copy, fills vertexMap from target to working-copy indices and renumbers the
// guess to match. Returns false on cancellation or a guess of the wrong size.
bool DCM::prepareMesh(vxUtil::Progress& phase, Remap& vertexMap)
{
    mCopy.deleteUVs();
    mCopy.deleteNormals();
    meshCompact(mCopy, phase, vertexMap);
    if (!mCompact) {
        // Only the number of loops is compared, so a weld that reshapes loops but keeps their
        // count is accepted.
        const int before = countLoops(mTarget), after = countLoops(mCopy);
        debugChannel().print("prepareMesh: numBoundaries o = %d, c = %d\n", before, after);
        if (before != after) {
            debugChannel().print("prepareMesh: compacting changed topology, reverting\n");
            mCopy = mTarget;
            MeshModification notice(&mCopy, MeshModification::TopologyModified);
            mCopy.modified(notice);
            // The copy again has the target's own numbering, so the map must become the identity;
            // the weld's map would misplace both the guess and the final UVs.
            vertexMap.resize(mTarget.getNumVertices(), mTarget.getNumVertices());
            vertexMap.setSequential();
        }
    }
    if (mGuess.empty())
        return !phase.cancelled();

    // The guess names target vertices; the solve reads it per working-copy
    // vertex, which the weld may have renumbered.
    if (mGuess.size() != mTarget.getNumVertices()) {
        debugChannel().print("Parameterization: initial guess of %d points for %d vertices, no changes made.\n",
                             mGuess.size(), mTarget.getNumVertices());
        return false;
    }
    vx::vector<vxLinear::Point2> byCopy(mCopy.getNumVertices());
    // When several target vertices were welded into one, the highest-numbered one supplies the
    // guess.
    for (int t = 0; t < mGuess.size(); ++t)
        if (vertexMap.mMap[t] >= 0)
            byCopy[vertexMap.mMap[t]] = mGuess[t];
    // Replaces the guess in place, so a second run on the same object would read working-copy
    // entries as target entries.
    mGuess.swap(byCopy);
    return !phase.cancelled();
}

int DCM::countLoops(const CompactMesh& mesh)
{
    MeshBoundaries loops;
    meshComputeBoundary(mesh, *mCache.getAdjTris(mesh), *mCache.getAdjVertices(mesh), loops);
    return loops.size();
}

// Returns the genus and fills loops with closed edge lists, or returns a negative value with loops
// empty. Triangles with a repeated vertex are rejected first, before adjacency and boundaries are
// computed.
int DCM::getMeshGenus(vx::vector<Loop>& loops)
{
    loops.clear();
    const MeshTriangle* tris = mCopy.getTriangles();
    for (int t = 0; t < mCopy.getNumTriangles(); ++t)
        if (tris[t][0] == tris[t][1] || tris[t][1] == tris[t][2] || tris[t][2] == tris[t][0]) {
            debugChannel().print("Found degenerate triangle %d (%d,%d,%d), mesh not changed. \n", t, tris[t][0],
                                 tris[t][1], tris[t][2]);
            debugChannel().print("getMeshGenus: testDegenerate == true\n");
            return -1;
        }
    MeshBoundaries boundaries;
    meshComputeBoundary(mCopy, *mCache.getAdjTris(mCopy), *mCache.getAdjVertices(mCopy), boundaries);
    const int genus = calculateMeshGenus(mCopy, boundaries);
    if (genus < 0)
        return genus;
    for (int i = 0; i < boundaries.size(); ++i) {
        const int* v = boundaries.getStart(i);
        const int length = boundaries.getLength(i);
        Loop loop;
        // The modulo closes the loop: vertices 7, 2, 9 give edges 7-2, 2-9 and 9-7.
        for (int k = 0; k < length; ++k)
            loop.push_back({v[k], v[(k + 1) % length]});
        loops.push_back(loop);
    }
    return genus;
}

void DCM::extendGuessOverCopies(int numBefore)
{
    // A vertex the cut split keeps its guess on every copy; copies stand at
    // their original's position.
    if (mGuess.empty() || mCopy.getNumVertices() == numBefore)
        return;
    const MeshVertex* v = mCopy.getVertices();
    std::map<std::array<float, 3>, int> original;
    // Runs downwards so that the lowest index wins where several originals share a position. The
    // lookup compares coordinates exactly, so it relies on copies having identical values, and on
    // the cut keeping the originals in front.
    for (int i = numBefore - 1; i >= 0; --i)
        original[{v[i].mX, v[i].mY, v[i].mZ}] = i;
    for (int i = numBefore; i < mCopy.getNumVertices(); ++i)
        mGuess.push_back(mGuess[original[{v[i].mX, v[i].mY, v[i].mZ}]]);
}

// Measures each loop's box and pins the two vertices at the ends of its longest axis, keeping the
// loop where that length is greatest. Distant pins give the layout a well-defined scale.
int DCM::choosePins(const vx::vector<Loop>& loops)
{
    const MeshVertex* v = mCopy.getVertices();
    int outer = -1;
    double largest = 0.0;
    for (int l = 0; l < loops.size(); ++l) {
        if (loops[l].empty())
            continue;
        double lo[3], hi[3];
        int loVertex[3], hiVertex[3];
        for (int k = 0; k < loops[l].size(); ++k) {
            const int i = loops[l][k].mStart;
            const double p[3] = {v[i].mX, v[i].mY, v[i].mZ};
            for (int a = 0; a < 3; ++a) {
                if (k == 0 || p[a] < lo[a]) {
                    lo[a] = p[a];
                    loVertex[a] = i;
                }
                if (k == 0 || p[a] > hi[a]) {
                    hi[a] = p[a];
                    hiVertex[a] = i;
                }
            }
        }
        const double dx = std::fabs(hi[0] - lo[0]), dy = std::fabs(hi[1] - lo[1]), dz = std::fabs(hi[2] - lo[2]);
        // Ties prefer x, then y: extents 1, 3, 3 choose y.
        const int axis = dx >= dy && dx >= dz ? 0 : (dy >= dz ? 1 : 2);
        const double extent = axis == 0 ? dx : (axis == 1 ? dy : dz);
        // Strictly greater than a start of zero, so a loop shrunk to a point is never chosen and
        // the two pins always differ. Among equal loops the first stays.
        if (extent > largest) {
            largest = extent;
            outer = l;
            mPinned[0] = std::min(loVertex[axis], hiVertex[axis]);
            mPinned[1] = std::max(loVertex[axis], hiVertex[axis]);
        }
    }
    return outer;
}

// Moves all vertices rigidly so that the plane's normal becomes z. Lengths and angles survive, so
// the cotangents can be measured from the moved points.
void DCM::projectOntoPlane(const Loop& outer)
{
    vxOS::DebugChannel& out = debugChannel();
    const MeshVertex* v = mCopy.getVertices();
    vxLinear::Vector sum;
    const int m = outer.size();
    if (m > 2)
        for (int k = 0; k < m; ++k) {
            const vxLinear::Point a = pointOf(v[outer[k].mStart]), b = pointOf(v[outer[k].mEnd]);
            const vxLinear::Point c = pointOf(v[outer[(k + m - 1) % m].mStart]);
            // Adds next edge cross previous edge at each corner, so convex corners count for the
            // normal and reflex ones against it. A counter-clockwise unit square in the xy plane
            // adds (0, 0, 1) four times.
            const vxLinear::Vector term = crossOf(b - a, c - a);
            sum = vxLinear::Vector(sum.mX + term.mX, sum.mY + term.mY, sum.mZ + term.mZ);
        }

    const vxLinear::Point first = pointOf(v[mPinned[0]]);
    vxLinear::Normal n(sum);
    if (!n.isValid()) {
        out.print("Parameterization: failed to calculateD planeNormal.  Choosing Z-axis instead.\n");
        n = vxLinear::Normal::z;
    } else {
        const vxLinear::Normal d(first - pointOf(v[mPinned[1]]));
        const double along = vxLinear::dot(n.asVector(), d.asVector());
        // Removing the pin direction from a nearly parallel normal would leave almost nothing to
        // normalise, so another vector orthogonal to the pins is used.
        if (d.isValid() && std::fabs(along) >= vxLinear::parallelTol) {
            out.print("Parameterization: calculated planeNormal is (anti-)parallel to the vector between the fixed "
                      "vertices of the 3D-boundary.  Choosing a random orthogonal vector instead.\n");
            n = vxLinear::Normal(d.asVector().orthogonalVector());
        } else {
            out.print("Parameterization: calculated planeNormal is good.  Using orthogonal component.\n");
            // Takes out the part along the line between the pins, so that line lies in the plane
            // and the pins keep their full distance once the height is dropped.
            n = vxLinear::Normal(n.asVector() - along * d);
        }
    }

    vxLinear::AffineMatrix toPlane;
    toPlane.rotate(n, vxLinear::Normal::z);
    toPlane.translate(-first.mX, -first.mY, -first.mZ);
    for (int i = 0; i < mCopy.getNumVertices(); ++i)
        mPositions.push_back(pointOf(v[i]) * toPlane);
}

// Triangulates each loop but the outer one from the placed positions. The corners index the
// polygon, hence the loop, and are translated to vertices through mStart. With the holes closed,
// only the outer boundary is left open in the solve.
bool DCM::fillHoles(const vx::vector<Loop>& loops, int outer, std::vector<MeshTriangle>& fill,
                    vxUtil::Progress& progress) const
{
    for (int l = 0; l < loops.size(); ++l) {
        if (l == outer)
            continue;
        vx::vector<vxLinear::Point> polygon;
        for (const boundaryEdge& e : loops[l])
            polygon.push_back(mPositions[e.mStart]);
        vx::vector<int> corners;
        if (!triangulatePolygon(polygon, corners, nullptr, &progress))
            return false;
        // Loop order runs against the surface's winding around a hole.
        for (int k = 0; k + 2 < corners.size(); k += 3)
            fill.push_back(
                {{loops[l][corners[k + 2]].mStart, loops[l][corners[k + 1]].mStart, loops[l][corners[k]].mStart}});
    }
    return true;
}

// Adds the share of triangle (i, j, k) to the two rows of free vertex i: twice the energy's
// gradient, with cotangent weights from the Dirichlet part and plus or minus 1 from the signed
// area. The area terms of an edge shared by two consistently wound triangles cancel, so they act
// only along open edges. Visiting the triangle from its other corners supplies the mirrored
// entries that make the matrix symmetric.
void DCM::setupTriangle(int i, int j, int k, vxLA::SparseMatrix& A, vxLA::NVector& b) const
{
    const vxLinear::Point &pi = mPositions[i], &pj = mPositions[j], &pk = mPositions[k];
    const vxLinear::Vector ik = pi - pk, jk = pj - pk, ij = pi - pj, kj = pk - pj;
    const double crossK = crossOf(ik, jk).length(), crossJ = crossOf(ij, kj).length();
    // Both lengths are twice the triangle's area, and a sliver would make the divisions below blow
    // up. Such a triangle adds nothing to these rows.
    if (crossK < vxLinear::epsilonTol || crossJ < vxLinear::epsilonTol)
        return;
    // The edge to j is weighted by the angle at k and the edge to k by the angle at j. For a right
    // angle at i with equal legs both are 45 degrees, so both cotangents are 1 and the diagonal
    // grows by 2.
    const double cotK = vxLinear::dot(ik, jk) / crossK, cotJ = vxLinear::dot(ij, kj) / crossJ;
    const int r = reduced(i);
    A.addToElement(2 * r, 2 * r, cotJ + cotK);
    A.addToElement(2 * r + 1, 2 * r + 1, cotJ + cotK);

    const int sj = reduced(j);
    if (sj >= 0) {
        // An opposite angle near 90 degrees has a cotangent near zero, so its entry is left out of
        // the sparse matrix; the area terms still go in.
        const bool keep = std::fabs(cotK) >= vxLinear::epsilonTol;
        if (keep)
            A.addToElement(2 * r, 2 * sj, -cotK);
        A.addToElement(2 * r, 2 * sj + 1, -1.0);
        A.addToElement(2 * r + 1, 2 * sj, 1.0);
        if (keep)
            A.addToElement(2 * r + 1, 2 * sj + 1, -cotK);
    } else {
        const vxLinear::Point2 f = fixed(j);
        // A pinned neighbour is known, so the same terms move to the right-hand side with their
        // signs reversed.
        b[2 * r] += f.mY + cotK * f.mX;
        b[2 * r + 1] += cotK * f.mY - f.mX;
    }

    const int sk = reduced(k);
    if (sk >= 0) {
        const bool keep = std::fabs(cotJ) >= vxLinear::epsilonTol;
        if (keep)
            A.addToElement(2 * r, 2 * sk, -cotJ);
        A.addToElement(2 * r, 2 * sk + 1, 1.0);
        A.addToElement(2 * r + 1, 2 * sk, -1.0);
        if (keep)
            A.addToElement(2 * r + 1, 2 * sk + 1, -cotJ);
    } else {
        const vxLinear::Point2 f = fixed(k);
        b[2 * r] += cotJ * f.mX - f.mY;
        b[2 * r + 1] += f.mX + cotJ * f.mY;
    }
}

// Always returns false so that callers can return it directly. Null leaves out the reason, used
// for cancellation and where the caller has already printed one.
bool DCM::solveFailed(const char* why) const
{
    if (why)
        debugChannel().print("%s", why);
    debugChannel().print("Solver failed, so did the reparameterization.\n");
    return false;
}

reparameterizeMesh::reparameterizeMesh(CompactMesh& target) : mImpl(std::make_unique<DCM>(target)) {}

// Defined here, where DCM is complete, because unique_ptr needs the full type to delete it.
reparameterizeMesh::~reparameterizeMesh() = default;

void reparameterizeMesh::enableMeshCompact(bool on)
{
    mImpl->mCompact = on;
}

void reparameterizeMesh::enableMeshCutSurface(bool on)
{
    mImpl->mCut = on;
}

void reparameterizeMesh::setStopTolerance(double tolerance)
{
    mImpl->mStopTolerance = tolerance;
}

void reparameterizeMesh::setInitialGuess(const vx::vector<vxLinear::Point2>& guess)
{
    mImpl->mGuess = guess;
}

bool reparameterizeMesh::flatten()
{
    // A local progress object that no caller can reach, so this form cannot be cancelled from
    // outside.
    vxUtil::Progress progress;
    return flatten(progress);
}

bool reparameterizeMesh::flatten(vxUtil::Progress& progress)
{
    return mImpl->flatten(progress);
}

}  // namespace vxGeom
