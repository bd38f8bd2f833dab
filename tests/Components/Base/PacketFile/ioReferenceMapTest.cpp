// Object references: ids on writing, definitions, forward references and the
// end-of-read reports on reading.

#include "Components/Base/PacketFile/ioReferenceMapImpl.h"
#include "ioPacketFileTestSupport.h"

#include <gtest/gtest.h>

using namespace ioTest;

namespace {

// Stands in for a client object; its address is what the reference map numbers, and next is the
// pointer that gets written as an id and filled again on reading.
struct Node {
    int value = 0;
    Node* next = nullptr;
};

// Order matters here: the packets built by hand below use type 2 for the first registered name and
// type 3 for the second, so swapping the names would send payloads to the wrong callbacks.
const std::vector<std::string> kNodeUserNames = {"node", "user"};

// Casting to a reference makes a context with a different map class throw std::bad_cast instead of
// yielding a null pointer.
ioReferenceMapImpl& mapOf(ioContext& context)
{
    return dynamic_cast<ioReferenceMapImpl&>(context.getReferenceMap());
}

}  // namespace

TEST(ioReferenceMap, TableGrowsInSteps)
{
    // An id equal to the current size is the first that no longer fits: id 9 fits in 10 entries,
    // while id 10 needs an eleventh and takes the table to 100. Each case starts with a fresh map,
    // so the size comes from a single call and not from earlier growth.
    const struct {
        int id;
        int entries;
    } cases[] = {{9, 10}, {10, 100}, {99, 100}, {100, 1000}, {999, 1000}, {1000, 21000}};
    for (const auto& c : cases) {
        vx::Reference<ioReferenceMapImpl> map(new ioReferenceMapImpl);
        int object = 0;
        map->associatePtrWithReference(c.id, &object, false);
        EXPECT_EQ(map->numEntries(), c.entries) << c.id;
        EXPECT_EQ(map->getReferenceDefinition(c.id), &object);
    }
}

// Numbering follows the calls, not the addresses or the definitions: b is written first and
// becomes 1, a becomes 2, and null is 0 without using up a number. Writing b again returns 1.
TEST(ioReferenceMap, WritingGivesIdsInFirstWrittenOrder)
{
    Node a, b;
    Written file = writeFile(kNodeUserNames, [&](ioWriteContext& w) {
        w.startPacket("user", nullptr);
        EXPECT_EQ(w.writeReference(&b, false), 1);
        EXPECT_EQ(w.writeReference(nullptr, false), 0);
        EXPECT_EQ(w.writeReference(&a, false), 2);
        EXPECT_EQ(w.writeReference(&b, false), 1);
        w.endPacket();
        // Writing a reference only assigns an id. The object counts as defined once a packet is
        // started with its address as the second argument.
        EXPECT_FALSE(w.isReferenceDefined(&b));
        w.startPacket("node", &b);
        w.endPacket();
        EXPECT_TRUE(w.isReferenceDefined(&b));
        EXPECT_EQ(w.getReferenceDefinition(1), &b);

        // A retired object's address gets a new id when written again.
        w.undefineReference(&b);
        // Ids 1 and 2 are taken and are not handed out again, so the next one is 3.
        w.startPacket("user", nullptr);
        EXPECT_EQ(w.writeReference(&b, false), 3);
        w.endPacket();
    });
    ASSERT_EQ(file.status, ioContextOk);
    // The comparison skips the header and registry and covers the first two packets only. Four
    // ints make 16 payload bytes in a packet of 28, and one int makes 4 in a packet of 16, so each
    // has 12 bytes in front of its payload. The second packet has flag 1 and starts with its own
    // id, 1.
    const size_t head = binaryHeader().size() + registryText(kNodeUserNames).size();
    EXPECT_EQ(file.bytes.substr(head, 28 + 16),
              packet(3, 0, Bytes().i32(1).i32(0).i32(2).i32(1).text) + packet(2, 1, Bytes().i32(1).text));
}

namespace {

// Writes node 1 -> node 2 -> node 1 (a cycle), the first one's packet before
// the second is defined.
std::string cycleFile()
{
    // The nodes may die when this function returns, because the bytes hold ids and no addresses.
    // Starting the first packet numbers first as 1, its next becomes 2, and the second packet then
    // defines 2 and refers back to 1.
    Node first, second;
    first.next = &second;
    second.next = &first;
    return writeFile(kNodeUserNames,
                     [&](ioWriteContext& w) {
                         for (Node* n : {&first, &second}) {
                             w.startPacket("node", n);
                             w.writeInt(n == &first ? 10 : 20);
                             w.writeReference(n->next, false);
                             w.endPacket();
                         }
                     })
        .bytes;
}

}  // namespace

