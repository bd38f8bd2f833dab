// The formats behind akPictureDecode, each in a file of its own.
#pragma once

#include "Framework/Platform/Image/akPictureDecode.h"

namespace akPictureDecode {

// What the libraries keep besides rows and coefficients: their state,
// tables, the inflater's window, a palette.
constexpr std::uint64_t libraryBytes = std::uint64_t(256) << 10;

std::optional<Header> readPNGHeader(const unsigned char* data, std::size_t size, int maxSide);
std::uint64_t pngWorkBytes(const Header& header, int width, int height);
bool decodePNG(const unsigned char* data, std::size_t size, const Header& header, int width, int height,
               unsigned char* pixels, std::ptrdiff_t stride, const std::atomic<bool>* stop);

std::optional<Header> readJPEGHeader(const unsigned char* data, std::size_t size, int maxSide);
std::uint64_t jpegWorkBytes(const Header& header, int width, int height);
bool decodeJPEG(const unsigned char* data, std::size_t size, const Header& header, int width, int height,
                unsigned char* pixels, std::ptrdiff_t stride, const std::atomic<bool>* stop);

}  // namespace akPictureDecode
