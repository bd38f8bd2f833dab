/*
 * Checks how a packet registry gives out ids and how its text list is written and read back. When
 * writing, init runs the registration callbacks and ids follow the order of adding; when reading,
 * the ids come from the file's list instead. Two helpers carry most tests: one turns a registry
 * into its text, the other feeds text to a registry and returns the result code. Both call init
 * first, so that the client types are known before the list is handled.
 */
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioSimplePacketType.h"
#include "ioPacketFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ioTest;

namespace {

// Closes the stream before taking the bytes, so that nothing is still held back in its buffer.
std::string registryBytes(ioPacketRegistry& registry)
{
    StringStream sink;
    ioBufferedStreamOutput out;
    out.openIOStream(&sink);
    registry.init();
    registry.writeRegistry(out, true);
    out.close();
    return sink.bytes;
}

// Returns 0 when the whole list was accepted and something else on failure.
int readList(ioPacketRegistry& registry, const std::string& text)
{
    StringStream source(text);
    ioBufferedStreamInput in;
    in.openIOStream(&source);
    registry.init();
    return registry.readRegistry(in);
}

}  // namespace

TEST(ioPacketRegistry, WritesBuiltInTypesThenClientTypesInRegistrationOrder)
{
    ioSimplePacketRegistry empty(false);
    EXPECT_EQ(registryBytes(empty), "   0 packetFile_string\n   1 packetFile_EOF\n@\n");

    ioSimplePacketRegistry registry(false);
    registry.registrationSignal().addCallback(new NameRegistration({"qolm.ak.plst.SimpleItem"}));
    EXPECT_EQ(registryBytes(registry),
              "   0 packetFile_string\n   1 packetFile_EOF\n   2 qolm.ak.plst.SimpleItem\n@\n");
    EXPECT_EQ(registry.lookup("qolm.ak.plst.SimpleItem")->getId(), 2);
    EXPECT_EQ(registry.lookup(2), registry.lookup("qolm.ak.plst.SimpleItem"));
    // Ids 0 to 2 are in use, so the first one past the end and a negative one both give null.
    EXPECT_EQ(registry.lookup(3), nullptr);
    EXPECT_EQ(registry.lookup(-1), nullptr);
}

// The callback added last runs first, so "second" gets id 2 and "first" gets 3. After two init
// calls there are still four ids: two built-in and two named.
TEST(ioPacketRegistry, RegistrationSignalCallsNewestConnectionFirstAndOnlyOnce)
{
    ioSimplePacketRegistry registry(false);
    registry.registrationSignal().addCallback(new NameRegistration({"first"}));
    registry.registrationSignal().addCallback(new NameRegistration({"second"}));
    registry.init();
    registry.init();
    EXPECT_EQ(registry.lookup("second")->getId(), 2);
    EXPECT_EQ(registry.lookup("first")->getId(), 3);
    EXPECT_EQ(registry.numIds(), 4);
}

TEST(ioPacketRegistry, LookupByNameDependsOnlyOnTheNameGivenNow)
{
    ioSimplePacketRegistry registry(false);
    registry.registrationSignal().addCallback(new NameRegistration({"node", "nodes", "qolm.ak.plst.SimpleItem"}));
    registry.init();
    ioPacketType* node = registry.lookup("node");
    ioPacketType* nodes = registry.lookup("nodes");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(nodes, nullptr);
    EXPECT_NE(node, nodes);

    // One caller buffer, refilled between lookups, as a writer might do.
    char name[32] = "node";
    EXPECT_EQ(registry.lookup(name), node);
    std::strcpy(name, "nodes");
    EXPECT_EQ(registry.lookup(name), nodes);
    std::strcpy(name, "nod");
    EXPECT_EQ(registry.lookup(name), nullptr);
    std::strcpy(name, "node");
    EXPECT_EQ(registry.lookup(name), node);
    EXPECT_EQ(registry.lookup("qolm.ak.plst.SimpleItem")->getId(), 4);

    // A name not found is not remembered as missing.
    EXPECT_EQ(registry.lookup("late"), nullptr);
    registry.add("late");
    ASSERT_NE(registry.lookup("late"), nullptr);
    EXPECT_EQ(registry.lookup("late")->getId(), 5);
    EXPECT_EQ(registry.lookup("node"), node);
}

