// vxGeom::FaceCluster, one chart while the charting grows it, with the
// unfolding of its faces into the chart's plane.
//
// A chart holds its faces, the unassigned faces it may take next (its front,
// which may hold stale entries that readers prune) and the faces it refused.
// Every vertex of the chart has a 2-D point: a face joins by being unfolded
// across an edge it shares with the chart, keeping that edge's length in the
// chart and the 3-D angle and length at the edge's first end, so the chart
// carries a flattening of itself as it grows. Its centre, principal axis and
// elongation in that plane, and the member face nearest the centre (the seed
// face), steer growth toward compact charts.
//
// Face neighbours come from the owner's triangle-neighbour table (neighbour i
// across the edge from corner i to corner (i + 1) mod 3, -1 for none); the
// 3-D data are the mesh's float positions and triangle normals as doubles.
// While the owner's phase is 0 a vertex keeps its first point; later
// placements overwrite it.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilThreadedAlg.h"

namespace vxGeom {

class MeshCharting;

/// The 2-D points of one triangle's vertices, point i for corner i.
struct TriParamPts {
    vxLinear::Point2 mPoints[3];

    vxLinear::Point2& operator[](int corner) { return mPoints[corner]; }
    const vxLinear::Point2& operator[](int corner) const { return mPoints[corner]; }
};

/// The member faces next to a face: distinct, in ascending index.
struct MemberNeighbours {
    int mCount = 0;
    int mFaces[3];
};

class FaceCluster : public vx::ReferenceCount {
public:
    /// Face sets sized to the mesh, the verdict from the owner's setting.
    /// With a seed (not -1, already marked assigned by the owner) the chart is
    /// active, holds the seed, fronts its unassigned neighbours and lays it
    /// flat: corner 0 at the origin, corner 1 on the positive x axis.
    FaceCluster(MeshCharting* charting, int id, int seed);

    /// Records the points of f's vertices (see the phase rule above) and,
    /// before post-processing, twice the placement's area as f's weight.
    void insertParamPts(int f, const TriParamPts& points);
    /// f joins: it leaves the front, its points are recorded and its
    /// unassigned neighbours join the front.
    void addFace(int f, const TriParamPts& points);
    /// f leaves the chart; its points stay recorded.
    void removeFace(int f);

    /// None for a member face.
    MemberNeighbours adjacentTri(int f) const;
    int numAdjacentTri(int f) const { return adjacentTri(f).mCount; }

    /// Lays f into the chart's plane. Next to one member: unfolded across the
    /// shared edge, `freeCorner` the corner placed anew. Next to two or three:
    /// the recorded points, `freeCorner` -1. Next to none: `points` stay as
    /// the caller set them.
    void parameterize(int f, TriParamPts& points, int& freeCorner) const;
    /// The recorded points of f's vertices (the origin for one without).
    TriParamPts recordedPoints(int f) const;
    /// True when the placement's orientation is opposite to that of a member
    /// neighbour; a zero area on either side counts as no fold.
    bool negativeParam(int f, const TriParamPts& points) const;
    /// How far the placement's centroid lies from the centre, measured along
    /// the axis shrunk by the elongation and across it. Lower is better.
    double placementScore(const TriParamPts& points) const;

    /// The area-weighted centroid of the member faces; kept when they weigh
    /// nothing.
    void centrePatch();
    /// Axis and elongation from the faces' second moments about the centre.
    void alignPatch();
    /// Walks from the seed face toward the centre over member faces; counts
    /// how many refreshes in a row kept the same seed face.
    void updateSeedFace();

    /// Clears the verdict; the first reason given is kept.
    void markBadUVs(const char* reason);

    vxUtil::BitField mFaces;
    vxUtil::BitField mFront;
    vxUtil::BitField mRejected;
    bool mActive = false;
    int mSeedFace = -1;
    vxLinear::Point2 mCentre;
    vxLinear::Vector2 mAxis{1.0, 0.0};
    double mElongation = 1.0;
    int mSeedStableCount = 0;
    vx::unordered_map<int, vxLinear::Point2> mParams;
    bool mGoodUVs;
    vxString::CString mBadUVReason;
    int mId;

private:
    MeshCharting* mCharting;
};

/// Twice the map's larger squared singular value and the inverse of twice its
/// smaller one must both stay below `limit` (2 × maxStretch²) for the map
/// from the 2-D placement to the 3-D triangle `positions` (x, y, z each);
/// a degenerate placement or triangle fails.
bool stretchWithin(const double positions[3][3], const TriParamPts& points, double limit);

/// Refreshes centre, axis (unless skipped: then (1, 0)) and seed face of each
/// chart, the charts cut into one contiguous share per pool thread. Each
/// thread writes only its own charts.
class ReorientClustersAlg : public vxUtil::ThreadedAlg {
public:
    ReorientClustersAlg(const vx::vector<FaceCluster*>& clusters, bool skipAlignment)
        : mClusters(clusters), mSkipAlignment(skipAlignment)
    {
    }

    void threadFunc(int thread, int numThreads) override;

private:
    const vx::vector<FaceCluster*>& mClusters;
    bool mSkipAlignment;
};

}  // namespace vxGeom
