// libFuzzer entry over PNG reading: any bytes must give an image or null,
// never a crash, a hang or an outsized allocation. A small image that reads
// is encoded again and must read back with the same pixels. The cost read
// from the header alone is none, or one of a picture within the sides
// allowed.
//
// libpng is not instrumented, so the fuzzer cannot learn to match chunk
// checksums: every complete chunk's checksum is set right before reading,
// and mutations reach the chunks' contents.
// The test build replays the corpus in tests/data/PNG/corpus through the
// same function.

#include "Framework/Platform/Image/akImageIO.h"
#include "akSoundDecodeCost.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace {

void setChunkChecksums(std::vector<unsigned char>& bytes)
{
    size_t at = 8;  // after the signature
    while (bytes.size() - at >= 12) {
        const size_t length = size_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12)
            return;
        const uLong crc = crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4));
        unsigned char* field = bytes.data() + at + 8 + length;
        for (int i = 0; i < 4; ++i)
            field[i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size > UINT_MAX)
        return 0;
    std::vector<unsigned char> bytes(data, data + size);
    if (size >= 8)
        setChunkChecksums(bytes);
    if (!akSoundDecodeCost(akImageIO::pngDecodeCost(bytes.data(), bytes.size())))
        abort();
    akImageIO io;
    auto image = io.readPNGData(bytes.data(), static_cast<unsigned int>(size));
    if (!image)
        return 0;
    const int width = image->width(), height = image->height();
    if (width < 1 || height < 1 || width > akImageIO::MaxDimension || height > akImageIO::MaxDimension)
        abort();
    if (width * height > 4096)
        return 0;

    unsigned char* encoded = nullptr;
    unsigned int length = 0;
    io.createPNGData(image, encoded, length);
    auto back = encoded ? io.readPNGData(encoded, length) : nullptr;
    delete[] encoded;
    if (!back || back->width() != width || back->height() != height ||
        std::memcmp(back->rawData(), image->rawData(), static_cast<size_t>(width) * height * 4) != 0)
        abort();
    return 0;
}
