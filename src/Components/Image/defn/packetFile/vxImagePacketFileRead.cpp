#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Components/Image/defn/packetFile/vxImagePacketFileElements.h"
#include "Components/Image/defn/vxImageTypedImage.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace vxImage::packetFile {

namespace {

// An image taken before all its pixels came holds zeros for the rest, as
// many as its header claims: bounded by what came (the header counting as
// one byte), so that a few bytes of a file never cost gigabytes.
constexpr long long kBytesPerByteReceived = 1024;

}  // namespace

/// An image under way and its pixels' bytes, gathered parcel by parcel until
/// the image is sized. A parcel may start anywhere up to the end of what has
/// arrived, so the gathered bytes outgrow the parcels read by one parcel at
/// most, whatever the header claims.
struct ImageLoad {
    vx::Reference<Image> image;
    int width = 0;
    int height = 0;
    int total = 0;     // bytes of the whole array, which fit in an int
    int received = 0;  // bytes 0 to received - 1 are in
    bool sized = false;
    std::vector<unsigned char> bytes;

    bool complete() const { return received == total; }

    /// Whether a piece of `count` bytes at byte `offset` may come next.
    bool accepts(long long offset, long long count) const
    {
        return offset >= 0 && count >= 1 && offset <= total - count && offset <= received;
    }

    /// Takes `count` bytes at `offset` (checked by accepts); once all are
    /// in, the image gets its size and its pixels.
    void place(int offset, const void* values, int count)
    {
        const int end = std::max(received, offset + count);
        if (sized) {
            // Into the array as sized, unless whoever took the image has
            // given it another since.
            if (image->rawData() && image->width() == width && image->height() == height)
                std::memcpy(static_cast<unsigned char*>(image->rawData()) + offset, values, count);
        } else {
            bytes.resize(end);
            std::memcpy(bytes.data() + offset, values, count);
        }
        received = end;
        if (complete())
            size();
    }

    /// Gives the image its size and array: the bytes in so far, zeros for
    /// the rest, unless the rest is more than what came bears.
    void size()
    {
        if (sized || (!complete() && total > kBytesPerByteReceived * (received + 1LL)))
            return;
        image->resize(width, height);
        if (total > 0) {
            unsigned char* pixels = static_cast<unsigned char*>(image->rawData());
            if (received > 0)
                std::memcpy(pixels, bytes.data(), received);
            std::memset(pixels + received, 0, total - received);
        }
        bytes = std::vector<unsigned char>();
        sized = true;
    }
};

ReadInterface::ReadInterface(ioReadContext& ctx) : ioClientReadContext(ctx) {}

ReadInterface::~ReadInterface() = default;

Image* ReadInterface::findImage(const void* object)
{
    ImageLoad* load = loadFor(object);
    if (!load)
        return nullptr;
    load->size();
    return load->image.get();
}

ImageLoad* ReadInterface::loadFor(const void* object)
{
    const auto found = mImages.find(object);
    return found == mImages.end() ? nullptr : found->second.get();
}

/// Checks the sizes of a header read as pixel type `pixelType`, then makes
/// the empty image and defines the packet's id as it. The pixels come with
/// the parcels.
void ReadInterface::startImage(int pixelType, int width, int height, bool wrapU, bool wrapV)
{
    ioReadContext& ctx = getContext();
    // Divided rather than multiplied: the product of three values from the
    // file may not fit in 64 bits either.
    const long long column = static_cast<long long>(height) * pixelSize(pixelType);
    if (width < 0 || height < 0 || (width > 0 && column > INT_MAX / width)) {
        ctx.setError(ioContextBadInput);
        return;
    }
    // Without an id no parcel can name the image, and nobody can take it.
    if (ctx.getPacketReference() == 0)
        return;

    auto load = std::make_unique<ImageLoad>();
    load->image = newImage(pixelType);
    load->image->setWrap(wrapU, wrapV);
    load->width = width;
    load->height = height;
    load->total = width * height * pixelSize(pixelType);
    if (load->complete())
        load->size();
    ctx.definePacketReference(load->image.get());
    const void* key = load->image.get();
    mImages.emplace(key, std::move(load));
}

void ReadInterface::readImage()
{
    ioReadContext& ctx = getContext();
    const int pixelType = ctx.readInt();
    const int width = ctx.readInt();
    const int height = ctx.readInt();
    const bool wrapU = ctx.readBool();
    const bool wrapV = ctx.readBool();
    if (ctx.getStatus() != ioContextOk)
        return;
    // A type of a later version: skipped like a packet of an unknown type,
    // so that its undefined id is no error.
    if (!isPixelType(pixelType)) {
        ctx.invalidPacket();
        return;
    }
    startImage(pixelType, width, height, wrapU, wrapV);
}

void ReadInterface::readImageParcel()
{
    ioReadContext& ctx = getContext();
    ImageLoad* load = loadFor(ctx.readReferenceUsage());
    const int first = ctx.readInt();
    const int count = ctx.readInt();
    if (ctx.getStatus() != ioContextOk || !load || load->complete())
        return;
    withElementType(load->image->pixelType(), [&]<class E>(E*) {
        const long long size = sizeof(E);
        if (count > kParcelElements || !load->accepts(first * size, count * size)) {
            ctx.setError(ioContextBadInput);
            return;
        }
        E values[kParcelElements];
        readElements(ctx, values, count);
        if (ctx.getStatus() == ioContextOk)
            load->place(static_cast<int>(first * size), values, static_cast<int>(count * size));
    });
}

void ReadInterface::readBitmap()
{
    ioReadContext& ctx = getContext();
    const int kind = ctx.readInt();
    const int width = ctx.readInt();
    const int height = ctx.readInt();
    bool wrapU = false, wrapV = false;
    ctx.nextChunk();
    if (ctx.isValidChunk()) {
        wrapU = ctx.readBool();
        wrapV = ctx.readBool();
    }
    if (ctx.getStatus() != ioContextOk)
        return;
    if (kind == 1)
        startImage(PixelType_UChar, width, height, wrapU, wrapV);
    else if (kind == 4)
        startImage(PixelType_Byte4, width, height, wrapU, wrapV);
    else
        ctx.definePacketReference(nullptr);
}

void ReadInterface::readBitmapParcel()
{
    ioReadContext& ctx = getContext();
    ImageLoad* load = loadFor(ctx.readReferenceUsage());
    if (!load || load->complete())
        return;
    const PixelTypeId type = load->image->pixelType();
    if (type != PixelType_UChar && type != PixelType_Byte4)
        return;
    const int offset = ctx.readInt();
    const int count = ctx.readInt();
    if (ctx.getStatus() != ioContextOk)
        return;
    // The old format set no limit on a parcel: its count is bounded by the
    // packet that holds the bytes, which has arrived whole.
    if (count > ctx.packetBytes() || !load->accepts(offset, count)) {
        ctx.setError(ioContextBadInput);
        return;
    }
    std::vector<unsigned char> values(count);
    ctx.readUCharArray(values.data(), count);
    if (ctx.getStatus() == ioContextOk)
        load->place(offset, values.data(), count);
}

}  // namespace vxImage::packetFile
