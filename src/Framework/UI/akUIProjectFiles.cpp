#include "Framework/UI/akUIProjectFiles.h"

#include "Components/Base/OS/vxOSFileReplacement.h"
#include "Components/Base/PacketFile/ioBufferedStreamInput.h"
#include "Components/Base/PacketFile/ioBufferedStreamOutput.h"
#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/PacketFile/ioContextAlloc.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSimplePacketRegistry.h"
#include "Components/KRCache/vxKRCacheKey.h"
#include "Framework/DynamicDispatch/akDYDFunction.h"
#include "Framework/PList/akPLSTDictionary.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/Resources/akRESExternalResource.h"
#include "Framework/Resources/akRESImageKeyData.h"
#include "Framework/UI/akUIFunctionTable.h"
#include "Framework/UI/akUISaveRestore.h"
#include "Framework/UI/akUITemporaryKeys.h"

#include <sys/stat.h>

#include <memory>

namespace akUI {

namespace {

using vxString::CString;
using vxString::IString;

// Compression and validation stream the body through one block of this
// size, so that a file of any size takes constant memory.
constexpr int kCopyBlock = 4096;

// A project's input stream, positioned after its header once readHeader() succeeds.
class ProjectInput {
public:
    explicit ProjectInput(const IString& path) { mIn.openFile(path); }

    /// Reads the header; false for a file that did not open or a header
    /// that does not read.
    bool readHeader() { return mIn.getStatus() == ioBufferedStream::streamOk && mHeader.initialize(mIn); }

    /// Pushes the filters the header names, so that the body reads as plain
    /// packet-file bytes: checksum framing outside, compression inside.
    void openBody()
    {
        if (mHeader.isChecksummed())
            mIn.checksum(true);
        if (mHeader.isCompressed())
            mIn.compress(true);
    }

    /// Up to one block of the body; 0 once it ends or fails.
    int readBlock(char* block)
    {
        return mIn.getStatus() == ioBufferedStream::streamOk ? mIn.readData(block, kCopyBlock) : 0;
    }

    /// Closes the stream; true when the body ended at the end of the file
    /// or at the compressed data's end code, not at a failure.
    bool closeAtEnd()
    {
        mIn.close();
        return mIn.getStatus() == ioBufferedStream::streamEndOfInput ||
               mIn.getStatus() == ioBufferedStream::streamEndOfCompressedData;
    }

    ioBufferedStreamInput& stream() { return mIn; }
    const akPF::Header& header() const { return mHeader; }

private:
    ioBufferedStreamInput mIn;
    akPF::Header mHeader;
};

// Under any spelling of the paths, links and hard links included.
bool isSameFile(const IString& a, const IString& b)
{
    struct stat first;
    struct stat second;
    return stat(a.asUTF8(), &first) == 0 && stat(b.asUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The checksum framing has no end mark, so a body cut right after one of its
// blocks ends as cleanly as a whole one; only the packet file's end packet
// tells them apart. Every packet is skipped: none of its classes is known.
bool readsToEndPacket(ioBufferedStreamInput& in)
{
    ioSimplePacketRegistry registry(true);
    std::unique_ptr<ioReadContext> context(ioReadContextAlloc(in, &registry));
    if (!context)
        return false;
    ioClientReadContext client(*context);
    context->readFile(client);
    return context->getStatus() == ioContextOk;
}

}  // namespace

akPLST::ConstItemRef getDocumentFileMetadata(const IString& path)
{
    ProjectInput input(path);
    if (!input.readHeader())
        return akPLST::ConstItemRef();
    return input.header().getMetadata();
}

akPLST::ConstItemRef getDocumentFileMetadataValue(const IString& path, const CString& key)
{
    const akPLST::ConstItemRef metadata = getDocumentFileMetadata(path);
    if (!metadata)
        return akPLST::ConstItemRef();
    return static_cast<const akPLST::Dictionary&>(*metadata).find(key);
}

CString fileThumbnail(TemporaryKeys& keys, vx::Reference<vxImage::Image> image)
{
    if (!image)
        return CString();
    // A unique key holds the only copy of its image once the resource is
    // made, so the cache must never page it out.
    const auto key = vxKRCache::Key<akRES::UniqueImageKeyData>::create(std::move(image));
    key.lockResource();
    return keys.addKey(key);
}

CString getDocumentFileThumbnail(TemporaryKeys& keys, const IString& path)
{
    return fileThumbnail(keys, readThumbnail(path));
}

vx::vector<int> getDocumentFileThumbnailPNGInfo(const IString& path)
{
    int offset = 0;
    int size = 0;
    if (!readThumbnailPNGInfo(path, offset, size))
        return {};
    return {offset, size};
}

bool compressFile(const IString& source, const IString& destination)
{
    if (isSameFile(source, destination))
        return false;
    ProjectInput input(source);
    if (!input.readHeader())
        return false;
    input.openBody();
    akPF::Header header;
    if (!header.initializeWithHeader(input.header(), true))
        return false;

    vxOS::FileReplacement file(destination);
    if (file.open().code() != 0)
        return false;
    ioBufferedStreamOutput out;
    out.openIOStream(&file);
    if (!header.write(out))
        return false;
    out.checksum(true);
    out.compress(true);
    char block[kCopyBlock];
    for (int got; (got = input.readBlock(block)) > 0;)
        out.writeData(block, got);
    // A source that fails part way would otherwise give a whole-looking copy
    // of only part of the project.
    const bool sourceWhole = input.closeAtEnd();
    // Closing finishes the compressed data and the last checksum block.
    out.close();
    return sourceWhole && out.getStatus() == ioBufferedStream::streamOk && file.failure().code() == 0 &&
           file.commit().code() == 0;
}

bool isValidPacketFile(const IString& path)
{
    ProjectInput input(path);
    if (!input.readHeader())
        return false;
    input.openBody();
    if (!readsToEndPacket(input.stream()))
        return false;
    // Damage after the end packet (the compressed data's end, the last
    // checksum block) is damage too.
    char block[kCopyBlock];
    while (input.readBlock(block) > 0) {
    }
    return input.closeAtEnd();
}

void declareMemoryUsageToCache(int bytes)
{
    if (bytes > 0)
        vx::Reference<akRES::ExternalResource>(new akRES::ExternalResource((unsigned long)bytes));
}

void addProjectFileFunctions(FunctionTable& table)
{
    using akSupport::Context;
    table.add(Function(akDYD::makeFunction("getDocumentFileMetadata", &getDocumentFileMetadata), Context::AppOnly));
    table.add(
        Function(akDYD::makeFunction("getDocumentFileMetadataValue", &getDocumentFileMetadataValue), Context::AppOnly));
    table.add(Function(akDYD::makeFunction("getDocumentFileThumbnailPNGInfo", &getDocumentFileThumbnailPNGInfo),
                       Context::Const));
    table.add(Function(akDYD::makeFunction("compressFile", &compressFile), Context::Const));
    table.add(Function(akDYD::makeFunction("isValidPacketFile", &isValidPacketFile), Context::Const));
    table.add(Function(akDYD::makeFunction("declareMemoryUsageToCache", &declareMemoryUsageToCache), Context::Const));
}

}  // namespace akUI
