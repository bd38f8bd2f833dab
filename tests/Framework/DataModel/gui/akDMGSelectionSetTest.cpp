/*
 * Checks how taps, selectors and whole-set edits change a set of selected items, which signals
 * follow, and what drawing, hit filtering and bounding boxes make of the result. Edits made
 * through a selector are gathered until the outermost selector on the set ends; then the set
 * signals "modified" once, followed by the changed items. That is why selectors stand in blocks of
 * their own, with the checks after the closing brace. Small listeners record the signals as text
 * or event types, so that order and number can be compared.
 */
#include "Framework/DataModel/gui/selection/akDMGSelectionSet.h"

#include "Framework/DataModel/defn/Attributes/akDMDBoundingBox.h"
#include "Framework/DataModel/gui/selection/akDMGCandidateSet.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionBoundingBox.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSetHitFilter.h"
#include "Framework/DataModel/gui/selection/akDMGSelectors.h"
#include "akDMGTestSupport.h"

#include <gtest/gtest.h>

namespace {

using akDMG::SelectionItem;
using akDMG::SelectionSet;
using dmgtest::DebugLog;
using Events = std::vector<std::string>;

/// What a set signalled, in order: "modified", then "changed" with the
/// number of changed items.
class SetListener {
public:
    // Both callbacks keep this object's address, so a listener has to stay where it was built; a
    // copy would not receive the signals.
    explicit SetListener(SelectionSet& set)
    {
        set.sigModified.addCallback(
            new vxRTB::FunctionArgMember<SelectionSet&, SetListener>(this, &SetListener::onModified), client);
        set.sigItemsChanged.addCallback(
            new vxRTB::FunctionArgMember<const akDMG::SelectionItems&, SetListener>(this, &SetListener::onChanged),
            client);
    }

    Events events;
    vxRTB::SignalClient client;

private:
    void onModified(SelectionSet&) { events.push_back("modified"); }
    void onChanged(const akDMG::SelectionItems& changed)
    {
        // Only the number is kept, so "changed 3" does not tell which items changed. Tests that
        // care compare the set's contents as well.
        events.push_back("changed " + std::to_string(changed.size()));
    }
};

/// The event types of a candidate set's sigCandidatesChanged.
struct CandidateEvents {
    explicit CandidateEvents(akDMG::CandidateSet& set)
    {
        set.sigCandidatesChanged.addCallback(
            new vxRTB::FunctionArgMember<akDMG::DocumentHitTester::EventType, CandidateEvents>(this,
                                                                                               &CandidateEvents::on),
            client);
    }
    void on(akDMG::DocumentHitTester::EventType type) { types.push_back(type); }

    std::vector<akDMG::DocumentHitTester::EventType> types;
    vxRTB::SignalClient client;
};

// The index in the first data word is what tells parts of one object apart. The object given here
// is stored in the sub-object too, but comparing items ignores it.
akDMD::SubObject part(akDMD::Object* object, std::uint32_t index)
{
    akDMD::SubObject::Data data;
    data.mWord[0] = index;
    return akDMD::SubObject(object, data);
}

// Provides three items over two objects: a is the whole mesh, b the whole skeleton and c part 1 of
// that same skeleton. b and c therefore share an object and differ only in the part.
class Selecting : public dmgtest::DocumentViewTest {
protected:
    void SetUp() override
    {
        dmgtest::DocumentViewTest::SetUp();
        // A fatal failure or a skip in the base's SetUp returns only from that call, so it has to
        // be asked for here before the view is built on top of it.
        if (HasFatalFailure() || IsSkipped())
            return;
        setUpView();
        // This first frame gives the objects their draw items and the skeleton its one draw, the
        // count that later shows it was not drawn again.
        frame();
        a = SelectionItem(mesh->owner());
        b = SelectionItem(skeleton->owner());
        c = SelectionItem(skeleton->owner(), part(skeleton->owner(), 1));
    }
    /// A loose set of the items.
    static std::unique_ptr<SelectionSet> setOf(const std::vector<SelectionItem>& items)
    {
        auto set = std::make_unique<SelectionSet>();
        insertAll(*set, items);
        return set;
    }

