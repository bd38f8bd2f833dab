/*
 * Tests how a change to an attribute is announced and recorded. A modification is opened on an
 * attribute, the value is changed, and send() tells the attribute, its later siblings, the object
 * and the document, after which the siblings respond. The probe attributes and the fixture's
 * listeners write to the same log, so one comparison fixes the order across all of them. Rollbacks
 * take a separate route, with log entries that contain "Txn".
 */
#include "Framework/DataModel/defn/akDMDModification.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/DataModel/akDMDTestSupport.h"

namespace {

using namespace akDMDTest;
using akDMD::Modification;

/// A probe object in a new document, with the object's and the document's
/// listeners logging "object" and "document".
class ChangeFlowTest : public DataModelTest {
protected:
    // The probe class has to be registered before find() can return it, and it receives the
    // address of the fixture's log so that hook calls and signals land in one sequence.
    ChangeFlowTest()
    {
        services.classes.add(new ProbeClass(&log));
        object = services.classes.find("qolm.test.probeClass")->create();
        document = newDocument();
        document->addObject(object);
        listen(*object);
        document->sigAttributeModified().addCallback(
            new vxRTB::FunctionArgMember<const Modification&, ChangeFlowTest>(this, &ChangeFlowTest::onDocument),
            client);
        document->sigTxnModified().addCallback(
            new vxRTB::FunctionArgMember<const akDMD::Document*, ChangeFlowTest>(this, &ChangeFlowTest::onDocumentTxn),
            client);
    }

    void listen(const akDMD::Object& o)
    {
        o.sigModified().addCallback(
            new vxRTB::FunctionArgMember<const Modification&, ChangeFlowTest>(this, &ChangeFlowTest::onObject), client);
        o.sigTxnModified().addCallback(
            new vxRTB::FunctionArgMember<const akDMD::Object*, ChangeFlowTest>(this, &ChangeFlowTest::onObjectTxn),
            client);
    }
    // The argument is ignored, so entries from the probe object and from any other object passed
    // to listen() look alike.
    void onObject(const Modification&) { log.push_back("object"); }
    void onDocument(const Modification&) { log.push_back("document"); }
    void onObjectTxn(const akDMD::Object*) { log.push_back("objectTxn"); }
    void onDocumentTxn(const akDMD::Document*) { log.push_back("documentTxn"); }

