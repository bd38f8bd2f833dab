// Property lists embedded in a client's own packets, and blobs in other
// encodings, sound or hostile.
#include "Framework/PList/akPLSTBlob.h"
#include "Framework/PList/akPLSTPacketTypes.h"
#include "Framework/PList/akPLSTReadInterface.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/PList/akPLSTWriteInterface.h"

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioSimplePacketType.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace akPLST {
namespace {

// Hands the client's type name to registerForWriting, which is a plain function called with the
// registry alone and so cannot receive it as an argument. The pointer is kept, not the characters.
const char* gClientType = nullptr;

void registerForWriting(ioSimplePacketRegistry& registry)
{
    // No reader is passed, because a writing context needs the types registered but reads no
    // items.
    ReadInterface::registerTypes(registry, nullptr);
    registry.add(gClientType);
}

// A file in `method` of the packets that `body` writes, with the item types
// and `typeName` registered; empty when the method has no writing context.
std::string writeFileWith(ioWriteMethod method, const char* typeName, const std::function<void(ioWriteContext&)>& body)
{
    // The name must be set before the registration callback can run, since the callback reads it
    // from the global.
    gClientType = typeName;
    vxOS::MemoryIOStream stream(256, nullptr);
    stream.openForWrite();
    ioBufferedStreamOutput out;
    out.openIOStream(&stream);
    ioSimplePacketRegistry registry(false);
    // The callback is connected before the context receives the registry, so the types can be
    // registered however early the context asks for them.
    registry.registrationSignal().addCallback(
        new vxRTB::FunctionArgGlobal<ioSimplePacketRegistry&>(&registerForWriting));
    std::unique_ptr<ioWriteContext> context(ioWriteContextAlloc(out, method, &registry));
    if (!context)
        return "";
    context->startFile();
    body(*context);
    context->endFile();
    EXPECT_EQ(context->getStatus(), ioContextOk);
    // The layers are taken down from the top: the context uses the buffered output, which uses the
    // stream. Only after both are closed are the bytes taken, so that none remain in a buffer.
    context.reset();
    out.close();
    stream.close();
    return vxTest::bytesOf(stream);
}

// Writes one packet of the type `typeName` holding the trees' references.
std::string writeClientFile(ioWriteMethod method, const char* typeName, std::initializer_list<ConstItemRef> trees)
{
    return writeFileWith(method, typeName, [&](ioWriteContext& context) {
        // One writer serves all the trees of the packet, which lets an item reached from several
        // trees be written once and referred to again.
        WriteInterface writer(context);
        context.startPacket(typeName, nullptr);
        for (const ConstItemRef& tree : trees)
            writer.writeItem(tree);
        context.endPacket();
    });
}

// Reads the packets of "test.Holder", each holding two trees.
class HolderReader {
public:
    // The callback keeps the address of this object, so the reader must stay where it is until the
    // file has been read. The registry has to be connected before readFile, or the packet types
    // would be unknown.
    HolderReader(ioReadContext& context, ioSimplePacketRegistry& registry) : mItems(context)
    {
        registry.registrationSignal().addCallback(
            new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, HolderReader>(this, &HolderReader::registerTypes),
            mSignalClient);
    }

    ReadInterface& client() { return mItems; }
    ItemRef first, second;

private:
    void registerTypes(ioSimplePacketRegistry& registry)
    {
        // The item types are bound to the same mItems that read() asks for trees, so the
        // references in a Holder packet resolve to the items read from this file.
        ReadInterface::registerTypes(registry, &mItems);
        registry.supportedType(
            new ioSimplePacketType("test.Holder", new ioMemberReadCallback<HolderReader>(this, &HolderReader::read)));
    }
    void read()
    {
        // The packet carries no count, so the two calls must match the number and order of the
        // writeItem calls that made it. A further Holder packet would overwrite both members.
        first = mItems.readItem();
        second = mItems.readItem();
    }

    vxRTB::SignalClient mSignalClient;
    ReadInterface mItems;
};

TEST(akPLSTEmbed, TreesInAClientPacketShareTheirItems)
{
    // One String is reachable by three paths: first[0], second["s"] and second["first"][0].
    // Writing the trees separately would turn it into several items on reading, which the pointer
    // comparisons below would show.
    ItemRef shared = new String("shared");
    vx::Reference<Array> first = new Array;
    first->insert(shared);
    vx::Reference<Dictionary> second = new Dictionary;
    second->insert("s", shared);
    second->insert("first", first);
    const std::string file = writeClientFile(ioWriteBinary, "test.Holder", {first, second});

    vxTest::MemoryInput stream(file, 256);
    ioBufferedStreamInput in;
    in.openIOStream(&stream);
    ioSimplePacketRegistry registry(true);
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
    ASSERT_TRUE(context);
    // Declared outside the block so that the trees are checked after the reader and its
    // ReadInterface are gone.
    ItemRef readFirst, readSecond;
    {
        HolderReader reader(*context, registry);
        context->readFile(reader.client());
        EXPECT_EQ(context->getStatus(), ioContextOk);
        readFirst = reader.first;
        readSecond = reader.second;
    }
    // The items outlive the reader through the references taken.
    ASSERT_TRUE(asArray(readFirst) && asDictionary(readSecond));
    EXPECT_EQ(asDictionary(readSecond)->find("first").get(), readFirst.get());
    EXPECT_EQ(asDictionary(readSecond)->find("s").get(), asArray(readFirst)->objectAt(0).get());
    EXPECT_EQ(asString(asArray(readFirst)->objectAt(0))->value(), "shared");
}

TEST(akPLSTEmbed, ABlobIsOneClientPacketNamedSimpleItem)
{
    vx::Reference<Dictionary> tree = new Dictionary;
    tree->insert("a", new Double(1));
    vxOS::MemoryIOStream stream(256, nullptr);
    stream.openForWrite();
    ASSERT_TRUE(write(stream, tree));
    stream.close();
    // Compared byte for byte: a blob has no framing of its own, so a client that writes one tree
    // in a packet of this name produces the same file as write().
    EXPECT_EQ(writeClientFile(ioWriteBinary, "qolm.ak.plst.SimpleItem", {tree}), vxTest::bytesOf(stream));
}

// Runs its tests once for each writing method listed in the instantiation at the end.
class akPLSTBlobEncodings : public testing::TestWithParam<ioWriteMethod> {};

TEST_P(akPLSTBlobEncodings, ReadBack)
{
    vx::Reference<Array> inner = new Array;
    inner->insert(new Bool(true));
    // The null in the middle must keep its place, or the String after it would move from index 2
    // to 1. The space in that String would split it in a text encoding that ends strings at
    // blanks.
    inner->insert(nullptr);
    inner->insert(new String("two words"));
    vx::Reference<Dictionary> tree = new Dictionary;
    tree->insert("inner", inner);
    tree->insert("n", new Double(-2.25));
    const std::string file = writeClientFile(GetParam(), "qolm.ak.plst.SimpleItem", {tree});
    // writeFileWith returns an empty string when the method has no writing context, so there is
    // nothing to read back.
    if (file.empty())
        GTEST_SKIP() << "no writing context for method " << GetParam();

    vxTest::MemoryInput stream(file, 256);
    ItemRef back;
    ASSERT_TRUE(read(stream, back));
    ASSERT_TRUE(back && back->congruent(*tree));
    // Congruence does not compare values, so these are checked one by one. -2.25 is exact in
    // binary and has few digits, so the text encodings can restore it exactly.
    EXPECT_EQ(asDouble(asDictionary(back)->find("n"))->value(), -2.25);
    vx::Reference<Array> array = asArray(asDictionary(back)->find("inner"));
    EXPECT_TRUE(asBool(array->objectAt(0))->value());
    EXPECT_FALSE(array->objectAt(1));
    EXPECT_EQ(asString(array->objectAt(2))->value(), "two words");
}

// A container packet whose count promises more than the packet holds, in
// every encoding: the read fails at the packet's end, whatever the count.
TEST_P(akPLSTBlobEncodings, CountBeyondThePacketFails)
{
    const char* const root = "qolm.ak.plst.SimpleItem";
    // The container's packet, written by `contents` after its id, and the
    // root naming it.
    auto blob = [&](Type kind, const std::function<void(ioWriteContext&)>& contents) {
        return writeFileWith(GetParam(), root, [&](ioWriteContext& c) {
            // Only the address matters: it is the packet's id, and writing a reference to the same
            // address in the root packet links the two. The value 0 is not used.
            const int container = 0;
            c.startPacket(kPacketTypeNames[kind], &container);
            contents(c);
            c.endPacket();
            c.startPacket(root, nullptr);
            c.writeReference(&container, false);
            c.endPacket();
        });
    };
    // A count of 1000 runs past the packet's end after one element, while INT_MAX would also
    // exhaust memory if room were reserved for the promised count before reading.
    for (int count : {1000, INT_MAX}) {
        SCOPED_TRACE(count);
        // One null reference follows the count, so the first element can be read and the second is
        // already beyond the packet.
        const std::string array = blob(kArray, [count](ioWriteContext& c) {
            c.writeInt(count);
            c.writeReference(0, false);
        });
        // The same with one whole entry, key and null value, so the failure comes at the second
        // key.
        const std::string dictionary = blob(kDictionary, [count](ioWriteContext& c) {
            c.writeInt(count);
            c.writeCString("k");
            c.writeReference(0, false);
        });
        for (const std::string& file : {array, dictionary}) {
            vxTest::MemoryInput stream(file, 256);
            ItemRef item;
            EXPECT_FALSE(read(stream, item));
            // A failed read must also hand out no partly filled container.
            EXPECT_FALSE(item);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, akPLSTBlobEncodings,
                         testing::Values(ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary));

}  // namespace
}  // namespace akPLST
