// A project file is this raw header followed by a packet file. All integers
// are big-endian; P, N and M are signed 32-bit lengths.
//
//   offset      size  content
//   0           16    magic: 15 A3 28 6D A9 D5 4C AE BA B5 8C A5 7E 1C 00 0D
//                     (the words 15a3286d a9d54cae bab58ca5 7e1c000d)
//   16          8     save time, signed, seconds since 1970-01-01 UTC
//   24          4     P, length of the preview PNG, at least 1
//   28          P     the preview picture as a complete PNG file
//   28+P        4     N, length of the product name, 1 to 127
//   32+P        N     product name, no terminator ("Project Zelk")
//   32+P+N      4     version major (0)
//   36+P+N      4     version minor (5)
//   40+P+N      4     version revision (0)
//   44+P+N      1     compressed: the packet file is LZW-compressed when not 0
//   45+P+N      1     checksummed: the packet file is checksum-framed when not 0
//   46+P+N      4     M, length of the metadata; below 1 means none
//   50+P+N      M     metadata: a property-list blob (akPLST::write) holding
//                     a dictionary
//   50+P+N+M    ...   the project's packet file, through the filters the
//                     flags name: checksum framing outside, compression inside
//
// P and M come from the file and have no upper bound in the format, so their
// bytes are gathered as they arrive, never into a buffer sized from them.

#include "Framework/PacketFile/akPFHeader.h"

#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Components/Base/OS/vxOSUuid.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Image/akRESImageIO.h"
#include "Framework/PList/akPLSTBlob.h"
#include "Framework/PList/akPLSTView.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportVersion.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace akPF {

namespace {

const unsigned int kProjectMagic[4] = {0x15a3286d, 0xa9d54cae, 0xbab58ca5, 0x7e1c000d};
constexpr int kPreviewOffset = 28;
constexpr int kMaxNameLength = 127;
constexpr unsigned long kMemoryBlockSize = 4096;
// The step by which a length-prefixed field grows while its bytes arrive.
constexpr int kReadStep = 65536;

bool streamOk(const ioBufferedStream& stream)
{
    return stream.getStatus() == ioBufferedStream::streamOk;
}

std::int64_t readBigEndian(ioBufferedStreamInput& in, int size)
{
    unsigned char bytes[8] = {};
    in.readData(reinterpret_cast<char*>(bytes), size);
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[i];
    return size == 4 ? std::int64_t(std::int32_t(std::uint32_t(value))) : std::int64_t(value);
}

void writeBigEndian(ioBufferedStreamOutput& out, std::int64_t value, int size)
{
    char bytes[8];
    for (int i = 0; i < size; ++i)
        bytes[i] = char(std::uint64_t(value) >> (8 * (size - 1 - i)));
    out.writeData(bytes, size);
}

// Reads `length` bytes into `bytes`, growing it only as the bytes arrive; false
// when the stream ends or fails first.
bool readField(ioBufferedStreamInput& in, int length, vx::vector<unsigned char>& bytes)
{
    bytes.clear();
    while (bytes.size() < length) {
        const int step = std::min(length - bytes.size(), kReadStep);
        const int start = bytes.size();
        bytes.resize(start + step);
        if (in.readData(reinterpret_cast<char*>(bytes.data() + start), step) != step || !streamOk(in))
            return false;
    }
    return true;
}

akRES::ImageIO* imageIO()
{
    return akSupport::ci().get<akRES::ImageIO>();
}

}  // namespace

struct Header::HeaderImpl {
    vxOS::Uuid magic;
    std::int64_t saveTime = 0;
    int previewOffset = -1;
    vx::Reference<vxImage::Image> preview;
    vx::vector<unsigned char> previewPNG;
    vxString::CString productName;
    vx::vector<unsigned char> metadataBytes;  // as read; dropped once decoded
    vx::Reference<const akPLST::Dictionary> metadata;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionRevision = 0;
    bool compressed = false;
    bool checksummed = false;
    bool initialized = false;
};

