/*
 * Sends PNG and JPEG work to the code of the right format. readHeader chooses by the leading
 * bytes, and the Header it gives carries the format; workBytes and decode go by that field without
 * looking at the bytes again, so a header must stay with the data it was read from. No state is
 * kept between calls.
 */
#include "Framework/Platform/Image/akPictureDecode.h"

#include "Framework/Platform/Image/akPictureDecodeFormats.h"

#include <cstring>

namespace akPictureDecode {

std::optional<Header> readHeader(const unsigned char* data, std::size_t size, int maxSide)
{
    if (!data || maxSide < 1)
        return std::nullopt;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return readPNGHeader(data, size, maxSide);
    if (size >= 3 && std::memcmp(data, "\xFF\xD8\xFF", 3) == 0)
        return readJPEGHeader(data, size, maxSide);
    return std::nullopt;
}

std::uint64_t workBytes(const Header& header, int width, int height)
{
    return header.format == Format::PNG ? pngWorkBytes(header, width, height) : jpegWorkBytes(header, width, height);
}

bool decode(const unsigned char* data, std::size_t size, const Header& header, int width, int height,
            unsigned char* pixels, std::ptrdiff_t stride, const std::atomic<bool>* stop)
{
    // A default Header, whose sides are 0, is refused here too, as no width of at least 1 fits in
    // it.
    if (!data || !pixels || width < 1 || height < 1 || width > header.width || height > header.height)
        return false;
    return header.format == Format::PNG ? decodePNG(data, size, header, width, height, pixels, stride, stop)
                                        : decodeJPEG(data, size, header, width, height, pixels, stride, stop);
}

}  // namespace akPictureDecode
