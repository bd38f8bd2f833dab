/*
 * Drives the cache that turns a skeleton into a mesh directly, without the attribute or its tasks.
 * A state takes its segments from resetState or updateState, and compute builds the missing
 * fields, sums those that have stayed unchanged and meshes the total. The tests follow which
 * fields and sums survive an edit, a handover from a task, new parameters or a mesh that reaches
 * the vertex cap. The full tessellation is checked separately, since it has no cap and reports
 * failure in its own way.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpTessState.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpSkelConvert.h"
#include "akImpTestSession.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace akImpTest;

// The raw vertices are packed as x, y, z, so vertex i has its x at 3 * i. An empty mesh gives the
// largest double.
double minX(const vxGeom::CompactMesh& mesh)
{
    double lowest = std::numeric_limits<double>::max();
    const float* p = mesh.getVerticesRaw();
    for (int i = 0; i < mesh.getNumVertices(); ++i)
        lowest = std::min(lowest, static_cast<double>(p[3 * i]));
    return lowest;
}

double maxX(const vxGeom::CompactMesh& mesh)
{
    // Starts from the negated maximum because numeric_limits<double>::min() is the smallest
    // positive value, not the lowest one.
    double highest = -std::numeric_limits<double>::max();
    const float* p = mesh.getVerticesRaw();
    for (int i = 0; i < mesh.getNumVertices(); ++i)
        highest = std::max(highest, static_cast<double>(p[3 * i]));
    return highest;
}

// A segment keeps its entry while its field is missing, so the size of the map says nothing about
// what is built; only entries with a field count here.
int builtFields(const akDMD::ImpTessState& state)
{
    int n = 0;
    for (const auto& entry : state.segmentFields())
        n += entry.second ? 1 : 0;
    return n;
}

/// The starting figure in a loose object whose own tessellation is
/// suppressed, so that only the state under test meshes.
class ImpTessStateTest : public ImpTest {
protected:
    ImpTessStateTest()
    {
        newBodyProject();
        skeleton = akDMD::createImpSkeleton();
        loose(skeleton->owner());
        akDMD::TypedMod<akDMD::ImpTessellation> quiet(tessellationOf(skeleton));
        tessellationOf(skeleton)->setSupress(true);
        quiet.send();
        // Filled only after the suppression has been sent, since the attribute would otherwise
        // mesh this edit.
        edit([this] { akDMA::skelCreateBlank(skeleton); });
    }

    template <class F>
    void edit(F change, bool finish = true)
    {
        akDMD::SkeletonMod mod(skeleton, finish);
        change();
        mod.send();
    }

    /// The arm's free joint, V2 of the starting figure.
    Vertex* arm() const
    {
        // Relies on the joint's x staying above 9. moveArm changes z alone, so repeated moves find
        // the same joint.
        for (Vertex* v : verticesOf(*skeleton))
            if (!skeleton->isReflection(v) && skeleton->position(v).mX > 9.0)
                return v;
        return nullptr;
    }

    // Changes the skeleton only, as an unfinished step; a state under test learns of it when
    // updateState is called.
    void moveArm(double dz)
    {
        Vertex* v = arm();
        vxLinear::Point p = skeleton->position(v);
        p.mZ += dz;
        edit([&] { skeleton->setPosition(v, p); }, false);
    }

    akDMD::Skeleton* skeleton = nullptr;
};

TEST_F(ImpTessStateTest, OnlyTheNonReflectedHalfIsConvertedAndTrunkSegmentsAreThinned)
{
    vx::vector<akIMP::Segment> half;
    akDMD::impSkelConvertHalf(skeleton, half);
    // Of the six segments two are reflections, which leaves the two trunk segments and one of each
    // mirrored pair.
    ASSERT_EQ(half.size(), 4);

    vx::vector<akIMP::Segment> all;
    vxUtil::BitField reflected;
    akDMD::impSkelConvert(skeleton, all, reflected);
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(reflected.numBitsSet(), 2);

    // The trunk segments (both ends on the plane) are counted twice by the
    // mirrored sum, so they carry three quarters of their strength.
    int thinned = 0;
    for (Segment* s : segmentsOf(*skeleton)) {
        const akIMP::Segment converted = akDMD::impSkelConvert(skeleton, s);
        const bool trunk =
            skeleton->isFixedOnPlane(skeleton->vertex1(s)) && skeleton->isFixedOnPlane(skeleton->vertex2(s));
        // For example, a trunk strength of 2 converts to 1.5, while a limb keeps its 2.
        EXPECT_EQ(converted.strength1, trunk ? skeleton->strength1(s) * 0.75f : skeleton->strength1(s));
        EXPECT_EQ(converted.strength2, trunk ? skeleton->strength2(s) * 0.75f : skeleton->strength2(s));
        thinned += trunk;
    }
    EXPECT_EQ(thinned, 2);
}

TEST_F(ImpTessStateTest, ADragRebuildsOnlyTheMovedSegmentsAndKeepsTheSumOfTheRest)
{
    akDMD::ImpTessState state(0.8f, 0.3f);
    state.resetState(skeleton);
    ASSERT_EQ(state.segmentFields().size(), 4);
    EXPECT_EQ(builtFields(state), 0);

    // False means that no further round is needed; true would mean that the resolution was
    // coarsened and compute must be called again.
    EXPECT_FALSE(state.compute());
    ASSERT_TRUE(state.mesh());
    EXPECT_GT(state.mesh()->getNumTriangles(), 0);
    EXPECT_LT(state.mesh()->getNumVertices(), akDMD::ImpTessState::kVertexCap);
    // The interactive mesh is the half x >= 0.
    EXPECT_GE(minX(*state.mesh()), -1e-4);
    EXPECT_EQ(builtFields(state), 4);
    EXPECT_FALSE(state.partialSum());

    // Unchanged fields join the partial sum on the next computation.
    EXPECT_FALSE(state.compute());
    EXPECT_EQ(state.summedSegments().size(), 4);
    ASSERT_TRUE(state.partialSum());

    // Moving the arm's joint changes the one non-reflected segment at it:
    // three fields stay, and the sum that holds the old arm goes.
    std::vector<const akIMP::Field*> before;
    for (const auto& entry : state.segmentFields())
        before.push_back(entry.second.get());
    moveArm(1.0);
    state.updateState(skeleton);
    EXPECT_EQ(builtFields(state), 3);
    EXPECT_FALSE(state.partialSum());
    int kept = 0;
    // Compares field pointers, so a field that was built anew does not count as kept, and a
    // missing one adds nothing.
    for (const auto& entry : state.segmentFields())
        kept += std::count(before.begin(), before.end(), entry.second.get()) && entry.second;
    EXPECT_EQ(kept, 3);

    EXPECT_FALSE(state.compute());
    EXPECT_EQ(builtFields(state), 4);
    ASSERT_TRUE(state.partialSum());
    // The three old fields are summed, while the arm's field, built in this very call, goes into
    // the mesh without joining the sum.
    EXPECT_EQ(state.summedSegments().size(), 3);

    // The new arm field was never summed, so moving the arm again keeps
    // the sum of the other three.
    const akIMP::Field* sum = state.partialSum().get();
    moveArm(1.0);
    state.updateState(skeleton);
    EXPECT_EQ(state.partialSum().get(), sum);
    EXPECT_EQ(builtFields(state), 3);
}

TEST_F(ImpTessStateTest, ATaskResultHandsOverOnlyWhatStillMatchesTheSkeleton)
{
    akDMD::ImpTessState main(0.8f, 0.3f);
    main.resetState(skeleton);
    akDMD::ImpTessState task(main);
    // The first call builds the four fields and the second sums them, so the task has both to
    // offer.
    task.compute();
    task.compute();
    ASSERT_EQ(task.summedSegments().size(), 4);

    // The arm moved while the task ran.
    moveArm(2.0);
    // The main state must know the new arm before reconcile runs, because the handover is judged
    // against its current segments.
    main.updateState(skeleton);
    task.reconcile(main);

    EXPECT_EQ(builtFields(main), 3);
    // The task's sum held the old arm: it is not handed over.
    EXPECT_FALSE(main.partialSum());
    EXPECT_TRUE(main.summedSegments().empty());
    // The mesh is shared even though it shows the old arm, so there is a body to display until the
    // next computation.
    EXPECT_EQ(main.mesh().get(), task.mesh().get());
    EXPECT_TRUE(main.mesh());
}

TEST_F(ImpTessStateTest, AMeshAtTheVertexCapCoarsensTheResolutionUntilItFits)
{
    // A long thin limb: much surface for few samples.
    edit([this] {
        skeleton->clear();
        Vertex* a = skeleton->addVertex();
        Vertex* b = skeleton->addVertex();
        skeleton->setPosition(a, {5.0, 0.0, 0.0});
        skeleton->setPosition(b, {5.0, 0.0, 2000.0});
        skeleton->addSegment(a, b, 1.5f, 1.5f);
    });
    akDMD::ImpTessState state(0.8f, 0.3f);
    state.resetState(skeleton);
    // The round that hits the cap yields no mesh. It drops the fields and the sum, as they were
    // sampled at the old resolution, and coarsens from 0.3 to at least 0.348.
    ASSERT_TRUE(state.compute());
    EXPECT_FALSE(state.mesh());
    EXPECT_EQ(builtFields(state), 0);
    EXPECT_FALSE(state.partialSum());
    EXPECT_GE(state.fieldRes(), 0.3f * 1.16f);

    // Counts the call above as the first round. The limit turns a resolution that never settles
    // into a failure instead of an endless loop.
    int rounds = 1;
    while (state.compute())
        ASSERT_LT(++rounds, 10);
    ASSERT_TRUE(state.mesh());
    EXPECT_LT(state.mesh()->getNumVertices(), akDMD::ImpTessState::kVertexCap);
}

TEST_F(ImpTessStateTest, AFullTessellationIsWholeOrHalvedAndHasNoCap)
{
    akDMD::ImpTessState state(0.8f, 0.3f);
    state.resetState(skeleton);
    vxUtil::Progress progress;
    const vx::Reference<vxGeom::CompactMesh> whole =
        state.computeFullTessellation(skeleton, 0.8f, 0.3f, false, progress);
    ASSERT_TRUE(whole);
    EXPECT_NEAR(minX(*whole), -maxX(*whole), 0.05);

    vxUtil::Progress again;
    const vx::Reference<vxGeom::CompactMesh> half = state.computeFullTessellation(skeleton, 0.8f, 0.3f, true, again);
    ASSERT_TRUE(half);
    EXPECT_GE(minX(*half), -1e-4);
    EXPECT_NEAR(maxX(*half), maxX(*whole), 1e-4);
    EXPECT_LT(half->getNumTriangles(), whole->getNumTriangles());
}

TEST_F(ImpTessStateTest, AFullTessellationFailsWithAnEmptyMeshForNoBodyOrABadSpacingAndNullForACancel)
{
    // A failure is a mesh without vertices or triangles, which callers can tell from the null of a
    // cancelled run.
    const auto failsEmpty = [](const vx::Reference<vxGeom::CompactMesh>& mesh) {
        return mesh && mesh->getNumVertices() == 0 && mesh->getNumTriangles() == 0;
    };
    akDMD::ImpTessState state(0.8f, 0.3f);
    state.resetState(skeleton);
    for (float spacing :
         {0.0f, -0.3f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(spacing);
        vxUtil::Progress progress;
        EXPECT_TRUE(failsEmpty(state.computeFullTessellation(skeleton, 0.8f, spacing, false, progress)));
    }
    vxUtil::Progress cancelled;
    cancelled.cancel();
    EXPECT_FALSE(state.computeFullTessellation(skeleton, 0.8f, 0.3f, false, cancelled));

    // The state is not told of this edit, so the empty result below shows that the full
    // tessellation works from the skeleton passed in, not from the cached segments.
    edit([this] { skeleton->clear(); });
    vxUtil::Progress progress;
    EXPECT_TRUE(failsEmpty(state.computeFullTessellation(skeleton, 0.8f, 0.3f, false, progress)));
    akDMD::ImpTessState empty(0.8f, 0.3f);
    empty.resetState(skeleton);
    // No body also returns false, so false alone does not promise a mesh.
    EXPECT_FALSE(empty.compute());
    EXPECT_FALSE(empty.mesh());
}

TEST_F(ImpTessStateTest, NewFieldParametersDropEveryField)
{
    akDMD::ImpTessState state(0.8f, 0.3f);
    state.resetState(skeleton);
    // Two calls are needed for a partial sum to exist; otherwise its absence after the new
    // parameters would prove nothing.
    state.compute();
    state.compute();
    EXPECT_FALSE(state.onFieldParams(0.8f, 0.3f));
    EXPECT_EQ(builtFields(state), 4);
    EXPECT_TRUE(state.onFieldParams(0.8f, 0.4f));
    EXPECT_EQ(builtFields(state), 0);
    EXPECT_FALSE(state.partialSum());
    EXPECT_EQ(state.fieldRes(), 0.4f);
}

}  // namespace
