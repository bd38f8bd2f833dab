// EdgeBreaker, the connectivity and vertex decoder of version-2 SVM meshes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZuvorodaBinaryInputStream;

/// Decodes from a stream the corner table of F triangles (one C, L, E, R or S
/// symbol per triangle after the first of each component, and a handle list)
/// and then the quantised vertices, predicted by the parallelogram rule.
/// Every step is bounded by the triangle count, the handle table and the
/// bits left in the stream: a damaged stream fails with `error()` set, and
/// nothing is written outside the tables. A file whose vertex traversal meets
/// an edge the connectivity left open is refused (holes are closed before
/// coding, so a sound file has none).
class EdgeBreaker {
public:
    explicit EdgeBreaker(ZuvorodaBinaryInputStream& stream);

    /// Reads the handles and the symbols at a byte boundary; false with
    /// `error()` when the content is damaged.
    bool decodeConnectivity(std::uint32_t faceCount, std::uint32_t handleCount);
    /// Corner to vertex, 4 per triangle: triangle i is entries 4i, 4i+1, 4i+2.
    const std::vector<std::uint32_t>& V() const { return mV; }
    const std::vector<std::int32_t>& O() const { return mO; }
    /// Number of vertices the connectivity gave out.
    std::uint32_t connectivityVertexCount() const { return mConnectivityVertices; }

    /// False with `error()` for a Q of 0 or above 30, or a vertex count below
    /// what the connectivity gave out.
    bool decodeVertexInit(std::uint32_t vertexCount, std::uint32_t qbits);
    /// Completes the next triangle's vertices; false with `error()` after the
    /// last one ("no more triangles") and on damaged content.
    bool decodeNextTriangle();
    /// Reads the vertices no triangle used, then writes every coordinate
    /// de-quantised, 3 floats per vertex, into `out` (vertexCount × 3).
    bool getVertices(float* out);

    /// Empty while nothing failed.
    const std::string& error() const { return mError; }

private:
    // The Part-named steps: the triangle loop, the zip of a corner, the handle
    // check (true when corner x closes the next handle) and the traversal step.
    void ebDecodeConnectivity(std::int32_t x);
    void ebZip(std::int32_t x);
    bool ebCheckHandle(std::int32_t x);
    std::int32_t ebDecodeVertices(std::int32_t x);
    bool triangleDecoded(std::int32_t t) const;
    void readVertex(std::int32_t vertex, std::uint32_t bits, const std::uint32_t offset[3]);
    bool walkTooLong(std::size_t& steps);
    bool fail(std::string message);

    ZuvorodaBinaryInputStream& mStream;
    std::vector<std::uint32_t> mStack;
    std::int32_t mFn = 0, mHn = 0;
    std::vector<std::uint32_t> mH;
    std::vector<std::uint32_t> mV;
    std::vector<std::int32_t> mO;
    std::vector<std::uint8_t> mU, mM;
    std::vector<std::uint32_t> mVq;
    std::int32_t mGt = -1, mGn = -1, mGh = 0, mGs = 0, mGc = -1;
    std::uint32_t mVqbits = 0, mVn = 0;
    std::uint32_t mConnectivityVertices = 0;
    bool mVerticesPrepared = false;
    // How deeply handle checks and zips call each other now.
    std::uint32_t mNesting = 0;
    std::string mError;
};
