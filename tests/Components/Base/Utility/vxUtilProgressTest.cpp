/*
 * Follows progress values, captions, cancellation and signals through trees of Progress handles. A
 * sub-phase adds its change, multiplied by its weight, to its parent and so on up to the root,
 * whose value get() returns from any handle in the tree. getImpl()->value() gives a phase's own
 * value instead. A phase that is destroyed or moved elsewhere first fills up the rest of its
 * share, and Watcher records what a root signals meanwhile.
 */
#include "Components/Base/Utility/vxUtilProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vxUtil::Progress;

// Counts the signals of a root and remembers the handle they carry.
struct Watcher {
    int updates = 0;
    int captions = 0;
    int destroys = 0;
    Progress* last = nullptr;
    vxRTB::SignalClient client;

    void onUpdate(Progress& p)
    {
        ++updates;
        last = &p;
    }
    void onCaption(Progress& p)
    {
        ++captions;
        last = &p;
    }
    void onDestroy(Progress&) { ++destroys; }

    void watch(Progress& p)
    {
        p.getSigUpdate().addCallback(new vxRTB::FunctionArgMember<Progress&, Watcher>(this, &Watcher::onUpdate),
                                     client);
        p.getSigCaption().addCallback(new vxRTB::FunctionArgMember<Progress&, Watcher>(this, &Watcher::onCaption),
                                      client);
        p.getImpl()->getSigDestroy().addCallback(
            new vxRTB::FunctionArgMember<Progress&, Watcher>(this, &Watcher::onDestroy), client);
    }
};

TEST(vxUtilProgress, RootValueIsCappedAboveOnly)
{
    Progress root;
    Watcher w;
    w.watch(root);
    EXPECT_EQ(root.get(), 0.0);
    root.set(1.7);
    EXPECT_EQ(root.get(), 1.0);
    root.set(-0.2);
    EXPECT_EQ(root.get(), -0.2);
    // Both set calls signal, the capped one as well as the negative one.
    EXPECT_EQ(w.updates, 2);
    EXPECT_EQ(w.last, &root);
}

TEST(vxUtilProgress, SubPhaseReportsScaledAndFinishesItsWeight)
{
    Progress r;
    {
        Progress a;
        r.subPhase(0.5, a);
        a.set(0.5);
        EXPECT_DOUBLE_EQ(r.get(), 0.25);
        EXPECT_DOUBLE_EQ(a.get(), 0.25);  // a sub-phase reads the root
    }
    // Destroying a at 0.5 passes on its missing half: 0.25 + 0.5 * 0.5 = 0.5.
    EXPECT_DOUBLE_EQ(r.get(), 0.5);
}

TEST(vxUtilProgress, NestedPhasesPassTheirChangeUpwards)
{
    Progress r;
    auto a = std::make_unique<Progress>();
    auto b = std::make_unique<Progress>();
    r.subPhase(0.5, *a);
    a->subPhase(0.5, *b);
    b->set(1.0);
    EXPECT_DOUBLE_EQ(b->getImpl()->value(), 1.0);
    EXPECT_DOUBLE_EQ(a->getImpl()->value(), 0.5);
    EXPECT_DOUBLE_EQ(r.get(), 0.25);
    // b is already at 1, so finishing it adds nothing. a stands at 0.5, so its end adds 0.5 * 0.5
    // to the root.
    b.reset();
    EXPECT_DOUBLE_EQ(r.get(), 0.25);
    a.reset();
    EXPECT_DOUBLE_EQ(r.get(), 0.5);
}

TEST(vxUtilProgress, PhaseSetBeyondOneStoresOneButPassesItsChange)
{
    Progress r;
    Progress a;
    r.subPhase(0.5, a);
    a.set(1.5);
    EXPECT_DOUBLE_EQ(a.getImpl()->value(), 1.0);
    // The uncapped change goes up, 1.5 * 0.5 = 0.75, although a itself stores 1.
    EXPECT_DOUBLE_EQ(r.get(), 0.75);
}

