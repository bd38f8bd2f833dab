/*
 * Checks the vertex searches of the sculpt mesh: the neighbourhood of a hit within a sphere, the
 * breadth-first search of a connected part, and the chart bits of a vertex list. A test builds a
 * mesh, calls makeMarks() once the compact index exists, and then searches through neighborhood()
 * or search(), which share mMarks from one call to the next. Expected sets mostly come from
 * scanning the mesh with canonicalWhere(). Lists are compared in order, so sorted output is part
 * of what is checked.
 */
#include "Modules/Sculpt/geom/query/akSCPNeighborhood.h"

#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "Modules/Sculpt/geom/query/akSCPQueryFixture.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace scpquery;

class Neighborhood : public QueryTest {
protected:
    /// The canonical vertex at p.
    G vertexAt(float x, float y, float z) const
    {
        for (const akSCP::Chart* chart : mMesh->mCharts)
            for (int i = 0; i < chart->mNumVertices; ++i) {
                // The scan may meet any copy of a seam point first; getCanonical maps each of them
                // to the same result. Coordinates are compared exactly, so callers must pass
                // values the grid stores without rounding.
                const G v(chart->mIndex, i);
                if (position(v).mX == x && position(v).mY == y && position(v).mZ == z)
                    return mMesh->getCanonical(v);
            }
        // Records the failure without ending the test, so a default index still has to be
        // returned.
        ADD_FAILURE() << "no vertex at " << x << " " << y << " " << z;
        return G();
    }

    // Walks charts and local indices upwards, so the list comes out sorted; callers compare it
    // directly with search results.
    std::vector<G> canonicalWhere(bool (*keep)(const akSCP::Vertex&)) const
    {
        std::vector<G> out;
        for (const akSCP::Chart* chart : mMesh->mCharts)
            for (int i = 0; i < chart->mNumVertices; ++i)
                if (mMesh->isCanonical(G(chart->mIndex, i)) && keep(position(G(chart->mIndex, i))))
                    out.push_back(G(chart->mIndex, i));
        return out;
    }

    /// Also checks that the rim is the one-ring of the result outside it.
    std::vector<G> neighborhood(G hit, const vxLinear::Point& centre, float size, bool facing)
    {
        akSCP::GeometrySnapshot snapshot(*mMesh);
        // Both lists start with a stale entry, which would remain in the results if the call
        // appended instead of replacing.
        vx::vector<G> out = {G(9, 9)}, rim = {G(9, 9)};
        akSCP::computeNeighborhood(snapshot, mCamera, size, facing, hit, centre, out, rim, mMarks);
        const std::vector<G> result(out.begin(), out.end());
        EXPECT_EQ(std::vector<G>(rim.begin(), rim.end()), ringOutside(result));
        return result;
    }

    // Needs a sorted list, because membership is tested by binary search. A vertex outside can
    // neighbour several inside, so the ring is sorted and its duplicates dropped before it is
    // compared.
    std::vector<G> ringOutside(const std::vector<G>& sorted) const
    {
        const akSCP::Sequence& adjacency = *mMesh->mAdjacency;
        std::vector<G> ring;
        for (G v : sorted) {
            const int list = adjacency.listOf(v);
            for (int k = 0; k < adjacency.listLength(list); ++k) {
                const G u = adjacency.listStart(list)[k];
                if (!std::binary_search(sorted.begin(), sorted.end(), u))
                    ring.push_back(u);
            }
        }
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        return ring;
    }

    std::vector<G> search(G start)
    {
        vx::vector<G> out;
        akSCP::breadthFirstSearch(*mMesh, *mMesh->mAdjacency, start, out, mMarks, nullptr);
        return std::vector<G>(out.begin(), out.end());
    }

    // Sizes the marks by the compact index, so call it after the mesh and its mCompactIndex exist,
    // and again if the mesh is replaced.
    void makeMarks() { mMarks = vxUtil::ProgressiveElimination(mMesh->mCompactIndex->mTotal); }

    // Kept across the searches of a test on purpose: marks left by one search must not affect the
    // next.
    vxUtil::ProgressiveElimination mMarks;
};

