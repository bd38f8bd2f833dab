/*
 * Checks how untransacted properties that share one data record behave as a group. The fixture
 * makes three holders, a, b and c, and logs the notices of each. A set through one holder runs
 * validation, stores one item for the whole group and notifies the others, so the expected logs
 * leave out the holder that was set. The tests also cover walking the group and holders that leave
 * it, even in the middle of a notice.
 */
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"
#include "Framework/Support/Properties/akSupportPropertyGroupIterator.h"

#include "Framework/PList/akPLSTScalar.h"
#include "akSupportPropertyTestLog.h"

#include <gtest/gtest.h>

using akSupport::Property;
using akSupport::UnTxdProperty;
using Strings = std::vector<std::string>;

namespace {

akPLST::ConstItemRef numberItem(double v)
{
    return new akPLST::Double(v);
}

// Replaces every proposed value by its own.
struct Replacer {
    akPLST::ConstItemRef replacement;
    int calls = 0;
    // The value comes by reference, so assigning it changes what the property goes on to store.
    void onValidate(vx::Reference<const Property>, akPLST::ConstItemRef& value)
    {
        ++calls;
        value = replacement;
    }
};

// The callback keeps a pointer to r, so r must outlive the last set on the group.
void connect(const vx::Reference<Property>& p, Replacer& r)
{
    p->sigValidate.addCallback(
        new vxRTB::Function2ArgsMember<vx::Reference<const Property>, akPLST::ConstItemRef&, Replacer>(
            &r, &Replacer::onValidate));
}

class UnTxdPropertyGroup : public ::testing::Test {
protected:
    UnTxdPropertyGroup()
    {
        a = UnTxdProperty::create("ak.tools.Brush.size", numberItem(1));
        b = a->cloneUnTxd();
        // Shares the record under a name of its own: group membership does not depend on the name.
        c = a->cloneUnTxd("ak.hud.size");
        log.watch(a, "a");
        log.watch(b, "b");
        log.watch(c, "c");
    }

    // Declared before log and so destroyed after it: the watchers disconnect while the signals
    // still exist.
    vx::Reference<Property> a, b, c;
    proptest::NoticeLog log;
};

TEST_F(UnTxdPropertyGroup, CompleteSetNotifiesTheOtherHoldersInOrder)
{
    EXPECT_TRUE(b->set(numberItem(2)));
    EXPECT_EQ(log.take(), (Strings{"a start", "c start", "a perform", "c perform", "a end", "c end"}));
    // Equal pointers: the holders share one item and not equal copies.
    EXPECT_EQ(a->get().get(), c->get().get());
    EXPECT_EQ(static_cast<const akPLST::Double&>(*a->get()).value(), 2);
    EXPECT_STREQ(c->name().asChar(), "ak.hud.size");
}

TEST_F(UnTxdPropertyGroup, StepsSendOnlyTheirKindAndCompleteSendsThree)
{
    a->set(numberItem(3), akSupport::ModPerform);
    EXPECT_EQ(log.take(), (Strings{"b perform", "c perform"}));
    a->set(numberItem(4), akSupport::ModComplete);
    EXPECT_EQ(log.take(), (Strings{"b start", "c start", "b perform", "c perform", "b end", "c end"}));
    // Sends to the listeners of a itself, unlike a set, and changes no value.
    a->send(akSupport::ModEnd);
    EXPECT_EQ(log.take(), (Strings{"a end"}));
}

TEST_F(UnTxdPropertyGroup, ValidationConsultsTheFirstHolderWithValidatorsOnly)
{
    Replacer onB{numberItem(10)}, onC{numberItem(20)};
    connect(b, onB);
    connect(c, onC);
    // False means that a validator changed the proposal: 5 was offered, 10 is stored. b comes
    // before c in the group, so the validator on c is not asked.
    EXPECT_FALSE(a->set(numberItem(5)));
    EXPECT_EQ(static_cast<const akPLST::Double&>(*a->get()).value(), 10);
    EXPECT_EQ(onB.calls, 1);
    EXPECT_EQ(onC.calls, 0);

    a->set(numberItem(6), akSupport::ModComplete);  // validated twice
    // One call from the first set plus two from the ModComplete set.
    EXPECT_EQ(onB.calls, 3);
}

TEST_F(UnTxdPropertyGroup, ValidatorLeavingTheSameItemAccepts)
{
    akPLST::ConstItemRef same = numberItem(7);
    Replacer keeps{same};
    connect(c, keeps);
    // The validator runs and assigns, but the item is the one proposed, so the set counts as
    // accepted.
    EXPECT_TRUE(a->set(same));
    EXPECT_EQ(keeps.calls, 1);
}

// The walk follows group order wherever it starts. Skipping is tried with the starting holder in
// the middle, first and last place.
TEST_F(UnTxdPropertyGroup, IteratorSkipsItselfOnlyWhenAsked)
{
    auto walk = [](const vx::Reference<Property>& p, bool skip) {
        std::vector<Property*> seen;
        for (akSupport::PropertyGroupIterator it(p, skip); it.valid(); it.next())
            seen.push_back(it.get().get());
        return seen;
    };
    EXPECT_EQ(walk(b, false), (std::vector<Property*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(walk(b, true), (std::vector<Property*>{a.get(), c.get()}));
    EXPECT_EQ(walk(a, true), (std::vector<Property*>{b.get(), c.get()}));
    EXPECT_EQ(walk(c, true), (std::vector<Property*>{a.get(), b.get()}));
}

TEST_F(UnTxdPropertyGroup, AHolderLeavesTheGroupWhenReleased)
{
    auto data = static_cast<UnTxdProperty*>(a.get())->data();
    b.reset();
    EXPECT_EQ(data->properties().size(), 2);
    a->set(numberItem(8));
    EXPECT_EQ(log.take(), (Strings{"c start", "c perform", "c end"}));
}

// The listener empties b during its own notice, so the sender needs a reference of its own until
// the callback returns, and the rest of the walk must cope with the shrunken group.
TEST(UnTxdProperty, AListenerMayDropTheLastOtherReference)
{
    vx::Reference<Property> a = UnTxdProperty::create("ak.x", numberItem(1));
    vx::Reference<Property> b = a->cloneUnTxd();
    struct Dropper {
        vx::Reference<Property>* held;
        void onModified(vx::Reference<const Property>, akSupport::PropertyModType) { held->reset(); }
    } dropper{&b};
    b->sigModified.addCallback(
        new vxRTB::Function2ArgsMember<vx::Reference<const Property>, akSupport::PropertyModType, Dropper>(
            &dropper, &Dropper::onModified));
    a->set(numberItem(2));
    EXPECT_FALSE(b);
    EXPECT_EQ(static_cast<UnTxdProperty*>(a.get())->data()->properties().size(), 1);
}

}  // namespace
