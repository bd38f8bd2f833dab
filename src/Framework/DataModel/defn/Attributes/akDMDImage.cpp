// Image contents, inside the registry's sub-packet:
//   sub-packet 1: the attribute base sub-packet
//   sub-packet 2: embedded (bool); when embedded, the pixels' own image
//                 packets, then their reference; the identity (four words);
//                 the name (UTF-8 C string)
#include "Framework/DataModel/defn/Attributes/akDMDImage.h"

#include "Components/Base/BasePF/vxOSUuidPF.h"
#include "Components/Base/BasePF/vxStringPF.h"
#include "Components/Base/PacketFile/ioReadContext.h"
#include "Components/Base/PacketFile/ioSubPacketScope.h"
#include "Components/Base/PacketFile/ioWriteContext.h"
#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Framework/DataModel/defn/PacketFile/akDMDReadInterface.h"
#include "Framework/PacketFile/akPFReadInterface.h"
#include "Framework/PacketFile/akPFWriteInterface.h"
#include "Framework/Resources/akRESUniqueKeyData.h"

#include <cstdint>

namespace akDMD {

namespace {

/// Names one image attribute and the pixels it held when the key was made,
/// so that a re-read project never meets the entries of an earlier read.
class DMDImageKeyData : public akRES::ImageKeyData {
public:
    static constexpr vxKRCache::Shim::KeyType kKeyType = vxKRCache::Shim::Unique;

    DMDImageKeyData(const Image* attribute, const vxImage::Image* image) : mAttribute(attribute), mImage(image) {}

    int onCompare(const KeyData* other) const override
    {
        const auto* theirs = static_cast<const DMDImageKeyData*>(other);
        if (const int order = akRES::compareAddresses(mAttribute, theirs->mAttribute))
            return order;
        return akRES::compareAddresses(mImage, theirs->mImage);
    }

    std::uint32_t onHash() const override
    {
        vx::Hasher hasher;
        hasher.add(getTypeHash());
        for (const void* address : {static_cast<const void*>(mAttribute), static_cast<const void*>(mImage)}) {
            const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
            hasher.add(static_cast<std::uint32_t>(bits));
            hasher.add(static_cast<std::uint32_t>(bits >> 32));
        }
        return hasher.getHash();
    }

    /// The pixels the attribute holds now, which undo may have changed since
    /// the key was made. The attribute holds them anyway: they count 0 bytes.
    vx::Reference<vxKRCache::Resource> onCreateResource() const override
    {
        return new akRES::ImageResource(const_cast<vxImage::Image*>(mAttribute->pixels()), true);
    }

private:
    const Image* mAttribute;
    const vxImage::Image* mImage;  // identity only
};

}  // namespace

Image::~Image()
{
    if (mImageKey)
        mImageKey.remove();
}

int Image::onCompare(const Attribute* other) const
{
    const int order = mUuid.compare(static_cast<const Image*>(other)->mUuid);
    return (order > 0) - (order < 0);
}

void Image::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Attribute::onTransact(s);
    s.member(mImage);
    s.member(mUuid);
    s.member(mEmbedded);
    s.member(mName);
    s.doEnd(this);
}

void Image::onTxnModified()
{
    if (mImageKey)
        mImageKey.clearResource();
    Attribute::onTxnModified();
}

void Image::writePF(akPF::WriteInterface& wi) const
{
    ioWriteContext& context = wi.getContext();
    {
        ioSubPacketScope sub(context);
        Attribute::writePF(wi);
    }

    ioSubPacketScope sub(context);
    context.writeBool(mEmbedded);
    if (mEmbedded) {
        vxImage::packetFile::writeImage(context, pixels());
        context.writeReference(pixels(), false);
    }
    vxOS::writeUuid(context, mUuid);
    vxString::writeIString(context, mName);
}

void Image::readPF(akPF::ReadInterface& ri)
{
    ioReadContext& context = ri.getContext();
    ReadInterface* dri = ReadInterface::require(ri);
    if (!dri)
        return;

    {
        ioSubPacketScope sub(context);
        Attribute::readPF(ri);
    }

    vxImage::Image* image = nullptr;
    {
        ioSubPacketScope sub(context);
        mEmbedded = context.readBool();
        if (mEmbedded && dri->readOK()) {
            // The pixels' packets come before their reference.
            void* reference = context.readReferenceUsage();
            image = dri->images().findImage(reference);
            if (image)
                mImage = new akTXN::ImmutableReference<vxImage::Image>(&dri->txnManager(), image);
            else if (reference)
                dri->fail("an image attribute names pixels that are no image read before it");
        }
        vxOS::readUuid(context, mUuid);
        vxString::readIString(context, mName);
    }
    if (dri->readOK())
        mImageKey = vxKRCache::Key<DMDImageKeyData>::create(this, image);
}

}  // namespace akDMD
