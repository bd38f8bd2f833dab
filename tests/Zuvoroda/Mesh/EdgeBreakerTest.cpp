/*
 * Checks the EdgeBreaker decoder in three ways: hand-written bytes with known results, meshes that
 * the test encoder writes and the decoder reads back, and damaged input that must end in a named
 * error. Many tests go through decode(), which runs the decoder's stages in the order they need:
 * connectivity, byte alignment, vertex setup, one call per triangle, then the coordinates. It
 * hands back whatever was reached together with the error text, so the triangles can be checked
 * even where the vertices fail. Tests that need the stream position or the vertex count drive an
 * EdgeBreaker themselves.
 */
#include "Zuvoroda/Mesh/EdgeBreaker.h"

#include "Zuvoroda/Mesh/EdgeBreakerEncoder.h"
#include "Zuvoroda/Mesh/ZuvorodaBinaryInputStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Triangles = std::vector<std::array<std::uint32_t, 3>>;

// The triangles are filled as soon as the connectivity decodes, while vertices stays empty unless
// every stage succeeds.
struct DecodedConnectivity {
    Triangles triangles;
    std::vector<float> vertices;
    std::string error;
    bool closed = true;  // every used corner has its opposite, and they agree
};

// Decodes as the SVM decoder does: the connectivity, a byte boundary, the
// vertices one triangle at a time, then the rest.
DecodedConnectivity decode(const Bytes& bytes, std::uint32_t faces, std::uint32_t handles, std::uint32_t vertexCount,
               std::uint32_t qbits)
{
    DecodedConnectivity out;
    ZuvorodaBinaryInputStream stream(bytes);
    EdgeBreaker eb(stream);
    if (eb.decodeConnectivity(faces, handles)) {
        for (std::uint32_t t = 0; t < faces; ++t) {
            // The tables give each triangle four slots and its corners fill the first three, so
            // triangle 2 is read from slots 8, 9 and 10.
            out.triangles.push_back({eb.V()[4 * t], eb.V()[4 * t + 1], eb.V()[4 * t + 2]});
            // If O[c] is d, then O[d] must be c. The sign is tested first because a negative entry
            // cannot serve as an index.
            for (std::uint32_t c = 4 * t; c < 4 * t + 3; ++c)
                out.closed = out.closed && eb.O()[c] >= 0 && eb.O()[std::size_t(eb.O()[c])] == std::int32_t(c);
        }
        // The symbols may end inside a byte: C R E takes 7 bits, and the vertices start at bit 8.
        stream.alignToByte();
        if (eb.decodeVertexInit(vertexCount, qbits)) {
            bool ok = true;
            for (std::uint32_t t = 0; t < faces && ok; ++t)
                ok = eb.decodeNextTriangle();
            if (ok) {
                // getVertices() writes through a plain pointer, so room for three floats per
                // vertex must exist before the call.
                out.vertices.resize(3 * std::size_t(vertexCount));
                if (!eb.getVertices(out.vertices.data()))
                    out.vertices.clear();
            }
        }
    }
    out.error = eb.error();
    return out;
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The middle of a quantised cell: [-1, 1] is cut into 2^qbits cells, and the 0.5 moves from a
// cell's lower edge to its centre. With 4 bits, value 0 gives 0.5 / 8 - 1 = -0.9375 and value 15
// gives 0.9375. The sum is done in double and narrowed once, since the round trip compares floats
// for exact equality.
float dequantised(std::uint32_t value, std::uint32_t qbits)
{
    return float((double(value) + 0.5) / std::ldexp(1.0, int(qbits) - 1) - 1.0);
}

TEST(EdgeBreaker, decodesTheConnectivityOfCRE)
{
    // Symbols 0 101 111.
    const DecodedConnectivity d = decode({0x5E}, 4, 0, 4, 4);
    // Three symbols make four triangles, one to start from and one per symbol. The byte holds no
    // vertex bits, so the test looks only at what the connectivity stage fills.
    EXPECT_EQ(d.triangles, (Triangles{{0, 1, 2}, {3, 2, 1}, {0, 3, 1}, {2, 3, 0}}));
    EXPECT_TRUE(d.closed);

    ZuvorodaBinaryInputStream stream(Bytes{0x5E});
    EdgeBreaker eb(stream);
    ASSERT_TRUE(eb.decodeConnectivity(4, 0));
    EXPECT_EQ(eb.connectivityVertexCount(), 4u);
}

TEST(EdgeBreaker, decodesTwoTrianglesFromOneE)
{
    // The six zero bytes cover the 42 bits that three vertices take at Q = 4: 12 for the first and
    // 15 for each of the others. The result is one triangle seen from both sides.
    const DecodedConnectivity d = decode({0xE0, 0, 0, 0, 0, 0, 0}, 2, 0, 3, 4);
    EXPECT_EQ(d.triangles, (Triangles{{0, 1, 2}, {0, 2, 1}}));
    EXPECT_TRUE(d.closed);
    EXPECT_EQ(d.error, "");
}

TEST(EdgeBreaker, readsHandlesPaddedToAWholeByte)
{
    // Handle corners are 3 bits wide for two triangles. One handle (corners 0
    // and 1, which never close) takes 6 bits and 2 of padding; four take 24
    // bits and none. The E that follows must be found either way.
    struct Case {
        std::uint32_t handles;
        Bytes bytes;
    };
    // 0x04 is 000 001 00: corner 0, corner 1 and the padding.
    for (const Case& c : {Case{1, {0x04, 0xE0}}, Case{4, {0x00, 0x00, 0x00, 0xE0}}}) {
        SCOPED_TRACE(c.handles);
        const DecodedConnectivity d = decode(concat(c.bytes, Bytes(6)), 2, c.handles, 3, 4);
        EXPECT_EQ(d.error, "");
        EXPECT_EQ(d.triangles, (Triangles{{0, 1, 2}, {0, 2, 1}}));
    }
}

TEST(EdgeBreaker, predictsVerticesFromThePreviousOneThenByParallelogram)
{
    // Q = 4. Vertex 0 as it stands (3 × 4 bits), vertices 1 and 2 as
    // differences from the one before plus 16 (5 bits), vertex 3 from
    // vertex 1 + vertex 2 - vertex 0 plus 32 (6 bits).
    const std::array<std::uint32_t, 3> v0{1, 2, 3}, v1{4, 5, 6}, v2{7, 1, 0}, v3{9, 6, 3};
    EdgeBreakerBitWriter bits;
    for (int k = 0; k < 3; ++k)
        bits.put(v0[k], 4);
    // Two 4-bit values differ by -15 to 15, so an offset of 16 makes the difference positive and
    // five bits hold it. Here each one is 3 + 16 = 19.
    for (int k = 0; k < 3; ++k)
        bits.put(v1[k] - v0[k] + 16, 5);
    // The operands are unsigned: 1 - 5 wraps around, and adding 16 wraps it back to 12.
    for (int k = 0; k < 3; ++k)
        bits.put(v2[k] - v1[k] + 16, 5);
    // The prediction is (10, 4, 3), so the corrections -1, 2 and 0 are stored as 31, 34 and 32. A
    // correction can lie between -30 and 30, hence the sixth bit.
    for (int k = 0; k < 3; ++k)
        bits.put(v3[k] - (v1[k] + v2[k] - v0[k]) + 32, 6);
    ASSERT_EQ(bits.bitCount(), 60u);

    ZuvorodaBinaryInputStream stream(concat({0x5E}, bits.bytes()));
    EdgeBreaker eb(stream);
    ASSERT_TRUE(eb.decodeConnectivity(4, 0));
    stream.alignToByte();
    ASSERT_TRUE(eb.decodeVertexInit(4, 4));
    EXPECT_EQ(eb.connectivityVertexCount(), 4u);
    for (int t = 0; t < 4; ++t)
        ASSERT_TRUE(eb.decodeNextTriangle()) << t << eb.error();
    // A fifth call is refused and reads nothing: the position stays at the padded connectivity
    // byte plus the 60 vertex bits.
    EXPECT_FALSE(eb.decodeNextTriangle());
    EXPECT_EQ(eb.error(), "no more triangles");
    EXPECT_EQ(stream.position(), 8u + 60u);
    EXPECT_FALSE(stream.failed());
}

TEST(EdgeBreaker, dequantisesWithHalfAStepOffset)
{
    // No triangles: the vertices are read as they stand, 16 bits each.
    EdgeBreakerBitWriter bits;
    for (std::uint32_t value : {0u, 32768u, 65535u, 1u, 2u, 3u})
        bits.put(value, 16);
    ZuvorodaBinaryInputStream stream(bits.bytes());
    EdgeBreaker eb(stream);
    ASSERT_TRUE(eb.decodeConnectivity(0, 0));
    ASSERT_TRUE(eb.decodeVertexInit(2, 16));
    std::vector<float> out(6);
    ASSERT_TRUE(eb.getVertices(out.data()));
    // At Q = 16 a cell is 2^-15 wide, so the lowest and highest values land 2^-16 inside the range
    // and the middle one 2^-16 above zero.
    EXPECT_EQ(out[0], float(-1.0 + std::ldexp(1.0, -16)));
    EXPECT_EQ(out[1], float(std::ldexp(1.0, -16)));
    EXPECT_EQ(out[2], float(1.0 - std::ldexp(1.0, -16)));
}

struct RoundTrip {
    const char* name;
    EdgeBreakerTestMesh mesh;
    bool needsHandles;
};

class EdgeBreakerRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EdgeBreakerRoundTrip, decodesWhatTheEncoderWrote)
{
    const EdgeBreakerTestMesh& mesh = GetParam().mesh;
    constexpr std::uint32_t qbits = 12;
    const EdgeBreakerEncoding enc = encodeEdgeBreaker(mesh.triangles, mesh.positions, qbits);
    EXPECT_EQ(enc.handleCount > 0, GetParam().needsHandles);

