// History files no sound writer makes, in every encoding: false counts end
// at the packet's end, and every relation read is either adopted by one
// manager or freed.
#include "Components/Base/PacketFile/ioPacketFileTestSupport.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Framework/History/PacketFile/akHSTPacketFile.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFRegisterPacketsMsg.h"
#include "akHSTTestSupport.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace hsttest;
using Body = std::function<void(ioWriteContext&)>;

// Objects stand for the forged packets' references.
int gRelationA, gRelationB, gManager;

/// A packet of the history's types as the project file frames it: the
/// object's reference, then one sub-packet holding `body`.
void forgedPacket(ioWriteContext& c, const char* type, const void* object, const Body& body)
{
    // The object is never looked into: its address is the identity that writeReference() calls
    // elsewhere in the file repeat to point at this packet.
    c.startPacket(type, object);
    c.startSubPacket();
    body(c);
    c.endSubPacket();
    c.endPacket();
}

/// A manager's four sub-packets, each from a body.
Body managerBody(const Body& relations, const Body& participants, const Body& hierarchy, const Body& keys)
{
    // Captures the bodies by copy, because callers pass temporaries and the result runs later,
    // while the file is being written. The pointers in the loop address those copies. The order of
    // the four parts is the file's layout and must not change.
    return [=](ioWriteContext& c) {
        for (const Body* part : {&relations, &participants, &hierarchy, &keys}) {
            c.startSubPacket();
            (*part)(c);
            c.endSubPacket();
        }
    };
}

Body intsBody(std::initializer_list<int> values)
{
    // Copied because the array behind an initializer_list does not outlive the call, while the
    // returned body does.
    const std::vector<int> list(values);
    return [list](ioWriteContext& c) {
        for (int v : list)
            c.writeInt(v);
    };
}

// Writes a true count followed by that many references. Tests that need a false count use
// intsBody() instead, where the count is just the first integer.
Body listing(std::initializer_list<const void*> relations)
{
    const std::vector<const void*> list(relations);
    return [list](ioWriteContext& c) {
        c.writeInt(int(list.size()));
        for (const void* relation : list)
            c.writeReference(relation, false);
    };
}

// The relation names gManager as its manager whichever managers list it, so a test can set the two
// directions against each other.
Body relationBody(const Body& keys)
{
    return [keys](ioWriteContext& c) {
        c.writeCString("r");
        c.startSubPacket();
        keys(c);
        c.endSubPacket();
        c.writeReference(&gManager, false);
    };
}

// Runs each test once per encoding. readForged() writes a file in the encoding under test and
// reads it back, and the callbacks collect the managers that come out.
class HostileRead : public HistoryTest, public testing::WithParamInterface<ioWriteMethod> {
protected:
    HostileRead()
    {
        akHST::initializePacketFile();
        broadcaster.getSignal<akPF::RegisterPacketsMsg>(0).addCallback(
            new vxRTB::FunctionArgMember<akPF::RegisterPacketsMsg&, HostileRead>(this, &HostileRead::onRegister),
            client);
    }

    // Reached through the broadcaster when a read registers its packet types. The registry belongs
    // to that message, so the object callback is attached afresh each time.
    void onRegister(akPF::RegisterPacketsMsg& msg)
    {
        msg.registry()->objectReadSignal().addCallback(
            new vxRTB::Function2ArgsMember<vx::TypeInfo, void*, HostileRead>(this, &HostileRead::onObject), client);
    }

    void onObject(vx::TypeInfo type, void* object)
    {
        // The object arrives as void*, so the cast is valid only after this type check. Relations
        // are passed over; tests reach them through their manager.
        if (type == vx::TypeInfo(typeid(akHST::Manager))) {
            read.push_back(static_cast<akHST::Manager*>(object));
            managers.push_back(read.back());
        }
    }

    // The forged file must be well framed, with only its contents false, so the writer's own
    // status has to be OK. The status returned is the reader's.
    ioContextStatus readForged(const std::function<void(ioWriteContext&)>& body)
    {
        const ioTest::Written file = ioTest::writeFile({akHST::PF_MANAGER, akHST::PF_RELATION}, body, GetParam());
        EXPECT_EQ(file.status, ioContextOk);
        return readProject(file.bytes);
    }

    vxRTB::SignalClient client;
    // Managers in the order they were read. It is not cleared between reads, so a test that reads
    // several files finds them all here.
    std::vector<akHST::Manager*> read;
};

