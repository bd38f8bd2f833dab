// An EdgeBreaker encoder for the tests, and the small meshes they encode.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// Packs values most significant bit first, as the byte stream reads them.
class EdgeBreakerBitWriter {
public:
    void put(std::uint64_t value, std::uint32_t bits);
    std::size_t bitCount() const { return mBits; }
    /// The last byte padded with zero bits.
    const std::vector<std::uint8_t>& bytes() const { return mBytes; }

private:
    std::vector<std::uint8_t> mBytes;
    std::size_t mBits = 0;
};

/// What the decoder should read back from `connectivity` and `vertices`.
struct EdgeBreakerEncoding {
    std::uint32_t faceCount = 0, handleCount = 0;
    std::vector<std::uint8_t> connectivity;  // handles + padding + symbols, padded to whole bytes
    std::uint32_t vertexCount = 0, qbits = 0;
    std::vector<std::uint8_t> vertices;  // the vertex bits, padded to whole bytes
    // The closed mesh's triangles, numbered as the decoder numbers vertices,
    // in decoded order.
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::array<std::uint32_t, 3>> quantised;  // the quantised coordinates per decoded vertex number
    // Input vertex -> decoded vertex number (dummy hole vertices come after
    // the inputs).
    std::vector<std::uint32_t> decodedNumber;
};

/// Positions in [-1, 1]; every input triangle is an oriented manifold
/// triangle. Each hole is closed by a dummy vertex at its border's centre,
/// fanned to the border; vertices no triangle uses are numbered last.
/// Throws std::logic_error for a mesh it cannot code.
EdgeBreakerEncoding encodeEdgeBreaker(const std::vector<std::array<std::uint32_t, 3>>& triangles,
                                      const std::vector<std::array<float, 3>>& positions, std::uint32_t qbits);

/// A triangle mesh whose triangles are consistently oriented.
struct EdgeBreakerTestMesh {
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::array<float, 3>> positions;
};

EdgeBreakerTestMesh tetrahedronMesh();
/// An icosahedron split `subdivisions` times, on the sphere of radius 0.9.
EdgeBreakerTestMesh icosphereMesh(int subdivisions);
/// A closed torus of `around` × `tube` quads, each split in two: genus 1.
EdgeBreakerTestMesh torusMesh(int around, int tube);
/// Two such tori, each without one quad, joined by a tube between the two
/// openings: genus 2.
EdgeBreakerTestMesh doubleTorusMesh(int around, int tube);
/// A flat grid of `columns` × `rows` quads: one hole, its border.
EdgeBreakerTestMesh gridPatchMesh(int columns, int rows);
/// A tetrahedron and, apart from it, an icosahedron.
EdgeBreakerTestMesh twoComponentMesh();
