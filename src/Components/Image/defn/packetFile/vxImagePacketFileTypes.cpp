/*
 * Binds each image packet name to the ReadInterface function that parses it. Headers must be read
 * before their parcels, which find their image by reference and are skipped without it.
 */
#include "Components/Base/PacketFile/ioReaderPacketType.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"

namespace vxImage::packetFile {

void registerTypes(ioPacketRegistry* registry, ReadInterface* reader)
{
    // The registry is dereferenced and must not be null.
    ioAddReaderPacketTypes<ReadInterface>(*registry, reader,
                                          {
                                              {"vx.st.image", &ReadInterface::readImage},
                                              {"vx.st.image.parcel", &ReadInterface::readImageParcel},
                                              {"vx.st.bitmap", &ReadInterface::readBitmap},
                                              {"vx.st.bitmap.parcel", &ReadInterface::readBitmapParcel},
                                          });
}

}  // namespace vxImage::packetFile
