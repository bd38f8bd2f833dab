/*
 * Exercises the mirrored skeleton figure on a live document: vertices and segments off the plane x
 * = 0 get twins, and moving, strengthening, deleting and undoing must keep both halves in step.
 * Figure changes run inside edit, and commit and rollTo step through history where a test needs
 * it. Vertex and Segment pointers taken early are used again after deletions and rolls, so the
 * tests count on those objects outliving their removal. The later tests cover cloning, the
 * transform, finding the skeleton, preempting a pending task and the default symmetry answer.
 */
#include "Framework/Support/akSupportAsyncTask.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportTestController.h"
#include "Modules/Skeleton/dataModel/akDMDSkeletonTestSupport.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonTessellation.h"

#include <atomic>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace akDMDTest;

// A segment between two fixed vertices stays single, while a free end brings its own twin and a
// second segment. The trunk makes 2 vertices and 1 segment; the limb then makes 3 + 1 = 4 vertices
// and 1 + 2 = 3 segments.
TEST_F(SkeletonTest, AddSegmentMirrorsOnlyTheEndsOffThePlane)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    edit(skeleton, [&] {
        Vertex* a = skeleton->addVertex();
        Vertex* b = skeleton->addVertex();
        skeleton->fixOnPlane(a);
        skeleton->fixOnPlane(b);
        Segment* trunk = skeleton->addSegment(a, b, 2, 3);
        EXPECT_EQ(skeleton->numVertices(), 2);
        EXPECT_EQ(skeleton->numSegments(), 1);
        EXPECT_EQ(trunk->twin(), nullptr);
        EXPECT_FALSE(skeleton->isReflection(trunk));

        Vertex* free = skeleton->addVertex();
        skeleton->setPosition(free, {4, 5, 6});
        Segment* limb = skeleton->addSegment(a, free, 7, 8);
        ASSERT_EQ(skeleton->numVertices(), 4);
        ASSERT_EQ(skeleton->numSegments(), 3);
        Vertex* image = free->twin();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->twin(), free);
        // The twin is the reflection through x = 0, so only the sign of x changes: 4 becomes -4.
        EXPECT_EQ(image->position(), vxLinear::Point(-4, 5, 6));
        EXPECT_TRUE(skeleton->isReflection(image));
        EXPECT_FALSE(skeleton->isReflection(free));
        EXPECT_EQ(verticesOf(skeleton).size(), 4);

        Segment* mirror = limb->twin();
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->twin(), limb);
        // The mirror runs the same way as its source. Both start at the shared plane vertex a, so
        // strength 7 belongs to a on either side and 8 to the free end.
        EXPECT_EQ(skeleton->vertex1(mirror), a);
        EXPECT_EQ(skeleton->vertex2(mirror), image);
        EXPECT_EQ(skeleton->strength1(mirror), 7);
        EXPECT_EQ(skeleton->strength2(mirror), 8);
        EXPECT_FALSE(skeleton->isReflection(limb));
        EXPECT_TRUE(skeleton->isReflection(mirror));

        // A second limb at the free vertex reuses its twin.
        Vertex* tip = skeleton->addVertex();
        skeleton->setPosition(tip, {5, 5, 9});
        skeleton->addSegment(free, tip, 1, 1);
        EXPECT_EQ(skeleton->numVertices(), 6);
        EXPECT_EQ(free->twin(), image);
        EXPECT_EQ(skeleton->numAdjacentSegments(image), 2);
        vx::vector<Vertex*> around;
        skeleton->adjacentVertices(image, around);
        EXPECT_EQ(around, (vx::vector<Vertex*>{a, tip->twin()}));
    });
}