    SelectionItem a, b, c;
};

TEST_F(Selecting, ATapMakesACandidateAndTheReleaseSelectsItRedrawingOnlyThatObject)
{
    SetListener selected(*selection);
    SetListener candidate(*candidates);
    CandidateEvents events(*candidates);
    const std::vector<akDMG::DocumentHitTester::EventType>& candidateEvents = events.types;
    const vxLinear::Point2 onMesh = viewPoint(-0.7, 0);

    // Motion over the mesh: it becomes the one candidate; a drag keeps it.
    hitTester->hitTest(onMesh, akDMG::DocumentHitTester::Motion);
    ASSERT_EQ(candidates->items().size(), 1);
    EXPECT_EQ(candidates->items().begin()->compare(a), 0);
    EXPECT_EQ(candidate.events, (Events{"modified", "changed 1"}));
    EXPECT_EQ(candidateEvents, (std::vector<akDMG::DocumentHitTester::EventType>{akDMG::DocumentHitTester::Motion}));
    // This point misses the mesh. A motion there could change the candidates, but a drag must
    // leave them alone.
    hitTester->hitTest(viewPoint(-0.7, 0.9), akDMG::DocumentHitTester::Drag);
    EXPECT_EQ(candidates->items().size(), 1);
    frame();
    // A candidate is drawn at alpha 10 of 255 and a selected object at 82 of 255, so the two
    // states can be told apart by the colour alone.
    EXPECT_FLOAT_EQ(itemsOf(mesh->owner())[0]->getColor().alpha, 10 / 255.0f);
    EXPECT_EQ(skeletonDraw().draws, 1);

    // The release: the candidates go into the selection, then the records
    // are cleared, which empties the candidates.
    hitTester->hitTest(onMesh, akDMG::DocumentHitTester::Release);
    // The toggle must come before the clear, or it would work on an empty candidate set and select
    // nothing.
    selection->toggle(*candidates);
    hitTester->clear();
    // The whole gesture gives the selection a single pair of signals; the motion and the drag
    // before it reached only the candidates.
    EXPECT_EQ(selected.events, (Events{"modified", "changed 1"}));
    EXPECT_TRUE(candidates->empty());
    EXPECT_EQ(candidateEvents.back(), akDMG::DocumentHitTester::Cleared);
    frame();
    EXPECT_TRUE(itemsOf(mesh->owner())[0]->mActive);
    EXPECT_FLOAT_EQ(itemsOf(mesh->owner())[0]->getColor().alpha, 82 / 255.0f);
    EXPECT_EQ(skeletonDraw().draws, 1);
}

TEST_F(Selecting, NestedSelectorsSignalOncePairWhenTheOuterEnds)
{
    SetListener listener(*selection);
    {
        akDMG::SelectorBase outer(*selection);
        outer.insert(a);
        {
            akDMG::SelectorBase inner(*selection);
            inner.insert(b);
            inner.insert(c);
        }
        // The inner selector has ended here with two items inserted, and still nothing is
        // signalled. The outer one later reports its own item and those two together, hence 3.
        EXPECT_TRUE(listener.events.empty());
    }
    EXPECT_EQ(listener.events, (Events{"modified", "changed 3"}));
    // Re-selecting a selected item still signals.
    insertAll(*selection, {a});
    EXPECT_EQ(listener.events.back(), "changed 1");
}

TEST_F(Selecting, CompleteEditsSignalTheItemsWhoseMembershipChanged)
{
    SetListener listener(*selection);
    // Clearing an empty set is silent, unlike assigning an equal set further down, which signals
    // with a count of 0.
    selection->clear();
    EXPECT_TRUE(listener.events.empty());

    insertAll(*selection, {a, b, c});
    listener.events.clear();
    selection->clear();
    EXPECT_EQ(listener.events, (Events{"modified", "changed 3"}));

    insertAll(*selection, {a});
    listener.events.clear();
    // The set holds a. Toggling a and b takes a out and puts b in, so both count as changed and
    // only b remains.
    selection->toggle(*setOf({a, b}));
    EXPECT_EQ(listener.events, (Events{"modified", "changed 2"}));
    EXPECT_TRUE(selection->equivalent(*setOf({b})));

    // Assigning an equal set still signals, with nothing changed.
    listener.events.clear();
    selection->assign(*setOf({b}));
    EXPECT_EQ(listener.events, (Events{"modified", "changed 0"}));

    // A swap signals both sets with the same changed items.
    auto other = setOf({a, c});
    SetListener otherListener(*other);
    listener.events.clear();
    // The sets hold b on one side and a and c on the other. All three items change membership in
    // both, so each side reports 3.
    selection->swap(*other);
    EXPECT_EQ(listener.events, (Events{"modified", "changed 3"}));
    EXPECT_EQ(otherListener.events, (Events{"modified", "changed 3"}));
    EXPECT_TRUE(selection->equivalent(*setOf({a, c})));
}

TEST_F(Selecting, ItemsOfAnObjectSortTogetherTheWholeObjectFirst)
{
    const SelectionItem c2(skeleton->owner(), part(skeleton->owner(), 2));
    // The sub-object's own object pointer takes no part.
    const SelectionItem c1Elsewhere(skeleton->owner(), part(mesh->owner(), 1));
    // Inserted in the reverse of the expected order, so that the sorting must come from the set
    // and not from the insertion.
    auto set = setOf({c2, c, b});
    std::vector<SelectionItem> order(set->items().begin(), set->items().end());
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].compare(b), 0);
    EXPECT_EQ(order[1].compare(c), 0);
    EXPECT_EQ(order[2].compare(c2), 0);
    EXPECT_EQ(c.compare(c1Elsewhere), 0);
    // Between different objects the order is that of their addresses, which may differ from run to
    // run, so the expected sign is worked out here and not fixed.
    EXPECT_EQ(a.compare(b), a.mObject < b.mObject ? -1 : 1);

    struct Case {
        std::vector<SelectionItem> left, right;
        bool equivalent;
    };
    // The third case has equal sizes and the same two objects on both sides, but b is the whole
    // skeleton and c only a part. The last shows that a subset is not enough.
    const Case cases[] = {
        {{}, {}, true},
        {{a, b, c}, {c, b, a}, true},
        {{a, b}, {a, c}, false},
        {{a}, {a, b}, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(setOf(test.left)->equivalent(*setOf(test.right)), test.equivalent);
}

TEST_F(Selecting, TheHitFilterLeavesOutObjectsSelectedThroughAnyPart)
{
    // Made without being given a selection: the filter finds the current one itself. A result of
    // true means that the item is left out of the hits.
    akDMG::SelectionSetHitFilter filter;
    akGR::DrawItem& meshItem = *itemsOf(mesh->owner())[0];
    akGR::DrawItem& skeletonItem = *itemsOf(skeleton->owner())[0];
    EXPECT_FALSE(filter(meshItem));
    // Only part 1 of the skeleton is selected, yet the skeleton's whole draw item is filtered out.
    insertAll(*selection, {c});
    EXPECT_TRUE(filter(skeletonItem));
    EXPECT_FALSE(filter(meshItem));
}

TEST_F(Selecting, TheRawSelectorTakesTheDocumentsRecordsOnly)
{
    akGR::DrawItem& meshItem = *itemsOf(mesh->owner())[0];
    // An ID one above the document draw's own marks this item as belonging to someone else. Its
    // record goes in first, so the selector has to skip it and still take the one that follows.
    vx::Reference<akGR::DrawItem> foreign = pipeline->getScene()->createDrawItem(documentDraw->getID() + 1, this);
    akDMG::DocumentHitTester::Records records;
    records.push_back(akGR::HitRecord(*foreign));
    records.push_back(akGR::HitRecord(meshItem));
    {
        akDMG::RawSelector selector(*selection);
        selector.add(records);
    }
    EXPECT_TRUE(selection->equivalent(*setOf({a})));
}

TEST_F(Selecting, TheBoxOfASelectionIsTheUnionOfItsObjectsOrEmpty)
{
    EXPECT_TRUE(akDMG::getBoundingBox(*selection).isUnbounded());
    akDMD::Object* second = newMeshObject(0.5, 1)->owner();
    insertAll(*selection, {a, SelectionItem(second)});
    EXPECT_EQ(akDMG::getBoundingBox(*selection),
              vxLinear::Range3d(vxLinear::Point(-1, -0.5, 0), vxLinear::Point(1, 0.5, 0)));
    // The skeleton's body is not tessellated yet: its box is empty, and so
    // is the selection's.
    ASSERT_TRUE(skeleton->owner()->findAttribute<akDMD::BoundingBox>()->getWorldSpace().isUnbounded());
    // a and the second mesh are still selected. One object with an empty box empties the whole
    // result; it is not passed over in favour of the box of the other two.
    insertAll(*selection, {b});
    EXPECT_TRUE(akDMG::getBoundingBox(*selection).isUnbounded());
}

// Unlike Selecting, this fixture does not call setUpView, so the sets and the filter are made
// without a document draw or a hit tester to find.
class SelectingUnregistered : public dmgtest::DocumentViewTest {};

TEST_F(SelectingUnregistered, SetsWithoutTheirServicesSelectNothingAndSaySo)
{
    // The log starts before the sets are made. The candidate set is only constructed here and not
    // used further, so its message would otherwise be missed.
    DebugLog log(akSupport::kDebugSelection);
    akDMG::CandidateSet candidates;
    SelectionSet selection;
    akDMG::SelectionSetHitFilter filter;
    vx::Reference<akGR::DrawItem> item =
        (new akGR::SimpleScene(drawSystem->getDeviceContext(), true))->createDrawItem(1, this);
    // With no selection to ask, the filter answers false: it leaves nothing out, so hits stay
    // possible.
    EXPECT_FALSE(filter(*item));
    {
        akDMG::RawSelector selector(selection);
        selector.add({akGR::HitRecord(*item)});
    }
    EXPECT_TRUE(selection.empty());
    EXPECT_TRUE(log.has("No document hit tester: the candidates stay empty."));
    EXPECT_TRUE(log.has("The selection set has no document draw: nothing is selected."));
    EXPECT_TRUE(log.has("No selection set with a document draw: nothing is left out."));
}

}  // namespace
