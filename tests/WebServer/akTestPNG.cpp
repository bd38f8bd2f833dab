#include "WebServer/akTestPNG.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace webtest {

namespace {

void putBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void putChunk(std::string& out, const char* type, const std::string& data)
{
    const std::string typed = std::string(type, 4) + data;
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    out += typed;
    putBigEndian(out, static_cast<uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

std::string pngFile(int width, int height, int bitDepth, const std::string& rows)
{
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                 static_cast<uLong>(rows.size())) != Z_OK)
        throw std::runtime_error("PNG: compression failed");

    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header += static_cast<char>(bitDepth);
    header += std::string("\x06\x00\x00\x00", 4);  // RGBA, deflate, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    putChunk(png, "IEND", "");
    return png;
}

}  // namespace

std::string solidPNG(int width, int height, uint32_t rgba)
{
    if (width < 1 || height < 1)
        throw std::invalid_argument("solidPNG: empty picture");
    // Each row: filter type 0, then the pixels.
    std::string rows;
    rows.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        for (int x = 0; x < width; ++x)
            putBigEndian(rows, rgba);
    }
    return pngFile(width, height, 8, rows);
}

std::string promisingPNG(int width, int height, int bitDepth)
{
    return pngFile(width, height, bitDepth, std::string(1 + static_cast<size_t>(width) * 4 * (bitDepth / 8), '\0'));
}

}  // namespace webtest
