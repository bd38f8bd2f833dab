#include "Components/Base/PacketFile/ioPacketRegistry.h"
#include "Components/Base/PacketFile/ioPacketType.h"
#include "Components/Image/defn/packetFile/vxImagePacketFile.h"

namespace vxImage::packetFile {

namespace {

/// An image packet type bound to one reader function; without a reader its
/// packets are skipped.
class ImagePacket : public ioPacketType {
public:
    ImagePacket(const char* name, ReadInterface* reader, void (ReadInterface::*function)())
        : ioPacketType(name), mReader(reader), mFunction(function)
    {
    }

    void read(ioClientReadContext& client) override
    {
        if (mReader)
            (mReader->*mFunction)();
        else
            ioPacketType::read(client);
    }

private:
    ReadInterface* mReader;
    void (ReadInterface::*mFunction)();
};

}  // namespace

void registerTypes(ioPacketRegistry* registry, ReadInterface* reader)
{
    struct Binding {
        const char* name;
        void (ReadInterface::*function)();
    };
    static const Binding kBindings[] = {
        {"vx.st.image", &ReadInterface::readImage},
        {"vx.st.image.parcel", &ReadInterface::readImageParcel},
        {"vx.st.bitmap", &ReadInterface::readBitmap},
        {"vx.st.bitmap.parcel", &ReadInterface::readBitmapParcel},
    };
    for (const Binding& binding : kBindings) {
        ImagePacket* type = new ImagePacket(binding.name, reader, binding.function);
        if (!registry->supportedType(type))
            delete type;
    }
}

}  // namespace vxImage::packetFile
