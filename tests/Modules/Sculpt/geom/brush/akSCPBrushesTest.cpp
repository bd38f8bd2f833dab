/*
 * Runs the sculpting brushes on the five-vertex star and compares the positions they return with
 * numbers worked out by hand. A table of single-stamp cases feeds one parameterized test; the
 * fixture tests after it cover what a table row cannot, such as zero strength, empty lists, passes
 * that depend on list order and missing neighbours. In a stamp the brush reads the mesh and the
 * stroke-start snapshot and writes to a separate buffer, so a test has to move the vertices itself
 * to imitate earlier stamps. Whether a move is made before or after startStroke() decides if it
 * belongs to the start shape or to the stroke.
 */
#include "Modules/Sculpt/geom/brush/akSCPFlattenBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPGrabBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPPinchBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSculptBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSmoothBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSmoothVertices.h"

#include "Modules/Sculpt/geom/brush/akSCPBrushTestMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using akSCP::FlattenBrush;
using akSCP::SculptBrush;
using akSCP::Vertex;
using vxLinear::PointFlt;

namespace {

using MakeBrush = std::function<akSCP::Brush*()>;

// The brushes of the sculpting tools, as each tool configures its own.
const std::vector<std::pair<const char*, MakeBrush>> kToolBrushes = {
    {"SculptBrush", [] { return new SculptBrush(SculptBrush::Sculpt, true); }},
    {"SculptPushBrush", [] { return new SculptBrush(SculptBrush::Sculpt, false); }},
    {"BulgeBrush", [] { return new SculptBrush(SculptBrush::Bulge, true); }},
    {"SmoothBrush", [] { return new akSCP::SmoothBrush(true); }},
    {"TaubinSmooth", [] { return new akSCP::SmoothBrush(false); }},
    {"PinchBrush", [] { return new akSCP::PinchBrush; }},
    {"GrabBrush", [] { return new akSCP::GrabBrush; }},
    {"FlattenBrush", [] { return new FlattenBrush(true, 0.0f, true); }},
    {"WaxBrush", [] { return new FlattenBrush(false, 0.005f, true); }},
};

// One row of the table: a brush, the state of the star before the stamp, and the position expected
// for one vertex. The rows are brace-initialized by position, so the order of the fields is part
// of the table.
struct WorkedValue {
    const char* name;
    MakeBrush brush;
    float size, strength;
    /// Positions (vertex, position) before the stroke, then moved by earlier
    /// stamps of the same stroke.
    std::vector<std::pair<int, Vertex>> startShape, strokeMoves;
    // Vertices marked as lying on an open border, which the smoothing passes must leave in place.
    std::vector<int> border;
    // For grab, centre minus anchor is the drag and the fall-off is measured from the anchor. In
    // GrabAtHalfSize vertex 0 is 1 away from the anchor with size 2, so it gets the kernel's value
    // at 0.5 times a drag of (0, 0, 1).
    PointFlt centre, anchor;
    int probe;
    Vertex expected;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failures instead
// of the bytes of the struct.
void PrintTo(const WorkedValue& c, std::ostream* os)
{
    *os << c.name;
}

// Factories rather than shared brushes: each call makes a new object, so parameters set in one
// case cannot leak into the next.
const MakeBrush sculpt = [] { return new SculptBrush(SculptBrush::Sculpt, true); };
const MakeBrush push = [] { return new SculptBrush(SculptBrush::Sculpt, false); };
const MakeBrush bulge = [] { return new SculptBrush(SculptBrush::Bulge, true); };
const MakeBrush grab = [] { return new akSCP::GrabBrush; };
const MakeBrush relax = [] { return new akSCP::SmoothBrush(true); };
const MakeBrush pinch = [] { return new akSCP::PinchBrush; };
// The first argument chooses the distance-weighted plane and the second raises it. Without either,
// the plane is the plain mean of the points: one vertex at height 1 among five gives 0.2. The
// flatten tool in kToolBrushes uses the weighted form instead.
const MakeBrush flatten = [] { return new FlattenBrush(false, 0.0f, true); };
const MakeBrush weightedFlatten = [] { return new FlattenBrush(true, 0.0f, true); };
const MakeBrush wax = [] { return new FlattenBrush(false, 0.005f, true); };

const PointFlt kOrigin(0, 0, 0);
const PointFlt kAbove(0, 0, 1);

// Star vertex 3 sits at the origin, vertex 0 at (1, 0, 0); 0.99613, 0.24549,
// 0.39347 and 0.27597 are the kernels' values at 0 and 0.5.
const WorkedValue kWorkedValues[] = {
    {"SculptAtCentre", sculpt, 1, 1, {}, {}, {}, kOrigin, kOrigin, 3, {0, 0, 0.04f * 0.99613f}},
    {"SculptAtHalfSize", sculpt, 2, 1, {}, {}, {}, kOrigin, kOrigin, 0, {1, 0, 0.04f * 0.24549f}},
    {"SculptScalesWithStrength", sculpt, 1, 0.5f, {}, {}, {}, kOrigin, kOrigin, 3, {0, 0, 0.02f * 0.99613f}},
    {"PushAtCentre", push, 1, 1, {}, {}, {}, kOrigin, kOrigin, 3, {0, 0, -0.04f * 0.99613f}},
    {"BulgeAtCentre", bulge, 1, 1, {}, {}, {}, kOrigin, kOrigin, 3, {0, 0, 0.04f * 0.39347f}},
    {"BulgeAtHalfSize", bulge, 2, 1, {}, {}, {}, kOrigin, kOrigin, 0, {1, 0, 0.04f * 0.27597f}},
    {"SculptHalfwayToItsLimit",
     sculpt,
     1,
     1,
     {},
     {{3, {0, 0, 0.25f}}},
     {},
     kOrigin,
     kOrigin,
     3,
     {0, 0, 0.25f + 0.5f * 0.04f * 0.99613f}},
    {"SculptStopsAtHalfStrength", sculpt, 1, 1, {}, {{3, {0, 0, 0.5f}}}, {}, kOrigin, kOrigin, 3, {0, 0, 0.5f}},
    {"SculptBeyondItsLimitStays", sculpt, 1, 1, {}, {{3, {0, 0, 0.7f}}}, {}, kOrigin, kOrigin, 3, {0, 0, 0.7f}},
    {"PushStopsAtHalfStrength", push, 1, 1, {}, {{3, {0, 0, -0.5f}}}, {}, kOrigin, kOrigin, 3, {0, 0, -0.5f}},
    {"GrabAtAnchor", grab, 2, 1, {}, {}, {}, kAbove, kOrigin, 3, {0, 0, 0.99613f}},
    {"GrabAtHalfSize", grab, 2, 1, {}, {}, {}, kAbove, kOrigin, 0, {1, 0, 0.24549f}},
    {"GrabScalesWithStrength", grab, 2, 0.5f, {}, {}, {}, kAbove, kOrigin, 0, {1, 0, 0.5f * 0.24549f}},
    {"GrabTapRestoresTheStartShape", grab, 2, 1, {}, {{3, {0, 0, 0.3f}}}, {}, kOrigin, kOrigin, 3, {0, 0, 0}},
    {"RelaxAtCentre", relax, 1, 0.5f, {}, {{3, {0, 0, 1}}}, {}, kAbove, kOrigin, 3, {0, 0, 0.5f}},
    {"RelaxAtHalfSize",
     relax,
     1,
     0.5f,
     {},
     {{3, {0, 0, 1}}},
     {},
     PointFlt(0.5f, 0, 1),
     kOrigin,
     3,
     {0, 0, 1 - 0.5f * 0.75f}},
    {"RelaxAtRim", relax, 1, 0.5f, {}, {{3, {0, 0, 1}}}, {}, PointFlt(1, 0, 1), kOrigin, 3, {0, 0, 1}},
    {"RelaxKeepsOpenBorders", relax, 1, 1, {}, {{0, {1, 0, 1}}}, {0}, PointFlt(1, 0, 1), kOrigin, 0, {1, 0, 1}},
    // Vertex 0 on the border: the smoothing pass leaves it, the pull does not.
    {"PinchAtHalfSize", pinch, 2, 1, {}, {}, {0}, kOrigin, kOrigin, 0, {1 - 0.125f, 0, 0}},
    {"PinchScalesWithStrength", pinch, 2, 0.5f, {}, {}, {0}, kOrigin, kOrigin, 0, {1 - 0.0625f, 0, 0}},
    // Vertex 3 raised to 1 over a flat ring: the unweighted plane lies at 0.2.
    {"FlattenOntoThePlane", flatten, 1, 1, {{3, {0, 0, 1}}}, {}, {}, kAbove, kOrigin, 3, {0, 0, 0.2f}},
    {"FlattenPartWay", flatten, 1, 0.5f, {{3, {0, 0, 1}}}, {}, {}, kAbove, kOrigin, 3, {0, 0, 0.6f}},
    {"FlattenNeverPassesThePlane", flatten, 1, 3, {{3, {0, 0, 1}}}, {}, {}, kAbove, kOrigin, 3, {0, 0, 0.2f}},
    {"FlattenBelowThePlaneRises", flatten, 2, 1, {{3, {0, 0, 1}}}, {}, {}, kAbove, kOrigin, 0, {1, 0, 0.2f * 0.5f}},
    {"FlattenBeyondTheSizeStays", flatten, 1, 1, {{3, {0, 0, 1}}}, {}, {}, kAbove, kOrigin, 0, {1, 0, 0}},
    // Weights 1 at the centre and 1 - sqrt(2) / 2 on the ring.
    {"WeightedFlatten",
     weightedFlatten,
     2,
     1,
     {{3, {0, 0, 1}}},
     {},
     {},
     kAbove,
     kOrigin,
     3,
     {0, 0, 1 / (1 + 4 * (1 - std::sqrt(0.5f)))}},
    // The raised plane at (1 + 0.005 × 5) / 5, then the smoothing pass pulls by
    // 0.0001 of the way to the ring.
    {"WaxBuildsToARaisedPlane",
     wax,
     1,
     1,
     {{3, {0, 0, 1}}},
     {},
     {},
     kAbove,
     kOrigin,
     3,
     {0, 0, 0.205f * (1 - 0.0001f)}},
};

// GoogleTest builds a new fixture for each row, so border marks, moved vertices and the snapshot
// of one row do not reach another.
class akSCPBrushWorkedValues : public scptest::BrushStar, public ::testing::WithParamInterface<WorkedValue> {};

TEST_P(akSCPBrushWorkedValues, Probe)
{
    const WorkedValue& c = GetParam();
    // These moves come before the snapshot and so count as the shape the stroke began with.
    for (const auto& [i, p] : c.startShape)
        position(i) = p;
    for (int i : c.border)
        markBorder(i);
    // The snapshot has to be taken between the two sets of moves. In SculptHalfwayToItsLimit
    // vertex 3 is at 0 in the snapshot and at 0.25 in the mesh; that is half of the limit of 0.5
    // for strength 1, so the stamp adds half of its usual step. Taken later, the snapshot would
    // hide the 0.25 and the full step would be expected.
    startStroke();
    for (const auto& [i, p] : c.strokeMoves)
        position(i) = p;
    vx::Reference<akSCP::Brush> brush = c.brush();
    brush->params().setSize(c.size);
    brush->params().setStrength(c.strength);

    // The stamp covers all five vertices even though one is probed, because flattening fits its
    // plane to the whole list.
    const Vertex out = stamp(*brush, c.centre, c.anchor)[c.probe];
    EXPECT_NEAR(out.mX, c.expected.mX, 5e-6f);
    EXPECT_NEAR(out.mY, c.expected.mY, 5e-6f);
    EXPECT_NEAR(out.mZ, c.expected.mZ, 5e-6f);
}

// The generated names must be unique and made of letters, digits or underscores, or GoogleTest
// rejects the suite; this binds the name of every new row.
INSTANTIATE_TEST_SUITE_P(, akSCPBrushWorkedValues, ::testing::ValuesIn(kWorkedValues),
                         [](const auto& info) { return std::string(info.param.name); });

using akSCPBrushes = scptest::BrushStar;

TEST_F(akSCPBrushes, ConstructorsSetTheirToolsParams)
{
    const struct {
        MakeBrush brush;
        akSCP::BrushParams::ActionType action;
        akSCP::BrushParams::ViewType view;
    } cases[] = {
        {sculpt, akSCP::BrushParams::Progressive, akSCP::BrushParams::SameFacing},
        {grab, akSCP::BrushParams::Restart, akSCP::BrushParams::AnyFacing},
        {relax, akSCP::BrushParams::Progressive, akSCP::BrushParams::AnyFacing},
        {pinch, akSCP::BrushParams::Progressive, akSCP::BrushParams::SameFacing},
        {flatten, akSCP::BrushParams::Progressive, akSCP::BrushParams::AnyFacing},
    };
    // The parameters are read before any setter runs, so they are what the constructors left. Grab
    // alone in this list restarts: it works from the stroke-start shape, which is why
    // GrabTapRestoresTheStartShape expects a vertex at 0.3 to return to 0.
    for (const auto& c : cases) {
        vx::Reference<akSCP::Brush> brush = c.brush();
        EXPECT_EQ(brush->params().mActionType, c.action);
        EXPECT_EQ(brush->params().mViewType, c.view);
        EXPECT_EQ(brush->params().mStampSeparation, 0.38f);
    }
}

// Sculpt divides by strength, every brush by size, and the smoothing passes of
// pinch, Taubin and wax would move vertices even without strength.
TEST_F(akSCPBrushes, NoStrengthOrNoSizeMovesNothing)
{
    position(3) = {0, 0, 1};
    startStroke();
    // Lifted after the snapshot, so mesh and start shape differ at vertex 0. A brush that answered
    // with the start position, 0, instead of the current 0.25 would be caught.
    position(0) = {1, 0, 0.25f};
    // The NaN case matters because every ordered comparison with NaN is false: a test for strength
    // <= 0 lets it through, while the negated test !(strength > 0) stops it.
    for (const auto& [name, make] : kToolBrushes)
        for (const auto& [size, strength] :
             {std::pair(1.0f, 0.0f), std::pair(0.0f, 1.0f), std::pair(0.0f, 0.0f), std::pair(1.0f, -1.0f),
              std::pair(1.0f, std::numeric_limits<float>::quiet_NaN())}) {
            vx::Reference<akSCP::Brush> brush = make();
            brush->params().setSize(size);
            brush->params().setStrength(strength);
            const std::vector<Vertex> out = stamp(*brush, kAbove, kOrigin);
            // Moving nothing still means writing all five positions. stamp() fills its buffer with
            // -99, so a brush that returned without copying the current positions fails here, and
            // exact comparison also catches NaN and small drifts.
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(out[i].mX, position(i).mX)
                    << name << " size " << size << " strength " << strength << " vertex " << i;
                EXPECT_EQ(out[i].mY, position(i).mY)
                    << name << " size " << size << " strength " << strength << " vertex " << i;
                EXPECT_EQ(out[i].mZ, position(i).mZ)
                    << name << " size " << size << " strength " << strength << " vertex " << i;
            }
        }
}

TEST_F(akSCPBrushes, AnEmptyVertexListWritesNothing)
{
    startStroke();
    // Built by hand because stamp() passes all five vertices. The anchor comes before the centre
    // here, the reverse of stamp()'s own arguments.
    const akSCP::BrushContext context(*mesh, kOrigin, kAbove, vxLinear::VectorFlt(0, 0, -1), *snapshot);
    for (const auto& [name, make] : kToolBrushes) {
        vx::Reference<akSCP::Brush> brush = make();
        // Usable size and strength, so the empty list is met by itself and not together with the
        // cases that move nothing anyway.
        brush->params().setSize(1);
        brush->params().setStrength(1);
        // The null output is acceptable only because an empty list leaves nothing to write; the
        // check is that the call returns.
        brush->apply(context, {}, nullptr);
    }
}

TEST_F(akSCPBrushes, BrushesLeaveMeshAndSnapshotAlone)
{
    position(3) = {0, 0, 1};
    startStroke();
    position(0) = {1, 0, 0.25f};
    // Copied after vertex 0 was lifted, so it holds the mesh as the brushes see it and not the
    // start shape.
    const std::vector<Vertex> before(chart->mVertexData, chart->mVertexData + 5);
    for (const auto& [name, make] : kToolBrushes) {
        vx::Reference<akSCP::Brush> brush = make();
        // Size 2 reaches the whole star: the ring vertices left at height 0 are √2 from the centre
        // at (0, 0, 1).
        brush->params().setSize(2);
        brush->params().setStrength(0.5f);
        stamp(*brush, kAbove, kOrigin);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(position(i).mZ, before[i].mZ) << name;
            // The snapshot must still show vertex 3 raised and vertex 0 at 0, although the mesh
            // has vertex 0 at 0.25.
            EXPECT_EQ(snapshot->mVertices[0][i].mZ, i == 3 ? 1.0f : 0.0f) << name;
        }
    }
}

