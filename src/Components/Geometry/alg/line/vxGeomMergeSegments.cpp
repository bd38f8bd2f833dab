/*
 * Chains loose segments into polylines by matching end points within a tolerance. The constructor
 * puts both ends of each segment into a k-d tree; run then seeds a chain from each segment still
 * unused and extends it at both ends through findContinuation. A bit per segment records use,
 * shared by all chains, so the result depends on input order and no segment is consumed twice.
 */
#include "Components/Geometry/alg/line/vxGeomMergeSegments.h"

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"
#include "Components/Geometry/defn/spatial/vxGeomKDTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vxGeom {

namespace {

using vxLinear::PointFlt;

float squaredDistance(const PointFlt& a, const PointFlt& b)
{
    const float dx = a.mX - b.mX, dy = a.mY - b.mY, dz = a.mZ - b.mZ;
    return dx * dx + dy * dy + dz * dz;
}

// The unit vector from a to b in double precision; zero for equal points.
vxLinear::Vector unitFrom(const PointFlt& a, const PointFlt& b)
{
    vxLinear::Vector d(double(b.mX) - a.mX, double(b.mY) - a.mY, double(b.mZ) - a.mZ);
    const double length = d.length();
    return length > 0.0 ? vxLinear::Vector(d.mX / length, d.mY / length, d.mZ / length) : vxLinear::Vector();
}

// Compares each axis separately and strictly, so an epsilon of 0 matches nothing, not even equal
// points.
bool within(const PointFlt& a, const PointFlt& b, float epsilon)
{
    return std::fabs(a.mX - b.mX) < epsilon && std::fabs(a.mY - b.mY) < epsilon && std::fabs(a.mZ - b.mZ) < epsilon;
}

}  // namespace

class MergeSegmentsImpl {
public:
    MergeSegmentsImpl(const std::deque<Segment>& segments, float tolerance)
        : mSegments(segments), mTolerance(tolerance), mPoints(6 * segments.size()),
          mTree(static_cast<int>(2 * segments.size())), mUsed(static_cast<int>(segments.size()))
    {
        // Point 2i is segment i's start, 2i + 1 its end.
        for (std::size_t i = 0; i < segments.size(); ++i) {
            std::copy_n(segments[i].mStart.data(), 3, &mPoints[6 * i]);
            std::copy_n(segments[i].mEnd.data(), 3, &mPoints[6 * i + 3]);
        }
        // The tree is given point indices together with the coordinate array, so mPoints must keep
        // its layout for the later searches.
        for (int i = 0; i < static_cast<int>(2 * segments.size()); ++i)
            mTree.insert(mPoints.data(), i);
    }

    void run(vx::vector<vx::Reference<Polyline>>& out)
    {
        for (int s = 0; s < static_cast<int>(mSegments.size()); ++s) {
            if (isUsed(s))
                continue;
            std::deque<PointFlt> chain{mSegments[s].mStart, mSegments[s].mEnd};
            markUsed(s);
            PointFlt next;
            // The end point goes first and its neighbour second, which makes the search direction
            // point out of the chain. Each success marks a segment used, so both loops must end.
            while (findContinuation(chain[0], chain[1], next))
                chain.push_front(next);
            while (findContinuation(chain[chain.size() - 1], chain[chain.size() - 2], next))
                chain.push_back(next);

            std::vector<Polyline::vertex> vertices;
            vertices.reserve(chain.size());
            // The vertex parameter is the index in the finished chain, so it is assigned only
            // after growth at the front has stopped.
            for (std::size_t j = 0; j < chain.size(); ++j)
                vertices.push_back({chain[j].mX, chain[j].mY, chain[j].mZ, static_cast<double>(j)});
            out.push_back(vx::Reference<Polyline>(new Polyline(static_cast<int>(vertices.size()), vertices.data())));
        }
    }

private:
    PointFlt point(int i) const { return PointFlt(mPoints[3 * i], mPoints[3 * i + 1], mPoints[3 * i + 2]); }
    bool isUsed(int s) const { return mUsed.test(s); }
    // Sets one bit in 32-bit words: segment 37 is bit 5 of word 1.
    void markUsed(int s) { mUsed.getWords()[s >> 5] |= 1u << (s & 31); }

    // The far end of the best unused segment that continues the chain at its
    // end point p, whose neighbour in the chain is q.
    bool findContinuation(const PointFlt& p, const PointFlt& q, PointFlt& next)
    {
        const float box[6] = {p.mX - mTolerance, p.mY - mTolerance, p.mZ - mTolerance,
                              p.mX + mTolerance, p.mY + mTolerance, p.mZ + mTolerance};
        mFound.clear();
        mTree.searchAll(mPoints.data(), box, mFound);

        const vxLinear::Vector outDirection = unitFrom(q, p);
        const float pqLength = std::sqrt(squaredDistance(p, q));
        int best = -1;
        // Compared with squared distances, yet twice the tolerance itself.
        float bestDistance = 2.0f * mTolerance;
        for (const int found : mFound) {
            const int segment = found / 2;
            if (isUsed(segment))
                continue;
            // Flipping the lowest bit switches between a segment's two ends, such as points 6 and
            // 7 of segment 3. A short segment can have both ends in the box, so the nearer one is
            // made G, the joining end.
            int g = found, h = found ^ 1;
            if (squaredDistance(p, point(h)) < squaredDistance(p, point(g)))
                std::swap(g, h);
            const PointFlt G = point(g), H = point(h);
            // A negative dot product means that the segment heads back along the chain; a sharp
            // turn does so too, hence the comparison of both end points.
            if (vxLinear::dot(outDirection, unitFrom(G, H)) < 0.0) {
                // Possibly the chain's own end segment traversed backwards.
                const float epsilon = 0.01f * std::min(pqLength, std::sqrt(squaredDistance(G, H)));
                if (within(G, p, epsilon) && within(H, q, epsilon)) {
                    // Marking the duplicate used keeps it from being appended here and from
                    // seeding a chain of its own later.
                    markUsed(segment);
                    continue;
                }
            }
            const float d = squaredDistance(p, G);
            // The strict comparison keeps the first candidate found when distances tie.
            if (d < bestDistance) {
                best = h;
                bestDistance = d;
            }
        }
        if (best < 0)
            return false;
        // best is the point index of the far end, so halving it gives the segment. For a chain
        // from x = 0 to 1 and a segment stored from 2 to 1, the matched end is 1 and next becomes
        // 2.
        markUsed(best / 2);
        next = point(best);
        return true;
    }

    const std::deque<Segment>& mSegments;
    const float mTolerance;
    std::vector<float> mPoints;
    KDTree mTree;
    BitVector mUsed;
    vx::vector<int> mFound;
};

void MergeSegments::operator()(vx::vector<vx::Reference<Polyline>>& out, const std::deque<Segment>& segments,
                               float tolerance) const
{
    // Clearing comes before the early return, so empty input also discards earlier results.
    out.clear();
    if (segments.empty())
        return;
    MergeSegmentsImpl(segments, tolerance).run(out);
}

}  // namespace vxGeom