// A position with a small x is stored with x exactly 0, and the twin takes the negated stored x,
// not the negated input. The cases bracket the limit: 0.05 snaps, 0.1 is kept.
TEST_F(SkeletonTest, PositionsNearThePlaneSnapOntoItAndTwinsFollow)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    edit(skeleton, [&] {
        Vertex* fixed = skeleton->addVertex();
        skeleton->fixOnPlane(fixed);
        Vertex* v = skeleton->addVertex();
        // Placed off the plane before the segment is added, so that v gets a twin. The loop
        // dereferences v->twin() after each move, so v must keep it even while its x is 0.
        skeleton->setPosition(v, {3, 0, 0});
        skeleton->addSegment(fixed, v, 1, 1);
        const struct {
            double x, stored;
        } cases[] = {{0.05, 0}, {-0.05, 0}, {0.1, 0.1}, {-0.1, -0.1}, {2.5, 2.5}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.x);
            skeleton->setPosition(v, {c.x, 1, 2});
            EXPECT_EQ(skeleton->position(v), vxLinear::Point(c.stored, 1, 2));
            EXPECT_EQ(skeleton->position(v->twin()), vxLinear::Point(-c.stored, 1, 2));
        }
        // A fixed vertex drops the x it is given but takes y and z.
        skeleton->setPosition(fixed, {7, 8, 9});
        EXPECT_EQ(skeleton->position(fixed), vxLinear::Point(0, 8, 9));
        EXPECT_TRUE(skeleton->isFixedOnPlane(fixed));
    });
}

TEST_F(SkeletonTest, StrengthsChangeOnBothTwins)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    const Figure figure = newFigure(skeleton);
    Segment* limb = figure.s[0];  // V1 to V0
    edit(skeleton, [&] {
        skeleton->setStrength2(limb, 9);
        skeleton->setStrength1(limb, 8);
        EXPECT_EQ(skeleton->strength2(limb->twin()), 9);
        EXPECT_EQ(skeleton->strength1(limb->twin()), 8);
        skeleton->setStrength(limb, figure.v[4], 3);  // neither end: strength2
        // V4 is not an end of this segment, so the 3 replaced the 9 at the second end and left the
        // 8 at the first.
        EXPECT_EQ(skeleton->strength1(limb), 8);
        EXPECT_EQ(skeleton->strength2(limb), 3);
        EXPECT_EQ(skeleton->strength(limb, figure.v[1]), 8);
        EXPECT_EQ(skeleton->strength(limb->twin(), figure.v[0]->twin()), 3);
    });
}

TEST_F(SkeletonTest, DeletionsTakeTheTwinAndIgnoreOtherSkeletons)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    akDMD::Skeleton* other = newSkeleton();
    const Figure figure = newFigure(skeleton);
    const Figure foreign = newFigure(other);
    commit();  // deleted vertices stay for undo, as the segments left behind need
    edit(skeleton, [&] {
        skeleton->deleteSegment(foreign.s[0]);
        skeleton->deleteVertex(foreign.v[0]);
        EXPECT_EQ(other->numSegments(), 6);
        EXPECT_EQ(other->numVertices(), 7);

        skeleton->deleteSegment(figure.s[2]);  // V3 to V2, with its twin
        // 6 - 2 = 4 segments. Deleting a segment keeps its ends, so the vertices stay 7 although
        // V2 now has nothing attached.
        EXPECT_EQ(skeleton->numSegments(), 4);
        EXPECT_EQ(skeleton->numVertices(), 7);
        EXPECT_EQ(skeleton->numAdjacentSegments(figure.v[2]), 0);
        EXPECT_EQ(skeleton->numAdjacentSegments(figure.v[3]), 2);

        skeleton->deleteVertex(figure.v[2]);
        EXPECT_EQ(skeleton->numVertices(), 5);
        skeleton->deleteVertex(figure.v[0]);  // its segments are left to the caller
        EXPECT_EQ(skeleton->numVertices(), 3);
        // The 4 left include V1 to V0 and its twin, whose far ends are gone. A caller that wants
        // neither left over deletes the segments first.
        EXPECT_EQ(skeleton->numSegments(), 4);
    });
}

// Vertices are listed by rising z. V0 and its twin share a height, and there the reflection comes
// first.
TEST_F(SkeletonTest, TheStartingFigureListsFromTheFeetUp)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    const Figure figure = newFigure(skeleton);
    const vx::vector<Vertex*> vertices = verticesOf(skeleton);
    ASSERT_EQ(vertices.size(), 7);
    EXPECT_EQ(vertices[0], figure.v[0]->twin());
    EXPECT_EQ(vertices[1], figure.v[0]);
    EXPECT_TRUE(skeleton->isReflection(figure.v[0]->twin()));
    EXPECT_TRUE(skeleton->isReflection(figure.v[2]->twin()));
    EXPECT_EQ(vertices.back(), figure.v[4]);
    for (int i = 1; i < vertices.size(); ++i)
        EXPECT_LE(vertices[i - 1]->position().mZ, vertices[i]->position().mZ);

    const vx::vector<Segment*> segments = segmentsOf(skeleton);
    ASSERT_EQ(segments.size(), 6);
    EXPECT_EQ(segments[0], figure.s[0]->twin());  // from V1, to the twin of V0 first
    EXPECT_EQ(segments[1], figure.s[0]);
}