// Offering the same object again succeeds and changes nothing. A new object under a used name is
// refused with null, and the first one keeps both the name and id 2.
TEST(ioPacketRegistry, TypeAddedTwiceKeepsItsIdAndSecondObjectOfSameNameIsRefused)
{
    ioSimplePacketRegistry registry(false);
    registry.init();
    ioSimplePacketType* type = registry.add("mesh");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(registry.supportedType(type));
    EXPECT_EQ(type->getId(), 2);
    EXPECT_EQ(registry.numIds(), 3);

    EXPECT_EQ(registry.add("mesh"), nullptr);
    EXPECT_EQ(registry.lookup("mesh"), type);
    EXPECT_EQ(registry.numIds(), 3);
}

// A list line is an id, a space and a name, so an empty name or one with a space could not be read
// back. The longest name accepted has 79 characters.
TEST(ioPacketRegistry, RefusesNamesTheFileCannotCarry)
{
    ioSimplePacketRegistry registry(false);
    registry.init();
    EXPECT_EQ(registry.add(""), nullptr);
    EXPECT_EQ(registry.add("two words"), nullptr);
    EXPECT_EQ(registry.add(std::string(80, 'n').c_str()), nullptr);
    EXPECT_NE(registry.add(std::string(79, 'n').c_str()), nullptr);
}

// Registration order would give "b" 2 and "a" 3, but the file's lines win: "a" is 2, "unknown" 3
// and "b" 4. The type made for the unregistered name is not a FnType, so it runs no test code.
TEST(ioPacketRegistry, ReadingTakesIdsFromTheFileAndMakesSkippingTypesForUnknownNames)
{
    ReadRegistry registry;
    registry.add("b");
    registry.add("a");
    ASSERT_EQ(readList(registry, registryText({"a", "unknown", "b"})), 0);
    EXPECT_EQ(registry.lookup("a")->getId(), 2);
    EXPECT_EQ(registry.lookup("b")->getId(), 4);
    ioPacketType* unknown = registry.lookup(3);
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown->getName(), "unknown");
    EXPECT_EQ(dynamic_cast<FnType*>(unknown), nullptr);
}

// Ids are padded to four columns, so 10000 and 10001 make their lines wider. The reader must not
// rely on a fixed column for the name.
TEST(ioPacketRegistry, WideIdsReadBack)
{
    std::vector<std::string> names;
    for (int i = 2; i < 10002; ++i)
        names.push_back("t" + std::to_string(i));
    ReadRegistry registry;
    ASSERT_EQ(readList(registry, registryText(names)), 0);
    EXPECT_STREQ(registry.lookup(10001)->getName(), "t10001");
}

TEST(ioPacketRegistry, BadListsFail)
{
    const std::string builtIns = "   0 packetFile_string\n   1 packetFile_EOF\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"ids not consecutive", builtIns + "   3 a\n@\n"},
        {"first id not 0", "   1 packetFile_string\n@\n"},
        // Without this, every later line's packets would reach the type one
        // line further on.
        {"name listed twice", builtIns + "   2 a\n   3 a\n   4 b\n@\n"},
        {"no name", builtIns + "   2\n@\n"},
        {"no id", builtIns + "a\n@\n"},
        {"id overflows", builtIns + "99999999999 a\n@\n"},
        {"line longer than any valid one", builtIns + "   2 " + std::string(200, 'x') + "\n@\n"},
        {"input ends inside the list", builtIns + "   2 a"},
        {"input ends before the end line", builtIns},
    };
    for (const auto& c : cases) {
        // A new registry for each row, because one that has already read a list keeps its ids,
        // which could make a later row fail for the wrong reason.
        ReadRegistry registry;
        EXPECT_NE(readList(registry, c.text), 0) << c.what;
    }
}

// The first read fixes "a" as 2 and "b" as 3. The same list fits again, but the swapped one would
// need "b" to be 2, and a type's id does not change.
TEST(ioPacketRegistry, ReusedReadingRegistryRefusesAFileListingItsNamesInAnotherOrder)
{
    ReadRegistry registry;
    ASSERT_EQ(readList(registry, registryText({"a", "b"})), 0);
    EXPECT_EQ(readList(registry, registryText({"a", "b"})), 0);
    EXPECT_NE(readList(registry, registryText({"b", "a"})), 0);
}

// A list with only its end line is valid, yet even the built-in types have no id then. A reading
// registry knows just the ids that the file lists, so id 1 finds nothing.
TEST(ioPacketRegistry, EmptyListReadsButKnowsNoId)
{
    ReadRegistry registry;
    ASSERT_EQ(readList(registry, "@\n"), 0);
    EXPECT_EQ(registry.numIds(), 0);
    EXPECT_EQ(registry.lookup(1), nullptr);
}
