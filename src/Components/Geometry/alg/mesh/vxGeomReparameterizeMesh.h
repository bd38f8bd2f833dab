// vxGeom::reparameterizeMesh, the conformal flattening of a mesh patch into
// texture coordinates in the unit square.
//
// Input: the target mesh, a topological disc, possibly with holes (genus 0,
// at least one boundary loop); with the cut option a closed or handled patch
// is first cut open (cutSurface). Options: welding of the working copy kept
// even when it changes the boundary (compaction, default on), the cut
// (default on), the solver's stop tolerance (1e-5) and an initial guess of
// one (u, v) per target vertex (default none).
//
// The flattener works on a welded copy of the target. It pins the lowest and
// highest vertex, along the axis of its largest extent, of the boundary loop
// that extends furthest; fills the other loops with triangles for the solve
// only; and minimises the discrete conformal energy (Dirichlet energy minus
// the signed area) over the free vertices with the SSOR-preconditioned
// conjugate-gradient solver. The pins' coordinates, and every free vertex's
// starting value, come from the initial guess, or without one from the
// vertices projected onto a plane through the first pin, which lands at the
// origin, facing the outer loop's normal.
//
// Output: true when UVs were written: one per target vertex (of the welded
// vertex it became), scaled by one factor and offset so that they fill
// [0, 1] along the larger extent, in the mesh's orientation; one "other"
// notice with the UVs modified. False leaves the target untouched: a
// triangle with a repeated vertex, an invalid genus, a patch that is not
// (or after cutting still not) a disc, no boundary loop with extent, a guess
// of the wrong size, a failed or cancelled solve, or a result with a NaN or
// no extent in u or v. Lines on the geometry debug channel say which.
//
// The solve runs at most n steps for n unknowns; the progress is polled
// at every vertex of the assembly and every step. Flatteners share nothing:
// several may run on the worker pool at once, one per chart.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

#include <memory>

namespace vxUtil {
class Progress;
}

namespace vxGeom {

class CompactMesh;
class DCM;

/// A directed boundary edge, start vertex to end vertex. A loop is a vector
/// of them, edge k running from loop vertex k to loop vertex k + 1.
struct boundaryEdge {
    int mStart;
    int mEnd;
};

/// Constructed, configured and flattened once.
class reparameterizeMesh {
public:
    /// Copies the target into the working copy; the target must outlive the
    /// flattener.
    explicit reparameterizeMesh(CompactMesh& target);
    ~reparameterizeMesh();
    reparameterizeMesh(const reparameterizeMesh&) = delete;
    reparameterizeMesh& operator=(const reparameterizeMesh&) = delete;

    /// Off: a weld that changes the number of boundary loops is undone.
    void enableMeshCompact(bool on);
    void enableMeshCutSurface(bool on);
    void setStopTolerance(double tolerance);
    /// Empty, or one (u, v) per target vertex.
    void setInitialGuess(const vx::vector<vxLinear::Point2>& guess);

    bool flatten();
    bool flatten(vxUtil::Progress& progress);

private:
    std::unique_ptr<DCM> mImpl;
};

}  // namespace vxGeom
