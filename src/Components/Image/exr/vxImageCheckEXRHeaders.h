// vxImage::checkEXRHeaders, the walk over an EXR file's headers that bounds
// what OpenEXR will allocate for them before it reads them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace vxImage {

/// EXR's deflate codecs unpack at most 1,032 bytes from each byte of a file
/// (PXR24 a third more, for the float bytes it drops); a file's channels may
/// unpack to twice that, and a file may hold EXRMaxInflation / 2 pixels a
/// byte, a half channel at that rate. Beyond it lie damaged files, files made
/// to exhaust memory, and the rare real one, a flat picture in a lossy DWA
/// codec, which is refused with them.
constexpr std::uint64_t EXRMaxInflation = 2064;

/// The most pixels of a picture that is read, whatever the file's size. Its
/// float image takes 12 bytes a pixel: this budget, an 8192 x 4096
/// panorama, keeps it within 384 MB, where the largest window would take 3 GB.
constexpr double EXRMaxPixels = 8192.0 * 4096;

/// OpenEXR decodes whole chunks, up to 256 rows, so a thin picture's chunk
/// outruns its pixels: this much more, 16,384 pixels by 256 rows of half
/// RGBA, is allowed for the chunk beyond what the file's bytes justify.
constexpr std::uint64_t EXRChunkAllowance = std::uint64_t(32) << 20;

/// Walks the headers of the EXR file open in `in` (read from its start),
/// `fileSize` bytes long, as OpenEXR will read them, and throws
/// Iex::InputExc naming `path` for a file OpenEXR would read into more memory
/// than its bytes justify:
/// - an attribute whose size is negative or beyond the bytes left, or whose
///   value OpenEXR would read to another length than its size (a known type
///   of fixed length, a float list, a channel list);
/// - a first part, the one read, of more than EXRMaxPixels pixels, or of
///   more than EXRMaxInflation / 2 pixels for each byte of the file, or
///   whose channels, counted over whole chunks, unpack to more than
///   EXRMaxInflation times fileSize plus EXRChunkAllowance.
/// A file too short to hold its headers throws too. Anything else, such as
/// an unknown compression or a missing attribute, is left to OpenEXR. Where
/// `in` stands afterwards is unspecified.
void checkEXRHeaders(std::istream& in, std::uint64_t fileSize, const std::string& path);

}  // namespace vxImage
