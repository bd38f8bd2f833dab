/*
 * Flattens a chart into the plane while it grows face by face. parameterize derives a face's 2-D
 * points from the member next to it, negativeParam, placementScore and stretchWithin judge such a
 * placement, and addFace records it in mParams, where later placements start from. The areas
 * stored with the points in the owner's mParamAreas weigh the chart's centre and axis, which
 * placementScore in turn measures against. ReorientClustersAlg refreshes centre, axis and seed
 * face for many charts at once.
 */
#include "Components/Geometry/alg/mesh/vxGeomFaceCluster.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vxGeom {

namespace {

using vxLinear::dot;
using vxLinear::Point2;
using vxLinear::Vector;
using vxLinear::Vector2;

Vector positionOf(const CompactMesh& mesh, int v)
{
    const MeshVertex& p = mesh.getVertices()[v];
    return Vector(p.mX, p.mY, p.mZ);
}

Vector unitOf(const Vector& v)
{
    return vxLinear::Normal(v).asVector();
}

double cross2(const Vector2& a, const Vector2& b)
{
    return a.mX * b.mY - a.mY * b.mX;
}

// Twice the signed area of the triangle the points make.
double signedArea2(const TriParamPts& p)
{
    return cross2(p[1] - p[0], p[2] - p[1]);
}

// Counts equal corner pairs, so two distinct triangles with two vertices in common pass even if
// the neighbour table does not link them.
bool sharesEdge(const MeshTriangle& a, const MeshTriangle& b)
{
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i] == b[j])
                ++shared;
    return shared >= 2;
}

}  // namespace

FaceCluster::FaceCluster(MeshCharting* charting, int id, int seed)
    : mGoodUVs(charting->mParameterize), mId(id), mCharting(charting)
{
    const CompactMesh& mesh = charting->mMesh;
    const int numFaces = mesh.getNumTriangles();
    mFaces.resizeAndReset(numFaces);
    mFront.resizeAndReset(numFaces);
    mRejected.resizeAndReset(numFaces);
    if (seed == -1)
        return;
    mActive = true;
    mSeedFace = seed;
    mFaces.setBit(seed, true);
    for (int e = 0; e < 3; ++e) {
        const int g = charting->mTriAdjTris->neighbour(seed, e);
        if (g >= 0 && charting->mUnassignedFaces.getBit(g))
            mFront.setBit(g, true);
    }

    const MeshTriangle& t = mesh.getTriangles()[seed];
    const Vector p0 = positionOf(mesh, t[0]);
    const Vector d1 = positionOf(mesh, t[1]) - p0;
    const Vector d2 = positionOf(mesh, t[2]) - p0;
    const Vector e = unitOf(d1);
    // e runs along the edge from corner 0 to corner 1 and m is perpendicular to it within the
    // face, so two dot products give corner 2. Corners (0,0,0), (2,0,0), (1,3,0) with normal +z
    // land at (0,0), (2,0), (1,3).
    const Vector m = unitOf(vxLinear::cross(charting->faceNormal(seed), e));
    TriParamPts points;
    points[1] = Point2(d1.length(), 0.0);
    points[2] = Point2(dot(d2, e), dot(d2, m));
    insertParamPts(seed, points);
}

void FaceCluster::insertParamPts(int f, const TriParamPts& points)
{
    const MeshTriangle& t = mCharting->mMesh.getTriangles()[f];
    const bool keepFirst = mCharting->mPhase == 0;
    for (int i = 0; i < 3; ++i) {
        // Faces already laid share this vertex's point; moving it in phase 0 would reshape them
        // after they were placed.
        if (keepFirst && mParams.count(t[i]))
            continue;
        mParams[t[i]] = points[i];
    }
    // The weight is taken from the points passed in, even where phase 0 has just kept an older
    // point for one of the corners.
    if (mCharting->mPhase < 2 && f < mCharting->mParamAreas.size())
        mCharting->mParamAreas[f] = std::fabs(cross2(points[1] - points[0], points[2] - points[0]));
}

void FaceCluster::addFace(int f, const TriParamPts& points)
{
    mFront.setBit(f, false);
    mFaces.setBit(f, true);
    insertParamPts(f, points);
    for (int e = 0; e < 3; ++e) {
        const int g = mCharting->mTriAdjTris->neighbour(f, e);
        if (g >= 0 && mCharting->mUnassignedFaces.getBit(g))
            mFront.setBit(g, true);
    }
}

void FaceCluster::removeFace(int f)
{
    mFaces.setBit(f, false);
}

