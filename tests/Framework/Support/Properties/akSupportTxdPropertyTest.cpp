/*
 * Checks how transacted properties share a value with untransacted ones, and what undo and redo do
 * to values, group membership and links. Clones on the same side share one data record; a clone to
 * the other side gets a record twinned with the first, and a set on either side passes over to the
 * other. The tests commit each step, keep the state it returns, roll the manager between those
 * states and compare values, record pointers and logged notices. Sets that reach a transacted
 * record run inside a transaction, except where the manager has recording turned off.
 */
#include "Framework/Support/Properties/akSupportTxdProperty.h"
#include "Framework/Support/Properties/akSupportPropertyT.h"
#include "Framework/Support/Properties/akSupportUnTxdProperty.h"

#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Transaction/akTXNManager.h"
#include "akSupportPropertyTestLog.h"

#include <gtest/gtest.h>

using akSupport::Property;
using akSupport::TxdProperty;
using akSupport::UnTxdProperty;
using Strings = std::vector<std::string>;

namespace {

akPLST::ConstItemRef number(double v)
{
    return new akPLST::Double(v);
}

// The cast is unchecked, so the property may hold only a Double or nothing. Nothing reads as -1, a
// value no test stores.
double valueOf(const vx::Reference<Property>& p)
{
    akPLST::ConstItemRef item = p->get();
    return item ? static_cast<const akPLST::Double&>(*item).value() : -1;
}

// Valid only for a transacted property, as the cast is not checked. The returned reference keeps
// the record alive for as long as the caller holds it.
vx::Reference<akSupport::TxdPropertyData> txdData(const vx::Reference<Property>& p)
{
    return static_cast<TxdProperty*>(p.get())->data();
}

vx::Reference<akSupport::UnTxdPropertyData> untxdData(const vx::Reference<Property>& p)
{
    return static_cast<UnTxdProperty*>(p.get())->data();
}

// Properties still held at the end of a test are released outside any
// transaction, so each test ends with everything it holds extant.
class TxdPropertyTest : public ::testing::Test {
protected:
    // Returns the state reached by the commit, which a test later passes to rollToState to come
    // back to this point.
    template <class Fn>
    vx::Reference<akTXN::State> inTxn(Fn fn)
    {
        mgr.startTransaction();
        fn();
        return mgr.commitTransaction();
    }

