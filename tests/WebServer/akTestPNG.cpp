/*
 * Builds PNG files in memory, with zlib for the compression and the checksums. Both entry points
 * prepare raw scanlines and leave the signature, header, data and end chunks to one shared writer.
 * That writer does not compare the scanlines with the size it declares, which is what lets a file
 * promise more picture than it holds.
 */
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

// The length counts the data alone, while the checksum covers the type and the data, so those two
// are joined first.
void putChunk(std::string& out, const char* type, const std::string& data)
{
    const std::string typed = std::string(type, 4) + data;
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    out += typed;
    putBigEndian(out, static_cast<uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

std::string pngFile(int width, int height, int bitDepth, const std::string& rows, bool interlaced = false)
{
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<Bytef> packed(packedSize);
    // On entry `packedSize` is the room in the buffer, on return the bytes really written; the
    // IDAT chunk takes just those.
    if (compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                 static_cast<uLong>(rows.size())) != Z_OK)
        throw std::runtime_error("PNG: compression failed");

    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header += static_cast<char>(bitDepth);
    // The explicit length keeps the two zero bytes, which would otherwise end the literal.
    header += std::string("\x06\x00\x00", 3);  // RGBA, deflate, adaptive filters
    header += static_cast<char>(interlaced ? 1 : 0);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    putChunk(png, "IEND", "");
    return png;
}

}  // namespace

std::string solidPNG(int width, int height, uint32_t rgba, bool interlaced)
{
    if (width < 1 || height < 1)
        throw std::invalid_argument("solidPNG: empty picture");
    std::string pixel;
    putBigEndian(pixel, rgba);
    // Each pass a picture of its own: the pixels from (x, y) every (dx, dy).
    struct Pass {
        int x, y, dx, dy;
    };
    const std::vector<Pass> passes = interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                                : std::vector<Pass>{{0, 0, 1, 1}};
    std::string rows;
    for (const Pass& pass : passes) {
        // Rounded up, so a partly filled step still counts: at width 10 the first pass has (10 +
        // 7) / 8 = 2 columns, x = 0 and 8. At width 3 the pass starting at x = 4 has none.
        const int columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
        const int lines = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
        // An empty pass must leave no trace: with lines but no columns it would still add filter
        // bytes, and a reader would take them for the next pass.
        if (columns == 0 || lines == 0)
            continue;
        // Each row: filter type 0, then the pixels.
        std::string row(1, '\0');
        for (int x = 0; x < columns; ++x)
            row += pixel;
        for (int y = 0; y < lines; ++y)
            rows += row;
    }
    return pngFile(width, height, 8, rows, interlaced);
}

std::string promisingPNG(int width, int height, int bitDepth)
{
    // One filter byte and one row of zeros: width 2 at 16 bits gives 1 + 2 * 4 * 2 = 17 bytes,
    // whatever the height.
    return pngFile(width, height, bitDepth, std::string(1 + static_cast<size_t>(width) * 4 * (bitDepth / 8), '\0'));
}

}  // namespace webtest