MemberNeighbours FaceCluster::adjacentTri(int f) const
{
    MemberNeighbours out;
    if (mFaces.getBit(f))
        return out;
    for (int e = 0; e < 3; ++e) {
        const int g = mCharting->mTriAdjTris->neighbour(f, e);
        // The same member can lie across two edges of f; the search lists it once, so mCount
        // counts faces and not shared edges.
        if (g >= 0 && mFaces.getBit(g) && std::find(out.mFaces, out.mFaces + out.mCount, g) == out.mFaces + out.mCount)
            out.mFaces[out.mCount++] = g;
    }
    // At most three faces, ordered in place: std::sort's small-range path
    // makes GCC warn of bounds it never reaches.
    for (int i = 1; i < out.mCount; ++i)
        for (int j = i; j > 0 && out.mFaces[j] < out.mFaces[j - 1]; --j)
            std::swap(out.mFaces[j], out.mFaces[j - 1]);
    return out;
}

TriParamPts FaceCluster::recordedPoints(int f) const
{
    const MeshTriangle& t = mCharting->mMesh.getTriangles()[f];
    TriParamPts points;
    for (int i = 0; i < 3; ++i) {
        // A lookup that created missing entries would make insertParamPts take an unplaced vertex
        // for a placed one in phase 0, because it tests mParams.count.
        auto it = mParams.find(t[i]);
        if (it != mParams.end())
            points[i] = (*it).second;
    }
    return points;
}

void FaceCluster::parameterize(int f, TriParamPts& points, int& freeCorner) const
{
    freeCorner = -1;
    const MemberNeighbours members = adjacentTri(f);
    // Two different members lie across two different edges of f, and two edges of a triangle touch
    // all three corners, so every corner is already a member's vertex and nothing is left to
    // place.
    if (members.mCount >= 2) {
        points = recordedPoints(f);
        return;
    }
    if (members.mCount == 0)
        return;

    const CompactMesh& mesh = mCharting->mMesh;
    const MeshTriangle& tf = mesh.getTriangles()[f];
    const MeshTriangle& tm = mesh.getTriangles()[members.mFaces[0]];
    auto inTriangle = [](const MeshTriangle& t, int v) { return t[0] == v || t[1] == v || t[2] == v; };
    // j becomes the corner of f that the member lacks, and k below the corner of the member that f
    // lacks. Both stay 1 if the two triangles have the same three vertices.
    int j = 1;
    for (int i = 0; i < 3; ++i)
        if (!inTriangle(tm, tf[i]))
            j = i;
    int k = 1;
    for (int i = 0; i < 3; ++i)
        if (!inTriangle(tf, tm[i]))
            k = i;

    const Vector a = positionOf(mesh, tf[(j + 1) % 3]);
    const Vector b = positionOf(mesh, tf[(j + 2) % 3]);
    const Vector c = positionOf(mesh, tf[j]);
    // Consistent winding makes the shared edge run in opposite directions in the two triangles, so
    // the corner after j in f is the corner before k in the member. With f = (5, 7, 9) and member
    // (7, 5, 3), j and k are both 2: a is vertex 5, found at member corner 1, and b is vertex 7,
    // at member corner 0.
    const TriParamPts memberPoints = recordedPoints(members.mFaces[0]);
    const Point2 pointA = memberPoints[(k + 2) % 3];
    const Point2 pointB = memberPoints[(k + 1) % 3];

    // The angle at a is measured in 3-D, with its sign taken about the face normal, and then
    // applied to the chart's own direction from a to b. For a right angle at a, cosine is 0 and
    // sine is 1, so ab = (4, 0) turns into (0, 4) and normalizes to (0, 1). A side a to c of 3-D
    // length 3 then puts the free corner 3 above pointA, however much the shared edge is stretched
    // in the chart.
    const Vector e1 = unitOf(b - a);
    const Vector e2 = unitOf(c - a);
    const double cosine = dot(e1, e2);
    const double sine = dot(e2, unitOf(vxLinear::cross(mCharting->faceNormal(f), e1)));
    const Vector2 ab = pointB - pointA;
    Vector2 u(cosine * ab.mX - sine * ab.mY, sine * ab.mX + cosine * ab.mY);
    u.normalize();

    points[j] = pointA + (c - a).length() * u;
    points[(j + 1) % 3] = pointA;
    points[(j + 2) % 3] = pointB;
    freeCorner = j;
}

bool FaceCluster::negativeParam(int f, const TriParamPts& points) const
{
    // Orientation is compared with the neighbours' and not with a fixed sign, so a chart that is
    // mirrored as a whole still passes. Areas -2 and -3 multiply to 6, while -2 and 3 give -6 and
    // count as a fold.
    const double area = signedArea2(points);
    const MemberNeighbours members = adjacentTri(f);
    for (int i = 0; i < members.mCount; ++i)
        if (area * signedArea2(recordedPoints(members.mFaces[i])) < 0.0)
            return true;
    return false;
}

