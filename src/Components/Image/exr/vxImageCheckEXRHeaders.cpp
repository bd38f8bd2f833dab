#include "Components/Image/exr/vxImageCheckEXRHeaders.h"

#include <OpenEXR/Iex.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <vector>

namespace vxImage {

// The start of an EXR file, numbers little-endian:
//
//   offset  size  field
//   0       4     magic 76 2f 31 01
//   4       4     version: the format version in the low byte; flags 0x200
//                 (one tiled part), 0x800 (deep data), 0x1000 (several parts)
//   8       ...   a header: attributes, each
//                   name \0, type name \0 (with their \0 at most 256 bytes)
//                   int32 size, then size bytes of value
//                 and a lone \0 after the last. A file of several parts has a
//                 header for each and a lone \0 after the last header.
//   ...           the chunk offset tables, then the chunks
//
// OpenEXR reads a value of a known type by its own length, whatever the size
// says: a value of fixed length (the numbers, vectors, boxes and matrices
// below), a float list by whole floats, and a channel list up to its lone
// \0. A value that did not fill its size exactly would make OpenEXR read the
// bytes after it as attributes this walk never saw.
//
// The attributes read here, by name and type:
//   dataWindow  box2i        int32 min x, min y, max x, max y
//   compression compression  1 byte; it sets the scanlines of a chunk
//   tiles       tiledesc     uint32 width, height, 1 byte of level modes
//   type        string       "scanlineimage", "tiledimage", "deepscanline"
//                            or "deeptile"; size bytes, no \0
//   channels    chlist       entries, each: name \0, int32 pixel type (0
//                            uint, 1 half, 2 float), 1 byte linear, 3
//                            reserved bytes, int32 x and y sampling; a lone
//                            \0 ends the list

namespace {

constexpr std::uint32_t kMagic = 20000630;
constexpr std::uint32_t kTiledFlag = 0x200;
constexpr std::uint32_t kMultiPartFlag = 0x1000;
constexpr std::size_t kMaxNameBytes = 256;

// The value size of each type OpenEXR reads with a fixed length, whatever
// size the attribute gives; -1 for any other type.
int fixedSize(const std::string& type)
{
    static const std::pair<const char*, int> sizes[] = {
        {"box2i", 16},      {"box2f", 16},   {"chromaticities", 32},
        {"compression", 1}, {"double", 8},   {"envmap", 1},
        {"float", 4},       {"int", 4},      {"keycode", 28},
        {"lineOrder", 1},   {"m33f", 36},    {"m33d", 72},
        {"m44f", 64},       {"m44d", 128},   {"rational", 8},
        {"tiledesc", 9},    {"timecode", 8}, {"v2i", 8},
        {"v2f", 8},         {"v2d", 16},     {"v3i", 12},
        {"v3f", 12},        {"v3d", 24},     {"deepImageState", 1},
    };
    for (const auto& [name, size] : sizes)
        if (type == name)
            return size;
    return -1;
}

// The scanlines of a chunk for each compression, NONE to DWAB.
int linesPerChunk(int compression)
{
    static const int lines[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
    return compression >= 0 && compression < int(std::size(lines)) ? lines[compression] : 1;
}

struct Channel {
    int bytes;
    std::int32_t xSampling, ySampling;
};

// What the walk keeps of one header.
struct Part {
    long long minX = 0, minY = 0, maxX = 0, maxY = 0;
    int compression = 0;
    std::uint32_t tileWidth = 0, tileHeight = 0;
    std::string type;
    std::vector<Channel> channels;

    double width() const { return std::max(0.0, double(maxX - minX + 1)); }
    double height() const { return std::max(0.0, double(maxY - minY + 1)); }
};

// Reads the header bytes in order, each read checked against the bytes left.
class Walk {
public:
    Walk(std::istream& in, std::uint64_t size, const std::string& path) : mIn(in), mLeft(size), mPath(path) {}

    std::uint64_t left() const { return mLeft; }

    [[noreturn]] void fail(const std::string& why) const
    {
        throw Iex::InputExc("Cannot read image file \"" + mPath + "\": " + why + ".");
    }

    void need(std::uint64_t bytes, const char* what) const
    {
        if (bytes > mLeft)
            fail("the file ends inside " + std::string(what));
    }

    std::uint8_t byte(const char* what)
    {
        need(1, what);
        --mLeft;
        const int c = mIn.get();
        if (c == std::char_traits<char>::eof())
            fail("the file cannot be read");
        return static_cast<std::uint8_t>(c);
    }

    std::uint32_t uint32(const char* what)
    {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= std::uint32_t(byte(what)) << shift;
        return value;
    }

    std::int32_t int32(const char* what) { return static_cast<std::int32_t>(uint32(what)); }

    std::string name(const char* what)
    {
        std::string text;
        while (const char c = static_cast<char>(byte(what))) {
            text += c;
            if (text.size() == kMaxNameBytes - 1)
                fail("a name in " + std::string(what) + " is longer than 255 bytes");
        }
        return text;
    }

    void skip(std::uint64_t bytes, const char* what)
    {
        need(bytes, what);
        mLeft -= bytes;
        mIn.seekg(static_cast<std::streamoff>(bytes), std::ios::cur);
        if (!mIn)
            fail("the file cannot be read");
    }

private:
    std::istream& mIn;
    std::uint64_t mLeft;
    const std::string& mPath;
};

void walkChannels(Walk& walk, std::uint64_t end, std::vector<Channel>* channels)
{
    for (;;) {
        const std::string name = walk.name("a channel list");
        if (name.empty())
            break;
        const std::int32_t type = walk.int32("a channel list");
        walk.skip(4, "a channel list");
        const std::int32_t xSampling = walk.int32("a channel list");
        const std::int32_t ySampling = walk.int32("a channel list");
        if (walk.left() < end)
            break;
        if (channels)
            channels->push_back({type == 1 ? 2 : 4, xSampling, ySampling});
    }
    if (walk.left() != end)
        walk.fail("a channel list does not fill its attribute");
}

void walkAttribute(Walk& walk, Part& part, const std::string& name, const std::string& type, std::uint64_t size)
{
    const int fixed = fixedSize(type);
    if (fixed >= 0 && size != std::uint64_t(fixed))
        walk.fail("the attribute \"" + name + "\" of type " + type + " holds " + std::to_string(size) + " bytes, not " +
                  std::to_string(fixed));
    const std::uint64_t end = walk.left() - size;
    if (name == "dataWindow" && type == "box2i") {
        part.minX = walk.int32("the data window");
        part.minY = walk.int32("the data window");
        part.maxX = walk.int32("the data window");
        part.maxY = walk.int32("the data window");
    } else if (name == "compression" && type == "compression") {
        part.compression = walk.byte("the compression");
    } else if (name == "tiles" && type == "tiledesc") {
        part.tileWidth = walk.uint32("the tile description");
        part.tileHeight = walk.uint32("the tile description");
        walk.skip(1, "the tile description");
    } else if (name == "type" && type == "string" && size <= 32) {
        part.type.clear();
        for (std::uint64_t i = 0; i < size; ++i)
            part.type += static_cast<char>(walk.byte("the part type"));
    } else if (type == "chlist") {
        walkChannels(walk, end, name == "channels" ? &part.channels : nullptr);
    } else if (type == "floatvector" && size % 4 != 0) {
        walk.fail("the attribute \"" + name + "\" of type " + type + " has a size of " + std::to_string(size));
    } else {
        walk.skip(size, "an attribute");
    }
}

// A header; false for the lone \0 that ends the headers of several parts.
bool walkHeader(Walk& walk, Part& part)
{
    bool any = false;
    for (;;) {
        const std::string name = walk.name("a header");
        if (name.empty())
            return any;
        any = true;
        const std::string type = walk.name("a header");
        const std::int32_t size = walk.int32("a header");
        if (size < 0 || std::uint64_t(size) > walk.left())
            walk.fail("the attribute \"" + name + "\" claims " + std::to_string(size) + " bytes, and " +
                      std::to_string(walk.left()) + " are left in the file");
        walkAttribute(walk, part, name, type, std::uint64_t(size));
    }
}

bool isTiled(const Part& part, std::uint32_t version)
{
    return part.type.empty() ? (version & kTiledFlag) != 0 : part.type.find("tile") != std::string::npos;
}

// The bytes the part's channels unpack to, counted over whole chunks.
double unpackedBytes(const Part& part, bool tiled)
{
    double width = part.width();
    double height = part.height();
    if (tiled) {
        width = std::max(width, double(part.tileWidth));
        height = std::max(height, double(part.tileHeight));
    } else {
        height = std::max(height, double(linesPerChunk(part.compression)));
    }
    double bytes = 0;
    for (const Channel& c : part.channels)
        bytes += c.bytes * std::ceil(width / std::max(1, c.xSampling)) * std::ceil(height / std::max(1, c.ySampling));
    return bytes;
}

}  // namespace

void checkEXRHeaders(std::istream& in, std::uint64_t fileSize, const std::string& path)
{
    Walk walk(in, fileSize, path);
    if (walk.left() < 8 || walk.uint32("the magic number") != kMagic)
        walk.fail("it is no EXR file");
    const std::uint32_t version = walk.uint32("the version");

    Part read;
    if (!walkHeader(walk, read))
        return;
    // OpenEXR reads the headers of every part, and the pixels of the first.
    if (version & kMultiPartFlag)
        for (Part other; walkHeader(walk, other); other = Part()) {
        }

    const std::string window =
        std::to_string(read.maxX - read.minX + 1) + " by " + std::to_string(read.maxY - read.minY + 1) + " pixels";
    if (read.width() * read.height() > EXRMaxPixels)
        walk.fail("its " + window + " are more than the " + std::to_string(std::uint64_t(EXRMaxPixels)) +
                  " pixels an image may have");
    const double inflated = double(EXRMaxInflation) * double(fileSize);
    if (2 * read.width() * read.height() > inflated)
        walk.fail("its " + window + " are more than " + std::to_string(EXRMaxInflation / 2) +
                  " for each of the file's " + std::to_string(fileSize) + " bytes");
    if (unpackedBytes(read, isTiled(read, version)) > inflated + double(EXRChunkAllowance))
        walk.fail("its channels unpack to more than " + std::to_string(EXRMaxInflation) +
                  " bytes for each of the file's " + std::to_string(fileSize) + " bytes");
}

}  // namespace vxImage
