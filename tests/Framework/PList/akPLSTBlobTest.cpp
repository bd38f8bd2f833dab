/*
 * Checks the binary format in which property list trees are written and read back. One group of
 * tests writes trees and decodes the bytes into packets to pin down the layout; another writes and
 * reads a tree and compares the result with sameTree. The last group assembles blobs by hand from
 * word, packet and their wrappers, to reach input that write() would not produce, such as wrong
 * counts, excessive depth or references to the wrong kind of packet. The hand-made blobs begin
 * with kPrefix, because packet types are numbers that only have meaning through the registry in
 * it.
 */
#include "Framework/PList/akPLSTBlob.h"

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Framework/PList/akPLSTTreeShape.h"
#include "Framework/PList/akPLSTView.h"

#include "akPLSTTestTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace akPLST {
namespace {

using namespace test;

// The text header of write method 1 and the blob's registry.
const std::string kPrefix = std::string("^@\n1\n1 1 1\n1 2 4 8 4 8 4\n@\n") + "   0 packetFile_string\n"
                                                                              "   1 packetFile_EOF\n"
                                                                              "   2 qolm.ak.plst.Bool\n"
                                                                              "   3 qolm.ak.plst.Double\n"
                                                                              "   4 qolm.ak.plst.String\n"
                                                                              "   5 qolm.ak.plst.Array\n"
                                                                              "   6 qolm.ak.plst.Dictionary\n"
                                                                              "   7 qolm.ak.plst.SimpleItem\n"
                                                                              "@\n";
// The values are the ids listed in the registry of kPrefix, so the order here must follow that
// list. kRootPacket, 7, is the SimpleItem entry, whose payload is the id of the tree's top item.
enum TypeId {
    kStringPacket = 0,
    kEndPacket = 1,
    kBoolPacket,
    kDoublePacket,
    kTextPacket,
    kArrayPacket,
    kDictionaryPacket,
    kRootPacket
};

// Four bytes, lowest first, whatever the byte order of the machine: word(258) gives 2, 1, 0, 0.
std::string word(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

// A packet is a header of three words, namely type, flags and payload length, followed by the
// payload. The length leaves out the 12 header bytes.
std::string packet(int type, int flags, const std::string& payload)
{
    return word(type) + word(flags) + word(std::uint32_t(payload.size())) + payload;
}

const std::string kEnd = packet(kEndPacket, 0, "");

// A packet of the blob, decoded.
struct Packet {
    int type, flags;
    std::string payload;
    // Inverse of word(): it starts at the highest byte and shifts the others in below it. The cast
    // to an unsigned byte stops values above 127 from being sign-extended, and at() throws when
    // the payload is too short.
    std::uint32_t wordAt(size_t offset) const
    {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | std::uint8_t(payload.at(offset + i));
        return value;
    }
};

// Splits a blob into its packets. A blob with another prefix gives an empty list, which the size
// checks in the tests then report.
std::vector<Packet> packetsOf(const std::string& blob)
{
    std::vector<Packet> packets;
    if (blob.compare(0, kPrefix.size(), kPrefix) != 0)
        return packets;
    // Another packet is read only while a whole 12-byte header is left, so a shorter remainder is
    // ignored.
    for (size_t at = kPrefix.size(); at + 12 <= blob.size();) {
        // The header is placed in the payload for a moment so that wordAt can decode it. The real
        // payload replaces it below.
        Packet p{0, 0, blob.substr(at, 12)};
        const std::uint32_t length = p.wordAt(8);
        p.type = int(p.wordAt(0));
        p.flags = int(p.wordAt(4));
        p.payload = blob.substr(at + 12, length);
        packets.push_back(p);
        at += 12 + length;
    }
    return packets;
}

// Returns whatever was written even if write() fails, and reports its result through ok when the
// caller passes a pointer.
std::string blobOf(ConstItemRef item, bool* ok = nullptr)
{
    vxOS::MemoryIOStream stream(64, nullptr);
    stream.openForWrite();
    const bool written = write(stream, item);
    if (ok)
        *ok = written;
    stream.close();
    return vxTest::bytesOf(stream);
}

// The item is passed by reference because callers also check what a failed read leaves in it.
bool readBlob(const std::string& bytes, ItemRef& item)
{
    vxTest::MemoryInput stream(bytes, 64);
    return read(stream, item);
}

ItemRef roundTrip(ConstItemRef item)
{
    bool written = false;
    const std::string blob = blobOf(item, &written);
    EXPECT_TRUE(written);
    ItemRef back = new Bool(false);  // read must replace it
    EXPECT_TRUE(readBlob(blob, back));
    return back;
}

// Equal kinds, shapes and values (NaN equal to NaN).
bool sameTree(const ConstItemRef& a, const ConstItemRef& b)
{
    // Two null references are equal, and a null differs from any item. After this both pointers
    // can be followed.
    if (!a || !b)
        return !a && !b;
    if (a->type() != b->type())
        return false;
    switch (a->type()) {
    case kBool:
        return asBool(a)->value() == asBool(b)->value();
    case kDouble: {
        const double x = asDouble(a)->value(), y = asDouble(b)->value();
        // Zero and negative zero compare equal with ==, so the sign bit has to tell them apart. A
        // NaN is not equal even to itself and reaches the second branch.
        return x == y ? std::signbit(x) == std::signbit(y) : std::isnan(x) && std::isnan(y);
    }
    case kString:
        return asString(a)->value() == asString(b)->value();
    case kArray: {
        const auto& x = asArray(a)->array();
        const auto& y = asArray(b)->array();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (!sameTree(x[i], y[i]))
                return false;
        return true;
    }
    case kDictionary: {
        const auto& x = asDictionary(a)->dictionary();
        const auto& y = asDictionary(b)->dictionary();
        if (x.size() != y.size())
            return false;
        // Both dictionaries are walked in step. The equal sizes checked above keep this iterator
        // valid for as long as the loop over x runs.
        auto it = y.begin();
        for (const auto& entry : x) {
            if (entry.first != it->first || !sameTree(entry.second, it->second))
                return false;
            ++it;
        }
        return true;
    }
    }
    return false;
}

TEST(akPLSTBlob, DoubleHasTheDocumentedBytes)
{
    // Spelled out in bytes and not built with packet(), so that an error in the helpers cannot
    // hide one in the writer. The explicit lengths 24 and 16 are needed because the literals
    // contain zero bytes, at which a string built from a bare pointer would end. The first packet
    // has 12 bytes of header and 12 of payload: a 4-byte id and an 8-byte double.
    const std::string expected = kPrefix +
                                 std::string("\x03\0\0\0"
                                             "\x01\0\0\0"
                                             "\x0c\0\0\0"
                                             "\x01\0\0\0"
                                             "\0\0\0\0\0\0\xf8\x3f",
                                             24) +
                                 std::string("\x07\0\0\0"
                                             "\0\0\0\0"
                                             "\x04\0\0\0"
                                             "\x01\0\0\0",
                                             16) +
                                 kEnd;
    EXPECT_EQ(blobOf(new Double(1.5)), expected);
    ItemRef back;
    ASSERT_TRUE(readBlob(expected, back));
    ASSERT_TRUE(asDouble(back));
    EXPECT_EQ(asDouble(back)->value(), 1.5);
}

TEST(akPLSTBlob, NullTree)
{
    const std::string blob = blobOf(nullptr);
    // Id 0 stands for null, so a null tree has no item packets, only a root that refers to 0.
    EXPECT_EQ(blob, kPrefix + packet(kRootPacket, 0, word(0)) + kEnd);
    // Starting from a real item shows that a successful read of a null tree clears the reference.
    ItemRef back = new Bool(true);
    EXPECT_TRUE(readBlob(blob, back));
    EXPECT_FALSE(back);
}

TEST(akPLSTBlob, ChildrenPrecedeParentsAndIdsArePreOrder)
{
    // Ids are given on the way down and packets are written on the way up. The array gets id 1,
    // the Bool 2 and the String 3, yet the array's packet comes third, after both children it
    // refers to.
    const std::vector<Packet> packets = packetsOf(blobOf(arrayOf({new Bool(true), new String("x")})));
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(packets[0].type, kBoolPacket);
    EXPECT_EQ(packets[0].payload, word(2) + "\x01");
    EXPECT_EQ(packets[1].type, kTextPacket);
    // The text is stored with a closing zero byte, so the length must be given to keep it in the
    // expected string.
    EXPECT_EQ(packets[1].payload, word(3) + std::string("x\0", 2));
    EXPECT_EQ(packets[2].type, kArrayPacket);
    EXPECT_EQ(packets[2].flags, 1);
    // The words are the array's own id, the number of elements, and then one reference for each
    // element.
    EXPECT_EQ(packets[2].payload, word(1) + word(2) + word(2) + word(3));
    EXPECT_EQ(packets[3].type, kRootPacket);
    EXPECT_EQ(packets[3].payload, word(1));
    EXPECT_EQ(packets[4].type, kEndPacket);
}

TEST(akPLSTBlob, SharedChildrenStayShared)
{
    ItemRef shared = new String("s");
    const std::string arrayBlob = blobOf(arrayOf({shared, shared}));
    EXPECT_EQ(packetsOf(arrayBlob).size(), 4u);  // one String, the Array, the root, the end
    ItemRef array;
    ASSERT_TRUE(readBlob(arrayBlob, array));
    ASSERT_TRUE(asArray(array));
    EXPECT_EQ(asString(asArray(array)->objectAt(0))->value(), "s");
    // Addresses are compared, not values: two equal copies of the string would pass a value check
    // but would mean that sharing was lost.
    EXPECT_EQ(asArray(array)->objectAt(0).get(), asArray(array)->objectAt(1).get());

    ItemRef dictionary = roundTrip(dictionaryOf({{"a", shared}, {"b", shared}}));
    ASSERT_TRUE(asDictionary(dictionary));
    EXPECT_EQ(asDictionary(dictionary)->find("a").get(), asDictionary(dictionary)->find("b").get());
    // Only the caller's tree holds the items once the reader is gone.
    EXPECT_EQ(dictionary->refCount(), 1);
    ItemRef a = asDictionary(dictionary)->find("a");
    EXPECT_EQ(a->refCount(), 3);  // both keys and `a`
}

TEST(akPLSTBlob, NestedTreesRoundTrip)
{
    struct Case {
        const char* name;
        ConstItemRef item;
    };
    // The cases cover values that are easy to lose: text beyond ASCII, an empty key, a NaN, the
    // sign of zero, empty containers, and null children. A null in the middle of an array must
    // keep its place, or the 2 after it would move from index 2 to index 1.
    const Case cases[] = {
        {"nested dictionary",
         dictionaryOf(
             {{"camera", dictionaryOf({{"fov", new Double(0.75)},
                                       {"position", arrayOf({new Double(1), new Double(-2.5), new Double(3e300)})},
                                       {"label", new String("caf\xc3\xa9")}})},
              {"visible", new Bool(false)},
              {"nothing", nullptr},
              {"", new Double(NAN)}})},
        {"empty containers", arrayOf({arrayOf({}), dictionaryOf({})})},
        {"null element keeps its index", arrayOf({new Double(1), nullptr, new Double(2)})},
        {"negative zero", new Double(-0.0)},
        {"empty string", new String("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameTree(roundTrip(c.item), c.item));
    }
}

TEST(akPLSTBlob, StringsEndAtTheirFirstZeroByte)
{
    // The length 5 puts the zero byte and the text after it into the string. Since text in a
    // packet runs up to a zero byte, only "ab" comes back.
    ItemRef back = roundTrip(arrayOf({new String(vxString::CString("ab\0cd", 5))}));
    EXPECT_EQ(asString(asArray(back)->objectAt(0))->value(), "ab");
}

TEST(akPLSTBlob, NotABlob)
{
    // The inputs are an empty stream, plain text with no blob header, and a header that breaks off
    // inside its third line.
    for (const std::string& bytes : {std::string(), std::string("{\"a\": 1}"), std::string("^@\n1\n1 1")}) {
        // The item starts out non-null to show that a failed read clears it and does not leave the
        // old tree behind.
        ItemRef item = new Bool(true);
        EXPECT_FALSE(readBlob(bytes, item));
        EXPECT_FALSE(item);
    }
}

// A write failure of the stream below is reported.
class FailingStream : public vxOS::IOStream {
public:
    vxUtil::Error read(void*, unsigned long, unsigned long* got) override
    {
        if (got)
            *got = 0;
        return vxUtil::Error(1, "not readable");
    }
    vxUtil::Error write(const void*, unsigned long, unsigned long* put) override
    {
        if (put)
            *put = 0;
        return vxUtil::Error(1, "disk full");
    }
};

TEST(akPLSTBlob, StreamFailuresAreReported)
{
    // The same stream serves both directions, since its read and write both return an error and
    // report zero bytes moved.
    FailingStream stream;
    EXPECT_FALSE(write(stream, new Double(1)));
    ItemRef item = new Bool(true);
    EXPECT_FALSE(read(stream, item));
    EXPECT_FALSE(item);
}

// The Double counts as the first level, so chainOfArrays(3) is an array in an array around a
// Double. The loop wraps depth - 1 times, and a depth of 1 gives the bare Double.
ItemRef chainOfArrays(int depth)
{
    ItemRef item = new Double(1);
    for (int level = 1; level < depth; ++level)
        item = arrayOf({item});
    return item;
}

TEST(akPLSTBlob, DepthIsBoundedOnBothSides)
{
    // The limit is inclusive: a tree of exactly kMaxDepth levels passes through both write and
    // read.
    EXPECT_TRUE(sameTree(roundTrip(chainOfArrays(TreeShape::kMaxDepth)), chainOfArrays(TreeShape::kMaxDepth)));
    bool written = true;
    // One level more must already fail in the writer. The reader's limit is tested separately with
    // deepNesting, because the writer refuses to make such a blob.
    blobOf(chainOfArrays(TreeShape::kMaxDepth + 1), &written);
    EXPECT_FALSE(written);
}

// Hand-made blobs that a careless reader would crash on, loop on, or turn
// into a tree too big to walk.
std::string reference(int id)
{
    return word(std::uint32_t(id));
}
// Packets that other packets can refer to carry flags 1 and begin with their own id. The root
// packet has flags 0 and no id of its own.
std::string itemPacket(int type, int id, const std::string& contents)
{
    return packet(type, 1, word(id) + contents);
}
std::string rootAt(int id)
{
    return packet(kRootPacket, 0, reference(id));
}

// Builds the chain from the inside out, so each array refers to an id that has already been read.
// For a depth of 3 the Double is 1, array 2 holds 1, array 3 holds 2, and the root names 3.
std::string deepNesting(int depth)
{
    std::string body = itemPacket(kDoublePacket, 1, std::string(8, '\0'));
    for (int id = 2; id <= depth; ++id)
        body += itemPacket(kArrayPacket, id, word(1) + reference(id - 1));
    return kPrefix + body + rootAt(depth) + kEnd;
}

// Each array lists the one before it twice, so the blob grows by one packet per level while the
// tree, walked without regard to sharing, doubles. It has 2^levels - 1 nodes: 1,048,575 for 20
// levels and about 1.1 trillion for 40.
std::string exponentialSharing(int levels)
{
    std::string body = itemPacket(kBoolPacket, 1, "\x01");
    for (int id = 2; id <= levels; ++id)
        body += itemPacket(kArrayPacket, id, word(2) + reference(id - 1) + reference(id - 1));
    return kPrefix + body + rootAt(levels) + kEnd;
}

// Shows that the limits do not reject too much: the full permitted depth and a shared tree of
// about a million walked nodes must both read.
TEST(akPLSTBlob, HandMadeBlobsWithinTheLimitsRead)
{
    ItemRef item;
    EXPECT_TRUE(readBlob(deepNesting(TreeShape::kMaxDepth), item));
    EXPECT_TRUE(readBlob(exponentialSharing(20), item));
}

TEST(akPLSTBlob, HostileBlobsFailCleanly)
{
    struct Case {
        const char* name;
        std::string blob;
    };
    // Apart from the fault in its name, each blob is kept well formed, so that the read does not
    // fail for some other reason. As a signed number 0xffffffff is -1. A string packet has an id
    // like an item but is not one, so neither an array nor the root may refer to it. The last case
    // is complete up to the root and must still fail, because the end packet is required.
    const Case cases[] = {
        {"huge count", kPrefix + itemPacket(kArrayPacket, 1, word(0x7fffffff) + reference(0)) + rootAt(1) + kEnd},
        {"huge dictionary count",
         kPrefix + itemPacket(kDictionaryPacket, 1, word(0x7fffffff) + std::string("k\0", 2) + reference(0)) +
             rootAt(1) + kEnd},
        {"negative count", kPrefix + itemPacket(kArrayPacket, 1, word(0xffffffff)) + rootAt(1) + kEnd},
        {"deep nesting", deepNesting(TreeShape::kMaxDepth + 50)},
        {"exponential sharing", exponentialSharing(40)},
        {"reference to a string packet", kPrefix + itemPacket(kStringPacket, 1, std::string("x\0", 2)) +
                                             itemPacket(kArrayPacket, 2, word(1) + reference(1)) + rootAt(2) + kEnd},
        {"root refers to a string packet",
         kPrefix + itemPacket(kStringPacket, 1, std::string("x\0", 2)) + rootAt(1) + kEnd},
        {"double too short", kPrefix + itemPacket(kDoublePacket, 1, "\x01\x02") + rootAt(1) + kEnd},
        {"string without its end", kPrefix + itemPacket(kTextPacket, 1, "abc") + rootAt(1) + kEnd},
        {"unknown type id", kPrefix + packet(99, 0, "") + kEnd},
        {"huge reference id", kPrefix + rootAt(0x7ffffff0) + kEnd},
        {"no end packet", kPrefix + itemPacket(kBoolPacket, 1, "\x01") + rootAt(1)},
    };
    // Only the failure is checked here. What is left in the item is covered by the test of inputs
    // that are not blobs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRef item;
        EXPECT_FALSE(readBlob(c.blob, item));
    }
}

TEST(akPLSTBlob, CyclesCannotForm)
{
    // An Array naming its own id, and two Arrays naming each other: ids are
    // defined only once a packet is read, so the forward names read as null.
    ItemRef item;
    ASSERT_TRUE(readBlob(kPrefix + itemPacket(kArrayPacket, 1, word(1) + reference(1)) + rootAt(1) + kEnd, item));
    EXPECT_TRUE(sameTree(item, arrayOf({nullptr})));

    // Array 1 names array 2 before that packet has been read and gets null. Array 2 then finds
    // array 1, so the result is an array holding an array with one null, and no cycle.
    ASSERT_TRUE(readBlob(kPrefix + itemPacket(kArrayPacket, 1, word(1) + reference(2)) +
                             itemPacket(kArrayPacket, 2, word(1) + reference(1)) + rootAt(2) + kEnd,
                         item));
    EXPECT_TRUE(sameTree(item, arrayOf({arrayOf({nullptr})})));
}

TEST(akPLSTBlob, EveryTruncationFails)
{
    const std::string blob =
        blobOf(dictionaryOf({{"a", arrayOf({new Bool(true), new String("x")})}, {"b", new Double(2)}}));
    // Each proper prefix is tried, from no bytes up to one byte short of the whole blob. The cuts
    // fall inside the text header, packet headers and payloads, and also between packets, where
    // each packet read so far is complete. The length is printed to show which cut was accepted.
    for (size_t length = 0; length < blob.size(); ++length) {
        ItemRef item;
        EXPECT_FALSE(readBlob(blob.substr(0, length), item)) << length;
    }
}

}  // namespace
}  // namespace akPLST