double FaceCluster::placementScore(const TriParamPts& points) const
{
    const Vector2 d((points[0].mX + points[1].mX + points[2].mX) / 3.0 - mCentre.mX,
                    (points[0].mY + points[1].mY + points[2].mY) / 3.0 - mCentre.mY);
    // The first term mixes the axis with a sign flip; growth has always been
    // steered by exactly this measure.
    const double along = std::fabs(d.mX * mAxis.mX - d.mY * mAxis.mY) / mElongation;
    // With axis (1, 0) and elongation 2, a centroid offset of (4, 1) scores max(4 / 2, 1) = 2, so
    // a long chart may extend further along its axis than across it for the same score.
    const double across = std::fabs(d.mY * mAxis.mX + d.mX * mAxis.mY);
    return std::max(along, across);
}

void FaceCluster::centrePatch()
{
    double weight = 0.0, x = 0.0, y = 0.0;
    for (vxUtil::BitIterator it(mFaces); it.valid(); it.next()) {
        const double w = mCharting->mParamAreas[it.index()];
        const TriParamPts p = recordedPoints(it.index());
        // Corner sums are accumulated here without dividing by three; the final division by 3 ×
        // weight makes up for it.
        weight += w;
        x += w * (p[0].mX + p[1].mX + p[2].mX);
        y += w * (p[0].mY + p[1].mY + p[2].mY);
    }
    if (weight > 0.0)
        mCentre = Point2(x / (3.0 * weight), y / (3.0 * weight));
}

void FaceCluster::alignPatch()
{
    double ixx = 0.0, iyy = 0.0, ixy = 0.0;
    for (vxUtil::BitIterator it(mFaces); it.valid(); it.next()) {
        const double w = mCharting->mParamAreas[it.index()];
        const TriParamPts p = recordedPoints(it.index());
        const double x0 = p[0].mX - mCentre.mX, x1 = p[1].mX - mCentre.mX, x2 = p[2].mX - mCentre.mX;
        const double y0 = p[0].mY - mCentre.mY, y1 = p[1].mY - mCentre.mY, y2 = p[2].mY - mCentre.mY;
        // Not the symmetric second moments of a triangle; growth has always
        // used these weights.
        ixx += w * ((x0 * x0 + x1 * x1 + x2 * x2) / 3.0 + x0 * x1 / 2.0 - (x0 * x2 + x1 * x2) / 6.0);
        iyy += w * ((y0 * y0 + y1 * y1 + y2 * y2) / 3.0 + y0 * y1 / 2.0 - (y0 * y2 + y1 * y2) / 6.0);
        ixy += w * (x0 * y0 / 3.0 + x1 * y1 / 2.0 + x2 * y2 / 6.0 + (x0 * y1 + x1 * y0) / 4.0 -
                    (x0 * y0 + x1 * y2 + x2 * y0 + x2 * y1) / 12.0);
    }
    // The two eigenvalues of the symmetric matrix (ixx, ixy; ixy, iyy) come from its trace and
    // determinant as t / 2 ± r. For ixx = 5, iyy = 2, ixy = 2 the trace is 7, the determinant 6
    // and r = 2.5, which gives 6 and 1.
    const double t = ixx + iyy;
    // Mathematically never negative; rounding must not make a NaN of it.
    const double r = std::sqrt(std::max(0.0, t * t / 4.0 - (ixx * iyy - ixy * ixy)));
    const double l1 = t / 2.0 + r, l2 = t / 2.0 - r;
    const double lMax = l2 < l1 ? l1 : l2;
    const double lMin = l2 < l1 ? l2 : l1;
    // This is an eigenvector for the larger eigenvalue. In the example above it is (2, 6 - 5) =
    // (2, 1), and the elongation below becomes 6 / 1 = 6.
    Vector2 axis(ixy, lMax - ixx);
    if (axis.normalize())
        mAxis = axis;
    // A shape without a second extent keeps its elongation rather than
    // carrying an infinity or NaN into every later score.
    const double elongation = lMax / lMin;
    if (std::isfinite(elongation))
        mElongation = elongation;
}