TEST_F(Neighborhood, SphereAtStrokeStartPositionsIncludesItsSurface)
{
    GridBoxes boxes(4);
    boxes.add({-1, -1, -1}, {1, 1, 1});
    build(boxes);
    makeMarks();
    // A seam copy as the hit: the search starts from its canonical copy.
    const G corner = vertexAt(1, 1, 1);
    std::vector<G> result = neighborhood(corner, {1, 1, 1}, 0.5f, true);
    // With a spacing of 0.5 the three neighbours along the box edges lie at exactly 0.5. The next
    // nearest, such as (0.5, 0.5, 1), are about 0.71 away and stay out.
    const std::vector<G> expected = {corner, vertexAt(0.5f, 1, 1), vertexAt(1, 0.5f, 1), vertexAt(1, 1, 0.5f)};
    std::vector<G> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    // Exactly at distance size stays in; the facing test keeps side faces
    // (perpendicular to the view).
    EXPECT_EQ(result, sorted);
}

TEST_F(Neighborhood, FacingTestStopsAtTheFarSideOfAThinPart)
{
    GridBoxes boxes(4);
    boxes.add({-1, -1, -0.0625f}, {1, 1, 0.0625f});
    build(boxes);
    makeMarks();
    vxLinear::Point position;
    vxLinear::Normal normal;
    G hit;
    ASSERT_TRUE(akSCP::intersect(*mMesh, mCamera, pixelOf(mCamera, {0.1, 0.2, 0}), position, normal, hit));

    const std::vector<G> all = canonicalWhere([](const akSCP::Vertex&) { return true; });
    // The farthest corner, (-1, -1, -0.0625), is about 1.63 from the hit, so a sphere of 2 holds
    // the whole slab and only the facing test can leave vertices out.
    EXPECT_EQ(neighborhood(hit, position, 2.0f, false), all);

    const std::vector<G> facing = neighborhood(hit, position, 2.0f, true);
    const std::vector<G> top = canonicalWhere([](const akSCP::Vertex& p) { return p.mZ > 0; });
    for (G v : top)
        EXPECT_TRUE(std::binary_search(facing.begin(), facing.end(), v));
    // Zero is allowed because normals perpendicular to the view count as facing.
    for (G v : facing)
        EXPECT_GE(QueryTest::normal(v).mZ, 0.0f);
    EXPECT_TRUE(std::is_sorted(facing.begin(), facing.end()));
    EXPECT_LT(facing.size(), all.size());
}

// The copies of a point on the open border keep their own charts' normals:
// the facing test takes the side of the copy that was hit.
TEST_F(Neighborhood, FacingFollowsTheHitCopy)
{
    std::vector<akSCP::Chart*> charts;
    for (int c = 0; c < 2; ++c) {
        charts.push_back(scptest::makeChart(mManager, c, {0, 0, 0}, 0));
        charts.back()->mTriangles = {{{0, 1, 2}}};
        charts.back()->mNumElements = 1;
        charts.back()->mGlobalBoundaryBits.setBit(0, true);
    }
    // Joins the two triangles at one point, whose copies are (0, 0) and (1, 0). The second copy is
    // then given the opposite normal.
    mMesh = scptest::makeMesh(mManager, charts, {{G(0, 0), G(1, 0)}});
    mMesh->mCharts[1]->mNormalData[0] = {0, 0, -1};
    // This mesh does not come from build(), so the compact index that makeMarks() reads is made
    // here.
    mMesh->mCompactIndex = std::make_unique<akSCP::CompactIndex>(*mMesh);
    makeMarks();
    // Six stored vertices, less the second copy of the shared point, leave five canonical ones.
    const std::vector<G> all = {G(0, 0), G(0, 1), G(0, 2), G(1, 1), G(1, 2)};
    EXPECT_EQ(neighborhood(G(0, 0), {0, 0, 0}, 5.0f, true), all);
    // Seen from the copy that points down, the neighbours fail the facing test. The start alone
    // remains, reported as its canonical copy (0, 0).
    EXPECT_EQ(neighborhood(G(1, 0), {0, 0, 0}, 5.0f, true), std::vector<G>{G(0, 0)});
}

TEST_F(Neighborhood, PartsNotConnectedWithinTheSphereAreNotReached)
{
    GridBoxes boxes(2);
    boxes.add({-1, -1, 0.125f}, {1, 1, 0.25f});
    boxes.add({-1, -1, -0.25f}, {1, 1, -0.125f});
    build(boxes);
    makeMarks();
    const G hit = vertexAt(0, 0, 0.25f);
    // The other slab, and the underside of this one, lie inside the sphere
    // but connect to the hit only through vertices outside it.
    const std::vector<G> result = neighborhood(hit, {0, 0, 0.25}, 1.0f, false);
    // The spacing is 1, so the top's centre and its four edge midpoints, at distance exactly 1,
    // are kept. The way down leaves the sphere: (1, 0, 0.125) is sqrt(1 + 0.125²), about 1.008,
    // from the centre.
    EXPECT_EQ(result, canonicalWhere([](const akSCP::Vertex& p) {
                  return p.mZ == 0.25f &&
                         std::sqrt(p.mX * p.mX + p.mY * p.mY + (p.mZ - 0.25f) * (p.mZ - 0.25f)) <= 1.0f;
              }));
}

