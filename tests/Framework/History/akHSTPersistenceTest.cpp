/*
 * Sends managers through a packet file held in memory and compares what comes back, then checks
 * the text that writeRelationsFile() prints. write() turns real managers, or bodies that a test
 * forges under the same packet type, into bytes. readProject() reads those bytes, and the
 * callbacks set up by the fixture gather each manager found into read. Forged bodies are mostly
 * laid out by forgeBody(), whose lists carry their own counts, so a test can make a single number
 * false and leave the rest sound.
 */
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/History/PacketFile/akHSTDebugOutput.h"
#include "Framework/History/PacketFile/akHSTPacketFile.h"
#include "Framework/History/PacketFile/akHSTWriteInterface.h"
#include "Framework/History/akHSTKeyHierarchy.h"
#include "Framework/History/akHSTRegisterRelationsMsg.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "akHSTTestSupport.h"

#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace hsttest;

using vxTest::StringStream;

/// Written under the manager's packet type with whatever body a test gives,
/// to make files no sound manager writes.
class ForgedManager {
public:
    using Body = std::function<void(ioWriteContext&)>;
    // The reading half does nothing, since the type is registered only for writing. An object made
    // this way has no body, and writePF() on it would throw std::bad_function_call.
    explicit ForgedManager(akPF::ReadInterface&) {}
    explicit ForgedManager(Body body) : mBody(std::move(body)) {}
    void readPF(akPF::ReadInterface&) {}
    void writePF(akPF::WriteInterface& wi) const { mBody(wi.getContext()); }

private:
    Body mBody;
};

class PersistenceTest : public HistoryTest {
protected:
    PersistenceTest()
    {
        akHST::initializePacketFile();
        broadcaster.getSignal<akPF::RegisterPacketsMsg>(-1).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, PersistenceTest>(this,
                                                                                     &PersistenceTest::onRegister),
            client);
    }

    // Called for writes and for reads. When writing, the manager's packet type is taken over only
    // if forged bodies are waiting; otherwise it is left to real managers.
    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        if (msg.isWriting()) {
            if (!forged.empty())
                msg.registry()->add<ForgedManager>(akHST::PF_MANAGER);
            return;
        }
        msg.registry()->objectReadSignal().addCallback(
            new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, PersistenceTest>(this, &PersistenceTest::onObject),
            client);
    }

    void onObject(vx::TypeInfo type, void* object)
    {
        // Guards the cast from void*, and lets relations and other objects go by.
        if (type == vx::TypeInfo(typeid(akHST::Manager))) {
            read.push_back(static_cast<akHST::Manager*>(object));
            managers.push_back(read.back());
        }
    }

    /// The managers (or the forged bodies) as one packet file.
    std::string write(const std::vector<const akHST::Manager*>& written)
    {
        StringStream sink;
        ioBufferedStreamOutput out;
        out.openIOStream(&sink);
        ioSimplePacketRegistry registry(false);
        std::unique_ptr<ioWriteContext> context(ioWriteContextAlloc(out, ioWriteBinary, &registry));
        akPF::WriteInterface wi(*context);
        // Connected before startFile(), so that the types can be registered before any packet is
        // written.
        registry.registrationSignal().addCallback(
            new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, akPF::WriteInterface>(
                &wi, &akPF::WriteInterface::registerAllTypes),
            wi.signalClient());
        context->startFile();
        for (const akHST::Manager* m : written)
            wi.findModuleInterface<akHST::WriteInterface>()->writeManager(m);
        // Forged bodies are written in the order they were added, which fixes the ids that
        // references between them use.
        for (const ForgedManager& f : forged)
            wi.registry()->writeObject(f, wi);
        context->endFile();
        // The output is buffered, so the sink is complete only after the close; its bytes must not
        // be taken earlier.
        out.close();
        // Holds for forged bodies too: they must be well framed, with only the numbers inside them
        // wrong.
        EXPECT_EQ(context->getStatus(), ioContextOk);
        return sink.bytes;
    }

    // Adds to forged without clearing it, so bodies from earlier calls are written again ahead of
    // this one. A test that wants each body alone must clear the list itself.
    int readForged(ForgedManager::Body body)
    {
        forged.push_back(ForgedManager(std::move(body)));
        return readProject(write({}));
    }

    vxRTB::SignalClient client;
    // Managers in reading order, kept over all the reads of a test.
    std::vector<akHST::Manager*> read;
    std::vector<ForgedManager> forged;
};

/// Writes the four sub-packets of a manager from plain lists.
void forgeBody(ioWriteContext& c, std::vector<int> relations, std::vector<std::vector<int>> participants,
               std::vector<int> hierarchy, std::vector<int> allocation)
{
    // Writes the integers as they stand. Any count has to be the caller's first element, which is
    // what lets a test lie about it: {4, 2000000000, 1} is next key 4, a huge free-key count and
    // one free key.
    const auto ints = [&c](const std::vector<int>& values) {
        for (int v : values)
            c.writeInt(v);
    };
    c.startSubPacket();
    ints(relations);
    c.endSubPacket();
    c.startSubPacket();
    // Unlike the other lists this count is always true. Each participant must hold two integers,
    // key and state, and is written with no relations.
    c.writeInt(participants.size());
    for (const std::vector<int>& p : participants) {
        c.startSubPacket();
        c.writeInt(p[0]);  // key
        c.startSubPacket();
        c.writeInt(p[1]);  // state
        c.startSubPacket();
        c.writeInt(0);
        c.endSubPacket();
        c.endSubPacket();
        c.endSubPacket();
    }
    c.endSubPacket();
    c.startSubPacket();
    ints(hierarchy);
    c.endSubPacket();
    c.startSubPacket();
    ints(allocation);
    c.endSubPacket();
}

