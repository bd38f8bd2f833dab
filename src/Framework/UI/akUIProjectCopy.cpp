/*
 * Splits a save into taking and writing. The two takes fill separate members, the picture in one
 * and the metadata and packets in the other, so neither needs the other to have run. write()
 * builds the header and the file from those members alone and refuses until both the picture and
 * the packets are there.
 */
#include "Framework/UI/akUIProjectCopy.h"

#include "Components/Base/OS/vxOSFilename.h"
#include "Components/Base/OS/vxOSMemoryIOStream.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/PacketFile/akPFHeaderMetadataMsg.h"
#include "Framework/PacketFile/akPFWriteFile.h"
#include "Framework/Support/akSupportBroadcaster.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUISaveRestore.h"

namespace akUI {

namespace {

// A project's packets run to tens of megabytes: blocks this large keep
// their count small.
constexpr unsigned long kPacketBlock = 1 << 20;

}  // namespace

ProjectCopy::ProjectCopy() = default;

// Defined here because the header only declares vxOS::MemoryIOStream, and the unique_ptr needs the
// complete type to delete it.
ProjectCopy::~ProjectCopy() = default;

bool ProjectCopy::takeThumbnail(int width, int height)
{
    mThumbnail = renderThumbnail(width, height);
    return mThumbnail != nullptr;
}

bool ProjectCopy::takeDocument()
{
    akSupport::CallInfo& info = akSupport::ci();
    akDMD::Document* document = info.get<akDMD::Document>();
    if (!document)
        return false;
    akPF::HeaderMetadataMsg message;
    if (akSupport::Broadcaster* broadcaster = info.get<akSupport::Broadcaster>())
        broadcaster->broadcast(message);
    mMetadata = message.getMetadata();
    // An empty dictionary becomes null, so that write() hands the header no metadata.
    if (mMetadata->size() == 0)
        mMetadata = nullptr;
    // Packed into a local stream first, so that a failed pack never leaves partial packets in
    // mPackets.
    auto packets = std::make_unique<vxOS::MemoryIOStream>(kPacketBlock, nullptr);
    if (!akDMD::pack(document, *packets))
        return false;
    mPackets = std::move(packets);
    return true;
}

bool ProjectCopy::write(const vxString::IString& name, akRES::ImageIO& images) const
{
    if (!mThumbnail || !mPackets || name.isEmpty())
        return false;
    akPF::Header header;
    // The header comes first: when it fails, && stops before writeFile touches the disk.
    return header.initializeWithMetadata(mThumbnail, mMetadata, false, &images) &&
           akPF::writeFile(vxOS::Filename(name), header, *mPackets).code() == 0;
}

}  // namespace akUI
