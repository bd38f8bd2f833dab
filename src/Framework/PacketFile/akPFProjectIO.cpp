/*
 * Saves and loads a whole project: the raw header first, then the packet file through the filters
 * that the header's flags select. Packets are written either straight to the output or beforehand
 * by writePackets, whose bytes the second write overload puts behind a header. Reading mirrors
 * this, then runs the classes' prepare steps and drains the input, so success means that the file
 * was sound to its last byte.
 */
#include "Framework/PacketFile/akPFProjectIO.h"

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFPacketRegistry.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/PacketFile/akPFWriter.h"

#include <memory>

namespace akPF {

namespace {

// Must follow the header, whose own bytes stay unfiltered; the reader learns the flags from them.
void pushFilters(ioBufferedStream& stream, const Header& header)
{
    // Checksum framing is the outer layer, so it goes on first.
    if (header.isChecksummed())
        stream.checksum(true);
    if (header.isCompressed())
        stream.compress(true);
}

void readToEnd(ioBufferedStreamInput& in)
{
    char scratch[4096];
    // An end and a failure both stop the loop, so the caller has to look at the status to tell
    // them apart.
    while (in.getStatus() == ioBufferedStream::streamOk)
        in.readData(scratch, sizeof scratch);
}

// The packet file's end packet may come before the last bytes of the
// filters below it (the compressed stream's end code and padding, the last
// checksum block). Damage there is damage too, so everything is read and
// checked up to the end of the input.
bool readsCleanlyToEnd(ioBufferedStreamInput& in, const Header& header)
{
    readToEnd(in);
    if (header.isCompressed()) {
        // Any other status means the compressed data broke off or failed. With the decompressor
        // removed, the second pass checks what is left in the layers below; an uncompressed file
        // must reach the end of input in the first pass.
        if (in.getStatus() != ioBufferedStream::streamEndOfCompressedData)
            return false;
        in.compress(false);
        readToEnd(in);
    }
    return in.getStatus() == ioBufferedStream::streamEndOfInput;
}

}  // namespace

bool write(ioBufferedStreamOutput& out, const Header& header, Writer& writer, bool withTypeTags)
{
    if (!header.write(out))
        return false;
    pushFilters(out, header);
    return writePackets(out, writer, withTypeTags);
}

bool writePackets(ioBufferedStreamOutput& out, Writer& writer, bool withTypeTags)
{
    // The registry, context and interface are declared in this order because each uses the one
    // before it, and destruction runs in reverse.
    ioSimplePacketRegistry registry(false);
    std::unique_ptr<ioWriteContext> context(
        ioWriteContextAlloc(out, withTypeTags ? ioWriteTaggedBinary : ioWriteBinary, &registry));
    if (!context)
        return false;
    WriteInterface wi(*context);
    wi.writePacketsSignal().addCallback(
        new vxRTB::FunctionArgMember<WriteInterface&, Writer>(&writer, &Writer::onWritePackets), writer.signalClient());
    registry.registrationSignal().addCallback(
        new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, WriteInterface>(&wi, &WriteInterface::registerAllTypes),
        wi.signalClient());

    context->startFile();
    wi.writeAllPackets();
    context->endFile();
    // Flushed before the statuses are compared, so that a failure to put out the last buffered
    // bytes still makes the save fail.
    out.flush();
    return context->getStatus() == ioContextOk && out.getStatus() == ioBufferedStream::streamOk;
}

bool write(ioBufferedStreamOutput& out, const Header& header, const vxOS::MemoryIOStream& packets)
{
    if (!header.write(out))
        return false;
    pushFilters(out, header);
    // The blocks must hold an unfiltered packet file, as the filters are applied here on the way
    // out.
    for (const vx::Reference<vxOS::MemoryIOStream::Block>& block : packets.getBlocks())
        out.writeData(block->getData(), int(block->getSize()));
    out.flush();
    return out.getStatus() == ioBufferedStream::streamOk;
}

bool read(ioBufferedStreamInput& in, Header& header, akTXN::Manager& manager, Reader&)
{
    if (!header.initialize(in))
        return false;
    pushFilters(in, header);

    ioSimplePacketRegistry registry(true);
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
    if (!context)
        return false;
    ReadInterface ri(*context);
    // Set before readFile, because reading constructors tie their objects to the interface's
    // manager.
    ri.setTxnMgr(manager);
    registry.registrationSignal().addCallback(
        new vxRTB::FunctionArgMember<ioSimplePacketRegistry&, ReadInterface>(&ri, &ReadInterface::registerAllTypes),
        ri.signalClient());

    context->readFile(ri);
    // The steps may reach the interface and its context, so both still live.
    if (PacketRegistry* classes = ri.registry())
        classes->prepare();
    return context->getStatus() == ioContextOk && readsCleanlyToEnd(in, header);
}

}  // namespace akPF
