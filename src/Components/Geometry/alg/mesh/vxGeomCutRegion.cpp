/*
 * Splits a half-edge mesh region into face sets by laying edge paths between its boundary loops
 * and then flooding the faces without crossing those paths. Each path goes through the same
 * stages: setupScalarField fixes values on the loops and solves for the other vertices,
 * doGradientWalk picks a start and climbs the result, and its caller records the cut on both
 * loops. mField is overwritten by each solve, while mCutVertices and mCutEdges grow from path to
 * path and steer later walks away from earlier ones. preprocess has to run before the first solve,
 * because the field is addressed through its vertex numbers.
 */
#include "Components/Geometry/alg/mesh/vxGeomCutRegion.h"

#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/LinearAlgebra/alg/vxLAConjugateGradient.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>

namespace vxGeom {

namespace {

// The field value that ends a walk; a solved value above it is pulled just
// below, so that normally only target-loop vertices end one.
constexpr double kTop = 1.0;
// Vertices of earlier cuts sit below every solved value, so that no start
// and no walk uses them again: on a loop, and inside the region.
constexpr double kLoopCut = -0.1;
constexpr double kFreeCut = -0.2;
constexpr int kMaxSolveSteps = 1001;

double distanceOf(TopoMeshVertex a, TopoMeshVertex b)
{
    const double dx = a->mPoint[0] - b->mPoint[0], dy = a->mPoint[1] - b->mPoint[1], dz = a->mPoint[2] - b->mPoint[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The cotangent of the angle at b in the triangle a, b, c; the largest float,
// with the sign of the cosine, for a degenerate corner.
double regionCotangent(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c)
{
    double u[3], w[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = c->mPoint[i] - b->mPoint[i];
        w[i] = a->mPoint[i] - b->mPoint[i];
    }
    const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2], z = u[0] * w[1] - u[1] * w[0];
    // L is twice the triangle's area and d the dot product of the two sides, so d / L is cosine
    // over sine. Sides (1, 0, 0) and (1, 1, 0) give L = 1 and d = 1, the cotangent of 45 degrees.
    const double L = std::sqrt(x * x + y * y + z * z);
    const double d = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    if (L >= vxLinear::epsilonTol)
        return d / L;
    // A side of zero length gives d = 0, which takes the positive value.
    return d >= 0.0 ? static_cast<double>(FLT_MAX) : -static_cast<double>(FLT_MAX);
}

// Two steps on from e is the half-edge that starts at the corner opposite e; this relies on the
// faces being triangles.
TopoMeshVertex thirdVertex(TopoMeshEdge e)
{
    return e->mNext->mNext->mOrigin;
}

}  // namespace

// The order of the loops found here fixes their numbers: the same index selects a loop in
// mBoundaries, its bit in the bit fields and Cut::mOtherLoop.
CutRegion::CutRegion(const TopoMesh& mesh) : mMesh(mesh)
{
    vx::vector<vx::vector<TopoMeshEdge>> loops;
    meshComputeBoundary(mesh, loops);
    for (const vx::vector<TopoMeshEdge>& loop : loops) {
        RegionBoundary boundary;
        for (TopoMeshEdge e : loop)
            boundary.mVertices.push_back(e->mOrigin);
        mBoundaries.push_back(boundary);
    }
}

CutRegion::~CutRegion() = default;

// Requires that preprocess has run and that v is a vertex of mMesh; the lookup has no answer for
// any other handle.
int CutRegion::numberOf(TopoMeshVertex v) const
{
    return mVertexNumbers.find(v)->second;
}

double CutRegion::getField(TopoMeshVertex v) const
{
    return mField[numberOf(v)];
}

// Looks for a direct cut between the two loops, not for a connection through a third one. As cuts
// are recorded on both ends, the order of the arguments does not change the answer.
bool CutRegion::reaches(int loop, int other) const
{
    for (const Cut& c : mBoundaries[loop].mCuts)
        if (c.mOtherLoop == other)
            return true;
    return false;
}

int CutRegion::cutIt(vx::vector<TopoMeshFaceSet>& pieces)
{
    pieces.clear();
    const int numLoops = mBoundaries.size();
    // No cut is possible here, so mCutEdges stays empty and the flood yields the connected parts.
    // The vertices are not numbered on this path, so getField cannot be used after it.
    if (numLoops < 2) {
        enumerateSubRegions(pieces);
        return 1;
    }
    preprocess();

    vxUtil::BitField visited(numLoops);
    visited.setBit(0, true);
    int b = 0;
    bool chained = true;
    // Each success marks one more loop, so n loops need n - 1 cuts. A failed cut ends the chain
    // early and leaves the rest to finishOff.
    while (visited.numBitsSet() < numLoops && chained) {
        int next = 0;
        chained = buildCutUnvisitedTarget(b, next, visited);
        if (chained)
            b = next;
    }
    if (chained) {
        // Close the chain halfway round the last loop from where it arrived.
        const int m = mBoundaries[b].mVertices.size();
        // The last entry in mCuts is the cut by which the chain arrived. With m = 10 and an
        // arrival at 7 the start is (7 + 5) % 10 = 2; an arrival recorded as -1 still gives a
        // valid index, 4.
        const int start = ((mBoundaries[b].mCuts.back().mOwnIndex + m / 2) % m + m) % m;
        // The result is not needed: if this cut fails, finishOff sees from the cut counts that a
        // loop is short of one.
        buildCutSpecificTarget(b, 0, start);
    }

    if (finishOff(0) != 1)
        return 0;
    enumerateSubRegions(pieces);
    return 1;
}

// The numbering comes first, since fieldOf and numberOf look vertices up in it. The boundary set
// must in turn be complete before the free vertices are collected.
void CutRegion::preprocess()
{
    mVertexNumbers.clear();
    int count = 0;
    for (TopoMeshVertex v = mMesh.firstVertex(); v; v = v->mNext)
        mVertexNumbers[v] = count++;
    mField.clear();
    mField.resize(count + 1, -1.0);
    mBoundaryVertices.clear();
    mCutVertices.clear();
    for (int c = 0; c < mBoundaries.size(); ++c)
        for (TopoMeshVertex v : mBoundaries[c].mVertices) {
            fieldOf(v) = c == 0 ? 0.0 : kTop;
            mBoundaryVertices.insert(v);
        }
    // mUnknownIndex leads from a vertex number to its row in the linear system, mFreeNumbers from
    // the row back to the number. If 2 and 4 are the free ones among five vertices, mFreeNumbers
    // is {2, 4}, mUnknownIndex[2] is 0, mUnknownIndex[4] is 1 and the other entries are -1.
    mUnknownIndex.clear();
    mUnknownIndex.resize(count + 1, -1);
    mFreeVertices.clear();
    mFreeNumbers.clear();
    for (TopoMeshVertex v = mMesh.firstVertex(); v; v = v->mNext)
        if (!mBoundaryVertices.count(v)) {
            mUnknownIndex[numberOf(v)] = mFreeVertices.size();
            mFreeVertices.push_back(v);
            mFreeNumbers.push_back(numberOf(v));
        }
}

void CutRegion::setupScalarField(int source, const vxUtil::BitField& targets)
{
    for (double& value : mField)
        value = -1.0;
    // A vertex that lies on several loops ends up with the value of the last of them in loop
    // order. The -0.1 of cut vertices also enters the solve as a fixed value.
    for (int c = 0; c < mBoundaries.size(); ++c)
        for (TopoMeshVertex v : mBoundaries[c].mVertices) {
            const bool cut = mCutVertices.count(v);
            if (c == source)
                fieldOf(v) = cut ? kLoopCut : 0.0;
            else if (targets.getBit(c))
                fieldOf(v) = cut ? kLoopCut : kTop;
            else
                fieldOf(v) = 0.0;
        }
    doCG();
}

// Builds and solves one equation per free vertex: the sum of its weights times its own value,
// minus the weighted values of its free neighbours, equals the weighted values of its fixed
// neighbours. With four neighbours of weight 1, of which one is fixed at 1, one at 0 and two are
// free, the row reads 4x - a - b = 1.
void CutRegion::doCG()
{
    const int n = mFreeVertices.size();
    if (n == 0)
        return;
    vxLA::ConjugateGradient cg(n);
    vxLA::NVector rhs(n), start(n);
    for (int k = 0; k < n; ++k) {
        start[k] = 0.5;
        mField[mFreeNumbers[k]] = 0.5;
    }
    const int maxSteps = mMesh.numEdges();
    for (int k = 0; k < n; ++k) {
        const TopoMeshVertex v = mFreeVertices[k];
        double sum = 0.0;
        for (TopoMeshEdgeVertexIterator it(v, false, maxSteps); it.valid(); it.next()) {
            const TopoMeshEdge e = it.get();
            const TopoMeshVertex j = e->destination();
            // The weight of an edge is the sum of the cotangents of the angles opposite it in its
            // two triangles. The customary factor of one half is left out, as it would scale both
            // sides of the equation alike.
            double w = regionCotangent(j, thirdVertex(e), v);
            // A free vertex has a twin on every edge; a damaged mesh loses
            // only the missing side's weight.
            if (e->mTwin)
                w += regionCotangent(v, thirdVertex(e->mTwin), j);
            sum += w;
            if (mBoundaryVertices.count(j))
                rhs[k] += w * getField(j);
            else
                cg.A().addToElement(k, mUnknownIndex[numberOf(j)], -w);
        }
        // Fixed neighbours count in the diagonal too, although their products went to the
        // right-hand side.
        cg.A().addToElement(k, k, sum);
    }

    // The preconditioner is taken from the matrix diagonal, so all rows must be in place by now.
    cg.initDiagonalPreconditioner();
    cg.initialize(rhs, start);
    // When the step limit is reached without convergence, the last iterate is used as it stands.
    for (int step = 0; step < kMaxSolveSteps; ++step)
        if (cg.iterate(1e-8, vxLinear::epsilonTol).isDone())
            break;
    // Obtuse angles can make weights negative, and then a solution may overshoot its boundary
    // values; this is where values above kTop come from.
    for (int k = 0; k < n; ++k) {
        const double value = cg.x()[k];
        mField[mFreeNumbers[k]] = value > kTop ? kTop - 3.0 * vxLinear::epsilonTol : value;
    }
}

void CutRegion::findStartVertexOnBoundary(int loop, int& index, TopoMeshVertex& vertex)
{
    // An empty handle is how the caller learns that no start exists; index is then left as it was.
    vertex = TopoMeshVertex();
    double best = -DBL_MAX;
    const vx::vector<TopoMeshVertex>& vertices = mBoundaries[loop].mVertices;
    for (int i = 0; i < vertices.size(); ++i) {
        const TopoMeshVertex v = vertices[i];
        // Passes over the vertices that setupScalarField put at kLoopCut.
        if (getField(v) < 0.0)
            continue;
        for (TopoMeshEdgeVertexIterator it(v, false, mMesh.numEdges()); it.valid(); it.next()) {
            const TopoMeshVertex j = it.get()->destination();
            // A source vertex normally sits at 0, so the neighbour's value is itself the rise. A
            // neighbour at 0.2 and distance 1 scores 0.2 and beats one at 0.3 and distance 2,
            // which scores 0.15.
            const double s = getField(j) / distanceOf(j, v);
            if (s > best && s > 0.0) {
                vertex = v;
                index = i;
                best = s;
            }
        }
    }
}

// Vertices and edges are entered in the cut sets while the walk is under way, and they stay there
// when it fails. Later attempts therefore find fewer vertices to use.
int CutRegion::buildGradientLine(TopoMeshVertex start, TopoMeshVertex& end, TopoMeshEdge&)
{
    // Every step enters a vertex no cut holds yet, so the walk ends.
    mCutVertices.insert(start);
    TopoMeshVertex current = start;
    // Starts below any field value, so that the start vertex itself does not count as having
    // reached the top.
    double level = -DBL_MAX;
    while (true) {
        TopoMeshEdge steepest;
        double best = 0.0;
        for (TopoMeshEdgeVertexIterator it(current, false, mMesh.numEdges()); it.valid(); it.next()) {
            const TopoMeshVertex j = it.get()->destination();
            if (mCutVertices.count(j))
                continue;
            // Only a strictly rising edge can beat the initial 0, so flat stretches stop the walk.
            const double slope = (getField(j) - getField(current)) / distanceOf(current, j);
            if (slope > best) {
                best = slope;
                steepest = it.get();
            }
        }
        if (!steepest) {
            // A dead end below the top still counts as an arrival if it lies on a loop and the
            // walk has moved at least one step.
            if (level < kTop && (current == start || !mBoundaryVertices.count(current)))
                return 0;
            break;
        }
        current = steepest->destination();
        level = getField(current);
        mCutVertices.insert(current);
        mCutEdges.insert(steepest);
        // Both halves of the edge are stored, because the flood in enumerateSubRegions tests the
        // half-edge on whichever side it comes from.
        if (steepest->mTwin)
            mCutEdges.insert(TopoMeshEdge(steepest->mTwin));
        if (level >= kTop)
            break;
    }
    end = current;
    return 1;
}

int CutRegion::doGradientWalk(int source, int& hitLoop, int& startIndex, int& hitIndex)
{
    // This has to follow the solve, which gives these vertices fresh values like any other
    // unknown.
    for (TopoMeshVertex v : mFreeVertices)
        if (mCutVertices.count(v))
            fieldOf(v) = kFreeCut;
    TopoMeshVertex start;
    const vx::vector<TopoMeshVertex>& vertices = mBoundaries[source].mVertices;
    // An index within range is taken as it is, without looking for a rise; any other value, such
    // as -1, starts the search, which writes the index it finds back to the caller.
    if (startIndex >= 0 && startIndex < vertices.size())
        start = vertices[startIndex];
    else
        findStartVertexOnBoundary(source, startIndex, start);
    if (!start)
        return 0;
    TopoMeshVertex end;
    TopoMeshEdge unused;
    if (!buildGradientLine(start, end, unused))
        return 0;
    // A vertex where loops touch lies on each of them: the first loop in
    // order that holds it, at its first place there, is the one reached.
    for (int c = 0; c < mBoundaries.size(); ++c) {
        if (c == source)
            continue;
        const vx::vector<TopoMeshVertex>& loop = mBoundaries[c].mVertices;
        const auto at = std::find(loop.begin(), loop.end(), end);
        if (at != loop.end()) {
            hitLoop = c;
            hitIndex = at - loop.begin();
            return 1;
        }
    }
    hitLoop = mBoundaries.size();
    hitIndex = -1;
    return 1;
}

// startIndex is a local copy that doGradientWalk may replace, so the recorded cut holds the
// position really used, not the -1 passed in.
int CutRegion::buildCutSpecificTarget(int source, int target, int startIndex)
{
    vxUtil::BitField targets(mBoundaries.size());
    targets.setBit(target, true);
    setupScalarField(source, targets);
    int hitLoop, hitIndex;
    if (!doGradientWalk(source, hitLoop, startIndex, hitIndex))
        return 0;
    // Recorded against the target, the only loop at the top value, whatever
    // the walk reported.
    mBoundaries[source].mCuts.push_back({startIndex, hitIndex, target});
    // The mirrored entry swaps the two positions: {3, 8, 1} on loop 0 becomes {8, 3, 0} on loop 1.
    mBoundaries[target].mCuts.push_back({hitIndex, startIndex, source});
    return 1;
}

// Compares all vertex pairs of b and each open loop, so the cost grows with the product of their
// sizes. The caller must ensure that an unvisited loop is left; on a tie the lower index wins.
int CutRegion::buildCutUnvisitedTarget(int b, int& next, vxUtil::BitField& visited)
{
    double nearest = DBL_MAX;
    for (int i = 0; i < mBoundaries.size(); ++i) {
        if (i == b || visited.getBit(i))
            continue;
        double d = DBL_MAX;
        for (TopoMeshVertex p : mBoundaries[b].mVertices)
            for (TopoMeshVertex q : mBoundaries[i].mVertices)
                d = std::fmin(d, distanceOf(p, q));
        if (d < nearest) {
            nearest = d;
            next = i;
        }
    }
    if (!buildCutSpecificTarget(b, next, -1))
        return 0;
    visited.setBit(next, true);
    return 1;
}

int CutRegion::buildCutAnyTarget(int source, int& hit, bool excludeConnected)
{
    vxUtil::BitField targets(mBoundaries.size());
    targets.setAll();
    targets.setBit(source, false);
    // Loops already joined to the source drop from 1 to 0 in the field, which turns the climb
    // towards the others. If none is left as a target, there is normally no rise and the cut
    // fails.
    if (excludeConnected)
        for (const Cut& c : mBoundaries[source].mCuts)
            targets.setBit(c.mOtherLoop, false);
    setupScalarField(source, targets);
    int startIndex = -1, hitIndex;
    if (!doGradientWalk(source, hit, startIndex, hitIndex))
        return 0;
    // A walk that stopped on a free vertex at the top value reached no loop
    // on which the cut could be recorded.
    if (hit == mBoundaries.size())
        return 0;
    mBoundaries[source].mCuts.push_back({startIndex, hitIndex, hit});
    mBoundaries[hit].mCuts.push_back({hitIndex, startIndex, source});
    return 1;
}

int CutRegion::finishOff(int t)
{
    const int numLoops = mBoundaries.size();
    if (numLoops == 2) {
        // The other loop is already connected, so excluding connected loops would leave no target;
        // hence the false.
        if (mBoundaries[0].mCuts.size() == 1 && mBoundaries[1].mCuts.size() == 1) {
            int hit;
            return buildCutAnyTarget(0, hit, false);
        }
        return 1;
    }

    // A chain whose cuts fail can come back to the same loop without end:
    // each failed attempt uses up at least its start vertex, so the loops'
    // vertices bound the attempts that can still change anything.
    int attempts = 4 * numLoops;
    for (const RegionBoundary& boundary : mBoundaries)
        attempts += boundary.mVertices.size();
    // The budget is shared by all loops. Three loops with 10, 12 and 20 vertices allow 12 + 42 =
    // 54 attempts.
    int budget = attempts;
    for (int p = 0; p < numLoops; ++p) {
        // Marks the loops not yet cut from on behalf of p. It is kept over repeated passes for the
        // same p, so fallbacks do not return to loops already tried.
        vxUtil::BitField available(numLoops);
        available.setAll();
        while (mBoundaries[p].mCuts.size() < 2) {
            int cur = p;
            while (true) {
                if (budget-- == 0) {
                    debugChannel().print("CutRegion: finishing gave up after %d cut attempts\n", attempts);
                    return 0;
                }
                available.setBit(cur, false);
                int next;
                if (!buildCutAnyTarget(cur, next, true)) {
                    // After a failed cut the chain moves along an existing cut to the
                    // lowest-numbered loop still available. With cuts to 4, 2 and 5, and 2 already
                    // tried, it goes on from 4. With no such loop it stays at cur, and the budget
                    // bounds the repeats.
                    if (available.numBitsSet() == 0 || mBoundaries[cur].mCuts.empty())
                        return 0;
                    next = cur;
                    for (const Cut& c : mBoundaries[cur].mCuts)
                        if (available.getBit(c.mOtherLoop) && (next == cur || c.mOtherLoop < next))
                            next = c.mOtherLoop;
                    if (next != cur)
                        available.setBit(next, false);
                }
                // The chain is complete once it touches a loop with a direct cut to t; the outer
                // loop then checks whether p has its two cuts.
                if (reaches(next, t))
                    break;
                cur = next;
                if (cur == t)
                    break;
            }
        }
    }
    return 1;
}

void CutRegion::enumerateSubRegions(vx::vector<TopoMeshFaceSet>& pieces)
{
    pieces.clear();
    TopoMeshFaceSet visited;
    std::deque<TopoMeshFace> queue;
    for (TopoMeshFace f = mMesh.firstFace(); f; f = f->mNext) {
        if (visited.count(f))
            continue;
        queue.push_back(f);
        pieces.push_back(TopoMeshFaceSet());
        while (!queue.empty()) {
            const TopoMeshFace g = queue.front();
            queue.pop_front();
            // A face can be queued by several neighbours before its turn comes, so the test is
            // repeated here.
            if (visited.count(g))
                continue;
            visited.insert(g);
            pieces.back().insert(g);
            TopoMeshEdge e = g->mEdge;
            do {
                // A cut edge stops the flood only locally: on a tube, one cut from end to end
                // leaves a single piece, since the faces are still joined the other way round, and
                // a second separate cut makes two.
                if (e->mTwin && !mCutEdges.count(e))
                    queue.push_back(TopoMeshFace(e->mTwin->mFace));
                e = e->mNext;
            } while (e != TopoMeshEdge(g->mEdge));
        }
    }
}

}  // namespace vxGeom
