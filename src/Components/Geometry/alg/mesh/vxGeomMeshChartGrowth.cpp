// The middle stages of MeshCharting::chart: growth of all charts together,
// and finishing (the faces growth left, a last refresh, bowtie repair).

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshFanOrder.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace vxGeom {

namespace {

vxOS::AppOutputStream& growthOutput()
{
    return (*vxOS::AppOutput::getInstance())[0];
}

// Faces offered by charts, one entry per offer, gathered in chart order and
// then put in ascending face order: competing faces are settled the same way
// on every run, whatever a hash table or the heap would make of them.
using Offers = std::vector<std::pair<int, FaceCluster*>>;

// The comparison looks at the face alone, so the sort has to be stable: offers for one face then
// keep the order of mClusters in which they were gathered. Later ties on score go to the earlier
// offer, so this order decides them.
void sortByFace(Offers& offers)
{
    std::stable_sort(offers.begin(), offers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The end of the run of offers for the face at `begin`.
Offers::const_iterator runEnd(const Offers& offers, Offers::const_iterator begin)
{
    auto end = begin;
    while (end != offers.end() && end->first == begin->first)
        ++end;
    return end;
}

// The algorithm object lives on this stack frame and refers to the caller's charts, so execute
// must be finished with it before it returns.
void reorient(const vx::vector<FaceCluster*>& clusters, bool skipAlignment)
{
    ReorientClustersAlg alg(clusters, skipAlignment);
    vxUtil::ThreadPool::get()->execute(alg);
}

// A candidate placement of one face for one chart during a competition.
struct Placement {
    int face;
    TriParamPts points;
    // Index into points of the corner being placed. It stays -1 until parameterize writes it, so
    // points[freeCorner] may be read only after that call.
    int freeCorner;
};

}  // namespace

bool MeshCharting::normalsAgree(int face, const FaceCluster& cluster, float minDot) const
{
    if (cluster.mSeedFace < 0)
        return true;
    const MeshNormal& a = mMesh.getTriangleNormals()[face];
    const MeshNormal& b = mMesh.getTriangleNormals()[cluster.mSeedFace];
    return a.mX * b.mX + a.mY * b.mY + a.mZ * b.mZ >= minDot;
}

// Each round fills, reorients, refreshes the dual graph, may seed one chart, tests whether to
// stop, then gathers offers and settles them. The result is false only on cancellation, which also
// skips the cleanup at the end. The iteration limit and the other ways out return true and may
// leave faces unassigned for finishGrowth.
bool MeshCharting::iterativeGrowth(vxUtil::Progress& progress)
{
    mPhase = 0;
    const int numFaces = mMesh.getNumTriangles();
    vxUtil::BitField everyFace(numFaces);
    everyFace.setAll();
    vx::vector<FaceCluster*> grown;
    Offers offers;
    int iteration = 0;
    vxOS::StopWatch watch;
    // Seconds spent on filling, reorienting, graph update with seeding, gathering offers (with the
    // stop test), and settling them, in that order.
    double times[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    auto lap = [&](int slot) {
        times[slot] += watch.clear();
        watch.start();
    };
    watch.start();

    for (;;) {
        if (progress.cancelled())
            return false;
        if (iteration >= mIterationLimit) {
            growthOutput()("iterativeGrowth: stopped at the iteration limit (%d)\n", mIterationLimit);
            break;
        }

        // Filling: faces already held on two edges by a chart that grew.
        std::sort(grown.begin(), grown.end(),
                  [](const FaceCluster* a, const FaceCluster* b) { return a->mId < b->mId; });
        // A chart is pushed once for each face it won, so it can occur many times. Sorting by mId
        // brings the duplicates together for unique and gives a fill order that does not depend on
        // addresses.
        grown.erase(std::unique(grown.begin(), grown.end()), grown.end());
        for (FaceCluster* cluster : grown) {
            // The loop runs over a copy because its body clears bits in mFront and adds faces. A
            // face that enters the front meanwhile waits for a later pass.
            const vxUtil::BitField front = cluster->mFront;
            for (vxUtil::BitIterator it(front); it.valid(); it.next()) {
                const int f = it.index();
                // Another chart may have taken the face since it joined this front; the stale bit
                // is dropped here rather than at the moment of assignment.
                if (!mUnassignedFaces.getBit(f)) {
                    cluster->mFront.setBit(f, false);
                    continue;
                }
                if (cluster->mRejected.getBit(f) || cluster->numAdjacentTri(f) < 2)
                    continue;
                // With two edges held, all three corners already have positions in the chart, so
                // nothing new is placed and the fold test alone decides. Unlike the direct fill
                // further down, this step applies no distortion check.
                const TriParamPts points = cluster->recordedPoints(f);
                if (cluster->negativeParam(f, points))
                    cluster->mRejected.setBit(f, true);
                else
                    addFaceToCluster(f, points, cluster);
            }
        }
        lap(0);
        reorient(grown, false);
        lap(1);
        updateDualGraph();
        ++iteration;

        if (mMayAddCharts) {
            if (progress.cancelled())
                return false;
            int layers = 0;
            int seed = -1;
            if (mFaceSegments.empty()) {
                seed = findNewSeed(everyFace, layers);
            } else {
                // Marks make seeding rotate through the segments. Once all are marked they are
                // cleared together and the rotation starts again.
                if (mUsedSegments.size() != mFaceSegments.size())
                    mUsedSegments.resizeAndReset(mFaceSegments.size());
                if (mUsedSegments.numBitsSet() == mUsedSegments.size())
                    mUsedSegments.resetAll();
                int chosen = -1, chosenCount = 0, largest = -1, largestCount = 0;
                // With unassigned counts 10, 30, 20 and no marks, segment 0 becomes the best and
                // is marked, then segment 1 replaces it and is marked too; segment 2 stays
                // unmarked. Segment 1 gives the seed, and segment 2 is the one open to choice in
                // the next round. `largest` ignores the marks.
                for (int u = 0; u < mFaceSegments.size(); ++u) {
                    const int count = (mFaceSegments[u] & mUnassignedFaces).numBitsSet();
                    // Every segment that improves the running best is marked,
                    // not only the one finally chosen.
                    if (count > chosenCount && !mUsedSegments.getBit(u)) {
                        chosen = u;
                        chosenCount = count;
                        mUsedSegments.setBit(u, true);
                    }
                    if (count > largestCount) {
                        largest = u;
                        largestCount = count;
                    }
                }
                // No segment is chosen when the unmarked ones have no unassigned faces, and a
                // chosen one may still yield no seed. Both cases fall back to searching the whole
                // mesh.
                if (chosen >= 0)
                    seed = findNewSeed(mFaceSegments[chosen], layers);
                if (seed < 0)
                    seed = findNewSeed(everyFace, layers);
                // The largest segment's depth decides whether seeding goes on.
                if (largest >= 0 && largest != chosen)
                    findNewSeed(mFaceSegments[largest], layers);
            }
            // The division is whole-numbered and iteration is already counted up: with 9 layers,
            // iterations 1 to 3 may seed and iteration 4 ends seeding for the rest of this
            // function. A missing seed adds no chart but leaves seeding switched on.
            if (iteration < layers / 2) {
                if (seed >= 0)
                    addCluster(seed);
            } else {
                growthOutput()("iterationCount = %d, layers = %d.. add-cluster vetoed\n", iteration, layers);
                mMayAddCharts = false;
            }
        }
        lap(2);

        // Assigned faces per chart, rounded down; the max avoids a division by zero while there
        // are no charts.
        mAverageChartSize = (numFaces - mUnassignedFaces.numBitsSet()) / std::max(1, mClusters.size());
        // Growth ends once the weighted number of unassigned faces per graph cycle is no larger
        // than the average chart. With a factor of 2, 100 faces left, a cycle count of 10 and an
        // average of 20, both sides are 20 and the loop stops.
        if (mGrowthStopFactor * mUnassignedFaces.numBitsSet() / mDualGraph->getCycleCount() <=
            static_cast<double>(mAverageChartSize))
            break;
        // From here on `grown` collects the charts of this round for the filling at the top of the
        // next one, so it may be emptied only after that filling and the reorienting have used it.
        grown.clear();
        offers.clear();

        // Candidates: each growing chart offers its front faces that face
        // the same way as its seed face.
        for (const vx::Reference<FaceCluster>& cluster : mClusters) {
            if (progress.cancelled())
                return false;
            if (!cluster->mActive)
                continue;
            // A chart whose seed has stayed stable long enough stops offering faces for the rest
            // of growth. finishGrowth does not look at mActive, so the chart can still take faces
            // there.
            if (cluster->mSeedStableCount >= mStableSeedLimit) {
                cluster->mActive = false;
                continue;
            }
            const vxUtil::BitField front = cluster->mFront;
            for (vxUtil::BitIterator it(front); it.valid(); it.next()) {
                const int f = it.index();
                if (!mUnassignedFaces.getBit(f))
                    cluster->mFront.setBit(f, false);
                else if (cluster->mRejected.getBit(f))
                    continue;
                else if (!normalsAgree(f, *cluster, 0.0f))
                    cluster->mRejected.setBit(f, true);
                else
                    offers.push_back({f, cluster.get()});
            }
        }
        sortByFace(offers);
        lap(3);

        for (auto begin = offers.cbegin(); begin != offers.cend();) {
            const auto end = runEnd(offers, begin);
            const int f = begin->first;
            const auto charts = std::make_pair(begin, end);
            // Advanced before the body because several `continue` statements below would otherwise
            // repeat the same run.
            begin = end;
            // The face may have been placed earlier in this pass, as a companion of a
            // lower-numbered face.
            if (!mUnassignedFaces.getBit(f))
                continue;

            // Direct fill: a chart holding two of f's edges takes it when
            // it lies flat well.
            if (charts.second - charts.first <= 2) {
                // A triangle has three edges, so when three charts offer for it none can hold two
                // of them. That is why this search is limited to runs of at most two offers.
                for (auto c = charts.first; c != charts.second; ++c) {
                    FaceCluster* cluster = c->second;
                    if (cluster->mRejected.getBit(f))
                        break;
                    if (cluster->numAdjacentTri(f) < 2)
                        continue;
                    const TriParamPts points = cluster->recordedPoints(f);
                    if (!cluster->negativeParam(f, points) && distortionCheck(f, points)) {
                        addFaceToCluster(f, points, cluster);
                        grown.push_back(cluster);
                    } else {
                        cluster->mRejected.setBit(f, true);
                    }
                    // No second chart can hold two edges of the same face, so the search ends here
                    // either way. After a refusal the face goes on to the competition, where the
                    // other chart may still win it.
                    break;
                }
                if (!mUnassignedFaces.getBit(f))
                    continue;
            }

            // Competition among the charts that hold one edge of f. Each
            // places f with the faces beside it that would share its new
            // vertex, that vertex at their mean.
            FaceCluster* best = nullptr;
            // The starting value is never compared, since the first candidate is taken through the
            // null test on `best`. Lower scores win, and an equal score leaves the earlier chart
            // in place.
            double bestScore = -1.0;
            std::vector<Placement> winners;
            for (auto c = charts.first; c != charts.second; ++c) {
                FaceCluster* cluster = c->second;
                if (cluster->mRejected.getBit(f) || cluster->numAdjacentTri(f) != 1)
                    continue;
                // The contested face f is always the first entry. The trial loop, the scoring and
                // the final placement all depend on that order.
                std::vector<Placement> fan{{f, TriParamPts(), -1}};
                for (int e = 0; e < 3; ++e) {
                    const int g = mTriAdjTris->neighbour(f, e);
                    if (g < 0 || !mUnassignedFaces.getBit(g) || cluster->mRejected.getBit(g))
                        continue;
                    if (!normalsAgree(g, *cluster, 0.0f)) {
                        cluster->mRejected.setBit(g, true);
                        continue;
                    }
                    // Counts the edges of g that lie on the mesh border or face an unassigned
                    // triangle. One edge on this chart and two open ones mean that no other chart
                    // touches g, so taking it along robs nobody.
                    int open = 0;
                    for (int k = 0; k < 3; ++k) {
                        const int h = mTriAdjTris->neighbour(g, k);
                        open += h < 0 || mUnassignedFaces.getBit(h) ? 1 : 0;
                    }
                    if (cluster->numAdjacentTri(g) == 1 && open == 2)
                        fan.push_back({g, TriParamPts(), -1});
                }
                vxLinear::Vector2 mean(0.0, 0.0);
                for (Placement& p : fan) {
                    cluster->parameterize(p.face, p.points, p.freeCorner);
                    // The proposals for the new vertex are summed here and averaged below: free
                    // corners at (1,2), (3,2) and (2,5) give (2,3).
                    mean = mean + p.points[p.freeCorner].asVector2();
                }
                mean = (1.0 / fan.size()) * mean;

                std::vector<Placement> passing;
                vxLinear::Vector2 sum(0.0, 0.0);
                for (const Placement& p : fan) {
                    // The trial uses a copy, because p.points must keep its own proposal for the
                    // sum over the faces that pass.
                    TriParamPts moved = p.points;
                    moved[p.freeCorner] = mean.asPoint2();
                    if (cluster->negativeParam(p.face, moved) || !distortionCheck(p.face, moved)) {
                        // If f itself fails, the break leaves `passing` empty, and the chart is
                        // rejected for f below. A failing companion is merely left out.
                        if (p.face == f)
                            break;
                        continue;
                    }
                    passing.push_back(p);
                    sum = sum + p.points[p.freeCorner].asVector2();
                }
                if (passing.empty()) {
                    cluster->mRejected.setBit(f, true);
                    continue;
                }
                // The mean is taken again over the faces that passed. If the one proposing (2,5)
                // dropped out in the example above, the vertex moves from (2,3) to (2,2).
                const vxLinear::Point2 shared = ((1.0 / passing.size()) * sum).asPoint2();
                for (Placement& p : passing)
                    p.points[p.freeCorner] = shared;
                // Only f is scored, so charts that bring different numbers of companions remain
                // comparable.
                const double score = cluster->placementScore(passing.front().points);
                if (!best || score < bestScore) {
                    best = cluster;
                    bestScore = score;
                    winners.swap(passing);
                }
            }
            if (!best)
                continue;
            for (const Placement& p : winners) {
                if (!mUnassignedFaces.getBit(p.face))
                    continue;
                // The final vertex can differ from the one tried when a companion was dropped, so
                // the fold test is repeated. If f fails, none of its companions is placed, as f
                // comes first.
                if (best->negativeParam(p.face, p.points)) {
                    best->mRejected.setBit(p.face, true);
                    if (p.face == f)
                        break;
                    continue;
                }
                addFaceToCluster(p.face, p.points, best);
            }
            grown.push_back(best);
        }
        lap(4);
        // No chart won a face in this round, so there is nothing to fill in the next one and
        // growth ends.
        if (grown.empty())
            break;
    }

    growthOutput()(" iterativeGrowth finished; %d iterations ( %.4fs, %.4fs, %.4fs, %.4fs, %.4fs )\n", iteration, times[0],
             times[1], times[2], times[3], times[4]);
    mUsedSegments.resizeAndReset(0);
    mFaceSegments.clear();
    // The rejection bits shrink to size 0, so they must not be read after this point. finishGrowth
    // works without them, which gives refused faces another chance.
    for (const vx::Reference<FaceCluster>& cluster : mClusters)
        cluster->mRejected.resizeAndReset(0);
    return true;
}

// Assigns the remaining faces under rules that loosen whenever a round places nothing, then
// reorients and repairs bowties. False means cancellation, the round limit or a bowtie that could
// not be repaired. True does not promise that every face is assigned: faces no chart can reach end
// the loop as well.
bool MeshCharting::finishGrowth(vxUtil::Progress& progress)
{
    mPhase = 1;
    bool normalCheck = true, strict = true;
    Offers offers;
    for (int round = 0; mUnassignedFaces.numBitsSet() > 0; ++round) {
        if (progress.cancelled())
            return false;
        if (round >= mIterationLimit) {
            growthOutput()("finishGrowth: %d faces left after the round limit (%d)\n", mUnassignedFaces.numBitsSet(),
                     mIterationLimit);
            return false;
        }
        offers.clear();
        for (const vx::Reference<FaceCluster>& cluster : mClusters) {
            const vxUtil::BitField front = cluster->mFront;
            for (vxUtil::BitIterator it(front); it.valid(); it.next()) {
                const int f = it.index();
                if (!mUnassignedFaces.getBit(f))
                    cluster->mFront.setBit(f, false);
                else if (!normalCheck || normalsAgree(f, *cluster, -0.5f))
                    offers.push_back({f, cluster.get()});
            }
        }
        sortByFace(offers);

        bool placed = false;
        for (auto begin = offers.cbegin(); begin != offers.cend();) {
            const auto end = runEnd(offers, begin);
            const int f = begin->first;
            const auto first = begin, last = end;
            begin = end;
            if (!mUnassignedFaces.getBit(f))
                continue;

            if (last - first <= 2) {
                for (auto c = first; c != last && mUnassignedFaces.getBit(f); ++c) {
                    FaceCluster* cluster = c->second;
                    if (cluster->numAdjacentTri(f) < 2)
                        continue;
                    // Without parameterization there are no positions to test, so holding two
                    // edges is enough and the points are left at their defaults.
                    if (!mParameterize) {
                        addFaceToCluster(f, TriParamPts(), cluster);
                        continue;
                    }
                    const TriParamPts points = cluster->recordedPoints(f);
                    const bool folds = cluster->negativeParam(f, points);
                    if (strict && folds)
                        continue;
                    // Reached only after strict mode has been given up: the fold is accepted to
                    // get the face assigned, and the chart is marked for it.
                    if (folds)
                        cluster->markBadUVs("finishGrowth() case 2/3");
                    addFaceToCluster(f, points, cluster);
                }
            }
            // Here a chart needs no more than its offer, so this also takes faces with three
            // offers and those the two-edge step passed over.
            if (mUnassignedFaces.getBit(f)) {
                FaceCluster* winner = nullptr;
                double bestScore = 0.0;
                TriParamPts bestPoints;
                for (auto c = first; c != last; ++c) {
                    FaceCluster* cluster = c->second;
                    TriParamPts points;
                    int freeCorner;
                    cluster->parameterize(f, points, freeCorner);
                    if (strict && cluster->negativeParam(f, points))
                        continue;
                    const double score = cluster->placementScore(points);
                    if (!winner || score < bestScore) {
                        winner = cluster;
                        bestScore = score;
                        bestPoints = points;
                    }
                }
                if (winner) {
                    // In strict mode folding candidates were skipped above, so a winner can fold
                    // only once that mode is off.
                    if (mParameterize && !strict && winner->negativeParam(f, bestPoints)) {
                        vxString::CString reason;
                        reason.format("finishGrowth() case 1: %d adj", winner->numAdjacentTri(f));
                        winner->markBadUVs(reason.asChar());
                    }
                    addFaceToCluster(f, bestPoints, winner);
                }
            }
            placed = placed || !mUnassignedFaces.getBit(f);
        }

        // The rules loosen one at a time and are not tightened again. The first round without a
        // placement drops the normal test, the next such round permits folds, and a third ends the
        // loop. The dual graph is refreshed only when faces have moved.
        if (placed) {
            updateDualGraph();
        } else if (normalCheck) {
            normalCheck = false;
        } else if (strict) {
            strict = false;
        } else {
            break;
        }
    }

    if (mParameterize)
        reorient(clusterPointers(), false);

    int index = 0;
    for (const vx::Reference<FaceCluster>& cluster : mClusters) {
        // Read before the repairs, because each one adds a face to the chart and a limit read anew
        // would keep growing. A chart of 10 faces gets at most 9 repairs; a bowtie found on the
        // tenth scan fails the stage.
        const int allowance = cluster->mFaces.numBitsSet();
        for (int scan = 1;; ++scan) {
            const int v = firstBowtieVertex(*cluster);
            if (v < 0)
                break;
            growthOutput()("*** chart %d has bowtie vertex %d !\n", index, v);
            if (scan >= allowance || !repairBowtie(*cluster, v)) {
                growthOutput()("too many attempts on fixing bowtie vertex on cluster %d\n", index);
                return false;
            }
        }
        ++index;
    }
    // Swapping with an empty temporary gives the storage back, which clearing alone need not do.
    vx::vector<double>().swap(mParamAreas);
    return true;
}

// Returns the lowest such vertex, or -1. Three faces in one open fan have 4 neighbours, within the
// limit of 4; two faces meeting only at the vertex have 4 neighbours against a limit of 3 and are
// reported.
int MeshCharting::firstBowtieVertex(const FaceCluster& cluster) const
{
    // A vertex where the chart's faces form more than one fan has more
    // neighbours among them than one more than its faces.
    const MeshTriangle* tris = mMesh.getTriangles();
    const ArrayOfSets& around = mAdjTris->mSets;
    std::vector<int> vertices;
    for (vxUtil::BitIterator it(cluster.mFaces); it.valid(); it.next())
        for (int c = 0; c < 3; ++c)
            vertices.push_back(tris[it.index()][c]);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    std::vector<int> neighbours;
    for (int v : vertices) {
        int faces = 0;
        neighbours.clear();
        for (int i = around.setBegin(v); i < around.setEnd(v); ++i) {
            const int t = around.mItems[i];
            if (!cluster.mFaces.getBit(t))
                continue;
            ++faces;
            for (int c = 0; c < 3; ++c)
                if (tris[t][c] != v)
                    neighbours.push_back(tris[t][c]);
        }
        // A neighbour on an edge shared by two of the chart's faces is collected twice, so
        // duplicates must go before counting.
        std::sort(neighbours.begin(), neighbours.end());
        const int distinct = std::unique(neighbours.begin(), neighbours.end()) - neighbours.begin();
        if (distinct > faces + 1)
            return v;
    }
    return -1;
}

// Moves a single face per call, so a wide gap between fans takes several calls; finishGrowth scans
// again after each. False means that no face at the vertex lies outside the chart.
bool MeshCharting::repairBowtie(FaceCluster& cluster, int vertex)
{
    // The fan from the chart's lowest face at the vertex; the first face
    // outside the chart moves into it.
    const ArrayOfSets& around = mAdjTris->mSets;
    // `vertex` must belong to one of the chart's faces, or start would remain -1 and the fan would
    // have no face to begin from.
    int start = -1;
    for (int i = around.setBegin(vertex); i < around.setEnd(vertex); ++i) {
        const int t = around.mItems[i];
        if (cluster.mFaces.getBit(t) && (start < 0 || t < start))
            start = t;
    }
    std::deque<int> fan;
    meshAdjTrisSorted(mMesh, *mTriAdjTris, vertex, start, fan);
    int moved = -1;
    for (int t : fan)
        if (!cluster.mFaces.getBit(t)) {
            moved = t;
            break;
        }
    if (moved < 0)
        return false;

    FaceCluster* owner = nullptr;
    for (int id : mDualGraph->neighbours(cluster.mId)) {
        // The graph's neighbours are not all charts, and mClusterById is consulted only for those
        // that are.
        if (!mDualGraph->isChart(id))
            continue;
        FaceCluster* candidate = mClusterById[id].get();
        if (candidate->mFaces.getBit(moved)) {
            owner = candidate;
            break;
        }
    }
    // Earlier repairs move faces without touching the graph.
    if (!owner)
        owner = ownerOf(moved);
    // The face leaves its old chart before it joins the new one, so two charts never hold it at
    // once. There is no owner when the face was left unassigned by the rounds above.
    if (owner)
        owner->removeFace(moved);
    if (mUnassignedFaces.getBit(moved))
        assigned(moved);

    TriParamPts points;
    if (mParameterize) {
        int freeCorner;
        // The position is worked out while the face is still outside the chart. A fold does not
        // stop the repair; it only marks the chart.
        cluster.parameterize(moved, points, freeCorner);
        if (cluster.negativeParam(moved, points))
            cluster.markBadUVs("bowtieFix");
    }
    cluster.addFace(moved, points);
    return true;
}

}  // namespace vxGeom