TEST_F(PersistenceTest, ManagerRoundTrips)
{
    akHST::Manager& m = newManager();
    for (int i = 0; i < 5; ++i)
        m.allocateKey();
    // Leaves a gap, so the free list has something to carry: next key 5, free key 1.
    m.removeKey(1);
    // Key 2 is listed twice on purpose. The order and the repeat must survive the file, while the
    // relation still counts once for key 2.
    akHST::Relation* r = addRelation(m, "dup", keys({2, 0, 2}));
    addRelation(m, "other", keys({3}));
    m.keyHierarchy().addLink(3, 4);
    // Key 4 takes part in the relation without being in its key list, so this tie has to be stored
    // with the participant.
    m.associate(4, r);
    m.setModified(0);

    ASSERT_EQ(readProject(write({&m})), ioContextOk);
    ASSERT_EQ(read.size(), 1u);
    akHST::Manager& back = *read.front();
    EXPECT_EQ(back.nextKey(), 5);
    EXPECT_EQ(back.freeKeys(), keys({1}));
    ASSERT_EQ(back.relations().size(), 2);
    // The relations come in no promised order, so the one with repeated keys is found by name.
    // Without this flag the check would pass silently if it were missing.
    bool sawDuplicate = false;
    for (const vx::Reference<akHST::Relation>& relation : back.relations()) {
        EXPECT_EQ(relation->manager(), &back);
        if (relation->name() == "dup") {
            EXPECT_EQ(relation->keys(), keys({2, 0, 2}));
            sawDuplicate = true;
        }
    }
    EXPECT_TRUE(sawDuplicate);
    EXPECT_EQ(back.numRelations(2), 1);
    EXPECT_EQ(back.numRelations(4), 1);
    EXPECT_TRUE(back.isModified(0));
    EXPECT_TRUE(back.keyHierarchy().isAChild(4));
    // Key 3 is only the parent in the link, so the direction must not be turned round by reading.
    EXPECT_FALSE(back.keyHierarchy().isAChild(3));
}

TEST_F(PersistenceTest, EmptyManagerRoundTripsAndAnnouncesItself)
{
    struct Listener {
        int count = 0;
        void on(akHST::RegisterRelationsMsg&) { ++count; }
    } listener;
    // Connected before newManager(), otherwise the first of the two announcements would be missed.
    broadcaster.getSignal<akHST::RegisterRelationsMsg>(0).addCallback(
        new vxRTB::FunctionArgMember<akHST::RegisterRelationsMsg&, Listener>(&listener, &Listener::on), client);
    akHST::Manager& m = newManager();
    m.allocateKey();
    ASSERT_EQ(readProject(write({&m})), ioContextOk);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front()->nextKey(), 1);
    EXPECT_TRUE(read.front()->relations().empty());
    EXPECT_EQ(listener.count, 2);  // created, then prepared after the read
}

TEST_F(PersistenceTest, CountsAndKeysBeyondTheFileAreBadInput)
{
    // Each case spoils one number and keeps the other lists sound. The arguments of forgeBody()
    // are relations, participants, hierarchy and allocation, the last being the next key, the
    // free-key count and the free keys.
    const struct {
        const char* what;
        ForgedManager::Body body;
    } cases[] = {
        {"negative relation count",
         [](ioWriteContext& c) {
             forgeBody(c, {-1}, {}, {0}, {0, 0});
         }},
        {"relation count past the packet",
         [](ioWriteContext& c) {
             forgeBody(c, {2000000000}, {}, {0}, {0, 0});
         }},
        {"free-key count past the packet",
         [](ioWriteContext& c) {
             forgeBody(c, {0}, {}, {0}, {4, 2000000000, 1});
         }},
        {"negative hierarchy count",
         [](ioWriteContext& c) {
             forgeBody(c, {0}, {}, {-5}, {0, 0});
         }},
        {"children count past the packet",
         [](ioWriteContext& c) {
             // One parent, key 0, whose child count is followed by nothing.
             forgeBody(c, {0}, {}, {1, 0, 2000000000}, {4, 0});
         }},
        {"nextKey no file could number",
         [](ioWriteContext& c) {
             // The largest int. No list is too short here, so the reader must refuse the number
             // itself.
             forgeBody(c, {0}, {}, {0}, {2147483647, 0});
         }},
        {"negative nextKey",
         [](ioWriteContext& c) {
             forgeBody(c, {0}, {}, {0}, {-3, 0});
         }},
        {"participant key not allocated",
         [](ioWriteContext& c) {
             // With next key 2 only keys 0 and 1 can exist, so participant 7 is out of range.
             forgeBody(c, {0}, {{7, 0}}, {0}, {2, 0});
         }},
        {"participant key also free",
         [](ioWriteContext& c) {
             // Key 1 is below next key 2, but it is also the single free key, and a key cannot be
             // both in use and free.
             forgeBody(c, {0}, {{1, 0}}, {0}, {2, 1, 1});
         }},
        {"hierarchy key not allocated",
         [](ioWriteContext& c) {
             // Parent 0 is allocated; its one child, 9, is not.
             forgeBody(c, {0}, {}, {1, 0, 1, 9}, {2, 0});
         }},
        {"free key twice",
         [](ioWriteContext& c) {
             // Next key 3 and two free keys, both of them 1. Accepted, this would hand out key 1
             // twice.
             forgeBody(c, {0}, {}, {0}, {3, 2, 1, 1});
         }},
        {"state out of range",
         [](ioWriteContext& c) {
             // Key 0 is allocated, so only the state 9 is wrong.
             forgeBody(c, {0}, {{0, 9}}, {0}, {1, 0});
         }},
    };
    for (const auto& test : cases) {
        // Needed because readForged() appends: a bad body left from the case before would be read
        // first and decide the result.
        forged.clear();
        EXPECT_EQ(readForged(test.body), ioContextBadInput) << test.what;
    }
}