Header::Header() : mImpl(std::make_unique<HeaderImpl>()) {}

Header::~Header() = default;

void Header::reset()
{
    mImpl = std::make_unique<HeaderImpl>();
}

void Header::setDefaults()
{
    reset();
    mImpl->magic = vxOS::Uuid(kProjectMagic);
    mImpl->saveTime = std::int64_t(std::time(nullptr));
    mImpl->productName = akSupport::getProductName();
    mImpl->versionMajor = akSupport::getVersionMajor();
    mImpl->versionMinor = akSupport::getVersionMinor();
    mImpl->versionRevision = akSupport::getVersionRevision();
    mImpl->checksummed = true;
}

bool Header::initializeWithMetadata(vx::Reference<vxImage::Image> preview,
                                    vx::Reference<const akPLST::Dictionary> metadata, bool compressed)
{
    return initializeWithMetadata(std::move(preview), std::move(metadata), compressed, imageIO());
}

bool Header::initializeWithMetadata(vx::Reference<vxImage::Image> preview,
                                    vx::Reference<const akPLST::Dictionary> metadata, bool compressed,
                                    akRES::ImageIO* io)
{
    setDefaults();
    if (!preview || preview->pixelType() != vxImage::PixelType_Byte4 || !io)
        return false;
    unsigned char* data = nullptr;
    unsigned int size = 0;
    io->createPNGData(preview, data, size);
    std::unique_ptr<unsigned char[]> owned(data);
    // A header without preview bytes is one no reader accepts.
    if (!data || size == 0)
        return false;
    mImpl->preview = preview;
    mImpl->previewPNG.assign(data, data + size);
    mImpl->compressed = compressed;
    mImpl->metadata = metadata;
    mImpl->initialized = true;
    return true;
}

bool Header::initializeWithHeader(const Header& other, bool compressed)
{
    // Taken first: `other` may be this header, which setDefaults empties.
    vx::Reference<const akPLST::Dictionary> metadata = other.getMetadata();
    vx::Reference<vxImage::Image> preview = other.mImpl->preview;
    vx::vector<unsigned char> previewPNG = other.mImpl->previewPNG;
    setDefaults();
    mImpl->preview = preview;
    mImpl->previewPNG.swap(previewPNG);
    mImpl->compressed = compressed;
    mImpl->metadata = metadata;
    mImpl->initialized = true;
    return true;
}

bool Header::initialize(ioBufferedStreamInput& in)
{
    reset();
    HeaderImpl& h = *mImpl;

    unsigned char magic[16] = {};
    if (in.readData(reinterpret_cast<char*>(magic), 16) != 16)
        return false;
    const vxOS::Uuid fileMagic(magic);
    if (fileMagic.compare(vxOS::Uuid(kProjectMagic)) != 0)
        return false;
    h.magic = fileMagic;

    h.saveTime = readBigEndian(in, 8);
    if (!streamOk(in))
        return false;

    const std::int64_t previewSize = readBigEndian(in, 4);
    if (!streamOk(in) || previewSize < 1)
        return false;
    h.previewOffset = kPreviewOffset;
    if (!readField(in, int(previewSize), h.previewPNG)) {
        h.previewPNG.clear();
        h.previewOffset = -1;
        return false;
    }

    const std::int64_t nameSize = readBigEndian(in, 4);
    if (!streamOk(in) || nameSize < 1 || nameSize > kMaxNameLength)
        return false;
    char name[kMaxNameLength + 1] = {};
    in.readData(name, int(nameSize));
    // A zero byte inside the name ends it; the fields after it stay where N puts them.
    h.productName = vxString::CString(name);

    h.versionMajor = int(readBigEndian(in, 4));
    h.versionMinor = int(readBigEndian(in, 4));
    h.versionRevision = int(readBigEndian(in, 4));
    h.compressed = in.readChar() != 0;
    h.checksummed = in.readChar() != 0;

    const std::int64_t metadataSize = readBigEndian(in, 4);
    if (!streamOk(in))
        return false;
    if (metadataSize >= 1 && !readField(in, int(metadataSize), h.metadataBytes))
        return false;
    h.initialized = true;
    return true;
}

