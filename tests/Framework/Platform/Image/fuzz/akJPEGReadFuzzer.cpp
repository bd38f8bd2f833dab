// libFuzzer entry over JPEG reading: any bytes must give an RGBA image or
// null, never a crash, a hang or an outsized allocation; and the cost read
// from the header alone none, or one of a picture within the sides allowed.
// The test build replays the corpus in tests/data/JPEG/corpus through the
// same function.

#include "Framework/Platform/Image/akImageIO.h"
#include "akSoundDecodeCost.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (!akSoundDecodeCost(akImageIO::jpegDecodeCost(data, size)))
        abort();
    auto image = akImageIO::readJPEG(data, size);
    if (!image)
        return 0;
    const long long width = image->width(), height = image->height();
    if (image->pixelType() != vxImage::PixelType_Byte4 || width < 1 || height < 1 || width > akImageIO::MaxDimension ||
        height > akImageIO::MaxDimension ||
        static_cast<unsigned long long>(width * height) > akImageIO::JPEGMaxPixelsPerByte * size)
        abort();
    return 0;
}