TEST(vxUtilProgress, FinishingAfterTheRootIsGoneMovesNothingAndSendsNothing)
{
    auto r = std::make_unique<Progress>();
    Watcher w;
    w.watch(*r);
    Progress a;
    r->subPhase(0.5, a);
    Progress::Impl* root = r->getImpl();
    // The extra reference keeps the root's Impl alive past its handle and is given back by unref()
    // at the end.
    root->ref();  // to read it after its handle goes
    r.reset();
    EXPECT_EQ(w.destroys, 1);
    int updates = w.updates;
    // With a living root this would add 0.5; here the root has to stay at 0.
    a.getImpl()->destroy();
    EXPECT_EQ(root->value(), 0.0);
    // A later set still moves values but must not hand out the dead handle.
    a.set(0.5);
    EXPECT_DOUBLE_EQ(root->value(), 0.25);
    EXPECT_EQ(w.updates, updates);
    root->unref();
}

TEST(vxUtilProgress, CancelAndCaptionBelongToTheTree)
{
    Progress r;
    Watcher w;
    w.watch(r);
    Progress a, b;
    r.subPhase(0.5, a);
    a.subPhase(0.5, b);
    EXPECT_FALSE(r.cancelled());
    b.cancel();
    EXPECT_TRUE(r.cancelled());
    EXPECT_TRUE(a.cancelled());
    EXPECT_TRUE(b.cancelled());

    a.setCaption("Meshing");
    EXPECT_STREQ(r.getCaption(), "Meshing");
    EXPECT_STREQ(b.getCaption(), "Meshing");
    EXPECT_EQ(w.captions, 1);
    EXPECT_EQ(w.last, &r);
}

struct Canceller {
    int asked = 0;
    void onCheck(Progress& p)
    {
        if (++asked == 2)
            p.cancel();
    }
};

TEST(vxUtilProgress, CheckCancelIsAskedUntilCancelled)
{
    Progress r;
    Canceller c;
    r.getImpl()->getSigCheckCancel().addCallback(
        new vxRTB::FunctionArgMember<Progress&, Canceller>(&c, &Canceller::onCheck));
    // The first query gets no cancel from the callback, the second does. The third is answered
    // from the stored state, so asked stays at 2.
    EXPECT_FALSE(r.cancelled());
    EXPECT_TRUE(r.cancelled());
    EXPECT_TRUE(r.cancelled());
    EXPECT_EQ(c.asked, 2);
}

TEST(vxUtilProgress, MovingAPhaseToAnotherTreeFinishesItInTheFirst)
{
    Progress treeA, treeB;
    Progress phase;
    treeA.subPhase(0.4, phase);
    phase.set(0.5);
    EXPECT_DOUBLE_EQ(treeA.get(), 0.2);
    // Leaving treeA adds the missing half of the weight, 0.2 + 0.5 * 0.4 = 0.4. The phase starts
    // again from 0 in treeB, so the later set(1.0) adds the full 0.5 there.
    treeB.subPhase(0.5, phase);
    EXPECT_DOUBLE_EQ(treeA.get(), 0.4);
    EXPECT_DOUBLE_EQ(treeB.get(), 0.0);
    phase.set(1.0);
    EXPECT_DOUBLE_EQ(treeB.get(), 0.5);
    EXPECT_DOUBLE_EQ(treeA.get(), 0.4);
}

TEST(vxUtilProgress, RootMadeASubPhaseSendsItsDestroySignal)
{
    Progress parent;
    Progress former;
    Watcher w;
    w.watch(former);
    // Once former has a parent it is no root any more: its watchers get the destroy signal, and
    // later changes go to the parent without an update signal from former.
    parent.subPhase(1.0, former);
    EXPECT_EQ(w.destroys, 1);
    former.set(0.5);
    EXPECT_DOUBLE_EQ(parent.get(), 0.5);
    EXPECT_EQ(w.updates, 0);
}

}  // namespace