    Log log;
    vxRTB::SignalClient client;
    akDMD::Object* object;
    akDMD::Document* document;
};

TEST_F(ChangeFlowTest, SendTellsTheAttributeLaterSiblingsObjectDocumentThenResponses)
{
    akDMD::TypedMod<Probe> mod(probe(object, 0));
    probe(object, 0)->setValue(3);
    mod.send();
    // Index 0 is a, so b and c are its later siblings. Each of them is called twice: once before
    // the object hears of the change and once after the document has.
    EXPECT_EQ(log, (Log{"a.modified", "b.sibling", "c.sibling", "object", "document", "b.response", "c.response"}));
    EXPECT_EQ(probe(object, 0)->modificationCount(), 1u);
    EXPECT_TRUE(mod.isSent());
    EXPECT_TRUE(probe(object, 0)->assertNoMod());
}

TEST_F(ChangeFlowTest, TheLastAttributeTellsNoSibling)
{
    akDMD::TypedMod<Probe>(probe(object, 2)).send();
    // Siblings earlier in the order are not told: c is the last attribute, so a and b stay silent
    // and no response follows.
    EXPECT_EQ(log, (Log{"c.modified", "object", "document"}));
}

TEST_F(ChangeFlowTest, AnEmptyModificationOnlyRunsItsOwnHooks)
{
    struct Empty : Modification {
        Empty(akDMD::Attribute* a, Log& l) : Modification(a), log(l) {}
        bool empty() const override { return true; }
        void onPreSend() override { log.push_back("pre"); }
        void onPostSend() override { log.push_back("post"); }
        Log& log;
    };
    // Closes the transaction that the fixture's setup filled, so the emptiness checked at the end
    // concerns this modification only.
    commit();
    Empty mod(probe(object, 0), log);
    // Even an empty modification counts as open until it is sent.
    EXPECT_TRUE(probe(object, 0)->assertModCount());
    mod.send();
    EXPECT_EQ(log, (Log{"pre", "post"}));
    // A modification that reports itself empty leaves the count at 0 and reaches no attribute
    // hook, sibling, object or document, so only its own two entries appear.
    EXPECT_EQ(probe(object, 0)->modificationCount(), 0u);
    EXPECT_TRUE(probe(object, 0)->assertNoMod());
    EXPECT_TRUE(services.txn.isTransactionOpenAndEmpty());
}

TEST_F(ChangeFlowTest, ModificationsOpenedTogetherNestAndCloseOneBySend)
{
    Probe* a = probe(object, 0);
    akDMD::TypedMod<Probe> outer(a);
    akDMD::TypedMod<Probe> inner(a);
    EXPECT_FALSE(outer.isNested());
    EXPECT_TRUE(inner.isNested());
    // The outer one is sent first on purpose: closing need not follow nesting order. One
    // modification stays open after this and none after the next send, and both sends count.
    outer.send();
    EXPECT_TRUE(a->assertModCount());
    inner.send();
    EXPECT_TRUE(a->assertNoMod());
    EXPECT_EQ(a->modificationCount(), 2u);
}

TEST_F(ChangeFlowTest, AnObjectInNoDocumentTellsOnlyItsOwnListeners)
{
    akDMD::Object* outside = loose(services.classes.find("qolm.test.probeClass")->create());
    listen(*outside);
    akDMD::TypedMod<Probe>(probe(outside, 1)).send();
    // The change is to b, so c alone is a later sibling. The fixture's document has listeners too,
    // yet no "document" entry appears, because this object is not in it.
    EXPECT_EQ(log, (Log{"b.modified", "c.sibling", "object", "c.response"}));
}

TEST_F(ChangeFlowTest, ACameraChangeIsToldButNeitherRecordedNorUndone)
{
    akDMD::Camera* camera = document->camera();
    listen(*camera->owner());
    // Starts from an empty transaction, so that finding it still empty after the send proves the
    // camera change was not recorded, although its modification count rises to 1.
    commit();
    akDMD::TypedMod<akDMD::Camera> mod(camera);
    EXPECT_FALSE(mod.isTransacted());
    camera->setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 9), vxLinear::Normal(0, 1, 0));
    mod.send();
    EXPECT_EQ(log, (Log{"object", "document"}));
    EXPECT_EQ(camera->modificationCount(), 1u);
    EXPECT_TRUE(services.txn.isTransactionOpenAndEmpty());
}

TEST_F(ChangeFlowTest, UndoAndRedoRestoreTheRecordAndTellOnlyTheTransactionHooks)
{
    const vx::Reference<akTXN::State> before = commit();
    {
        akDMD::TypedMod<Probe> mod(probe(object, 1));
        probe(object, 1)->setValue(5);
        mod.send();
    }
    const vx::Reference<akTXN::State> after = commit();
    // Drops the entries of the original send, leaving only what the rollbacks cause.
    log.clear();

    rollTo(before);
    EXPECT_EQ(probe(object, 1)->value(), 0);
    EXPECT_EQ(probe(object, 1)->modificationCount(), 0u);
    // The change was to b, so its later sibling c is told which attribute changed. The ordinary
    // "object" and "document" entries are absent, and the document's transaction listener, though
    // registered, hears nothing either.
    EXPECT_EQ(log, (Log{"c.siblingTxn(b)", "objectTxn"}));

    log.clear();
    rollTo(after);
    EXPECT_EQ(probe(object, 1)->value(), 5);
    EXPECT_EQ(probe(object, 1)->modificationCount(), 1u);
    EXPECT_EQ(log, (Log{"c.siblingTxn(b)", "objectTxn"}));
}

}  // namespace