// Taubin smoothing: strength is the shrinking factor, at most 0.65, and the
// inflating factor is 0.3 stronger; there is no fall-off.
TEST_F(akSCPBrushes, TaubinRunsThreePairsOfPasses)
{
    position(3) = {0.1f, 0.2f, 1};
    position(2) = {0, 1, 0.4f};
    startStroke();
    const struct {
        float strength, lambda, mu;
    } cases[] = {{2, 0.65f, -0.95f}, {0.65f, 0.65f, -0.95f}, {0.5f, 0.5f, -0.8f}};
    for (const auto& c : cases) {
        // Every case starts again from the chart's own positions, which works because stamping
        // does not change the mesh.
        std::vector<Vertex> expected(chart->mVertexData, chart->mVertexData + 5);
        for (int k = 0; k < 3; ++k) {
            // The pair must run in this order and on the same buffer, since each pass starts from
            // the result of the one before.
            akSCP::smoothVertices(*mesh, all, c.lambda, expected.data());
            akSCP::smoothVertices(*mesh, all, c.mu, expected.data());
        }
        akSCP::SmoothBrush brush(false);
        brush.params().setSize(0.01f);  // no fall-off: even the far ring moves
        brush.params().setStrength(c.strength);
        const std::vector<Vertex> out = stamp(brush, kOrigin);
        for (int i = 0; i < 5; ++i) {
            // Exact equality demands that the brush makes the same passes with the same factors
            // and in the same list order; a reordered sum may already differ in the last bit.
            EXPECT_EQ(out[i].mX, expected[i].mX) << c.strength << " vertex " << i;
            EXPECT_EQ(out[i].mY, expected[i].mY) << c.strength << " vertex " << i;
            EXPECT_EQ(out[i].mZ, expected[i].mZ) << c.strength << " vertex " << i;
        }
    }
}