// Doubled segments have the same ends and strengths, yet each must keep its place in the ordered
// listing. The anatomy is made before the figure and kept through clear, so its answers must
// follow the edits.
TEST_F(SkeletonTest, EqualSegmentsStayTwoAndClearRemovesThemAll)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    akDMA::SkelAnatomy anatomy(skeleton);
    Vertex *a, *b;
    edit(skeleton, [&] {
        a = skeleton->addVertex();
        b = skeleton->addVertex();
        skeleton->fixOnPlane(a);
        skeleton->fixOnPlane(b);
        skeleton->setPosition(b, {0, 0, 5});
        skeleton->addSegment(a, b, 2, 2);
        skeleton->addSegment(a, b, 2, 2);
        Vertex* limb = skeleton->addVertex();
        skeleton->setPosition(limb, {3, 0, 5});
        skeleton->addSegment(b, limb, 1, 1);
        skeleton->addSegment(b, limb, 1, 1);
        skeleton->setParentAssetID("asset-7");
    });
    const vx::vector<Segment*> segments = segmentsOf(skeleton);
    // The two trunk segments lie in the plane and stay single, the two limb segments bring a twin
    // each: 2 + 2 * 2 = 6.
    ASSERT_EQ(segments.size(), 6);
    const akDMD::Skeleton::SegmentLess less;
    // Neighbours must be ordered strictly one way. A comparator that found two segments equivalent
    // would let an ordered set drop one of them.
    for (int i = 1; i < segments.size(); ++i)
        EXPECT_TRUE(less(segments[i - 1], segments[i]) && !less(segments[i], segments[i - 1]));
    EXPECT_EQ(anatomy.classify(b), akDMA::SkelAnatomy::kSpineJoint);

    edit(skeleton, [&] { skeleton->clear(); });
    EXPECT_EQ(skeleton->numSegments(), 0);
    EXPECT_EQ(skeleton->numVertices(), 0);
    EXPECT_TRUE(segmentsOf(skeleton).empty());
    // a and b are read after their deletion, and must still answer, with no segments attached.
    EXPECT_EQ(skeleton->numAdjacentSegments(a), 0);
    EXPECT_EQ(skeleton->numAdjacentSegments(b), 0);
    EXPECT_STREQ(skeleton->parentAssetID().asChar(), "asset-7");

    // Nothing of the old figure reaches the anatomy of the new one.
    Vertex* root;
    edit(skeleton, [&] {
        root = skeleton->addVertex();
        skeleton->fixOnPlane(root);
    });
    vx::vector<Vertex*> below;
    anatomy.descendants(root, below);
    EXPECT_TRUE(below.empty());
    // Without segments b classifies as a tip, no longer as the spine joint it was before clear.
    EXPECT_EQ(anatomy.classify(b), akDMA::SkelAnatomy::kLimbTip);
    EXPECT_EQ(anatomy.depth(root), 0);
}

