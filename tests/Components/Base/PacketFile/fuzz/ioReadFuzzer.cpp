// libFuzzer entry over the packet-file reader: any bytes, read as a whole
// file by packet types that use every reading operation, must end in a
// status, never a crash, a hang or an outsized allocation.
//
// Input: byte 0 chooses the filters pushed under the reader (bit 0 the
// checksum filter, bit 1 above it the LZW filter); the rest is the stream,
// starting with the text header, whose write method picks the encoding.
// The test build replays the corpus in tests/data/PacketFile/corpus through
// the same function.

#include "Components/Base/BasePF/vxLinearPF.h"
#include "Components/Base/BasePF/vxOSUuidPF.h"
#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/BasePF/vxUtilColorPF.h"
#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/OS/vxOSIOStream.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioPacketFileError.h"
#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Serves the fuzz input as a read-only stream. It keeps only the pointer, so the input must
// outlive it.
class ByteSource : public vxOS::IOStream {
public:
    ByteSource(const std::uint8_t* data, size_t size) : mData(data), mSize(size) {}

    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
    {
        // mOffset never passes mSize, so the subtraction cannot wrap. A 10-byte source asked for 8
        // bytes twice gives 8, then 2, then the error below.
        const unsigned long n = std::min<unsigned long>(count, mSize - mOffset);
        if (n)
            std::memcpy(buffer, mData + mOffset, n);
        mOffset += n;
        if (got)
            *got = n;
        // A short read still succeeds; the error comes only when no byte was delivered, which
        // includes a request for zero bytes.
        return n == 0 ? vxUtil::Error(3, "end of data") : vxUtil::Error();
    }

    vxUtil::Error write(const void*, unsigned long, unsigned long*) override { return vxUtil::Error(6, "read only"); }

private:
    const std::uint8_t* mData;
    size_t mSize;
    size_t mOffset = 0;
};

// Counts read from the file are the client's to bound, as every client must.
constexpr int kMaxCount = 16;

int boundedCount(ioReadContext& r)
{
    // The result is used as the element count for arrays of kMaxCount, so both ends matter: -5
    // becomes 0 and 1000 becomes 16.
    return std::clamp(r.readInt(), 0, kMaxCount);
}

// Scalars, strings and every array type, in chunks and nested sub-packets.
class ValuesType : public ioPacketType {
public:
    ValuesType() : ioPacketType("fuzz.values") {}

    void read(ioClientReadContext& client) override
    {
        ioReadContext& r = client.getContext();
        r.nextChunk();
        if (r.isValidChunk()) {
            r.readBool();
            r.readChar();
            r.readUChar();
            r.readShort();
            r.readUShort();
            r.readInt();
            r.readUInt();
            r.readInt64();
            r.readUInt64();
            r.readFloat();
            r.readDouble();
            const char* text = r.readCString();
            // strlen walks the whole string, so a missing terminator would show up as a bad read
            // under a sanitizer. The null test is needed before the walk.
            mLength += text ? std::strlen(text) : 0;
            r.readRawByte();
        }
        r.nextChunk();
        if (r.isValidChunk()) {
            // One count serves all eleven arrays below, each kMaxCount long, so bounding it once
            // keeps every array read within its buffer.
            const int n = boundedCount(r);
            bool bools[kMaxCount];
            char chars[kMaxCount];
            unsigned char uchars[kMaxCount];
            short shorts[kMaxCount];
            unsigned short ushorts[kMaxCount];
            int ints[kMaxCount];
            unsigned int uints[kMaxCount];
            std::int64_t int64s[kMaxCount];
            std::uint64_t uint64s[kMaxCount];
            float floats[kMaxCount];
            double doubles[kMaxCount];
            r.readBoolArray(bools, n);
            r.readCharArray(chars, n);
            r.readUCharArray(uchars, n);
            r.readShortArray(shorts, n);
            r.readUShortArray(ushorts, n);
            r.readIntArray(ints, n);
            r.readUIntArray(uints, n);
            r.readInt64Array(int64s, n);
            r.readUInt64Array(uint64s, n);
            r.readFloatArray(floats, n);
            r.readDoubleArray(doubles, n);
        }
        r.nextChunk();
        if (r.isValidChunk()) {
            // Opens a second sub-packet inside the first, then closes the inner one before going
            // on with the outer one's next chunk. Each start needs its own end, whatever the input
            // held. The reads in between do not ask isValidChunk(), so the reader has to answer
            // them even where the data has run out.
            r.startSubPacket();
            r.nextChunk();
            r.readInt();
            r.startSubPacket();
            r.readCString();
            r.nextChunk();
            r.endSubPacket();
            r.nextChunk();
            r.readDouble();
            r.endSubPacket();
        }
    }