bool Header::isInitialized() const
{
    return mImpl->initialized;
}

bool Header::isCompressed() const
{
    return mImpl->compressed;
}

bool Header::isChecksummed() const
{
    return mImpl->checksummed;
}

bool Header::write(ioBufferedStreamOutput& out) const
{
    const HeaderImpl& h = *mImpl;
    // No reader accepts a header without preview bytes.
    if (h.previewPNG.empty())
        return false;
    const int nameSize = h.productName.length();

    vxOS::MemoryIOStream metadata(kMemoryBlockSize, nullptr);
    metadata.openForWrite();
    if (!akPLST::write(metadata, h.metadata))
        return false;
    metadata.close();

    unsigned char magic[16];
    h.magic.get(magic);
    out.writeData(reinterpret_cast<const char*>(magic), 16);
    writeBigEndian(out, h.saveTime, 8);
    writeBigEndian(out, h.previewPNG.size(), 4);
    out.writeData(reinterpret_cast<const char*>(h.previewPNG.data()), h.previewPNG.size());
    writeBigEndian(out, nameSize, 4);
    out.writeData(h.productName.asChar(), nameSize);
    writeBigEndian(out, h.versionMajor, 4);
    writeBigEndian(out, h.versionMinor, 4);
    writeBigEndian(out, h.versionRevision, 4);
    out.writeChar(h.compressed ? 1 : 0);
    out.writeChar(h.checksummed ? 1 : 0);
    writeBigEndian(out, std::int64_t(metadata.getSize()), 4);
    for (const vx::Reference<vxOS::MemoryIOStream::Block>& block : metadata.getBlocks())
        out.writeData(block->getData(), int(block->getSize()));
    return streamOk(out);
}

vx::Reference<const akPLST::Dictionary> Header::getMetadata() const
{
    HeaderImpl& h = *mImpl;
    if (h.metadata || h.metadataBytes.empty())
        return h.metadata;
    vxOS::MemoryIOStream stream(kMemoryBlockSize, nullptr);
    stream.setBlocks(h.metadataBytes.data(), h.metadataBytes.size());
    h.metadataBytes.clear();
    stream.openForRead();
    akPLST::ItemRef item;
    if (akPLST::read(stream, item))
        h.metadata = akPLST::asDictionary(akPLST::ConstItemRef(item));
    return h.metadata;
}

vx::Reference<vxImage::Image> Header::getPreview() const
{
    HeaderImpl& h = *mImpl;
    if (!h.preview && !h.previewPNG.empty())
        if (akRES::ImageIO* io = imageIO())
            h.preview = io->readThumbnailPNGData(h.previewPNG.data(), h.previewPNG.size());
    return h.preview;
}

const vx::vector<unsigned char>& Header::getPreviewPNG() const
{
    return mImpl->previewPNG;
}

int Header::getPreviewPNGDataOffset() const
{
    return mImpl->previewOffset;
}

int Header::getPreviewPNGDataSize() const
{
    return mImpl->previewPNG.size();
}

std::int64_t Header::getSaveTime() const
{
    return mImpl->saveTime;
}

vxString::CString Header::getProductName() const
{
    return mImpl->productName;
}

int Header::getVersionMajor() const
{
    return mImpl->versionMajor;
}

int Header::getVersionMinor() const
{
    return mImpl->versionMinor;
}

int Header::getVersionRevision() const
{
    return mImpl->versionRevision;
}

vxString::CString Header::getNativeFileExtension()
{
    return "kpf";
}

}  // namespace akPF
