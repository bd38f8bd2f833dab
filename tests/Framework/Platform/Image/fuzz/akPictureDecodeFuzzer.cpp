// libFuzzer entry over the bounded picture decoder: any bytes must give no
// header, or a header within the sides asked for whose decodes, whole and
// smaller, end without a crash, a hang or an allocation past what the
// decoder says it takes (the fuzzer's -malloc_limit_mb). A picture that
// decodes whole decodes to a single pixel too, whose alpha is the mean of
// the whole's. The test build replays the corpus in
// tests/data/PictureDecode/corpus through the same function.

#include "Framework/Platform/Image/akPictureDecode.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int maxSide = 16384;
// Larger pictures take too long for a fuzzer's turn.
constexpr long long maxPixels = 1 << 18;

bool decodeInto(const std::uint8_t* data, std::size_t size, const akPictureDecode::Header& header, int width,
                int height, std::vector<unsigned char>& pixels)
{
    pixels.assign(std::size_t(width) * height * 4, 0);
    return akPictureDecode::decode(data, size, header, width, height, pixels.data(), std::ptrdiff_t(width) * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto header = akPictureDecode::readHeader(data, size, maxSide);
    if (!header)
        return 0;
    if (header->width < 1 || header->height < 1 || header->width > maxSide || header->height > maxSide)
        abort();
    std::vector<unsigned char> smaller;
    decodeInto(data, size, *header, (header->width + 2) / 3, (header->height + 1) / 2, smaller);
    if ((long long)header->width * header->height > maxPixels)
        return 0;
    std::vector<unsigned char> whole, one;
    if (!decodeInto(data, size, *header, header->width, header->height, whole))
        return 0;
    if (!decodeInto(data, size, *header, 1, 1, one))
        abort();
    long long alpha = 0;
    for (std::size_t i = 3; i < whole.size(); i += 4)
        alpha += whole[i];
    const long long mean = (alpha + (long long)whole.size() / 8) / ((long long)whole.size() / 4);
    if (std::abs(mean - one[3]) > 1)
        abort();
    return 0;
}
