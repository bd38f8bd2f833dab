// libFuzzer entry over the image packets ("vx.st.image", "vx.st.bitmap" and
// their parcels): any packets must end in a status, never a crash, a hang,
// an outsized allocation or a leak, and every image read must be whole, as
// whoever takes it sees it: its array, when it has one, holds width x
// height pixels of its type.
//
// Input as the packet readers' harness (ioFuzzPackets.h) says: a byte
// that picks the encoding, then a packet file's body. Besides the image
// types, "fuzz.body" packets take over the image a reference names, as an
// image attribute does. The test build replays the corpus in
// tests/data/ImagePackets/corpus.

#include "Components/Base/PacketFile/fuzz/ioFuzzPackets.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Components/Image/defn/vxImageFillWhite.h"
#include "Components/Image/defn/vxImageTypedImage.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

using ioFuzz::require;
using vxImage::Image;

/// Reads every byte of the array, so that the sanitizer sees a short one.
void checkImage(const Image& image)
{
    require(vxImage::isPixelType(image.pixelType()));
    require(image.sizeofPixel() == vxImage::pixelSize(image.pixelType()));
    const unsigned char* bytes = static_cast<const unsigned char*>(image.rawData());
    if (!bytes)
        return;
    require(image.width() > 0 && image.height() > 0);
    const long long n = static_cast<long long>(image.width()) * image.height() * image.sizeofPixel();
    volatile unsigned char sink = 0;
    for (long long i = 0; i < n; ++i)
        sink = sink ^ bytes[i];
}

class Reader : public vxImage::packetFile::ReadInterface {
public:
    using ReadInterface::ReadInterface;

    /// Notes each image a header made, untaken, so that it keeps the size it
    /// has: only image headers define objects here. The reader keeps each
    /// image alive until it goes, so its address names nothing else
    /// meanwhile.
    void postPacketRead() override
    {
        ioReadContext& ctx = getContext();
        const int id = ctx.getPacketReference();
        if (id > 0 && ctx.getReferenceMap().isReferenceDefined(id))
            if (void* image = ctx.getReferenceMap().getReferenceDefinition(id))
                mImages.insert(static_cast<Image*>(image));
    }
    void body()
    {
        if (Image* image = findImage(getContext().readReferenceUsage()))
            mTaken.push_back(image);
    }
    void finish()
    {
        for (const Image* image : mImages)
            checkImage(*image);
        // What a user then does with an image: copy it and clear the copy.
        for (const vx::Reference<Image>& image : mTaken) {
            vx::Reference<Image> copy(image->clone());
            checkImage(*copy);
            vxImage::fillWhite(*copy);
        }
    }

private:
    std::unordered_set<const Image*> mImages;
    std::vector<vx::Reference<Image>> mTaken;
};

void registerTypes(ioPacketRegistry& registry, Reader* reader)
{
    vxImage::packetFile::registerTypes(&registry, reader);
    registry.supportedType(new ioFuzz::BodyType<Reader>(reader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ioFuzz::readInput<Reader>(data, size, registerTypes);
    return 0;
}