// Vertex 0 comes before vertex 3 in the list: 3 sees 0's new position, 0 sees
// 3's old one; vertices 2 and 4 are not listed and are read from the mesh.
TEST_F(akSCPBrushes, SmoothingPassRunsInPlaceInListOrder)
{
    position(3) = {0, 0, 1};
    // The buffer runs parallel to the vertex list: entry 0 belongs to vertex 0 and entry 1 to
    // vertex 3.
    std::vector<Vertex> positions = {position(0), position(3)};
    akSCP::smoothVertices(*mesh, {v(0), v(3)}, 1.0f, positions.data());
    // With factor 1 a vertex lands on the mean of its neighbours. Vertex 0 averages (0, 1, 0), (0,
    // 0, 1) and (0, -1, 0) to (0, 0, 1/3). Vertex 3 then averages that with the other three ring
    // vertices to (-0.25, 0, 1/12); had it read vertex 0's old place (1, 0, 0), both x and z would
    // be 0.
    EXPECT_NEAR(positions[0].mX, 0.0f, 1e-6f);
    EXPECT_NEAR(positions[0].mZ, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(positions[1].mX, -0.25f, 1e-6f);
    EXPECT_NEAR(positions[1].mY, 0.0f, 1e-6f);
    EXPECT_NEAR(positions[1].mZ, 1 - (2.0f / 3 + 3) / 4, 1e-6f);

    // A border vertex stays but is still read as a neighbour: vertex 3 now sees the flat ring,
    // whose mean is the origin, and factor 0.5 takes it halfway from 1 to 0.5.
    markBorder(0);
    positions = {position(0), position(3)};
    akSCP::smoothVertices(*mesh, {v(0), v(3)}, 0.5f, positions.data());
    EXPECT_EQ(positions[0].mX, 1.0f);
    EXPECT_EQ(positions[0].mZ, 0.0f);
    EXPECT_NEAR(positions[1].mZ, 0.5f, 1e-6f);
}

TEST_F(akSCPBrushes, AVertexWithoutNeighboursStays)
{
    // One empty list per vertex: the adjacency keeps an entry for each vertex while no vertex has
    // a neighbour. A mean over no neighbours would be 0 / 0, so the pass has to skip such a
    // vertex.
    scptest::fillSequence(*mesh->mAdjacency, {{{}, {}, {}, {}, {}}});
    position(3) = {0, 0, 1};
    std::vector<Vertex> positions = {position(3)};
    akSCP::smoothVertices(*mesh, {v(3)}, 1.0f, positions.data());
    EXPECT_EQ(positions[0].mZ, 1.0f);

    // The same through the brush, with the centre on vertex 3 so that neither fall-off nor
    // strength weakens the pull.
    vx::Reference<akSCP::Brush> brush = relax();
    brush->params().setSize(1);
    brush->params().setStrength(1);
    EXPECT_EQ(stamp(*brush, kAbove)[3].mZ, 1.0f);
}

TEST_F(akSCPBrushes, FlattenOfAFlatRegionMovesNothing)
{
    for (const auto& make : {flatten, weightedFlatten}) {
        vx::Reference<akSCP::Brush> brush = make();
        // Size 2 gives the ring, at distance 1, a weight of 0.5, so the weighted plane is fitted
        // to all five vertices too.
        brush->params().setSize(2);
        brush->params().setStrength(1);
        const std::vector<Vertex> out = stamp(*brush, kOrigin);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i].mZ, 0.0f) << i;
    }
}

// Weights 1 - distance / size: 1 at the centre and -0.25 on a ring 2.5 away
// sum to 0, leaving no plane to flatten towards.
TEST_F(akSCPBrushes, WeightedFlattenWithoutWeightMovesNothing)
{
    // The distance is √(2² + 1.5²) = 2.5, and these numbers are exact in binary floating point, so
    // 1 + 4 × (-0.25) is exactly 0. Other coordinates could leave a tiny remainder and miss the
    // case.
    const Vertex ring[] = {{2, 0, 1.5f}, {-2, 0, 1.5f}, {0, 2, 1.5f}, {0, 0, 0}, {0, -2, 1.5f}};
    for (int i = 0; i < 5; ++i)
        position(i) = ring[i];
    vx::Reference<akSCP::Brush> brush = weightedFlatten();
    brush->params().setSize(2);
    brush->params().setStrength(1);
    const std::vector<Vertex> out = stamp(*brush, kOrigin);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i].mZ, ring[i].mZ) << i;
}

}  // namespace