void FaceCluster::updateSeedFace()
{
    if (mSeedFace < 0)
        return;
    const CompactMesh& mesh = mCharting->mMesh;
    const MeshTriangle* tris = mesh.getTriangles();
    const ArrayOfSets& around = mCharting->mAdjTris->mSets;
    vxUtil::BitField visited(mesh.getNumTriangles());
    int t = mSeedFace;
    visited.setBit(t, true);
    // When bary fails, the weights of the step before are used again. These starting values count
    // as inside, so a failure on the seed face itself ends the walk there.
    double w[3] = {0.0, 0.0, 1.0};
    for (;;) {
        const TriParamPts p = recordedPoints(t);
        double s, u;
        if (vxLinear::bary(p[0], p[1], p[2], mCentre, s, u)) {
            w[0] = s;
            w[1] = u;
            w[2] = 1.0 - s - u;
        }
        // The signs of the weights tell where the centre lies: three non-negative ones mean inside
        // t, two mean beyond an edge, one means beyond a corner. Weights (0.7, 0.6, -0.3) make
        // corner 2 the outside one, and the walk crosses edge (2 + 1) % 3 = 0, which joins corners
        // 0 and 1.
        int inside = 0, lastInside = -1, outside = -1;
        for (int i = 0; i < 3; ++i) {
            if (w[i] >= 0.0) {
                ++inside;
                lastInside = i;
            } else {
                outside = i;
            }
        }
        int next = -1;
        if (inside == 1) {
            // Beyond a corner: the first member around it that is not an edge
            // neighbour of t, else the first member around it.
            const int v = tris[t][lastInside];
            int firstMember = -1;
            for (int i = around.setBegin(v); i < around.setEnd(v); ++i) {
                const int g = around.mItems[i];
                if (g == t || !mFaces.getBit(g))
                    continue;
                if (firstMember < 0)
                    firstMember = g;
                if (!sharesEdge(tris[g], tris[t])) {
                    next = g;
                    break;
                }
            }
            if (next < 0)
                next = firstMember;
        } else if (inside == 2) {
            // Beyond the edge opposite the outside corner.
            const int g = mCharting->mTriAdjTris->neighbour(t, (outside + 1) % 3);
            if (g >= 0 && mFaces.getBit(g))
                next = g;
        }
        if (next < 0)
            break;
        // In a flattening that overlaps itself the steps can lead round in a circle. Stopping at
        // the first face met twice bounds the walk by the number of member faces.
        if (visited.getBit(next)) {
            t = next;
            break;
        }
        visited.setBit(next, true);
        t = next;
    }
    if (t == mSeedFace) {
        ++mSeedStableCount;
    } else {
        mSeedStableCount = 0;
        mSeedFace = t;
    }
}

void FaceCluster::markBadUVs(const char* reason)
{
    mGoodUVs = false;
    if (!mBadUVReason.length())
        mBadUVReason = reason;
}

bool stretchWithin(const double positions[3][3], const TriParamPts& points, double limit)
{
    const double s1 = points[0].mX, t1 = points[0].mY;
    const double s2 = points[1].mX, t2 = points[1].mY;
    const double s3 = points[2].mX, t3 = points[2].mY;
    // A placement without area makes k infinite, which turns the sums below infinite or NaN and
    // fails the finite test.
    const double k = 1.0 / std::fabs((s2 - s1) * (t3 - t1) - (s3 - s1) * (t2 - t1));
    double a = 0.0, b = 0.0, c = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double q1 = positions[0][i], q2 = positions[1][i], q3 = positions[2][i];
        const double ss = k * (q1 * (t2 - t3) + q2 * (t3 - t1) + q3 * (t1 - t2));
        const double st = k * (q1 * (s3 - s2) + q2 * (s1 - s3) + q3 * (s2 - s1));
        a += ss * ss;
        b += ss * st;
        c += st * st;
    }
    // a, b and c are the dot products of the derivatives of the 3-D position along the two chart
    // axes. A unit right triangle mapped to legs of 2 and 1 has a = 4, b = 0, c = 1, so r = 3,
    // larger = 8 and smaller = 2. The result is max(8, 0.5) = 8, which a limit of exactly 8
    // rejects because the comparison is strict.
    const double r = std::sqrt((a - c) * (a - c) + 4.0 * b * b);
    const double larger = a + c + r;
    const double smaller = a + c - r;
    if (!std::isfinite(larger) || !(smaller > 0.0))
        return false;
    return std::max(larger, 1.0 / smaller) < limit;
}

void ReorientClustersAlg::threadFunc(int thread, int numThreads)
{
    const vxUtil::ThreadRange range = vxUtil::threadRange(mClusters.size(), thread, numThreads);
    for (int i = range.begin; i < range.end; ++i) {
        FaceCluster& cluster = *mClusters[i];
        // The centre has to be refreshed first: alignPatch takes its moments about it and
        // updateSeedFace walks toward it. Skipping the alignment resets only the axis and leaves
        // mElongation as it was.
        cluster.centrePatch();
        if (mSkipAlignment)
            cluster.mAxis = Vector2(1.0, 0.0);
        else
            cluster.alignPatch();
        cluster.updateSeedFace();
    }
}

}  // namespace vxGeom