TEST(ioReferenceMap, ForwardReferencesAreFilledWhenTheirDefinitionArrives)
{
    // Nodes are held by pointer so that their addresses stay fixed when the vector grows. The map
    // remembers both the node and the address of its next field until the read ends.
    std::vector<std::unique_ptr<Node>> nodes;
    ReadRegistry registry;
    registry.add("node", [&](ioReadContext& r) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        // The calls must follow the order in which cycleFile wrote the fields: the value, then the
        // reference. In the first packet id 2 is still unknown, so the slot waits until the second
        // packet's callback defines it; id 1 is already defined when the second packet asks for
        // it.
        r.definePacketReference(n);
        n->value = r.readInt();
        r.readReferenceUsage(&n->next, 0);
    });
    EXPECT_EQ(readFile(cycleFile(), registry).status, ioContextOk);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->next, nodes[1].get());
    EXPECT_EQ(nodes[1]->next, nodes[0].get());
    EXPECT_TRUE(registry.get("node")->unresolvedTags.empty());
    EXPECT_TRUE(registry.get("node")->unreferenced.empty());
}

TEST(ioReferenceMap, EndOfReadReportsUnresolvedUsagesAndUnusedDefinitions)
{
    // Packet payloads by hand: "user" uses id 7 three ways and id 0 once;
    // "node" defines id 5, which nobody uses.
    const std::string users = Bytes().i32(7).i32(7).i32(7).i32(0).i32(0).text;
    const std::string file =
        binaryHeader() + registryText(kNodeUserNames) + packet(3, 0, users) + packet(2, 1, Bytes().i32(5).text) + endPacket();
    Node defined;
    // The slots start out non-null, so finding null after the read proves that the reader wrote to
    // them.
    void* slots[3] = {&defined, &defined, &defined};
    ReadRegistry registry;
    registry.add("node", [&](ioReadContext& r) { r.definePacketReference(&defined); });
    registry.add("user", [&](ioReadContext& r) {
        r.readReferenceUsage(&slots[0], 11);
        int id = 0;
        EXPECT_EQ(r.readReferenceUsage(id), nullptr);  // records nothing
        EXPECT_EQ(id, 7);
        // This usage has no slot and no tag, and it shows up in the report under tag 0.
        r.useReference(r.readReference());
        r.readReferenceUsage(&slots[1], 12);  // id 0
        r.resolveReference(0, &slots[2], 13);
    });
    EXPECT_EQ(readFile(file, registry).status, ioContextOk);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    // Tag 11 belongs to slots[0] and tag 0 to the later useReference call. Tags 12 and 13 are
    // absent because id 0 means a null pointer and needs no definition.
    EXPECT_EQ(registry.get("user")->unresolvedTags, (std::vector<int>{0, 11}));  // newest first
    EXPECT_EQ(registry.get("user")->getFlags(), ioPacketType::reportedUnresolvedPointer);
    EXPECT_EQ(registry.get("node")->unreferenced, (std::vector<void*>{&defined}));
    EXPECT_EQ(registry.get("node")->getFlags(), ioPacketType::reportedUnreferencedMemory);
}

TEST(ioReferenceMap, AliasGivesLaterUsagesTheSecondAddress)
{
    // The defining packet has to come first, since the user callback takes the address as a return
    // value at once and leaves no slot that could be filled later.
    const std::string file = binaryHeader() + registryText(kNodeUserNames) + packet(2, 1, Bytes().i32(1).text) +
                             packet(3, 0, Bytes().i32(1).text) + endPacket();
    Node object;
    int alias = 0;
    void* used = nullptr;
    ReadRegistry registry;
    registry.add("node", [&](ioReadContext& r) {
        r.definePacketReference(&object);
        r.defineReferenceAlias(1, &alias);
    });
    registry.add("user", [&](ioReadContext& r) { used = r.readReferenceUsage(); });
    EXPECT_EQ(readFile(file, registry).status, ioContextOk);
    EXPECT_EQ(used, &alias);
}

