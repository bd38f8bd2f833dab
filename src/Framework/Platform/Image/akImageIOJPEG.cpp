// JPEG bytes through libjpeg.
#include "Framework/Platform/Image/akImageIO.h"

#include "Framework/Platform/Image/akPictureDecode.h"

#include <algorithm>
#include <climits>

vx::Reference<vxImage::Image> akImageIO::readJPEG(const unsigned char* data, std::size_t size, int maxDimension,
                                                  const std::atomic<bool>* stop)
{
    // INT_MAX / 4 / 16384 is 32767, so a side of 16384 passes. Dividing, rather than multiplying
    // the sides, keeps the test itself from overflowing.
    static_assert(MaxDimension <= INT_MAX / 4 / MaxDimension, "an image keeps 32-bit byte counts");
    // A negative limit becomes 0, which readHeader refuses, so the answer is null; a limit of
    // 20000 is cut to 16384.
    const auto header = akPictureDecode::readHeader(data, size, std::clamp(maxDimension, 0, int(MaxDimension)));
    if (!header || header->format != akPictureDecode::Format::JPEG)
        return {};
    return decodeWhole(data, size, *header, stop);
}

std::optional<akImageIO::DecodeCost> akImageIO::jpegDecodeCost(const unsigned char* data, std::size_t size)
{
    return decodeCost(data, size, akPictureDecode::Format::JPEG);
}