// History is walked in both directions between committed states. The same raw pointers are used
// after each roll, so restoring has to bring back the same objects, not copies.
TEST_F(SkeletonTest, UndoAndRedoRestoreTheFigureWithItsTwinLinks)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    const Figure figure = newFigure(skeleton);
    const vx::Reference<akTXN::State> built = commit();

    Segment* added;
    edit(skeleton, [&] { added = skeleton->addSegment(figure.v[4], figure.v[2], 2, 3); });
    const vx::Reference<akTXN::State> withSegment = commit();
    // The new segment from V4, on the plane, to V2 brings its twin: 6 + 2 = 8 segments, and V4
    // goes from 1 adjacent segment to 3.
    EXPECT_EQ(skeleton->numSegments(), 8);
    rollTo(built);
    EXPECT_EQ(skeleton->numSegments(), 6);
    EXPECT_EQ(skeleton->numAdjacentSegments(figure.v[4]), 1);
    rollTo(withSegment);
    EXPECT_EQ(skeleton->numSegments(), 8);
    EXPECT_EQ(added->twin()->twin(), added);
    EXPECT_EQ(skeleton->numAdjacentSegments(figure.v[4]), 3);

    edit(skeleton, [&] {
        // V2's two segments go before V2 itself, because deleteVertex leaves segments in place.
        skeleton->deleteSegment(added);
        skeleton->deleteSegment(figure.s[2]);
        skeleton->deleteVertex(figure.v[2]);
    });
    commit();
    EXPECT_EQ(skeleton->numVertices(), 5);
    rollTo(withSegment);
    EXPECT_EQ(skeleton->numVertices(), 7);
    EXPECT_EQ(figure.v[2]->twin()->twin(), figure.v[2]);

    edit(skeleton, [&] { skeleton->clear(); });
    const vx::Reference<akTXN::State> cleared = commit();
    EXPECT_EQ(skeleton->numVertices(), 0);
    rollTo(withSegment);
    // Stops here if the roll failed, since the loops below would pass over an empty figure without
    // checking anything.
    ASSERT_EQ(skeleton->numVertices(), 7);
    ASSERT_EQ(skeleton->numSegments(), 8);
    for (Vertex* v : verticesOf(skeleton))
        if (!skeleton->isFixedOnPlane(v)) {
            ASSERT_NE(v->twin(), nullptr);
            EXPECT_EQ(v->twin()->twin(), v);
        }
    // A segment lying in the plane has no twin, so a null twin is valid here.
    for (Segment* s : segmentsOf(skeleton))
        if (s->twin()) {
            EXPECT_EQ(s->twin()->twin(), s);
        }
    EXPECT_EQ(verticesOf(skeleton)[1], figure.v[0]);
    rollTo(cleared);
    EXPECT_EQ(skeleton->numVertices(), 0);

    // The figure goes with its object and comes back with it.
    rollTo(withSegment);
    ASSERT_TRUE(document->deleteObject(skeleton->owner()));
    commit();
    EXPECT_FALSE(figure.v[0]->isTxnExtant());
    rollTo(withSegment);
    EXPECT_TRUE(figure.v[0]->isTxnExtant());
    EXPECT_EQ(skeleton->numSegments(), 8);
    EXPECT_EQ(figure.s[0]->twin()->twin(), figure.s[0]);
}

// A clone has its own owner and takes over neither the figure nor the asset id. The transform
// accepts a matrix and drops it, through both onApply overloads.
TEST_F(SkeletonTest, ACloneIsEmptyAndTheTransformStaysTheIdentity)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    newFigure(skeleton);
    edit(skeleton, [&] { skeleton->setParentAssetID("asset"); });
    CloneClass cloner(skeleton);
    akDMD::Object* copy = loose(cloner.create());
    auto* clone = copy->findAttribute<akDMD::Skeleton>();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->owner(), copy);
    EXPECT_EQ(clone->numVertices(), 0);
    EXPECT_EQ(clone->numSegments(), 0);
    EXPECT_STREQ(clone->parentAssetID().asChar(), "");

    auto* transform = skeleton->owner()->findAttribute<akDMD::SkeletonTransform>();
    {
        // The inner scope closes the modification, already sent, before the matrix is read.
        akDMD::TypedMod<akDMD::Transform> mod(transform);
        vxLinear::AffineMatrix m;
        m.translate(1, 2, 3);
        transform->onApply(m);
        transform->onApply(vx::vector<akDMD::SubObject>{akDMD::SubObject()}, m);
        mod.send();
    }
    EXPECT_TRUE(transform->getObjToWorld() == vxLinear::AffineMatrix(1.0));
    EXPECT_TRUE(transform->onCanApply(akDMD::SubObject()));
}

// Of two skeletons in the document the one created first is found. After publish(nullptr) the
// answer is null, the same as with no skeleton.
TEST_F(SkeletonTest, FindSkeletonAnswersTheDocumentsFirst)
{
    EXPECT_EQ(akDMD::findSkeleton(), nullptr);
    akDMD::Skeleton* first = newSkeleton();
    newSkeleton();
    EXPECT_EQ(akDMD::findSkeleton(), first);
    services.publish(nullptr);
    EXPECT_EQ(akDMD::findSkeleton(), nullptr);
}

