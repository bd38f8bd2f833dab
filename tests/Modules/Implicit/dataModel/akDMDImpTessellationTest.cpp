/*
 * Checks that the tessellation attribute keeps its mesh in step with the skeleton. An unfinished
 * edit is meshed by a task whose completion waits for the main thread, while a finishing edit
 * pre-empts that task and leaves the right mesh before it returns. SelfMods records what the
 * attribute announces, controller.drainUntil runs the queued completions, and freshMesh supplies
 * the expected body from a cache with no past. Other tests cover suppression, rollback, raised
 * strengths and the suggested spacing.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessState.h"
#include "akImpTestSession.h"

#include <cmath>
#include <thread>

namespace {

using namespace akImpTest;

/// What the body's own modifications told the object's listeners.
struct SelfMods {
    // Receives each modification of the object, including skeleton edits, and ignores those the
    // tessellation did not send itself. A computed result and one taken over from a task are
    // counted apart.
    void onModified(const akDMD::Modification& modification)
    {
        const auto* self = dynamic_cast<const akDMD::ImpTessellation::SelfMod*>(&modification);
        if (!self)
            return;
        (self->computed() ? computed : takenOver) += 1;
        // Kept so that a test can show that no notification came from a task's thread.
        threads.push_back(std::this_thread::get_id());
        auto* tessellation = static_cast<akDMD::ImpTessellation*>(self->getAttribute());
        // The body may have no mesh at this moment, in which case the largest count stays as it
        // was.
        if (vx::Reference<vxGeom::CompactMesh> mesh = tessellation->get())
            largest = std::max(largest, mesh->getNumVertices());
    }
    int computed = 0;
    int takenOver = 0;
    int largest = 0;
    std::vector<std::thread::id> threads;
};

/// A bounding box of a mesh's vertices.
struct Extent {
    explicit Extent(const vxGeom::CompactMesh& mesh)
    {
        const float* p = mesh.getVerticesRaw();
        for (int i = 0; i < mesh.getNumVertices(); ++i)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[3 * i + a]);
                hi[a] = std::max(hi[a], p[3 * i + a]);
            }
    }
    // Starting bounds far outside any figure here, so the first vertex replaces them. A mesh
    // without vertices keeps them, with lo above hi.
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
};

/// The mesh a cache made afresh gives for the skeleton as it is now.
vx::Reference<vxGeom::CompactMesh> freshMesh(const akDMD::Skeleton* skeleton, float res)
{
    // Uses the default iso, so the result is comparable only with a body that has kept that iso.
    // It computes once, and the mesh is null if the skeleton is empty or that round reaches the
    // vertex cap.
    akDMD::ImpTessState state(akIMP::DefaultFieldIso, res);
    state.resetState(skeleton);
    state.compute();
    return state.mesh();
}

// Compares extents and vertex counts rather than single vertices. The count tolerance is an
// integer division: 5000 expected vertices allow a difference of 50, and fewer than 100 allow
// none.
void expectSameBody(const vxGeom::CompactMesh& mesh, const vxGeom::CompactMesh& expected)
{
    const Extent a(mesh), b(expected);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(a.lo[axis], b.lo[axis], 1e-3) << axis;
        EXPECT_NEAR(a.hi[axis], b.hi[axis], 1e-3) << axis;
    }
    EXPECT_NEAR(mesh.getNumVertices(), expected.getNumVertices(), expected.getNumVertices() / 100);
}

class ImpTessellationTest : public ImpTest {
protected:
    ImpTessellationTest() : document(newBodyProject()) {}

    akDMD::Skeleton* figureWatched()
    {
        akDMD::Skeleton* skeleton = newFigure(document);
        // Connected after the figure exists, so the log leaves out the making of its first mesh.
        skeleton->owner()->sigModified().addCallback(
            new vxRTB::FunctionArgMember<const akDMD::Modification&, SelfMods>(&log, &SelfMods::onModified), client);
        return skeleton;
    }

    /// The arm's free joint, V2 of the starting figure.
    static Vertex* arm(const akDMD::Skeleton* skeleton)
    {
        // Recognises the joint by an x above 9, so an edit that brings it to 9 or less makes this
        // return null.
        for (Vertex* v : verticesOf(*skeleton))
            if (!skeleton->isReflection(v) && skeleton->position(v).mX > 9.0)
                return v;
        return nullptr;
    }

    /// One step of a drag of the arm's joint; the last one finishes.
    static bool dragArm(akDMD::Skeleton* skeleton, double dz, bool finish)
    {
        akDMD::SkeletonMod mod(skeleton, finish);
        Vertex* v = arm(skeleton);
        vxLinear::Point p = skeleton->position(v);
        p.mZ += dz;
        skeleton->setPosition(v, p);
        mod.send();
        // Read after send, when it is known whether this step pre-empted a pending task.
        return mod.isPreempted();
    }

    /// Runs the next main-thread completion, waiting for it.
    bool runOneCompletion()
    {
        int checks = 0;
        // The condition is false on the first check, when checks is 0, and true on the second, so
        // the controller has to do one piece of work in between.
        return controller.drainUntil([&] { return checks++ > 0; });
    }

    akDMD::Document* document;
    SelfMods log;
    // Declared after log and therefore destroyed before it, the log being what the callback writes
    // to.
    vxRTB::SignalClient client;
};

TEST_F(ImpTessellationTest, TheStartingFigureHasItsTwinsAndABody)
{
    akDMD::Skeleton* skeleton = newFigure(document);
    EXPECT_EQ(skeleton->numVertices(), 7);
    EXPECT_EQ(segmentsOf(*skeleton).size(), 6u);
    for (Vertex* v : verticesOf(*skeleton)) {
        // A joint on the mirror plane is its own mirror image and has no twin.
        if (skeleton->isFixedOnPlane(v)) {
            EXPECT_EQ(v->twin(), nullptr);
            continue;
        }
        ASSERT_NE(v->twin(), nullptr);
        EXPECT_EQ(v->twin()->twin(), v);
        EXPECT_EQ(skeleton->position(v->twin()).mX, -skeleton->position(v).mX);
    }
    int twinned = 0;
    for (Segment* s : segmentsOf(*skeleton))
        twinned += s->twin() != nullptr;
    // Two mirrored pairs make four; the other two of the six segments are the trunk.
    EXPECT_EQ(twinned, 4);

    akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
    EXPECT_EQ(tessellation->getFieldIso(), 0.8f);
    EXPECT_EQ(tessellation->getFieldRes(), 0.3f);
    EXPECT_TRUE(tessellation->isSymmetric());
    const vx::Reference<vxGeom::CompactMesh> mesh = tessellation->get();
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->getNumTriangles(), 1000);
    EXPECT_LT(mesh->getNumVertices(), akDMD::ImpTessState::kVertexCap);
    expectSameBody(*mesh, *freshMesh(skeleton, 0.3f));
}

TEST_F(ImpTessellationTest, ADragMeshesOnTheTaskThreadAndItsEndCompletesSynchronously)
{
    akDMD::Skeleton* skeleton = figureWatched();
    const int computedBefore = log.computed;

    // Intermediate steps start one task; nothing is taken over before the
    // main thread runs its completion.
    EXPECT_FALSE(dragArm(skeleton, 0.5, false));
    dragArm(skeleton, 0.5, false);
    EXPECT_EQ(log.takenOver, 0);
    EXPECT_EQ(log.computed, computedBefore);
    // Waiting here also runs the completion on this thread, which is where the take-over happens.
    ASSERT_TRUE(controller.drainUntil([&] { return log.takenOver > 0; }));
    // The completion ran in an InteractionPerform context.
    EXPECT_NE(controller.log.find("begin InteractionPerform"), std::string::npos);

    // The second step arrived while the first task ran: the completion
    // starts another, which the finishing step pre-empts and takes over.
    EXPECT_TRUE(dragArm(skeleton, 0.5, true));
    const vx::Reference<vxGeom::CompactMesh> mesh = tessellationOf(skeleton)->get();
    ASSERT_TRUE(mesh);
    expectSameBody(*mesh, *freshMesh(skeleton, 0.3f));
    const int takenOver = log.takenOver;
    // The pre-empted completion does nothing.
    runOneCompletion();
    EXPECT_EQ(log.takenOver, takenOver);
    for (std::thread::id id : log.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_LT(log.largest, akDMD::ImpTessState::kVertexCap);
}

TEST_F(ImpTessellationTest, ANewerEditPreemptsThePendingTessellation)
{
    akDMD::Skeleton* skeleton = figureWatched();
    const int computedBefore = log.computed;
    // The two steps add up to a z offset of 2, and the final mesh must show that pose, not the 3
    // that the task was started with.
    dragArm(skeleton, 3.0, false);
    EXPECT_TRUE(dragArm(skeleton, -1.0, true));
    // The finishing step takes over what the task has done and then computes the rest itself, so
    // both counters move.
    EXPECT_EQ(log.takenOver, 1);
    EXPECT_GT(log.computed, computedBefore);
    expectSameBody(*tessellationOf(skeleton)->get(), *freshMesh(skeleton, 0.3f));
}

TEST_F(ImpTessellationTest, DestroyingTheBodyWithAPendingTaskIsSafe)
{
    akDMD::Skeleton* skeleton = figureWatched();
    dragArm(skeleton, 1.0, false);
    // The log outlives the object, so a late take-over would still show up in the count below.
    skeleton->owner()->destroy();
    // The completion queued for the destroyed body must reach nothing.
    runOneCompletion();
    EXPECT_EQ(log.takenOver, 0);
}

TEST_F(ImpTessellationTest, ThinSegmentsAreRaisedToFiveTimesTheResolution)
{
    akDMD::Skeleton* skeleton = newFigure(document);
    akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
    struct Counter {
        void count() { ++n; }
        int n = 0;
    } raised;
    vxRTB::SignalClient raisedClient;
    tessellation->strengthsRaised.addCallback(new vxRTB::FunctionVoidMember<Counter>(&raised, &Counter::count),
                                              raisedClient);

    Segment* limb = nullptr;
    for (Segment* s : segmentsOf(*skeleton))
        if (s->twin() && !skeleton->isReflection(s))
            limb = s;
    ASSERT_NE(limb, nullptr);
    {
        akDMD::SkeletonMod mod(skeleton, true);
        // With a resolution of 0.3 the least strength is 5 * 0.3 = 1.5, so 1.2 is too thin.
        skeleton->setStrength1(limb, 1.2f);
        mod.send();
    }
    EXPECT_EQ(raised.n, 0);

    // An empty modification of the tessellation is enough to raise the strengths; the skeleton
    // edit above did not do it.
    akDMD::TypedMod<akDMD::ImpTessellation>(tessellation).send();
    // One signal covers the whole pass, although the limb and its twin are both raised.
    EXPECT_EQ(raised.n, 1);
    EXPECT_EQ(skeleton->strength1(limb), 1.5f);
    EXPECT_EQ(skeleton->strength1(limb->twin()), 1.5f);
    for (Segment* s : segmentsOf(*skeleton))
        EXPECT_GE(std::min(skeleton->strength1(s), skeleton->strength2(s)), 1.5f);
    expectSameBody(*tessellation->get(), *freshMesh(skeleton, 0.3f));
}

TEST_F(ImpTessellationTest, SuggestedSpacingAimsTheWholeBodyAt2To18Triangles)
{
    // The count is that of the half body, and triangles grow with the inverse square of the
    // spacing. 32768 triangles make 65536 for the whole, a quarter of 2^18, so the spacing is
    // halved; 131072 make exactly 2^18 and keep 0.3.
    EXPECT_EQ(akDMD::ImpTessellation::spacingFor(32768, 0.3f), 0.5 * 0.3f);
    EXPECT_NEAR(akDMD::ImpTessellation::spacingFor(131072, 0.3f), 0.3, 1e-7);

    akDMD::Skeleton* skeleton = newFigure(document);
    akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
    EXPECT_EQ(tessellation->suggestedGridSpacing(),
              akDMD::ImpTessellation::spacingFor(tessellation->get()->getNumTriangles(), 0.3f));
}

TEST_F(ImpTessellationTest, ASuppressedBodySuggestsTheSpacingOfItsLastMesh)
{
    akDMD::Skeleton* skeleton = newFigure(document);
    akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
    const double spacing = tessellation->suggestedGridSpacing();
    // Below half the resolution the value must come from the mesh's own triangle count, so half
    // the resolution as a stand-by answer could not pass the last check.
    ASSERT_LT(spacing, 0.5 * tessellation->getFieldRes());
    {
        akDMD::TypedMod<akDMD::ImpTessellation> mod(tessellation);
        tessellation->setSupress(true);
        mod.send();
    }
    // A baked figure baked again comes out as fine as the first time.
    EXPECT_EQ(tessellation->suggestedGridSpacing(), spacing);
}

TEST_F(ImpTessellationTest, SuppressionDropsTheBodyAndResumingComputesItAgain)
{
    akDMD::Skeleton* skeleton = newFigure(document);
    akDMD::ImpTessellation* tessellation = tessellationOf(skeleton);
    {
        akDMD::TypedMod<akDMD::ImpTessellation> mod(tessellation);
        tessellation->setSupress(true);
        mod.send();
    }
    EXPECT_TRUE(tessellation->isSupressed());
    EXPECT_FALSE(tessellation->get());
    // Edits while suppressed mesh nothing.
    {
        akDMD::SkeletonMod mod(skeleton, true);
        // An x of exactly 9 is no longer above the limit in arm(), so the joint cannot be looked
        // up that way after this edit.
        skeleton->setPosition(arm(skeleton), {9.0, 2.0, 8.0});
        mod.send();
    }
    EXPECT_FALSE(tessellation->get());
    // A spacing of zero fails with an empty mesh rather than null.
    const vx::Reference<vxGeom::CompactMesh> failed = tessellation->getFullTessellation(0.0, false);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->getNumTriangles(), 0);

    {
        akDMD::TypedMod<akDMD::ImpTessellation> mod(tessellation);
        tessellation->setSupress(false);
        mod.send();
    }
    ASSERT_TRUE(tessellation->get());
    // The body must include the edit made during suppression, not return to the mesh it had
    // before.
    expectSameBody(*tessellation->get(), *freshMesh(skeleton, 0.3f));
}

TEST_F(ImpTessellationTest, UndoBringsBackTheBodyOfTheRestoredSkeleton)
{
    akDMD::Skeleton* skeleton = newFigure(document);
    const vx::Reference<akTXN::State> figure = commit();
    // Holding the reference keeps this mesh alive after the drag has replaced it in the attribute.
    const vx::Reference<vxGeom::CompactMesh> before = tessellationOf(skeleton)->get();
    dragArm(skeleton, 4.0, true);
    commit();
    rollTo(figure);
    ASSERT_TRUE(tessellationOf(skeleton)->get());
    expectSameBody(*tessellationOf(skeleton)->get(), *before);
}

TEST_F(ImpTessellationTest, ACancelledDragEndsWithTheBodyOfTheRestoredSkeleton)
{
    akDMD::Skeleton* skeleton = figureWatched();
    // Closes the transaction that made the figure, so the rollback below undoes the drag alone.
    commit();
    // The task meshes the moved arm while the drag's transaction is undone.
    dragArm(skeleton, 4.0, false);
    services.txn.rollbackTransaction();
    const vx::Reference<vxGeom::CompactMesh> restored = freshMesh(skeleton, 0.3f);
    // No completion has run yet, so the rollback itself must have brought the right mesh back.
    expectSameBody(*tessellationOf(skeleton)->get(), *restored);
    // The moved pose's mesh, arriving late, must not replace it.
    ASSERT_TRUE(runOneCompletion());
    expectSameBody(*tessellationOf(skeleton)->get(), *restored);
}

}  // namespace