TEST(ioReferenceMap, PacketReferenceLeftUndefinedIsAFatalReadError)
{
    // Must exist before the read starts, so that the messages printed during it are collected.
    CapturedDiagnostics diagnostics;
    const std::string file =
        binaryHeader() + registryText(kNodeUserNames) + packet(2, 1, Bytes().i32(4).text) + packet(2, 0, "") + endPacket();
    // Counts callback runs to show that reading stops at the first bad packet: the second node
    // packet carries no reference and would be harmless, yet it is not reached.
    int reads = 0;
    ReadRegistry registry;
    registry.add("node", [&](ioReadContext&) { ++reads; });
    EXPECT_EQ(readFile(file, registry).status, ioContextError);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(diagnostics.text(), "ioPacketFile: A packet type: 'node'\n"
                                  "  had a reference associated with it but no \n"
                                  "  definition was provided by the client code.\n"
                                  "  The undefined reference is: 4.\n"
                                  "ioPacketFile: Fatal error.  Aborting.\n");
}

TEST(ioReferenceMap, StringPacketDefinesItsTextAndSkippedPacketsNeedNoDefinition)
{
    // A string packet, then a packet of a name no client knows that carries
    // a reference: it is skipped without complaint.
    const std::string file = binaryHeader() + registryText({"user", "stranger"}) +
                             packet(0, 1, Bytes().i32(1).raw("hello").byte(0).text) +
                             packet(3, 1, Bytes().i32(2).text) + packet(2, 0, Bytes().i32(1).text) + endPacket();
    // The text is copied inside the callback, so the check after the read does not depend on how
    // long the reader keeps the string's memory.
    std::string text;
    ReadRegistry registry;
    registry.add("user", [&](ioReadContext& r) { text = static_cast<const char*>(r.readReferenceUsage()); });
    EXPECT_EQ(readFile(file, registry).status, ioContextOk);
    EXPECT_EQ(text, "hello");
}

TEST(ioReferenceMap, MadeUpIdsCannotSizeTheTable)
{
    // As signed 32-bit ints these are a value just under the maximum, the minimum, and -1. The
    // first would ask for over two billion entries from a file of a few bytes.
    for (std::uint32_t id : {0x7fffff00u, 0x80000000u, 0xffffffffu}) {
        // With flag 1 the first number is the packet's own id; with flag 0 both numbers are plain
        // payload and the callback reads the first as a usage. Both routes into the map must
        // refuse it.
        for (int flags : {0, 1}) {
            const std::string file =
                binaryHeader() + registryText(kNodeUserNames) + packet(2, flags, Bytes().num(id).num(id).text) + endPacket();
            ReadRegistry registry;
            Node slotTarget;
            void* slot = &slotTarget;
            registry.add("node", [&](ioReadContext& r) {
                r.readReferenceUsage(&slot, 0);
                // Checked inside the callback, right after the usage was read, to show that the
                // refused id did not make the table grow.
                EXPECT_EQ(mapOf(r).numEntries(), 0);
            });
            EXPECT_EQ(readFile(file, registry).status, ioContextBadInput) << id << " " << flags;
        }
    }
}

TEST(ioReferenceMap, IdsAWriterCouldHaveNumberedAreAccepted)
{
    // A packet written inside another comes first but may carry an id
    // numbered after all of the enclosing packet's.
    Node outer;
    // Sized once, so each element keeps a distinct address for the whole write. The outer object
    // takes id 1, these take 2 to 501, and the inner one gets 502.
    std::vector<Node> others(500);
    std::vector<Node> inner(1);
    Written file = writeFile(kNodeUserNames, [&](ioWriteContext& w) {
        w.startPacket("user", &outer);
        for (Node& n : others)
            w.writeReference(&n, false);
        w.startPacket("node", &inner[0]);
        w.endPacket();
        w.endPacket();
    });
    int innerId = 0;
    ReadRegistry registry;
    // This packet is the first one in the file, so the reader meets id 502 before it has seen any
    // lower id. A limit based on the ids read so far would wrongly reject it.
    registry.add("node", [&](ioReadContext& r) {
        innerId = r.getPacketReference();
        r.definePacketReference(&inner[0]);
    });
    // Gives up the packet instead of reading its 500 references; the status still ends as
    // ioContextOk.
    registry.add("user", [&](ioReadContext& r) { r.invalidPacket(); });
    EXPECT_EQ(readFile(file.bytes, registry).status, ioContextOk);
    EXPECT_EQ(innerId, 502);
}