    // The encoder pads the connectivity to whole bytes, so the vertex bytes can follow directly
    // and alignToByte() finds them.
    const DecodedConnectivity d =
        decode(concat(enc.connectivity, enc.vertices), enc.faceCount, enc.handleCount, enc.vertexCount, qbits);
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.triangles, enc.triangles);
    EXPECT_TRUE(d.closed);
    // Asserted before the loops, which index d.vertices by the encoder's count.
    ASSERT_EQ(d.vertices.size(), 3 * enc.quantised.size());
    for (std::size_t v = 0; v < enc.quantised.size(); ++v)
        for (std::size_t k = 0; k < 3; ++k)
            ASSERT_EQ(d.vertices[3 * v + k], dequantised(enc.quantised[v][k], qbits)) << v << " " << k;
    // One cell, 2^-11 at 12 bits. The decoder has its own vertex numbering, so each input is
    // looked up through decodedNumber; dummy vertices have no input and are left out.
    const float step = std::ldexp(1.0f, 1 - int(qbits));
    for (std::size_t v = 0; v < mesh.positions.size(); ++v)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(d.vertices[3 * enc.decodedNumber[v] + k], mesh.positions[v][k], step);
}

// A grid patch without one inner quad: two holes, two dummy vertices.
EdgeBreakerTestMesh annulusMesh()
{
    EdgeBreakerTestMesh mesh = gridPatchMesh(4, 3);
    // Quad 4 × 1 + 1 = 5 is column 1 of row 1 when quads are listed row by row, and its two
    // triangles are 10 and 11.
    const std::size_t innerQuad = 2 * (4 * 1 + 1);
    mesh.triangles.erase(mesh.triangles.begin() + std::ptrdiff_t(innerQuad),
                         mesh.triangles.begin() + std::ptrdiff_t(innerQuad + 2));
    return mesh;
}