    // Declared first because root is initialised from it, and so that it is destroyed after root
    // and log.
    akTXN::Manager mgr;
    // The state before the first transaction; rolling to it undoes everything the test did.
    vx::Reference<akTXN::State> root = mgr.getCurrentState();
    proptest::NoticeLog log;
};

TEST_F(TxdPropertyTest, TransactedCloneCarriesChangesAndUndoToTheSessionSide)
{
    vx::Reference<Property> session = UnTxdProperty::create("ak.tools.Brush.size", number(1));
    vx::Reference<Property> other = session->cloneUnTxd();
    vx::Reference<Property> tool;
    auto cloned = inTxn([&] { tool = session->cloneTxd(mgr); });
    EXPECT_TRUE(tool->isTransacted());
    EXPECT_EQ(valueOf(tool), 1);
    log.watch(session, "s");
    log.watch(other, "o");
    log.watch(tool, "t");

    auto changed = inTxn([&] { EXPECT_TRUE(tool->set(number(2))); });
    EXPECT_EQ(valueOf(session), 2);
    EXPECT_EQ(valueOf(other), 2);
    // The property that was set gets no notice itself. The others go through the steps together:
    // both start, both perform, both end. No "t txn" appears, because a plain set does not send
    // that notice.
    EXPECT_EQ(log.take(), (Strings{"s start", "o start", "s perform", "o perform", "s end", "o end"}));

    mgr.rollToState(cloned.get());
    EXPECT_EQ(valueOf(tool), 1);
    EXPECT_EQ(valueOf(session), 1);
    // A roll orders the notices differently: both starts come first, then each untransacted holder
    // gets its perform and end before the next one. The transacted property is told by a single
    // txn notice and not by the three steps.
    EXPECT_EQ(log.take(), (Strings{"s start", "o start", "s perform", "s end", "o perform", "o end", "t txn"}));

    mgr.rollToState(changed.get());
    EXPECT_EQ(valueOf(session), 2);
    EXPECT_EQ(log.take(), (Strings{"s start", "o start", "s perform", "s end", "o perform", "o end", "t txn"}));
}

// The rolled-back step only added a holder and left the value item alone. The untransacted side
// must therefore hear nothing, while the transacted side still gets its txn notice.
TEST_F(TxdPropertyTest, UndoRestoringTheSameItemSendsNoChangeNotice)
{
    vx::Reference<Property> session = UnTxdProperty::create("ak.x", number(1));
    vx::Reference<Property> tool, second;
    auto cloned = inTxn([&] { tool = session->cloneTxd(mgr); });
    auto added = inTxn([&] { second = tool->cloneTxd(mgr, "ak.y"); });
    EXPECT_EQ(txdData(second), txdData(tool));
    EXPECT_EQ(txdData(tool)->properties().size(), 2);
    log.watch(session, "s");
    log.watch(tool, "t");

    mgr.rollToState(cloned.get());
    EXPECT_EQ(txdData(tool)->properties().size(), 1);
    EXPECT_EQ(log.take(), (Strings{"t txn"}));
    // Brings second back as a holder, which the fixture needs because the test still holds it at
    // the end.
    mgr.rollToState(added.get());
    EXPECT_EQ(txdData(tool)->properties().size(), 2);
}

// Listens on the second holder, since the one being set is not notified. ModPerform sends one
// notice, ModComplete all three, and no untransacted twin takes part.
TEST_F(TxdPropertyTest, SetStepsOfATransactedProperty)
{
    vx::Reference<Property> tool, second;
    inTxn([&] {
        tool = TxdProperty::create(mgr, "ak.x", number(1));
        second = tool->cloneTxd(mgr);
    });
    log.watch(second, "b");
    inTxn([&] { tool->set(number(2), akSupport::ModPerform); });
    EXPECT_EQ(log.take(), (Strings{"b perform"}));
    inTxn([&] { tool->set(number(3), akSupport::ModComplete); });
    EXPECT_EQ(log.take(), (Strings{"b start", "b perform", "b end"}));
    EXPECT_EQ(valueOf(second), 3);
    EXPECT_NE(tool->getSigTxnModified(), nullptr);
}

TEST_F(TxdPropertyTest, SecondCrossCloneSharesTheRecordAndTheTwinning)
{
    vx::Reference<Property> session = UnTxdProperty::create("ak.x", number(1));
    vx::Reference<Property> first, second;
    // The two clones are made in separate transactions so that the second can be undone alone.
    auto once = inTxn([&] { first = session->cloneTxd(mgr); });
    auto twice = inTxn([&] { second = session->cloneTxd(mgr); });
    EXPECT_EQ(txdData(first), txdData(second));
    EXPECT_EQ(txdData(first)->properties().size(), 2);
    EXPECT_EQ(untxdData(session)->twin(), txdData(first).get());

    // Had the second clone made its own twin record, undoing it would cut the link.
    mgr.rollToState(once.get());
    inTxn([&] { session->set(number(3)); });
    EXPECT_EQ(valueOf(first), 3);
    mgr.rollToState(twice.get());
}

TEST_F(TxdPropertyTest, UndoingTheTwinningCutsItForGood)
{
    vx::Reference<Property> session = UnTxdProperty::create("ak.x", number(1));
    vx::Reference<Property> tool;
    auto cloned = inTxn([&] { tool = session->cloneTxd(mgr); });
    auto record = txdData(tool);

    // Undoes the creation of the transacted record, which clears the link on the session side.
    mgr.rollToState(root.get());
    EXPECT_EQ(untxdData(session)->twin(), nullptr);
    session->set(number(5));  // reaches no transacted record, so needs no transaction
    mgr.rollToState(cloned.get());
    // Redo restores the value the record had when it was committed, 1, and not the 5 set in the
    // meantime.
    EXPECT_EQ(valueOf(tool), 1);
    EXPECT_EQ(record->twin(), nullptr);  // redo does not put the link back
    inTxn([&] { session->set(number(6)); });
    EXPECT_EQ(valueOf(tool), 1);

    vx::Reference<Property> fresh;
    inTxn([&] { fresh = session->cloneTxd(mgr); });
    // The old record is still held by tool and record, so a different pointer proves that a new
    // one was made. It starts from the session's current value, 6.
    EXPECT_NE(txdData(fresh), record);
    EXPECT_EQ(valueOf(fresh), 6);
}

// Twinning started from the transacted side. A set must cross in both directions, and the second
// untransacted clone joins the record the first one made, even under another name.
TEST_F(TxdPropertyTest, UntransactedCloneOfATransactedPropertyIsTwinned)
{
    vx::Reference<Property> tool, session, other;
    inTxn([&] {
        tool = TxdProperty::create(mgr, "ak.x", number(1));
        session = tool->cloneUnTxd();
        other = tool->cloneUnTxd("ak.z");  // a holder of the same untransacted record
    });
    EXPECT_FALSE(session->isTransacted());
    EXPECT_EQ(untxdData(session), untxdData(other));
    log.watch(tool, "t");
    log.watch(other, "o");
    inTxn([&] { session->set(number(2)); });
    EXPECT_EQ(valueOf(tool), 2);
    // session was set and stays silent. Its group partner and the transacted twin are notified
    // step by step, the twin first.
    EXPECT_EQ(log.take(), (Strings{"t start", "o start", "t perform", "o perform", "t end", "o end"}));
    inTxn([&] { tool->set(number(3)); });
    EXPECT_EQ(valueOf(session), 3);
}

TEST_F(TxdPropertyTest, RecordingOffManagerTakesSetsOutsideAnyTransaction)
{
    akTXN::Manager manipulators;
    manipulators.enable(false);
    vx::Reference<Property> session = UnTxdProperty::create("ak.x", number(1));
    vx::Reference<Property> tool = session->cloneTxd(manipulators);
    vx::Reference<Property> tool2 = session->cloneTxd(manipulators);
    log.watch(tool, "t");
    log.watch(tool2, "u");

    session->set(number(4));
    EXPECT_EQ(valueOf(tool), 4);
    EXPECT_EQ(log.take(), (Strings{"t start", "u start", "t perform", "u perform", "t end", "u end"}));

    tool.reset();
    tool2.reset();  // the record goes with its last holder and unlinks the session side
    EXPECT_EQ(untxdData(session)->twin(), nullptr);
    // Would reach for the freed record if the link had survived.
    session->set(number(5));
}

TEST_F(TxdPropertyTest, PropertyDeletedOutsideATransactionLeavesItsRecord)
{
    vx::Reference<Property> tool, second;
    inTxn([&] {
        tool = TxdProperty::create(mgr, "ak.x", number(1));
        second = tool->cloneTxd(mgr);
    });
    second.reset();  // recording on, nothing open: deleted without being destroyed
    // The holder must leave the record even though its deletion was not recorded, or the set below
    // would walk over a dead property.
    EXPECT_EQ(txdData(tool)->properties().size(), 1);
    inTxn([&] { tool->set(number(2)); });
}

TEST_F(TxdPropertyTest, UndoneDestructionOutlivingTheSessionRecordIsSafe)
{
    vx::Reference<Property> session = UnTxdProperty::create("ak.x", number(1));
    vx::Reference<Property> tool;
    auto cloned = inTxn([&] { tool = session->cloneTxd(mgr); });
    // Keeps the address without a reference, so that the reset below releases the last handle.
    // Destroyed inside a transaction, the object can be brought back by undo at the same address.
    TxdProperty* raw = static_cast<TxdProperty*>(tool.get());
    inTxn([&] { tool.reset(); });  // the record goes too, cutting the session's link
    EXPECT_EQ(untxdData(session)->twin(), nullptr);

    mgr.rollToState(cloned.get());  // both return; the record still names the session's
    tool = raw;
    EXPECT_EQ(txdData(tool)->twin(), untxdData(session).get());
    EXPECT_EQ(valueOf(session), 1);

    session.reset();  // the untransacted record goes while the twin record lives
    // The record must forget its twin when that goes away, otherwise the next set would follow a
    // dangling pointer.
    EXPECT_EQ(txdData(tool)->twin(), nullptr);
    inTxn([&] { tool->set(number(7)); });
    EXPECT_EQ(valueOf(tool), 7);
}

/// A tool-like transacted object that keeps a property handle as a member.
class Holder : public akTXN::Object {
public:
    using Object::Object;
    // Undo restores the members passed to the serializer here, so a handle left out would keep its
    // newer property after a roll.
    void onTransact(akTXN::Serializer& s) override
    {
        s.doStart(this, nullptr);
        Object::onTransact(s);
        s.member(size);
        s.doEnd(this);
    }
    akSupport::PropertyT<double> size;
};

TEST_F(TxdPropertyTest, UndoRestoresWhichPropertyAHandleHolds)
{
    vx::Reference<Property> first = UnTxdProperty::create("ak.a", number(1));
    vx::Reference<Property> second = UnTxdProperty::create("ak.b", number(2));
    Holder* holder = nullptr;
    auto made = inTxn([&] {
        holder = new Holder(&mgr);
        holder->size.reset(first);
    });
    auto changed = inTxn([&] {
        // Must come before the change: the snapshot has to hold the old handle, which is what the
        // roll to made brings back.
        holder->transact();
        holder->size.reset(second);
    });
    first.reset();  // the snapshot keeps it

    mgr.rollToState(made.get());
    ASSERT_TRUE(holder->size.pty());
    EXPECT_STREQ(holder->size.pty()->name().asChar(), "ak.a");
    EXPECT_EQ(holder->size.get(), 1);
    mgr.rollToState(changed.get());
    // Redo gives back the very same property, not an equal one.
    EXPECT_EQ(holder->size.pty().get(), second.get());

    inTxn([&] { holder->txnDestroy(); });
    EXPECT_FALSE(holder->size.pty());  // cleared with the object
}

}  // namespace