TEST_F(PersistenceTest, ReferenceToAnotherManagerIsNoRelation)
{
    // The first manager's id is 1; the second lists it as a relation and as
    // a participant's relation.
    forged.push_back(ForgedManager([](ioWriteContext& c) { forgeBody(c, {0}, {}, {0}, {0, 0}); }));
    // Written by hand because forgeBody() takes only integers and cannot write a reference. The
    // false reference is not bad input: the read succeeds and the entry is dropped from both
    // places.
    EXPECT_EQ(readForged([](ioWriteContext& c) {
                  c.startSubPacket();
                  c.writeInt(1);
                  c.writeReference(1, false);
                  c.endSubPacket();
                  c.startSubPacket();
                  c.writeInt(1);
                  c.startSubPacket();
                  // The participant is key 0 in state 0, and its one relation is again the
                  // reference to manager 1.
                  c.writeInt(0);
                  c.startSubPacket();
                  c.writeInt(0);
                  c.startSubPacket();
                  c.writeInt(1);
                  c.writeReference(1, false);
                  c.endSubPacket();
                  c.endSubPacket();
                  c.endSubPacket();
                  c.endSubPacket();
                  c.startSubPacket();
                  c.writeInt(0);
                  c.endSubPacket();
                  c.startSubPacket();
                  // Next key 1 and no free keys, which makes the participant's key 0 a valid one,
                  // so nothing but the references is odd.
                  c.writeInt(1);
                  c.writeInt(0);
                  c.endSubPacket();
              }),
              ioContextOk);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[1]->relations().empty());
    EXPECT_EQ(read[1]->numRelations(0), 0);
}

TEST_F(PersistenceTest, DebugFileOfAManagerWithoutRelationsHoldsTheStateOnly)
{
    akHST::Manager& m = newManager();
    std::ostringstream out;
    akHST::writeRelationsFile(m, out);
    // Empty sections are still printed with their end markers, and no relation block follows.
    EXPECT_EQ(out.str(), "state\n  keys end\n  modified end\n  locked end\n  keyHierarchy\n  end\nend\n\n");
}

TEST_F(PersistenceTest, DebugFileDescribesRelations)
{
    akHST::Manager& m = newManager();
    TestFactory factory([](akHST::EditorBase::FunctionData& d, const akHST::Relation&) {
        // The numbers are positions in the relation's key list 5 4 5, so the function reads keys 5
        // and 4 and writes the second 5.
        d.functions.push_back(makeFunction("f", 3, {0, 1}, {2}, {}));
        d.lockGroups.push_back(new akHST::LockGroup("lg", keys({4, 5})));
    });
    m.registerEditorFactory("t", &factory);
    addRelation(m, "t", keys({5, 4, 5}));
    m.setModified(4);
    m.keyHierarchy().addLink(4, 5);

    std::ostringstream out;
    akHST::writeRelationsFile(m, out);
    // Groups print as positions in the list 5 4 5, taking keys in rising order. The input holds
    // key 4 at position 1, then key 5 at position 0, giving "1 0". The output was declared at
    // position 2, but that is key 5 again and is printed at its first position, 0. The lock group
    // prints key numbers instead.
    EXPECT_EQ(out.str(),
              "state\n  keys 4 5 end\n  modified 4 end\n  locked end\n  keyHierarchy\n    pair 4 5\n  end\nend\n\n"
              "relation \"t\"\n  keys 5 4 5 end\n"
              "  group \"f.in\" 1 0 end\n  group \"f.out\" 0 end\n"
              "  lockGroup \"lg\" 4 5 end\n  noFunctionOK false\n"
              "  function \"f\"\n    input \"f.in\" end\n    output \"f.out\" end\n  end\nend\n\n");
}

}  // namespace