// No triangle uses the last vertex: it comes after the others, as it stands.
EdgeBreakerTestMesh looseVertexMesh()
{
    EdgeBreakerTestMesh mesh = tetrahedronMesh();
    mesh.positions.push_back({0.25f, -0.75f, 0.5f});
    return mesh;
}

// Dummy vertices turn the grid and the annulus into closed spheres, so only the tori need handles.
// The names end up in the test names, which must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Meshes, EdgeBreakerRoundTrip,
                         ::testing::Values(RoundTrip{"tetrahedron", tetrahedronMesh(), false},
                                           RoundTrip{"icosphere", icosphereMesh(2), false},
                                           RoundTrip{"torus", torusMesh(8, 5), true},
                                           RoundTrip{"doubleTorus", doubleTorusMesh(5, 4), true},
                                           RoundTrip{"gridPatch", gridPatchMesh(4, 3), false},
                                           RoundTrip{"annulus", annulusMesh(), false},
                                           RoundTrip{"looseVertex", looseVertexMesh(), false},
                                           RoundTrip{"twoComponents", twoComponentMesh(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EdgeBreaker, refusesDamagedStreamsWithAReason)
{
    // Valid C R E connectivity, then vertex bytes for the cases that need them.
    const Bytes cre{0x5E};
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint32_t faces, handles, vertices, qbits;
        const char* error;
    };
    // Each case must get past the earlier checks to reach the one it names. In "vertices past the
    // end" there are 48 bits; vertices 0 to 2 take 42, which leaves 6 of the 18 that vertex 3
    // needs. In "symbols past the end" the padding bit after C R E reads as a C that makes
    // triangle 5, and nothing is left for triangle 6.
    const Case cases[] = {
        {"more handles than bits", cre, 4, 100, 4, 4, "handle count 100 exceeds the content"},
        {"handles without triangles", {0, 0}, 0, 1, 0, 4, "handles without triangles"},
        {"handle past the triangles", {0xE0, 0xE0}, 2, 1, 3, 4, "handle 0 names triangle 2 of 2"},
        {"more faces than bits", cre, 1000, 0, 4, 4, "face count 1000 exceeds the content"},
        // k triangles take k + 1 bits at least: a component ends with an E.
        {"as many faces as bits", cre, 8, 0, 4, 4, "face count 8 exceeds the content"},
        {"face count overflows the table", cre, 0xFFFFFFFF, 0, 4, 4, "face count 4294967295 is too large"},
        {"more triangles than F", cre, 3, 0, 4, 4, "the symbols make more triangles than the face count 3"},
        {"single triangle", cre, 1, 0, 4, 4, "the symbols make more triangles than the face count 1"},
        {"symbols past the end", cre, 7, 0, 8, 4, "the symbols run past the end of the content at triangle 6"},
        // Symbols L C E with a handle from corner 5 to corner 14.
        {"a walk around a vertex that never ends", {0x4B, 0xCE}, 4, 1, 4, 4, "the connectivity loops around a vertex"},
        {"Q of 0", concat(cre, Bytes(8)), 4, 0, 4, 0, "quantisation of 0 bits (1 to 30 are read)"},
        {"Q of 31", concat(cre, Bytes(64)), 4, 0, 4, 31, "quantisation of 31 bits (1 to 30 are read)"},
        {"fewer vertices than the connectivity", concat(cre, Bytes(8)), 4, 0, 3, 4,
         "3 vertices, fewer than the 4 the connectivity names"},
        {"more vertices than bits", concat(cre, Bytes(8)), 4, 0, 1000, 4, "vertex count 1000 exceeds the content"},
        {"vertices past the end", concat(cre, Bytes(6)), 4, 0, 4, 4,
         "the vertices run past the end of the content at vertex 3"},
        // Connectivity that leaves edges open or numbers vertices the
        // traversal meets in another order.
        {"open edge the traversal crosses (R E E C)", concat({0xBF, 0x80}, Bytes(16)), 5, 0, 6, 4,
         "open edge at corner 5 where the traversal needs a neighbour"},
        {"open edge under the prediction (E C E C, one handle)", concat({0x84, 0xEE}, Bytes(16)), 5, 1, 7, 4,
         "open edge at corner 10 where the prediction needs the opposite vertex"},
        {"a vertex past the count (L R L L C C C C E)", concat({0xD7, 0x60, 0xE0}, Bytes(16)), 10, 0, 7, 4,
         "vertex 8 is not below the vertex count 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes, c.faces, c.handles, c.vertices, c.qbits).error, c.error);
    }
}

TEST(EdgeBreaker, failsOrDecodesEveryCutAndFlipOfATorus)
{
    const EdgeBreakerTestMesh mesh = torusMesh(6, 4);
    const EdgeBreakerEncoding enc = encodeEdgeBreaker(mesh.triangles, mesh.positions, 10);
    const Bytes whole = concat(enc.connectivity, enc.vertices);
    const auto decodeBytes = [&](const Bytes& bytes) {
        return decode(bytes, enc.faceCount, enc.handleCount, enc.vertexCount, enc.qbits);
    };
    // Every shorter prefix must fail, down to no bytes at all: the padding is less than a byte, so
    // even the last byte carries vertex bits the decoder needs.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const DecodedConnectivity d = decodeBytes(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        EXPECT_NE(d.error, "") << "cut at " << size;
    }
    // A flipped byte may still decode (to other vertices); it must not reach
    // outside the tables, which the sanitizers watch.
    for (std::size_t i = 0; i < whole.size(); ++i)
        for (std::uint8_t mask : {0x01, 0x10, 0xFF}) {
            Bytes flipped = whole;
            flipped[i] ^= mask;
            const DecodedConnectivity d = decodeBytes(flipped);
            // Either outcome will do, but not a mixture: the full set of coordinates comes exactly
            // when there is no error.
            EXPECT_TRUE(d.error.empty() == (d.vertices.size() == 3 * std::size_t(enc.vertexCount)));
        }
}

}  // namespace