/// A task whose worker waits until released.
class HeldTask : public akSupport::AsyncTask {
public:
    explicit HeldTask(akSupport::Access& access) : AsyncTask(access) {}
    // Atomic because the releasing thread sets it while the worker polls it. The worker looks at
    // nothing else, so only this flag lets it end.
    std::atomic<bool> release{false};
    bool completedOnMain = false;

protected:
    void onWorkThreadExecute() override
    {
        while (!release)
            std::this_thread::yield();
    }
    void onMainThreadComplete() override { completedOnMain = true; }
};

TEST_F(SkeletonTest, AFinishingEditPreemptsThePendingTaskAndSaysSoOnTheAsyncChannel)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    TestController controller;
    // The controller's access goes into the services table before the first modification, so that
    // an edit can reach its tasks.
    services.table.add(&controller.access());
    akSupport::Debug::getInstance().enable(akSupport::kDebugAsyncTask);

    testing::internal::CaptureStdout();
    bool preempted = true;
    {
        akDMD::SkeletonMod mod(skeleton, true);
        mod.send();
        preempted = mod.isPreempted();
    }
    EXPECT_FALSE(preempted);

    vx::Reference<HeldTask> task(new HeldTask(controller.access()));
    ASSERT_EQ(task->startThread().code(), 0);
    // The main thread is inside send while a finishing edit deals with the task, so another thread
    // has to release the worker. The 20 ms leave time for the drag and the finishing edit to be
    // sent while the task is still held.
    std::thread releaser([&task] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        task->release = true;
    });
    {
        akDMD::SkeletonMod drag(skeleton, false);
        drag.send();
        EXPECT_FALSE(drag.isPreempted());
    }
    {
        akDMD::SkeletonMod mod(skeleton, true);
        mod.send();
        preempted = mod.isPreempted();
    }
    releaser.join();
    // The task traces on the same channel; only the modifications' lines count here.
    std::string log;
    std::istringstream lines(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("SkeletonMod", 0) == 0)
            log += line + "\n";
    // The debug channel belongs to a shared singleton, so it is switched off before the checks and
    // later tests do not inherit the tracing.
    akSupport::Debug::getInstance().disable(akSupport::kDebugAsyncTask);

    EXPECT_TRUE(preempted);
    int checks = 0;
    // The predicate is false on its first call and true on its second, so the controller goes
    // round at least once and could deliver a completion. A preempted task must not send one.
    EXPECT_TRUE(controller.drainUntil([&checks] { return ++checks > 1; })) << "the task's completion came";
    EXPECT_FALSE(task->completedOnMain);
    EXPECT_EQ(log, "SkeletonMod( finish=1 )\n"
                   "SkeletonMod::onPreSend (synchronous)\n"
                   "SkeletonMod::onPostSend\n"
                   "SkeletonMod( finish=0 )\n"
                   "SkeletonMod::onPostSend\n"
                   "SkeletonMod( finish=1 )\n"
                   "SkeletonMod::onPreSend PREEMPTED ASYNC TASK\n"
                   "SkeletonMod::onPostSend\n");
}

/// The smallest tessellation: the base's answers without a mesh.
class NoTessellation : public akDMD::SkeletonTessellation {
public:
    NoTessellation(akDMD::Creator& creator, akDMD::Object* owner) : SkeletonTessellation(creator, owner) {}
    vx::Reference<vxGeom::CompactMesh> get() override { return nullptr; }
    void setSupress(bool) override {}
    bool isSupressed() const override { return false; }
};

// NoTessellation leaves isSymmetric alone, so this reads the base class's default.
TEST_F(SkeletonTest, ATessellationIsNotSymmetricUnlessItSaysSo)
{
    akDMD::Skeleton* skeleton = newSkeleton();
    akDMD::Creator creator;
    auto* tessellation = new NoTessellation(creator, skeleton->owner());
    EXPECT_FALSE(tessellation->isSymmetric());
    tessellation->txnDestroy();
}

}  // namespace
