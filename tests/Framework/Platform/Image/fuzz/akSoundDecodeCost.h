// akSoundDecodeCost: what the fuzzers of the picture readers ask of a cost
// read from a header.
#pragma once

#include "Framework/Platform/Image/akImageIO.h"

#include <cstdint>
#include <optional>

/// None, or the cost of a picture the decoders would take: sides within
/// those allowed, and at least its RGBA pixels.
inline bool akSoundDecodeCost(const std::optional<akImageIO::DecodeCost>& cost)
{
    return !cost || (cost->width >= 1 && cost->height >= 1 && cost->width <= akImageIO::MaxDimension &&
                     cost->height <= akImageIO::MaxDimension &&
                     cost->bytes >= std::uint64_t(cost->width) * std::uint64_t(cost->height) * 4 &&
                     cost->coefficientBytes <= cost->bytes);
}
