#include "Components/Image/defn/packetFile/vxImagePacketFile.h"
#include "Components/Image/defn/packetFile/vxImagePacketFileElements.h"
#include "Components/Image/defn/vxImageImage.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vxImage::packetFile {

namespace {

/// The parcels of the pixel array as elements of type E. Each parcel's
/// elements are copied out first: the array's pixel structs are not arrays
/// of E.
template <class E>
void writeParcels(ioWriteContext& ctx, const Image& image, long long total)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(image.rawData());
    E values[kParcelElements];
    for (long long first = 0; first < total; first += kParcelElements) {
        const int n = static_cast<int>(std::min<long long>(kParcelElements, total - first));
        std::memcpy(values, bytes + first * sizeof(E), n * sizeof(E));
        ctx.startPacket("vx.st.image.parcel", nullptr);
        ctx.writeReference(&image, false);
        ctx.writeInt(static_cast<int>(first));
        ctx.writeInt(n);
        writeElements(ctx, values, n);
        ctx.endPacket();
    }
}

}  // namespace

void writeImage(ioWriteContext& ctx, const Image* image)
{
    if (!image)
        return;
    // Offsets are ints: a larger image could not be read back.
    const long long bytes =
        image->rawData() ? static_cast<long long>(image->width()) * image->height() * image->sizeofPixel() : 0;
    if (bytes > INT_MAX) {
        ctx.setError(ioContextError);
        return;
    }
    ctx.startPacket("vx.st.image", image);
    ctx.writeInt(image->pixelType());
    ctx.writeInt(image->width());
    ctx.writeInt(image->height());
    ctx.writeBool(image->wrapU());
    ctx.writeBool(image->wrapV());
    ctx.endPacket();

    withElementType(image->pixelType(),
                    [&]<class E>(E*) { writeParcels<E>(ctx, *image, bytes / static_cast<long long>(sizeof(E))); });
}

}  // namespace vxImage::packetFile
