// Iteration of HUD trees in paint order and its reverse, across embeddings.
#include "Framework/HUD/akHUDItemIterator.h"

#include <gtest/gtest.h>

#include "Framework/HUD/akHUDEmbeddedView2d.h"
#include "Framework/HUD/akHUDEmbeddedView3d.h"
#include "Framework/HUD/akHUDTestSupport.h"
#include "Framework/HUD/akHUDView3d.h"

namespace {

using akHUD::Item;
using akHUD::ItemIterator;
using akHUD::View2d;
using hudtest::HUDTest;

// Walks small trees of named items and compares each whole walk with one string. visit() runs an
// iterator to its end and returns the names in visiting order, a bar, and then the push and pop
// calls that the Log received, so order and nesting are checked together. The first fixture holds
// plain 2D views; the second nests a 3D view in a 2D tree and another 2D view inside that. Each
// entry ends with a space, and so do the expected strings.
std::string nameOf(const Item* item)
{
    return item->mName.asChar();
}

/// Logs "+name" and "-name".
class Log : public ItemIterator::TraversalCallbacks {
public:
    void push(Item* item) override { text += "+" + nameOf(item) + " "; }
    void pop(Item* item) override { text += "-" + nameOf(item) + " "; }
    std::string text;
};

/// The names visited, and the callbacks' log after them.
std::string visit(Item* start, ItemIterator::Traversal traversal, ItemIterator::Filter filter = nullptr)
{
    // The reference held here lets the log be read after the iterator has gone out of scope with
    // the loop.
    vx::Reference<Log> log = new Log;
    std::string order;
    for (ItemIterator it(start, traversal, filter, log); it.valid(); it.next())
        order += nameOf(it.item()) + " ";
    return order + "| " + log->text;
}

template <class T, class... Args>
vx::Reference<T> named(const char* name, Args&&... args)
{
    // The remaining arguments go to the item's constructor, which is how 3D objects receive their
    // view.
    vx::Reference<T> item = new T(std::forward<Args>(args)...);
    item->mName = name;
    return item;
}

/// R > (A > (A1, A2), B).
class IteratorTest : public HUDTest {
protected:
    IteratorTest()
    {
        // The member initializers below have already run here, so the views exist. The order of
        // the addSubView() calls is the paint order the tests expect.
        R->addSubView(A);
        R->addSubView(B);
        A->addSubView(A1);
        A->addSubView(A2);
    }
    vx::Reference<View2d> R = named<View2d>("R"), A = named<View2d>("A"), B = named<View2d>("B"),
                          A1 = named<View2d>("A1"), A2 = named<View2d>("A2");
};

TEST_F(IteratorTest, PreOrderIsPaintOrderWithNestedCallbacks)
{
    // An item is popped once its whole subtree is done: -A1 comes before +A2, and -A only after
    // -A2.
    EXPECT_EQ(visit(R.get(), ItemIterator::PreOrder), "R A A1 A2 B | +R +A +A1 -A1 +A2 -A2 -A +B -B -R ");
}

TEST_F(IteratorTest, ReversePostOrderIsFrontMostFirst)
{
    // The exact reverse of the pre-order. In this direction the callbacks hear only of the start
    // item, which is pushed and not popped.
    EXPECT_EQ(visit(R.get(), ItemIterator::ReversePostOrder), "B A2 A1 A R | +R ");
}

TEST_F(IteratorTest, IterationStaysInTheStartItemsSubtree)
{
    // A has a parent and a sibling, yet the walk ends with A's last child instead of moving on to
    // B.
    EXPECT_EQ(visit(A.get(), ItemIterator::PreOrder), "A A1 A2 | +A +A1 -A1 +A2 -A2 -A ");
    EXPECT_EQ(visit(A1.get(), ItemIterator::PreOrder), "A1 | +A1 -A1 ");
    EXPECT_EQ(visit(A.get(), ItemIterator::ReversePostOrder), "A2 A1 A | +A ");
}

TEST_F(IteratorTest, TheFilterSkipsWholeSubtrees)
{
    A->setVisible(false);
    // A1 and A2 are not hidden themselves; they drop out because the filter rejects A above them.
    EXPECT_EQ(visit(R.get(), ItemIterator::PreOrder, akHUD::isVisible), "R B | +R +B -B -R ");
    EXPECT_EQ(visit(R.get(), ItemIterator::ReversePostOrder, akHUD::isVisible), "B R | +R ");
    B->setVisible(false);
    EXPECT_EQ(visit(R.get(), ItemIterator::ReversePostOrder, akHUD::isVisible), "R | +R ");
    // A rejected start item gives an empty walk without callbacks, just like a null start.
    EXPECT_EQ(visit(A.get(), ItemIterator::PreOrder, akHUD::isVisible), "| ");
    EXPECT_EQ(visit(nullptr, ItemIterator::PreOrder), "| ");
}

TEST_F(IteratorTest, UpIterationClimbsToTheTop)
{
    std::string path;
    for (akHUD::ItemUpIterator up(A2.get()); up.valid(); up.next())
        path += nameOf(up.item()) + " ";
    EXPECT_EQ(path, "A2 A R ");
}

/// R > E (embedding a 3D view: O > (P, Q embedding the 2D view V > W)) > (S).
class UnifiedTreeTest : public HUDTest {
protected:
    UnifiedTreeTest()
    {
        R->addSubView(E);
        E->addSubView(S);
        // The 3D view is embedded while it has no root yet; the root set on the next line is still
        // found by the walks.
        E->setView(&view3d);
        view3d.setRoot(O);
        O->addSubObject(P);
        O->addSubObject(Q);
        Q->setView(V);
        V->addSubView(W);
    }
    // Declared before the items because O, P and Q take its address in their constructors, and
    // members are built in declaration order.
    akHUD::View3d view3d;
    vx::Reference<View2d> R = named<View2d>("R"), S = named<View2d>("S"), V = named<View2d>("V"),
                          W = named<View2d>("W");
    vx::Reference<akHUD::EmbeddedView3d> E = named<akHUD::EmbeddedView3d>("E");
    vx::Reference<akHUD::Object3d> O = named<akHUD::Object3d>("O", &view3d), P = named<akHUD::Object3d>("P", &view3d);
    vx::Reference<akHUD::EmbeddedView2d> Q = named<akHUD::EmbeddedView2d>("Q", &view3d);
};

TEST_F(UnifiedTreeTest, PreOrderVisitsEmbeddedContentBeforeTheRegularChildren)
{
    EXPECT_EQ(visit(R.get(), ItemIterator::PreOrder),
              "R E O P Q V W S | +R +E +O +P -P +Q +V +W -W -V -Q -O +S -S -E -R ");
}

TEST_F(UnifiedTreeTest, ReversePostOrderLeavesEmbeddedContentOut)
{
    // E is visited but O and everything under it is not; S and E are the only items after which R
    // follows.
    EXPECT_EQ(visit(R.get(), ItemIterator::ReversePostOrder), "S E R | +R ");
    EXPECT_EQ(visit(O.get(), ItemIterator::ReversePostOrder), "Q P O | +O ");
}

TEST_F(UnifiedTreeTest, UpIterationCrossesBothEmbeddings)
{
    std::string path;
    // Declared outside the loop so that its state past the top can be checked afterwards.
    akHUD::ItemUpIterator up(W.get());
    for (; up.valid(); up.next()) {
        path += nameOf(up.item());
        // An embedding item counts as a member of the tree it sits in, not of the one it shows: Q
        // is 3D and E is 2D.
        path += up.asView2d() ? "/2d " : up.asObject3d() ? "/3d " : "? ";
    }
    EXPECT_EQ(path, "W/2d V/2d Q/3d O/3d E/2d R/2d ");
    EXPECT_EQ(up.asView2d(), nullptr);
    EXPECT_EQ(up.asObject3d(), nullptr);
}

TEST_F(UnifiedTreeTest, MappingAPointStopsAtTheEmbedding)
{
    // V's tree is its own screen: W is mapped against V, the top of its chain.
    V->setRight({0, 100, true});
    V->setLeft({0, 0, true});
    V->setTop({0, 0, true});
    V->setBottom({0, 100, true});
    W->setTop({0, 30, true});
    vxLinear::Point2 local;
    EXPECT_TRUE(akHUD::mapScreenToView(W.get(), {5, 60}, local));
    // V is 100 high, so screen y 60 is 100 - 60 = 40 from its top; W starts at 30, which leaves
    // 10.
    EXPECT_EQ(local.mY, 10);
}

}  // namespace
