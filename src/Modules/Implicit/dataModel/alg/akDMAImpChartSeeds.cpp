/*
 * Chooses the triangles from which a body mesh is divided into charts, and turns the same vertex
 * labels into triangle regions. Each vertex is labelled with a skeleton segment, segments with a
 * cutting plane are split in two, and every region that has vertices offers a triangle near its
 * centroid as seed. Too many seeds are thinned in two passes. The labels live in a mesh attribute,
 * so computeFaceSegmentation needs the labelling to have run on that mesh before it.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpChartSeeds.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/spatial/vxGeomOctreeClosestIt.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAttributes.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Components/Geometry/defn/spatial/vxGeomOctree.h"
#include "Components/Geometry/defn/spatial/vxGeomOctreeIterator.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpBakeSkeleton.h"
#include "Modules/Implicit/geom/akIMPSegmentLabeling.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace akDMA {

namespace {

using Vertex = akDMD::Skeleton::Vertex;
using Segment = akDMD::Skeleton::Segment;

// Above this many seeds the charts would get too small to paint on.
constexpr int kMaxSeeds = 200;
// cos 25 degrees.
constexpr double kSimilarFacing = 0.9063077870366499;

vxLinear::Point positionOf(const vxGeom::MeshVertex& v)
{
    return {v.mX, v.mY, v.mZ};
}

vxLinear::Normal triangleNormal(const vxGeom::CompactMesh& mesh, int t)
{
    // The normal is the cross product of the two edges leaving the first corner, so the winding of
    // the corners decides which way it points.
    const vxGeom::MeshTriangle& tri = mesh.getTriangles()[t];
    const vxGeom::MeshVertex* v = mesh.getVertices();
    return vxLinear::Normal(
        vxLinear::cross(positionOf(v[tri[1]]) - positionOf(v[tri[0]]), positionOf(v[tri[2]]) - positionOf(v[tri[0]])));
}

/// The vertex of `members` closest to `centre`, or -1.
int closestMember(const vx::vector<int>& members, const vxGeom::CompactMesh& mesh, const vxLinear::Point& centre)
{
    vx::vector<float> points;
    points.resize(members.size() * 3);
    vxGeom::BoundingBox box;
    box.setInvalid();
    for (int i = 0; i < members.size(); ++i) {
        const vxGeom::MeshVertex& v = mesh.getVertices()[members[i]];
        const float xyz[3] = {v.mX, v.mY, v.mZ};
        for (int k = 0; k < 3; ++k) {
            points[3 * i + k] = xyz[k];
            box.mMin[k] = std::fmin(box.mMin[k], xyz[k]);
            box.mMax[k] = std::fmax(box.mMax[k], xyz[k]);
        }
    }
    // The octree is built over the members alone, so the indices it returns refer to `members` and
    // not to the mesh; they are translated back when a best vertex is stored.
    const vxGeom::Octree octree(members.size(), points.data(), box, true, 16);
    int best = -1;
    double bestDistance2 = DBL_MAX;
    // Leaves are visited from the nearest outwards, so the search can stop at the first leaf that
    // is farther away than the best point found so far.
    for (vxGeom::OctreeClosestIt it(octree, centre); it.valid() && it.getDistance2() <= bestDistance2; it.next()) {
        const vxGeom::Octree::Node* leaf = it.get().getNode();
        for (int k = leaf->first(); k < leaf->end(); ++k) {
            const int i = octree.getPermutation()[k];
            if (i < 0 || i >= members.size())
                continue;
            const vxLinear::Point p(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
            const double d2 = dot(p - centre, p - centre);
            // The strict comparison keeps the first of several equally distant vertices.
            if (d2 < bestDistance2) {
                bestDistance2 = d2;
                best = members[i];
            }
        }
    }
    return best;
}

/// Keeps only seeds that share no vertex with an earlier one; fills
/// `seedOf` with the vertices of the kept seeds.
void dropAdjacentSeeds(const vxGeom::CompactMesh& mesh, vx::unordered_set<int>& seeds,
                       vx::unordered_map<int, int>& seedOf)
{
    for (auto it = seeds.begin(); it != seeds.end();) {
        const vxGeom::MeshTriangle& tri = mesh.getTriangles()[*it];
        // One corner shared with a kept seed is enough to drop this one. Which of two touching
        // seeds survives therefore depends on the iteration order of the set.
        if (seedOf.count(tri[0]) || seedOf.count(tri[1]) || seedOf.count(tri[2])) {
            it = seeds.erase(it);
            continue;
        }
        for (int k = 0; k < 3; ++k)
            seedOf[tri[k]] = *it;
        ++it;
    }
}

/// Drops each seed that finds, within `radius` vertex rings of its corners,
/// another seed facing nearly the same way.
void dropClusteredSeeds(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjVertices& adjVertices, int radius,
                        const vx::unordered_map<int, int>& seedOf, vx::unordered_set<int>& seeds)
{
    // Holds for each vertex the last seed whose search reached it. As seeds are distinct triangle
    // indices, the marks of one search mean nothing to the next and the array needs no clearing
    // between them; -1 matches no triangle.
    vx::vector<int> reachedBy(mesh.getNumVertices(), -1);
    vx::vector<int> ring, next;
    for (auto it = seeds.begin(); it != seeds.end();) {
        const int t = *it;
        const vxLinear::Normal n = triangleNormal(mesh, t);
        const vxGeom::MeshTriangle& tri = mesh.getTriangles()[t];
        ring.clear();
        for (int k = 0; k < 3; ++k) {
            reachedBy[tri[k]] = t;
            ring.push_back(tri[k]);
        }
        bool clustered = false;
        // A breadth-first search: each round replaces the ring by the unvisited neighbours of its
        // vertices, and it ends early on a hit or when no new vertex is left.
        for (int r = 0; r < radius && !clustered && !ring.empty(); ++r) {
            next.clear();
            for (int i = 0; i < ring.size() && !clustered; ++i) {
                const int* run = adjVertices.neighbours(ring[i]);
                // The first element of a run is its length, and the neighbours follow from index
                // 1.
                for (int j = 1; j <= run[0] && !clustered; ++j) {
                    const int w = run[j];
                    if (reachedBy[w] == t)
                        continue;
                    reachedBy[w] = t;
                    next.push_back(w);
                    auto other = seedOf.find(w);
                    clustered = other != seedOf.end() && (*other).second != t &&
                                dot(n, triangleNormal(mesh, (*other).second)) > kSimilarFacing;
                }
            }
            ring.swap(next);
        }
        it = clustered ? seeds.erase(it) : ++it;
    }
}

}  // namespace

// Uses a line of freedom of the joint as the plane's normal: the second line when there are two or
// more, otherwise the only one. Without lines it returns false and leaves `plane` untouched.
bool getPlane(const SkelAnatomy& anatomy, Vertex* vertex, vxLinear::Plane& plane)
{
    vx::vector<vxLinear::Line> lines;
    anatomy.freedom(vertex, lines);
    if (lines.empty())
        return false;
    const vxLinear::Line& line = lines[lines.size() >= 2 ? 1 : 0];
    plane = vxLinear::Plane(line.mOrigin, line.mDirection);
    return true;
}

// Builds a plane that contains the segment's direction and the x axis, since its normal is the
// cross product of the two. A segment along y, for example, gets a normal along z. For a segment
// parallel to x the product would vanish, so z is used instead.
void getPlaneFromSegment(const akDMD::Skeleton* skeleton, Segment* segment, vxLinear::Plane& plane)
{
    const vxLinear::Point& p1 = skeleton->position1(segment);
    const vxLinear::Point& p2 = skeleton->position2(segment);
    const vxLinear::Vector d = p1 - p2;
    const vxLinear::Normal normal =
        vxLinear::isParallel(vxLinear::Normal(d), vxLinear::Normal::x, vxLinear::parallelTol)
            ? vxLinear::Normal::z
            : vxLinear::Normal(vxLinear::cross(d, vxLinear::Normal::x));
    plane = vxLinear::Plane(vxLinear::combine(p1, p2), normal);
}

// Tries the rules in order: the joint behind a tip, both ends fixed, one end fixed, and last the
// classes of the ends. A tip whose joint gives no plane falls through to the later rules. On false
// the caller must not use `plane`.
bool segmentCuttingPlane(const akDMD::Skeleton* skeleton, const SkelAnatomy& anatomy, Segment* s,
                         vxLinear::Plane& plane)
{
    Vertex* a = skeleton->vertex1(s);
    Vertex* b = skeleton->vertex2(s);
    // A tip takes the plane of the joint at its other end; when that joint
    // has none, the ends fixed on the symmetry plane decide.
    if (skeleton->numAdjacentSegments(a) == 1) {
        if (getPlane(anatomy, b, plane))
            return true;
    } else if (skeleton->numAdjacentSegments(b) == 1) {
        if (getPlane(anatomy, a, plane))
            return true;
    }
    const bool aFixed = skeleton->isFixedOnPlane(a);
    const bool bFixed = skeleton->isFixedOnPlane(b);
    if (aFixed && bFixed) {
        const vxLinear::Point& p1 = skeleton->position1(s);
        const vxLinear::Point& p2 = skeleton->position2(s);
        plane =
            vxLinear::Plane(vxLinear::combine(p1, p2), vxLinear::Normal(vxLinear::cross(p1 - p2, vxLinear::Normal::x)));
        // For a segment along x the cross product is zero and gives no usable normal, hence the
        // validity test.
        return plane.isValid();
    }
    if (aFixed || bFixed) {
        // The free end's joint is preferred; the plane made from the segment itself is the
        // fallback, so this case always yields one.
        if (!getPlane(anatomy, aFixed ? b : a, plane))
            getPlaneFromSegment(skeleton, s, plane);
        return true;
    }
    const int ca = anatomy.classify(a);
    const int cb = anatomy.classify(b);
    const auto spine = [](int c) { return c == SkelAnatomy::kSpineJoint || c == SkelAnatomy::kSpineEnd; };
    // An end opposite a spine vertex is preferred, with b tested first, so a is taken when both
    // are spine vertices. Otherwise the end with the larger class value wins, and b on a tie.
    Vertex* joint = spine(cb) ? a : spine(ca) ? b : cb < ca ? a : b;
    return getPlane(anatomy, joint, plane);
}

int computeSeedsForCharts(vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjVertices& adjVertices,
                          const akDMD::Skeleton* skeleton, vx::unordered_set<int>& seeds)
{
    // Reads the skeleton here, so this overload must be called where the document may be read; the
    // other one works from the copy alone.
    return computeSeedsForCharts(mesh, adjVertices, ImpBakeSkeleton(*skeleton), seeds);
}

int computeSeedsForCharts(vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjVertices& adjVertices,
                          const ImpBakeSkeleton& skeleton, vx::unordered_set<int>& seeds)
{
    vxOS::AppOutputStream& out = (*vxOS::AppOutput::getInstance())[0];
    vxOS::StopWatch watch;
    watch.start();
    seeds.clear();

    int numSegments = 0;
    // The labelling is stored on the mesh as a named attribute, and the call also sets the number
    // of segments that sizes the arrays below.
    const vxString::CString name = akIMP::computeSegmentLabeling(mesh, skeleton.segments, skeleton.iso, numSegments);
    vxGeom::MeshAttributes* labelling = mesh.getAttributes(name);
    if (!labelling)
        return 0;  // a mesh without vertices has no regions
    float* labels = labelling->getData();

    vx::vector<vxLinear::Plane> planes(numSegments);
    // Far halves are numbered after all segments. With 3 segments and planes for 0 and 2, their
    // far halves become 3 and 4, and numLabels ends at 5; -1 marks a segment that is not split.
    vx::vector<int> farLabel(numSegments, -1);
    int numLabels = numSegments;
    for (int i = 0; i < numSegments && i < skeleton.cuttingPlanes.size(); ++i)
        if (skeleton.cuttingPlanes[i]) {
            planes[i] = *skeleton.cuttingPlanes[i];
            farLabel[i] = numLabels++;
        }

    const vxGeom::MeshVertex* positions = mesh.getVertices();
    // Moves the vertices above their segment's plane to the far label. This writes into the mesh
    // attribute itself, so computeFaceSegmentation later sees the split regions too.
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        const int l = static_cast<int>(labels[v]);
        if (l >= 0 && l < numSegments && farLabel[l] >= 0 &&
            vxLinear::isAbove(positionOf(positions[v]), planes[l], vxLinear::epsilonTol))
            labels[v] = static_cast<float>(farLabel[l]);
    }

    // Collects each region's vertices and the sum of their positions, from which the centroid
    // follows below. Vertices with a label out of range belong to no region.
    vx::vector<vx::vector<int>> members(numLabels);
    vx::vector<vxLinear::Vector> sums(numLabels, vxLinear::Vector::zero);
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        const int l = static_cast<int>(labels[v]);
        if (l < 0 || l >= numLabels)
            continue;
        members[l].push_back(v);
        sums[l] += positionOf(positions[v]).asVector();
    }
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(mesh, adjTris);
    for (int l = 0; l < numLabels; ++l) {
        // A label without vertices gets no seed; skipping it also avoids a division by zero.
        if (members[l].empty())
            continue;
        const vxLinear::Point centroid = vxLinear::Point::origin + sums[l] / members[l].size();
        // The centroid of a curved region need not lie on the surface, so the closest vertex of
        // the region stands in for it. The seed is the first triangle in that vertex's adjacency
        // list, and a triangle picked by two regions enters the set once.
        const int v = closestMember(members[l], mesh, centroid);
        if (v >= 0 && adjTris.mSets.setSize(v) > 0)
            seeds.insert(adjTris.mSets.mItems[adjTris.mSets.setBegin(v)]);
    }

    filterSeeds(mesh, adjVertices, seeds);

    out("Time to compute Seeds (%d) for Charting: %s \n", seeds.size(), out.elapsed(watch.stop()));
    return seeds.size();
}

void filterSeeds(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjVertices& adjVertices,
                 vx::unordered_set<int>& seeds)
{
    // Up to and including 200 seeds the set stays as it is, however close together the seeds are.
    if (seeds.size() <= kMaxSeeds)
        return;
    const vxOS::AppOutputStream& out = (*vxOS::AppOutput::getInstance())[0];
    out("going to preprocess %d seeds\n", seeds.size());
    vx::unordered_map<int, int> seedOf;
    // Must run before the clustering pass, which looks up nearby seeds through the vertex map
    // filled here.
    dropAdjacentSeeds(mesh, seeds, seedOf);
    out("left with %d mutually non-adjacent seeds\n", seeds.size());
    // The radius grows with the square root of the triangle count and is at least 2. The division
    // is a whole-number one: 120000 triangles give 100 and a radius of 10, while 6000 give 5,
    // whose root is cut to 2.
    const int radius = std::max(2, static_cast<int>(std::sqrt(static_cast<double>(mesh.getNumTriangles() / 1200))));
    out("search radius = %d \n", radius);
    dropClusteredSeeds(mesh, adjVertices, radius, seedOf, seeds);
    out("left with %d far away seeds\n", seeds.size());
}

// Hands the seeds on as selected triangles of the mesh. An empty set returns early and leaves the
// selection untouched.
void setChartSeeds(vxGeom::CompactMesh& mesh, const vx::unordered_set<int>& seeds)
{
    if (seeds.empty())
        return;
    vxGeom::BitVector& selected = mesh.getSelectedTriangles();
    // The bits must cover every triangle before single ones are set by index.
    selected.resize(mesh.getNumTriangles());
    for (int t : seeds)
        selected.setBits(1, &t);
}

// Gives each triangle to exactly one region, as one bit field per label with one bit per triangle.
// It returns false without the labelling attribute or when a triangle has no labelled corner; in
// the second case `segments` may already be partly filled.
bool computeFaceSegmentation(vxGeom::CompactMesh& mesh, vx::vector<vxUtil::BitField>& segments)
{
    segments.clear();
    const vxGeom::MeshAttributes* attribute = mesh.getAttributes(akIMP::segmentLabelingAttribName());
    if (!attribute)
        return false;
    const float* labels = attribute->getData();
    // The count is the largest label plus one, so an unused label in between still gets an empty
    // field: labels 0 and 4 alone give 5 fields.
    int count = 0;
    for (int v = 0; v < mesh.getNumVertices(); ++v)
        count = std::max(count, static_cast<int>(labels[v]) + 1);
    segments.resize(count);
    for (int l = 0; l < count; ++l)
        segments[l].resizeAndReset(mesh.getNumTriangles());
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const vxGeom::MeshTriangle& tri = mesh.getTriangles()[t];
        // Where the corners disagree the largest label wins, so corners 1, 1 and 4 put the
        // triangle in region 4. A triangle across a cut thus goes to the far half, whose label is
        // the higher one, and a negative label counts only if all three corners have one.
        const int region = std::max(
            {static_cast<int>(labels[tri[0]]), static_cast<int>(labels[tri[1]]), static_cast<int>(labels[tri[2]])});
        if (region < 0 || region >= count)
            return false;
        segments[region].setBit(t, true);
    }
    return true;
}

}  // namespace akDMA