TEST_P(HostileRead, CountsBeyondThePacketFail)
{
    const Body none = intsBody({0});
    // A sound allocation part: next key 4, then no free keys.
    const Body keys = intsBody({4, 0});
    // 1000 is a believable count that the packet cannot hold, while INT_MAX would overflow a
    // reader that adds to the count or multiplies it before checking.
    for (int count : {1000, INT_MAX}) {
        SCOPED_TRACE(count);
        const struct {
            const char* what;
            std::function<void(ioWriteContext&)> file;
        } cases[] = {
            {"relations",
             [&](ioWriteContext& c) {
                 forgedPacket(c, akHST::PF_MANAGER, &gManager, managerBody(intsBody({count, 0}), none, none, keys));
             }},
            {"participants",
             [&](ioWriteContext& c) {
                 forgedPacket(c, akHST::PF_MANAGER, &gManager, managerBody(none, intsBody({count, 1}), none, keys));
             }},
            {"participant's relations",
             [&](ioWriteContext& c) {
                 // One participant: key 0, state 0, then its relations.
                 const Body participant = [count](ioWriteContext& p) {
                     // Writes a participant count of 1, then in ever deeper sub-packets the key,
                     // the state and the relation count. Nothing follows that last count, so the
                     // first relation read is already past the end.
                     p.writeInt(1);
                     p.startSubPacket();
                     p.writeInt(0);
                     p.startSubPacket();
                     p.writeInt(0);
                     p.startSubPacket();
                     p.writeInt(count);
                     p.endSubPacket();
                     p.endSubPacket();
                     p.endSubPacket();
                 };
                 forgedPacket(c, akHST::PF_MANAGER, &gManager, managerBody(none, participant, none, keys));
             }},
            {"hierarchy parents",
             [&](ioWriteContext& c) {
                 forgedPacket(c, akHST::PF_MANAGER, &gManager, managerBody(none, none, intsBody({count, 1}), keys));
             }},
            {"hierarchy children",
             [&](ioWriteContext& c) {
                 // One parent, key 0, claims count children, but only child 1 follows.
                 forgedPacket(c, akHST::PF_MANAGER, &gManager,
                              managerBody(none, none, intsBody({1, 0, count, 1}), keys));
             }},
            {"free keys",
             [&](ioWriteContext& c) {
                 // Next key 4 is sound; count free keys are claimed and a single one, key 1, is
                 // there.
                 forgedPacket(c, akHST::PF_MANAGER, &gManager, managerBody(none, none, none, intsBody({4, count, 1})));
             }},
            {"relation keys",
             [&](ioWriteContext& c) {
                 // No manager is written here, so the failure can come only from the relation's
                 // own key list.
                 forgedPacket(c, akHST::PF_RELATION, &gRelationA, relationBody(intsBody({count, 1})));
             }},
        };
        // A tagged encoding may meet a tag of another type before the end.
        for (const auto& test : cases) {
            SCOPED_TRACE(test.what);
            EXPECT_NE(readForged(test.file), ioContextOk);
        }
    }
}

// Freed at the end of the read: the leak check of the sanitizer build
// reports it otherwise.
TEST_P(HostileRead, RelationNoManagerListsIsFreed)
{
    // Both relations name gManager, yet only B is in the manager's list. The list decides, so the
    // manager ends up with one relation, and the read as a whole still succeeds.
    EXPECT_EQ(readForged([](ioWriteContext& c) {
                  forgedPacket(c, akHST::PF_RELATION, &gRelationA, relationBody(intsBody({1, 0})));
                  forgedPacket(c, akHST::PF_RELATION, &gRelationB, relationBody(intsBody({0})));
                  forgedPacket(c, akHST::PF_MANAGER, &gManager,
                               managerBody(listing({&gRelationB}), intsBody({0}), intsBody({0}), intsBody({1, 0})));
              }),
              ioContextOk);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->relations().size(), 1);
}

TEST_P(HostileRead, RelationListedByTwoManagersStaysWithTheFirst)
{
    // Only its address matters: it gives the second manager an identity different from gManager.
    int second = 0;
    EXPECT_EQ(readForged([&](ioWriteContext& c) {
                  forgedPacket(c, akHST::PF_RELATION, &gRelationA, relationBody(intsBody({1, 0})));
                  for (const void* manager : {static_cast<const void*>(&gManager), static_cast<const void*>(&second)})
                      forgedPacket(c, akHST::PF_MANAGER, manager,
                                   managerBody(listing({&gRelationA}), intsBody({0}), intsBody({0}), intsBody({1, 0})));
              }),
              ioContextOk);
    // Asserted, not expected, because the lines below index both managers.
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0]->relations().size(), 1);
    // The relation must point back to the manager that holds it, and the later listing must leave
    // no trace in the second manager.
    EXPECT_EQ((*read[0]->relations().begin())->manager(), read[0]);
    EXPECT_TRUE(read[1]->relations().empty());
}

// The parameter reaches only the writer. The reader is given the bytes alone and has to tell the
// encoding from them.
INSTANTIATE_TEST_SUITE_P(Encodings, HostileRead,
                         testing::Values(ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary));

}  // namespace
