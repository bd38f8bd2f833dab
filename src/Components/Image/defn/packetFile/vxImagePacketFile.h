// vxImage::packetFile, the packet form of images inside a packet file (a
// project file in particular).
//
// Image header, packet "vx.st.image", defining the image; one chunk:
//
//   pixel type id int (0 to 7), width int, height int, wrap-u bool,
//   wrap-v bool
//
// Parcels, packet "vx.st.image.parcel", defining nothing; one chunk:
//
//   image reference (a plain use), first element int, element count N
//   (1 to 1,024), then the N elements as one array
//
// The pixel array, rows bottom first, is cut into elements by pixel type:
//
//   ids 0, 1      bytes (char array)             1 or 4 per pixel
//   ids 2, 3      32-bit ints (int array)        1 or 4 per pixel
//   id 4          half floats' bits (short array) 4 per pixel
//   ids 5, 6, 7   32-bit floats (float array)    1, 3 or 4 per pixel
//
// Parcels follow their header at elements 0, 1,024, 2,048 and so on; an
// image without pixels has a header and no parcels.
//
// Legacy pair, read only: "vx.st.bitmap" defines the image; chunk 1 holds
// kind int (1: one byte per pixel, read as pixel type 0; 4: RGBA bytes, read
// as pixel type 1), width int, height int; an optional chunk 2 holds wrap-u
// and wrap-v bools. "vx.st.bitmap.parcel": image reference, byte offset int,
// byte count int, then the bytes as one unsigned char array.
#pragma once

#include "Components/Base/PacketFile/ioClientReadContext.h"
#include "Components/Base/Root/vxReference.h"

#include <memory>
#include <unordered_map>

class ioPacketRegistry;
class ioWriteContext;

namespace vxImage {

class Image;

namespace packetFile {

/// The header packet that defines the image, then its parcels. Nothing for
/// a null image.
void writeImage(ioWriteContext& ctx, const Image* image);

struct ImageLoad;

/// Reads the image packets of one file. Each header makes a new image and
/// defines the packet's id as it; the reader keeps every image it made until
/// it is destroyed itself, so an image that nobody took (or whose header
/// defines no id) is freed with it.
///
/// Pixels gather as their parcels arrive, whatever size the header claims,
/// and the image gets the header's size and its array once all have arrived
/// or once a reader takes it (findImage), whichever comes first; pixels
/// missing then are zero, and parcels still to come land in the array.
/// Until then the image is empty (0 x 0) with its pixel type and wrap flags,
/// so that a header nobody takes allocates nothing; a taken image whose
/// missing bytes outnumber 1,024 times those that came (the header counting
/// as one) stays so until its pixels are complete. A parcel may start
/// anywhere up to the end of what has arrived.
///
/// Outside bytes are checked before anything is allocated: a header with a
/// negative size or one whose pixels do not fit in 2^31 - 1 bytes, or a
/// parcel whose count is not 1 to its limit (1,024 elements; for the legacy
/// one, the bytes of its packet), whose range leaves its image or starts
/// beyond what has arrived, or that holds fewer values than it claims, sets
/// status ioContextBadInput. A header of an unknown pixel type is skipped as a
/// packet of an unknown type would be, one of an unknown legacy kind defines
/// its id as null, and parcels of no image of this reader's, or of an image
/// already complete, are skipped.
class ReadInterface : public ioClientReadContext {
public:
    explicit ReadInterface(ioReadContext& ctx);
    ~ReadInterface() override;

    void readImage();
    void readImageParcel();
    void readBitmap();
    void readBitmapParcel();

    /// The image this reader made at `object` (an object a reference of the
    /// file resolved to), sized as its header says unless too little of it
    /// came (above); null when it made none there.
    Image* findImage(const void* object);

private:
    void startImage(int pixelType, int width, int height, bool wrapU, bool wrapV);
    ImageLoad* loadFor(const void* object);

    std::unordered_map<const void*, std::unique_ptr<ImageLoad>> mImages;
};

/// Adds "vx.st.image", "vx.st.image.parcel", "vx.st.bitmap" and
/// "vx.st.bitmap.parcel", in that order, bound to `reader`'s functions; with
/// no reader (a writer's registry) the types only enter the file's type
/// table.
void registerTypes(ioPacketRegistry* registry, ReadInterface* reader);

}  // namespace packetFile
}  // namespace vxImage