    size_t mLength = 0;
};

// References: the packet's own, forward usages into slots, definitions
// inside the packet, and usages by id.
class ReferencesType : public ioPacketType {
public:
    explicit ReferencesType(void** slots) : ioPacketType("fuzz.refs"), mSlots(slots) {}

    void read(ioClientReadContext& client) override
    {
        ioReadContext& r = client.getContext();
        // Packets share the slots in rotation: a count of 70 lands in slot 6, so later packets
        // reuse the slots of earlier ones.
        const int index = getCount() % kSlots;
        // A packet may come without a reference of its own; only a nonzero one is bound, with the
        // slot's address standing in for an object.
        if (r.getPacketReference() != 0)
            r.definePacketReference(&mSlots[index]);
        r.nextChunk();
        if (!r.isValidChunk())
            return;
        r.readReferenceUsage(&mSlots[index], index);
        // The definition goes to the neighbouring slot, so it does not share the one just given to
        // the usage. The modulo takes slot 63 on to slot 0.
        r.readReferenceDefinition(&mSlots[(index + 1) % kSlots]);
        int id = 0;
        r.readReferenceUsage(id);
        r.readReferenceUsage();
        r.useReference(r.readReference());
    }

    static constexpr int kSlots = 64;

private:
    void** mSlots;
};

// The foundation library's value types.
class BaseValuesType : public ioPacketType {
public:
    BaseValuesType() : ioPacketType("fuzz.base") {}

    void read(ioClientReadContext& client) override
    {
        ioReadContext& r = client.getContext();
        // The values are read without asking isValidChunk(), so the library's read functions also
        // meet packets that are empty or end midway.
        r.nextChunk();
        vxLinear::Point point;
        vxLinear::Normal normal;
        vxLinear::Line line;
        vxLinear::Plane plane;
        vxLinear::AffineMatrix matrix;
        vxOS::Uuid uuid;
        vxUtil::Color color;
        vxString::CString text;
        vxString::IString wide;
        vxLinear::readPoint(r, point);
        vxLinear::readNormal(r, normal);
        vxLinear::readLine(r, line);
        vxLinear::readPlane(r, plane);
        vxLinear::readAffineMatrix(r, matrix);
        vxOS::readUuid(r, uuid);
        vxUtil::readColor(r, color);
        vxString::readCString(r, text);
        vxString::readIString(r, wide);
    }
};

// Hands the slot array on to the reference type when registerAllTypes() runs. The registry only
// borrows the array, which must live as long as packets are read.
class FuzzRegistry : public ioPacketRegistry {
public:
    explicit FuzzRegistry(void** slots) : ioPacketRegistry(true), mSlots(slots) {}

    void registerAllTypes() override
    {
        supportedType(new ValuesType);
        supportedType(new ReferencesType(mSlots));
        supportedType(new BaseValuesType);
    }

private:
    void** mSlots;
};

void ignoreDiagnostic(const char*) {}

}  // namespace

// Runs one input from start to end: sets up the source, registry and filters, reads the file if a
// context can be made, then undoes the setup in reverse. Nothing of the stream, registry or slots
// is kept for the next call, so an input behaves the same alone or after others.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Without byte 0 there is no filter choice, and size - 1 below would wrap to a huge length.
    if (size == 0)
        return 0;
    ioPacketFileSetMessageHook(ignoreDiagnostic);
    const int filters = data[0];
    ByteSource source(data + 1, size - 1);
    // Declared before the registry and the context, so it is destroyed after both, which hold
    // pointers into it. It starts as all null for each input, so no address from an earlier run
    // remains.
    void* slots[ReferencesType::kSlots] = {};
    FuzzRegistry registry(slots);

    ioBufferedStreamInput in;
    in.openIOStream(&source);
    // The order of the pushes sets the stacking: with byte 0 equal to 3, stream bytes pass the
    // checksum filter first and its output feeds the LZW filter. A value of 2 puts LZW directly on
    // the stream.
    if (filters & 1)
        in.checksum(true);
    if (filters & 2)
        in.compress(true);
    {
        // The inner scope destroys the context while the stream it reads from is still open and
        // its filters are still in place.
        std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
        // An input for which no context could be made skips the read but still goes through the
        // popping and closing below.
        if (context) {
            ioClientReadContext client(*context);
            context->readFile(client);
        }
    }
    // Filters come off in the reverse of the order they went on, the LZW filter before the
    // checksum filter beneath it.
    if (filters & 2)
        in.compress(false);
    if (filters & 1)
        in.checksum(false);
    in.close();
    // The hook is global and the process runs many inputs, or other tests when the corpus is
    // replayed, so it is reset before returning.
    ioPacketFileSetMessageHook(nullptr);
    return 0;
}
