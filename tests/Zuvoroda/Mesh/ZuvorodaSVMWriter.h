// A writer of SVM content for the tests, section by section, so that a test
// can put any value into any field.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zuvorodaTest {

constexpr std::uint32_t ContentVertices = 0x001;
constexpr std::uint32_t ContentFaces = 0x002;
constexpr std::uint32_t ContentMaterials = 0x004;
constexpr std::uint32_t ContentNurbs = 0x800;

struct SVMHeader {
    std::uint32_t magic = 0x53564D3D;
    std::uint32_t version = 1;
    std::uint32_t content = 0;
    std::uint32_t compression = 0;
    std::array<float, 3> center{0, 0, 0};
    float scale = 1;
};

SVMHeader svmHeader(std::uint32_t content, std::uint32_t version = 1);

/// One material record; the sizes default to what the fields give, and a
/// test may set any field to a wrong value.
struct SVMMaterial {
    std::uint32_t kindCode = 1;  // 0 none, 1 colour, 2 texture, 3 no data
    std::string name;
    std::vector<std::uint8_t> payload;
    std::uint32_t magic = 0x4D415430;
    std::optional<std::int32_t> recordSize;
    std::optional<std::uint32_t> nameLength;
};

SVMMaterial svmMaterial(std::uint32_t kindCode, std::string name = {}, std::vector<std::uint8_t> payload = {});

using Triangle = std::array<std::uint32_t, 3>;
using Quantised = std::array<std::uint16_t, 3>;

class SVMWriter {
public:
    void u32(std::uint32_t value) { bits(value, 32); }
    void f32(float value);
    /// The low `count` bits of value, most significant first.
    void bits(std::uint32_t value, std::uint32_t count);
    void bytes(const std::vector<std::uint8_t>& data);
    void align();

    void header(const SVMHeader& header);
    /// Version 0 or 1: the section length is chosen so that the decoder finds
    /// the index width back; throws for a width it cannot express.
    void faces(const std::vector<Triangle>& triangles, std::uint32_t indexWidth);
    void materials(const std::vector<SVMMaterial>& records, std::optional<std::int32_t> count = {},
                   std::optional<std::int32_t> sectionSize = {});
    /// The face runs as bytes, then u, v per corner of the faces flagged 0x02,
    /// as stored (v negated).
    void faceInfo(const std::vector<std::uint8_t>& runs, const std::vector<float>& coordinates);
    /// Versions 0 and 1: `positions` in vertex order, written in the order of
    /// first use by `triangles` (the triangle list's own when there is no face
    /// section), then the unused ones.
    void vertices(const std::vector<Quantised>& positions, const std::vector<Triangle>& triangles,
                  std::uint32_t qbits = 16);
    void nurbs(std::uint32_t size);

    std::vector<std::uint8_t> data;

private:
    std::uint32_t mBitsInLastByte = 8;
};

/// A whole version-2 file from an EdgeBreaker encoding: the connectivity
/// (handles and symbols, padded to a byte) and the vertex bits, as bytes.
std::vector<std::uint8_t> writeSVMVersion2(const SVMHeader& header, std::uint32_t faceCount, std::uint32_t handleCount,
                                           const std::vector<std::uint8_t>& connectivity, std::uint32_t vertexCount,
                                           std::uint32_t qbits, const std::vector<std::uint8_t>& vertexBits);

/// The 16-bit value whose decoded coordinate is nearest to x in [-1, 1].
std::uint16_t quantise16(float x);

/// A version-1 file of one right triangle with legs of `size` along x and y.
std::string triangleSVM(float size);

/// A path in the tests' temporary folder that no other test process uses.
std::string uniqueTempPath(const std::string& name);

/// A tiny RGBA PNG file, rows top first.
std::vector<std::uint8_t> pngFile(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);

}  // namespace zuvorodaTest
