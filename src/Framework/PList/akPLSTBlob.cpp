// A blob is a packet file of write method 1 (binary, little-endian), with no
// compression or checksum filter:
//
//   text header        "^@\n1\n1 1 1\n1 2 4 8 4 8 4\n@\n"
//   registry           0 packetFile_string, 1 packetFile_EOF,
//                      2 qolm.ak.plst.Bool, 3 qolm.ak.plst.Double,
//                      4 qolm.ak.plst.String, 5 qolm.ak.plst.Array,
//                      6 qolm.ak.plst.Dictionary, 7 qolm.ak.plst.SimpleItem
//   item packets       children before parents, the root last (see
//                      akPLSTPacketTypes.h)
//   root packet        "qolm.ak.plst.SimpleItem", flags 0, holding one
//                      reference: the root item's id, 0 for a null tree
//   end packet
//
// Each binary packet is: int32 type id, int32 flags, int32 payload length,
// payload. A Double 1.5 alone gives the item packet
//   03000000 01000000 0c000000 01000000 000000000000f83f
// and the root packet 07000000 00000000 04000000 01000000.

#include "Framework/PList/akPLSTBlob.h"

#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioClientWriteContext.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioSimplePacketType.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/PList/akPLSTReadInterface.h"
#include "Framework/PList/akPLSTWriteInterface.h"

#include <memory>

namespace akPLST {

namespace {

const char* const kRootTypeName = "qolm.ak.plst.SimpleItem";

// Writes one tree behind a root packet.
class SimpleWriteInterface : public ioClientWriteContext {
public:
    SimpleWriteInterface(ioWriteContext& context, ioSimplePacketRegistry& registry, ConstItemRef item)
        : ioClientWriteContext(context), mWriter(context), mItem(item)
    {
        registry.registrationSignal().addCallback(
            new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, SimpleWriteInterface>(
                this, &SimpleWriteInterface::registerTypes),
            mSignalClient);
    }

    void write()
    {
        ioWriteContext& context = getContext();
        context.startFile();
        context.startPacket(kRootTypeName, nullptr);
        mWriter.writeItem(mItem);
        context.endPacket();
        context.endFile();
    }

private:
    void registerTypes(ioSimplePacketRegistry& registry)
    {
        ReadInterface::registerTypes(registry, nullptr);
        registry.add(kRootTypeName);
    }

    vxRTB::SignalClient mSignalClient;
    WriteInterface mWriter;
    ConstItemRef mItem;
};

// Reads the item packets and takes the tree from the last root packet.
class SimpleReadInterface : public ioClientReadContext {
public:
    SimpleReadInterface(ioReadContext& context, ioSimplePacketRegistry& registry)
        : ioClientReadContext(context), mReader(context)
    {
        registry.registrationSignal().addCallback(
            new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, SimpleReadInterface>(
                this, &SimpleReadInterface::registerTypes),
            mSignalClient);
    }

    const ItemRef& item() const { return mItem; }

private:
    void registerTypes(ioSimplePacketRegistry& registry)
    {
        ReadInterface::registerTypes(registry, &mReader);
        auto root = std::make_unique<ioSimplePacketType>(
            kRootTypeName, new ioMemberReadCallback<SimpleReadInterface>(this, &SimpleReadInterface::readRoot));
        if (registry.supportedType(root.get()))
            root.release();
    }

    void readRoot() { mItem = mReader.readItem(); }

    vxRTB::SignalClient mSignalClient;
    ReadInterface mReader;
    ItemRef mItem;
};

}  // namespace

bool write(vxOS::IOStream& stream, ConstItemRef item)
{
    ioBufferedStreamOutput out;
    out.openIOStream(&stream);
    ioSimplePacketRegistry registry(false);
    ioContextStatus status;
    {
        std::unique_ptr<ioWriteContext> context(ioWriteContextAlloc(out, ioWriteBinary, &registry));
        SimpleWriteInterface writer(*context, registry, item);
        writer.write();
        status = context->getStatus();
    }
    out.close();
    return status == ioContextOk && out.getStatus() == ioBufferedStream::streamOk;
}

bool read(vxOS::IOStream& stream, ItemRef& item)
{
    ioBufferedStreamInput in;
    in.openIOStream(&stream);
    ioSimplePacketRegistry registry(true);
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
    if (!context) {
        in.close();
        item = nullptr;
        return false;
    }
    // Holds every item read until the caller has its reference.
    SimpleReadInterface reader(*context, registry);
    context->readFile(reader);
    const ioContextStatus status = context->getStatus();
    context.reset();
    in.close();
    item = reader.item();
    return status == ioContextOk && in.getStatus() == ioBufferedStream::streamOk;
}

}  // namespace akPLST