TEST_F(Neighborhood, SearchesNeverSeeEarlierMarksAlsoWhenTheGenerationWraps)
{
    GridBoxes boxes(2);
    boxes.add({-1, -1, 0.125f}, {1, 1, 0.25f});
    boxes.add({-1, -1, -0.25f}, {1, 1, -0.125f});
    build(boxes);
    makeMarks();
    const std::vector<G> upper = canonicalWhere([](const akSCP::Vertex& p) { return p.mZ > 0; });
    const std::vector<G> lower = canonicalWhere([](const akSCP::Vertex& p) { return p.mZ < 0; });
    // The slabs share no edge, so a search from any vertex of one returns that whole slab.
    // Returning to the upper slab at the end would come up short if the first search's marks still
    // counted.
    EXPECT_EQ(search(upper[3]), upper);
    EXPECT_EQ(search(lower[0]), lower);
    EXPECT_EQ(search(upper[0]), upper);

    // Stale marks of a long-past generation 1, then a search that wraps.
    std::fill(mMarks.mMarks.begin(), mMarks.mMarks.end(), 1u);
    // The next search is expected to land on generation 1, the value just written to every mark.
    // Unless the wrap clears them, the vertices would seem visited already.
    mMarks.mGeneration = 0xFFFFFFFEu;
    EXPECT_EQ(search(lower[2]), lower);
    EXPECT_EQ(mMarks.mGeneration, 1u);
    EXPECT_EQ(search(upper[1]), upper);
}

TEST_F(Neighborhood, ResultsSpanningThousandsOfVerticesComeSorted)
{
    // Compact indices over more than 2^11 values: the sort takes more than
    // one pass.
    GridBoxes boxes(24);
    boxes.add({-1, -1, -1}, {1, 1, 1});
    build(boxes);
    makeMarks();
    // Guards the premise of the test: the cube has 6 × 24² + 2 = 3458 distinct points, or 6 × 25²
    // = 3750 counting each face's copies.
    ASSERT_GT(mMesh->mCompactIndex->mTotal, 2048);
    const std::vector<G> all = canonicalWhere([](const akSCP::Vertex&) { return true; });
    EXPECT_EQ(search(all[all.size() / 2]), all);
    const G top = vertexAt(0, 0, 1);
    // The sphere takes in the whole top, whose corners are about 1.41 away, and the upper part of
    // the four sides, so the sorted result has to merge several charts.
    const std::vector<G> result = neighborhood(top, {0, 0, 1}, 1.5f, false);
    EXPECT_TRUE(std::is_sorted(result.begin(), result.end()));
    EXPECT_EQ(result, canonicalWhere([](const akSCP::Vertex& p) {
                  return p.mX * p.mX + p.mY * p.mY + (p.mZ - 1) * (p.mZ - 1) <= 1.5f * 1.5f;
              }));
}

TEST_F(Neighborhood, AsBitFieldAddsTheChartsOfSeamCopies)
{
    GridBoxes boxes(2);
    boxes.add({-1, -1, -1}, {1, 1, 1});
    build(boxes);
    // A point inside a face lies in one chart, one on a box edge in two and a box corner in three.
    const G inner = vertexAt(0, 0, 1), edge = vertexAt(1, 0, 1), corner = vertexAt(1, 1, 1);
    const struct {
        G vertex;
        int charts;
    } cases[] = {{inner, 1}, {edge, 2}, {corner, 3}};
    for (const auto& c : cases) {
        // A fresh field for each case, since asBitField only adds bits and earlier ones would
        // raise the count.
        vxUtil::BitField bits(mMesh->mNumCharts);
        akSCP::asBitField(*mMesh, {c.vertex}, bits);
        EXPECT_EQ(bits.numBitsSet(), c.charts);
        EXPECT_TRUE(bits.getBit(c.vertex.mChart));
    }

    // Bits already set stay set.
    vxUtil::BitField bits(mMesh->mNumCharts);
    // Any chart that does not hold the inner vertex will do; the total of two is then this bit
    // plus the vertex's own.
    const int other = inner.mChart == 0 ? 1 : 0;
    bits.setBit(other, true);
    akSCP::asBitField(*mMesh, {inner}, bits);
    EXPECT_TRUE(bits.getBit(other));
    EXPECT_EQ(bits.numBitsSet(), 2);
}

}  // namespace
