/*
 * Builds model files in memory, decodes them through ZuvorodaMesh and compares the mesh, the error
 * text or the delegate's events with what the bytes should give. SVMWriter appends the sections in
 * the order the decoder reads them: header, faces, materials, face information, vertices, NURBS.
 * Most tests pass the bytes to decode(), which calls decodeSVM directly, while the loading tests
 * go through a file, a resource or a stream and record the delegate's calls. Further tests bound
 * the memory a decode takes with AllocationWatch, and check those bounds just where the watch can
 * start.
 */
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "Components/Base/OS/vxOSAppMain.h"
#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "Zuvoroda/Mesh/EdgeBreakerEncoder.h"
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"
#include "vxAllocationWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>

using namespace zuvorodaTest;

namespace {

// The outcome of one decode. The mesh is made up front and kept on failure too, so a test can
// check that a refused file left nothing in it.
struct Decoded {
    vx::Reference<ZuvorodaMesh> mesh{new ZuvorodaMesh()};
    bool ok = false;
    std::string error;
};

// Runs the decoder on a stream that lives just for this call, without a delegate or a thread. The
// error stays empty when the decode succeeds, which lets the tests compare it with "" for a good
// file.
Decoded decode(const std::vector<std::uint8_t>& bytes)
{
    Decoded d;
    ZuvorodaBinaryInputStream stream(bytes);
    d.ok = d.mesh->decodeSVM(stream, d.error);
    return d;
}

// Maps a 16-bit step to the middle of its interval in the cube from -1 to 1. There are 65536 steps
// of 2^-15 each, so 0 gives -1 + 2^-16, 32768 gives 2^-16 and 65535 gives 1 - 2^-16; neither end
// of the cube is reached.
double coordinate16(std::uint16_t u)
{
    return (u + 0.5) / 32768.0 - 1.0;
}

// The state a failed decode must leave: counts and arrays both cleared, so that no count outlives
// the array it describes. Sections that were read before the failing one have to be undone as
// well.
void expectEmpty(const ZuvorodaMesh& mesh)
{
    EXPECT_EQ(mesh.face_count, 0u);
    EXPECT_EQ(mesh.vertex_count, 0u);
    EXPECT_EQ(mesh.mi, 0u);
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(mesh.vertex.empty());
    EXPECT_TRUE(mesh.m.empty());
    EXPECT_TRUE(mesh.matIndex.empty());
}

// A closed surface: each edge is used by two triangles in opposite directions, such as 0-1 in the
// first and 1-0 in the third. The triangles stand in the order and rotation in which the symbols
// of version2File decode, so the version 2 test expects these same indices.
const std::vector<Triangle> Tetrahedron = {{0, 1, 2}, {3, 2, 1}, {0, 3, 1}, {2, 3, 0}};
const std::vector<Quantised> TetrahedronPoints = {{0, 0, 0}, {65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535}};

// A version-1 file with every section: faces, a colour and a texture
// material, face information with texture coordinates, vertices, NURBS.
std::vector<std::uint8_t> fullFile()
{
    SVMWriter w;
    // The content bits tell the decoder which sections follow, so they must match the calls below.
    // Face information has no bit of its own here; it comes with the materials. The NURBS section
    // stands last, which is why a file cut by one byte fails there.
    w.header(svmHeader(ContentVertices | ContentFaces | ContentMaterials | ContentNurbs));
    w.faces(Tetrahedron, 8);
    w.materials({svmMaterial(1, "red", {0xFF, 0xFF, 0x00, 0x00}), svmMaterial(2, "skin", pngFile(1, 1, {1, 2, 3, 4}))});
    // 0xC2 has both top bits set and is a flag byte whose low six bits are 0x02; the big-endian
    // word 0, 0, 0, 1 then gives face 0 material 1. Four zero bytes give face 1 material 0, and
    // the remaining bytes leave faces 2 and 3 at -1. The six floats are the u, v pairs of face 0,
    // the face whose flags hold 0x02.
    w.faceInfo({0xC2, 0, 0, 0, 1, 0, 0, 0, 0, 0x83, 0x80, 1, 2, 3}, {0.f, 0.f, 1.f, 0.f, 0.f, -1.f});
    w.vertices(TetrahedronPoints, Tetrahedron);
    w.nurbs(12);
    return w.data;
}

// Four triangles closed over four vertices (symbols C, R, E: 0 101 111),
// vertex 3 predicted by the parallelogram of vertices 1, 2 and 0.
const std::vector<std::array<std::int64_t, 3>> Version2Points = {
    {100, 200, 300}, {40000, 250, 310}, {120, 65000, 290}, {39000, 64000, 60000}};

// Writes the vertices as the version 2 decoder predicts them: the first one plain, the next two as
// differences from the one before, the last as its distance from the parallelogram's corner. The
// 0x5E passed at the end is the symbols 0 101 111 read from the top bit down, with one zero bit to
// fill the byte.
std::vector<std::uint8_t> version2File()
{
    const std::uint32_t q = 16;
    const auto& p = Version2Points;
    SVMWriter bits;
    for (std::int64_t c : p[0])
        bits.bits(std::uint32_t(c), q);
    // A difference of two 16-bit values lies between -65535 and 65535, so adding 2^16 makes it
    // positive and it fits 17 bits. For x of vertex 1, 40000 - 100 = 39900 is stored as 105436.
    // The points are signed 64-bit values so that a negative difference does not wrap before the
    // offset is added.
    for (int v = 1; v <= 2; ++v)
        for (int a = 0; a < 3; ++a)
            bits.bits(std::uint32_t(p[v][a] - p[v - 1][a] + (1 << q)), q + 1);
    // The prediction can miss by up to 131070 either way, so the offset is 2^17 and the field 18
    // bits wide. For x, 40000 + 120 - 100 predicts 40020; the real 39000 is 1020 less and is
    // stored as 131072 - 1020 = 130052.
    for (int a = 0; a < 3; ++a)
        bits.bits(std::uint32_t(p[3][a] - (p[1][a] + p[2][a] - p[0][a]) + (2 << q)), q + 2);
    return writeSVMVersion2(svmHeader(ContentVertices | ContentFaces), 4, 0, {0x5E}, 4, q, bits.data);
}

// Turns each delegate call into a string and appends it to one list, so a test can compare kind,
// text and order of the events in a single expectation. A mesh holds it by plain pointer, so it is
// declared before the mesh that reports to it.
class Recorder : public ZuvorodaMeshDelegate {
public:
    void zuvorodaMeshReady(ZuvorodaMesh& mesh) override
    {
        events.push_back("ready");
        // Reads the mesh's delegate from inside the call, which shows whether the mesh had already
        // let go of it before telling it.
        delegateDuringEvent = mesh.delegate();
    }
    void zuvorodaMeshError(ZuvorodaMesh&, const std::string& message) override { events.push_back("error:" + message); }
    void zuvorodaMeshProgress(ZuvorodaMesh&, float progress) override
    {
        // std::to_string writes a float with six decimals, hence "progress:1.000000" in the
        // expected lists.
        events.push_back("progress:" + std::to_string(progress));
    }
    void zuvorodaMeshMessage(ZuvorodaMesh&, const std::string& message) override
    {
        events.push_back("message:" + message);
    }
    std::vector<std::string> events;
    // Starts as this rather than null, so a null seen later proves that zuvorodaMeshReady ran and
    // found the mesh's delegate cleared.
    ZuvorodaMeshDelegate* delegateDuringEvent = this;
};

std::string writeTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = uniqueTempPath(name);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before its path is handed to a reader.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}  // namespace

// The NURBS bit is set but no byte follows the header. Had the decoder tried to read the section,
// it would have failed with "File too short (NURBS section)".
TEST(ZuvorodaMesh, nurbsBitWithoutVertexBitSucceedsWithoutReadingTheSection)
{
    SVMWriter w;
    w.header(svmHeader(ContentNurbs));
    const Decoded d = decode(w.data);
    EXPECT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.mesh->vertex_count, 0u);
    EXPECT_EQ(d.mesh->face_count, 0u);
}

TEST(ZuvorodaMesh, versionOneFacesTakeTheIndexWidthFromTheSectionLength)
{
    SVMWriter w;
    w.header(svmHeader(ContentVertices | ContentFaces));
    // Each face is written as four fields of equal width, the corner count 3 and three vertex
    // numbers. Two faces at 8 bits make 8 bytes, and the section length adds the 4 bytes of the
    // face count to reach 12. Since the length does not count its own 4 bytes, the section takes
    // 16 after the 32 byte header.
    w.faces({{0, 1, 2}, {2, 1, 0}}, 8);
    ASSERT_EQ(w.data.size(), 32u + 8 + 8);
    EXPECT_EQ(w.data[35], 12);  // L = 12: (96 - 32) / 8 = 8 bits
    w.vertices({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}});
    const Decoded d = decode(w.data);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 0}));
    // Checking the last coordinate of the last vertex shows that the vertex section was found
    // where the face section ended.
    EXPECT_EQ(d.mesh->vertex_ibits, 2u);
    EXPECT_FLOAT_EQ(d.mesh->vertex[8], float(coordinate16(9)));
}

TEST(ZuvorodaMesh, vertexDataWithoutFacesIsATriangleListAndTheRestFollows)
{
    // Seven points make two whole triangles and one point left over. The leftover belongs to no
    // face but must still be decoded, which the loop over seven vertices at the end checks.
    std::vector<Quantised> points;
    for (std::uint16_t i = 0; i < 7; ++i)
        points.push_back({i, std::uint16_t(100 + i), std::uint16_t(200 + i)});
    SVMWriter w;
    w.header(svmHeader(ContentVertices));
    w.vertices(points, {{0, 1, 2}, {3, 4, 5}});
    const Decoded d = decode(w.data);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.mesh->face_count, 2u);
    EXPECT_EQ(d.mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Without material and face information sections the per-face arrays are still filled, one
    // entry a face: material -1, flags 0 and six texture floats, so 12 floats for two faces.
    EXPECT_EQ(d.mesh->matIndex, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(d.mesh->flag, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(d.mesh->ftex.size(), 12u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(d.mesh->vertex[3 * i + 2], float(coordinate16(std::uint16_t(200 + i))));
}

// Takes both ends of the range and the step just above the centre. The expected values are exact
// in a float, so the test compares with EXPECT_EQ and would notice a decoder that maps to the edge
// of a step. One vertex is too few for a triangle, and the file still decodes.
TEST(ZuvorodaMesh, sixteenBitCoordinatesStandForTheMiddleOfTheirStep)
{
    SVMWriter w;
    w.header(svmHeader(ContentVertices, 0));
    w.vertices({{0, 65535, 32768}}, {});
    const Decoded d = decode(w.data);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.mesh->vertex[0], float(-1 + std::ldexp(1.0, -16)));
    EXPECT_EQ(d.mesh->vertex[1], float(1 - std::ldexp(1.0, -16)));
    EXPECT_EQ(d.mesh->vertex[2], float(std::ldexp(1.0, -16)));
}

TEST(ZuvorodaMesh, materialsAndFaceInformation)
{
    const Decoded d = decode(fullFile());
    ASSERT_TRUE(d.ok) << d.error;
    const ZuvorodaMesh& mesh = *d.mesh;
    ASSERT_EQ(mesh.mi, 2u);
    // The type held by the mesh is one less than the kind code in the file: code 1, a colour,
    // becomes 0 and code 2, a texture, becomes 1.
    EXPECT_EQ(mesh.m[0].type, 0);
    EXPECT_EQ(mesh.m[0].name, "red");
    EXPECT_EQ(mesh.m[1].type, 1);
    EXPECT_EQ(mesh.texture_count, 1u);
    // Face 0: a flag byte with 0x02, then material 1; its coordinates, v negated.
    EXPECT_EQ(mesh.flag, (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(mesh.matIndex, (std::vector<std::int32_t>{1, 0, -1, -1}));
    // -0.f equals 0.f in this comparison, so the negation of v shows in the last pair, where the
    // file's -1 is read as 1.
    EXPECT_EQ(std::vector<float>(mesh.ftex.begin(), mesh.ftex.begin() + 6),
              (std::vector<float>{0.f, -0.f, 1.f, -0.f, 0.f, 1.f}));
    // Faces 1 to 3 carry no coordinates in the file. Their 18 floats must be present as zeros, so
    // that the coordinates of face f can be found at 6 * f.
    EXPECT_EQ(std::vector<float>(mesh.ftex.begin() + 6, mesh.ftex.end()), std::vector<float>(18, 0.f));
}

TEST(ZuvorodaMesh, faceInformationRunsSetFlagsAndMaterialNumbers)
{
    struct Case {
        std::vector<std::uint8_t> run;
        std::uint8_t flag;
        std::int32_t material;
    };
    // Each flag byte adds its low six bits above those of the one before. 0xC5 gives 0x05 and 0xC1
    // gives 0x01 << 6, together 0x45. In the last case 0x3F << 6 leaves 0xC0 in the byte, which
    // with 0x01 makes 0xC1. The word after them is the material: 0x00000102 is 258.
    const Case cases[] = {
        {{0xC5, 0xC1, 0x00, 0x00, 0x01, 0x02}, 0x45, 258},
        {{0x81, 0x7F, 0x7F, 0x7F, 0x7F}, 0, -1},
        {{0x80, 0x01, 0x02, 0x03}, 0, -1},
        {{0xBF}, 0, -1},
        // Flag bytes past the second leave no bits in the byte.
        {{0xC1, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x02}, 0xC1, 258},
    };
    for (const Case& c : cases) {
        SVMWriter w;
        w.header(svmHeader(ContentVertices | ContentFaces | ContentMaterials));
        w.faces({{0, 1, 2}}, 8);
        // Material 258 must lie below the count or the decode is refused, so 259 records are
        // needed.
        w.materials(std::vector<SVMMaterial>(259, svmMaterial(3)));
        std::vector<float> coordinates;
        // Texture coordinates follow in the file just for a face whose flags hold 0x02: two floats
        // for each of its three corners.
        if (c.flag & 0x02)
            coordinates.assign(6, 0.5f);
        w.faceInfo(c.run, coordinates);
        w.vertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}});
        const Decoded d = decode(w.data);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.mesh->flag[0], c.flag);
        EXPECT_EQ(d.mesh->matIndex[0], c.material);
        EXPECT_EQ(d.mesh->vertex[8], float(coordinate16(2)));  // the run took exactly its bytes
    }
}

TEST(ZuvorodaMesh, colourWordHoldsAlphaOnTop)
{
    SVMWriter w;
    w.header(svmHeader(ContentMaterials));
    // The first record holds a byte more than its colour word; the word is alpha, red, green, blue
    // and the 0xEE is ignored. The second, of kind 0, is accepted with two bytes that would be too
    // few for a colour. The third name is built with its length so that the zero byte gets into
    // the file, where it ends the name at "ab".
    w.materials({svmMaterial(1, "c", {0xFF, 0x33, 0x66, 0x99, 0xEE}), svmMaterial(0, "", {1, 2}),
                 svmMaterial(3, std::string("ab\0c", 4))});
    // The face information section is written even though there are no faces, since it comes with
    // the materials.
    w.faceInfo({}, {});
    const Decoded d = decode(w.data);
    ASSERT_TRUE(d.ok) << d.error;
    const _color_ color = d.mesh->m[0].color;
    EXPECT_EQ(std::vector<int>({color.r, color.g, color.b, color.a}), std::vector<int>({0x33, 0x66, 0x99, 0xFF}));
    EXPECT_EQ(d.mesh->m[1].type, -1);
    EXPECT_EQ(d.mesh->m[2].type, 2);
    EXPECT_EQ(d.mesh->m[2].name, "ab");
}

TEST(ZuvorodaMesh, texturePixelsKeepTheFilesRowOrderWithOpaqueAlpha)
{
    // Four different alpha values go in, 0 among them, and 255 must come out for each pixel. The
    // colours differ from pixel to pixel, so rows or columns that changed places would show.
    const std::vector<std::uint8_t> rgba = {10, 11, 12, 0,  20, 21, 22, 50,    // top row
                                            30, 31, 32, 99, 40, 41, 42, 255};  // bottom row
    SVMWriter w;
    w.header(svmHeader(ContentMaterials));
    w.materials({svmMaterial(2, "t", pngFile(2, 2, rgba))});
    w.faceInfo({}, {});
    const Decoded d = decode(w.data);
    ASSERT_TRUE(d.ok) << d.error;
    const _material_& t = d.mesh->m[0];
    ASSERT_EQ(t.tex.width, 2u);
    ASSERT_EQ(t.tex.height, 2u);
    ASSERT_EQ(t.tex.pixel.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.tex.pixel[i].r, rgba[4 * i]);
        EXPECT_EQ(t.tex.pixel[i].b, rgba[4 * i + 2]);
        EXPECT_EQ(t.tex.pixel[i].a, 255);
    }
}

// Compares decoded vertices with the floats they were quantised from. The generator has a fixed
// seed, so a failure can be repeated.
TEST(ZuvorodaMesh, versionZeroAndOneRoundTripWithinTheSixteenBitStep)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    const std::uint32_t count = 300;
    std::vector<Quantised> points;
    std::vector<std::array<float, 3>> exact;
    for (std::uint32_t i = 0; i < count; ++i) {
        exact.push_back({unit(random), unit(random), unit(random)});
        points.push_back({quantise16(exact[i][0]), quantise16(exact[i][1]), quantise16(exact[i][2])});
    }
    std::vector<Triangle> triangles;
    // The multipliers scatter the vertex numbers over the range 0 to 299, so that neighbouring
    // fields hold different values.
    for (std::uint32_t i = 0; i < 200; ++i)
        triangles.push_back({(i * 7) % count, (i * 13 + 5) % count, (i * 29 + 3) % count});
    for (std::uint32_t version : {0u, 1u})
        for (std::uint32_t width : {9u, 16u, 32u}) {
            SVMWriter w;
            SVMHeader header = svmHeader(ContentVertices | ContentFaces, version);
            // The centre and scale are kept beside the vertices and not applied to them: the
            // coordinates are compared below with the unscaled originals.
            header.center = {1, 2, 3};
            header.scale = 4;
            w.header(header);
            w.faces(triangles, width);
            w.vertices(points, triangles);
            const Decoded d = decode(w.data);
            ASSERT_TRUE(d.ok) << d.error;
            ASSERT_EQ(d.mesh->face_count, triangles.size());
            for (std::size_t i = 0; i < triangles.size(); ++i)
                for (std::size_t k = 0; k < 3; ++k)
                    ASSERT_EQ(d.mesh->indices[3 * i + k], triangles[i][k]);
            ASSERT_EQ(d.mesh->vertex_count, count);
            // The middle of a step of 2^-15 is at most 2^-16 from a value in that step; the extra
            // 1e-6 leaves room for float rounding.
            for (std::size_t i = 0; i < count; ++i)
                for (std::size_t a = 0; a < 3; ++a)
                    ASSERT_NEAR(d.mesh->vertex[3 * i + a], exact[i][a], std::ldexp(1.0, -16) + 1e-6);
            EXPECT_EQ(d.mesh->center_y, 2.f);
            EXPECT_EQ(d.mesh->scale, 4.f);
        }
}

// The mesh is filled by hand, without a decode. x runs from -1 to 1, a range of 2, and half the
// scale of 4 doubles it to 4; y has a range of 0.5 and gives 1; z is the same for both vertices
// and gives 0. A mesh without vertices gives zeros.
TEST(ZuvorodaMesh, sizeIsTheRangeTimesHalfTheScale)
{
    ZuvorodaMesh mesh;
    mesh.vertex = {-1, 0, 0.5f, 1, -0.5f, 0.5f};
    mesh.vertex_count = 2;
    mesh.scale = 4;
    EXPECT_EQ(mesh.getBBox(), (std::array<double, 3>{4, 1, 0}));
    EXPECT_EQ(ZuvorodaMesh().getBBox(), (std::array<double, 3>{0, 0, 0}));
    // The function counts the bits needed to write a value, not the rounded-down logarithm: 4
    // needs 3 bits, 3 needs 2, and 0 needs none.
    for (auto [value, bits] : {std::pair{0u, 0u}, {1u, 1u}, {2u, 2u}, {3u, 2u}, {4u, 3u}, {0xFFFFFFFFu, 32u}})
        EXPECT_EQ(ZuvorodaMesh::ilog2(value), bits) << value;
}

// initFromFile does its work before it returns, so the events can be checked at once, without
// waiting. The mesh drops its delegate before it reports that it is ready.
TEST(ZuvorodaMesh, aFileIsDecodedAndTheDelegateToldBeforeInitReturns)
{
    Recorder recorder;
    const vx::Reference<ZuvorodaMesh> mesh =
        ZuvorodaMesh::initFromFile(writeTempFile("full.svm", fullFile()), &recorder);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"progress:1.000000", "ready"}));
    EXPECT_EQ(recorder.delegateDuringEvent, nullptr);
    EXPECT_TRUE(mesh->ready());
    EXPECT_TRUE(mesh->smooth);
    EXPECT_EQ(mesh->delegate(), nullptr);
    EXPECT_EQ(mesh->face_count, 4u);
}

TEST(ZuvorodaMesh, aResourceIsFoundBesideTheExecutable)
{
    const std::filesystem::path folder =
        std::filesystem::path(vxOS::AppMain::getInstance()->getRuntimeDirectory().asUTF8()) / "Data/Resources/Zuvoroda";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> file = fullFile();
    // Closed at the end of this statement, as in writeTempFile, so the resource is complete when
    // it is looked up. The lookup further down takes the name without folder or extension.
    std::ofstream((folder / "zuvorodaMeshTest.svm").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMesh::fromSVMResource("zuvorodaMeshTest");
    // Removed as soon as it is loaded, so the last check can ask for the same name again and get a
    // mesh that is not ready instead of a null reference.
    std::filesystem::remove(folder / "zuvorodaMeshTest.svm");
    EXPECT_TRUE(mesh->ready());
    EXPECT_EQ(mesh->face_count, 4u);
    EXPECT_FALSE(ZuvorodaMesh::fromSVMResource("zuvorodaMeshTest")->ready());
}

TEST(ZuvorodaMesh, aFailedDecodeReportsItsErrorAndEmptiesTheMesh)
{
    std::vector<std::uint8_t> file = fullFile();
    // The cut byte belongs to the NURBS section. Faces, materials and vertices were read by then
    // and must be gone again from the mesh.
    file.resize(file.size() - 1);
    Recorder recorder;
    const vx::Reference<ZuvorodaMesh> mesh = ZuvorodaMesh::initFromFile(writeTempFile("cut.svm", file), &recorder);
    // Progress reaches 1 before the error, since it tells that the content has arrived and not
    // that it could be decoded.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"progress:1.000000", "error:File too short (NURBS section)"}));
    EXPECT_FALSE(mesh->ready());
    expectEmpty(*mesh);

    const vx::Reference<ZuvorodaMesh> missing = ZuvorodaMesh::initFromFile(uniqueTempPath("none.svm"), &recorder);
    // A file that cannot be found is reported like one without content. The recorder still holds
    // the events of the first load, so just the newest is compared.
    EXPECT_EQ(recorder.events.back(), "error:File too short (header)");
}

// Drives a mesh by hand through its stream, in three rounds: content that decodes, a failure told
// by the stream, and a mesh invalidated before anything arrives.
TEST(ZuvorodaMesh, aStreamPassesItsEventsOnUntilItEndsOrIsInvalidated)
{
    Recorder recorder;
    auto stream = std::make_unique<ZuvorodaBinaryInputStream>(nullptr);
    // The mesh takes ownership of the stream, so this plain pointer is the test's way to reach it
    // afterwards. It is set anew in each round, because assigning a new mesh gives up the
    // reference to the one before.
    ZuvorodaBinaryInputStream* source = stream.get();
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh(std::move(stream), &recorder));
    EXPECT_FALSE(mesh->ready());
    // smooth starts as false here, unlike the mesh that initFromFile returns.
    EXPECT_FALSE(mesh->smooth);
    source->setProgress(0.5f);
    source->tellMessage("warned");
    source->receive(fullFile());
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"progress:0.500000", "message:warned", "progress:1.000000", "ready"}));
    EXPECT_TRUE(mesh->ready());

    Recorder failing;
    stream = std::make_unique<ZuvorodaBinaryInputStream>(nullptr);
    source = stream.get();
    mesh = new ZuvorodaMesh(std::move(stream), &failing);
    source->fail("Model not found, or edit-session expired.");
    EXPECT_EQ(failing.events,
              (std::vector<std::string>{"progress:1.000000", "error:Model not found, or edit-session expired."}));
    EXPECT_FALSE(mesh->ready());

    Recorder detached;
    stream = std::make_unique<ZuvorodaBinaryInputStream>(nullptr);
    source = stream.get();
    mesh = new ZuvorodaMesh(std::move(stream), &detached);
    // The mesh has made itself the stream's delegate; events reach the recorder through it.
    EXPECT_EQ(source->delegate(), mesh.get());
    mesh->invalidate();
    EXPECT_TRUE(detached.events.empty());
    EXPECT_FALSE(mesh->ready());
}

// Decodes every proper prefix of both files, from no bytes to one byte short, so the end falls at
// each possible place in each section. This works because neither file ends in bytes the decoder
// could do without. Each prefix must give an error text and an emptied mesh.
TEST(ZuvorodaMesh, everyCutOfAValidFileFailsClearly)
{
    for (const std::vector<std::uint8_t>& file : {fullFile(), version2File()}) {
        ASSERT_TRUE(decode(file).ok);
        for (std::size_t size = 0; size < file.size(); ++size) {
            const Decoded d = decode(std::vector<std::uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(size)));
            ASSERT_FALSE(d.ok) << size;
            EXPECT_FALSE(d.error.empty()) << size;
            expectEmpty(*d.mesh);
        }
    }
}

TEST(ZuvorodaMesh, versionTwoDecodesThroughEdgeBreaker)
{
    const Decoded d = decode(version2File());
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.mesh->version, 2u);
    EXPECT_EQ(d.mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 2, 1, 0, 3, 1, 2, 3, 0}));
    ASSERT_EQ(d.mesh->vertex_count, 4u);
    for (std::size_t v = 0; v < 4; ++v)
        for (std::size_t a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(d.mesh->vertex[3 * v + a], float(coordinate16(std::uint16_t(Version2Points[v][a]))));
    EXPECT_EQ(d.mesh->matIndex, std::vector<std::int32_t>(4, -1));
}

// The decoder numbers vertices in the order the symbols reach them, not as the surface does. The
// triangles are therefore compared with the encoder's own list, and each vertex is looked up
// through decodedNumber.
TEST(ZuvorodaMesh, versionTwoFilesOfEncodedSurfacesDecodeToTheirTriangles)
{
    // A torus reaches its second loop through the handle list; a patch's
    // border is closed by the encoder's fan.
    const std::uint32_t qbits = 12;
    for (const EdgeBreakerTestMesh& surface : {torusMesh(6, 4), gridPatchMesh(4, 3)}) {
        const EdgeBreakerEncoding e = encodeEdgeBreaker(surface.triangles, surface.positions, qbits);
        const Decoded d = decode(writeSVMVersion2(svmHeader(ContentVertices | ContentFaces, 2), e.faceCount,
                                                  e.handleCount, e.connectivity, e.vertexCount, qbits, e.vertices));
        ASSERT_TRUE(d.ok) << d.error;
        std::vector<std::uint32_t> expected;
        for (const auto& t : e.triangles)
            expected.insert(expected.end(), t.begin(), t.end());
        EXPECT_EQ(d.mesh->indices, expected);
        // The cube is 2 wide and split into 4096 steps, about 0.00049 each; a decoded coordinate
        // must lie within one step of the original.
        const float step = 2.0f / float(1u << qbits);
        for (std::size_t v = 0; v < surface.positions.size(); ++v)
            for (std::size_t a = 0; a < 3; ++a)
                EXPECT_NEAR(d.mesh->vertex[3 * e.decodedNumber[v] + a], surface.positions[v][a], step);
    }
}

// Six vertices of three 16-bit coordinates fill the 36 bytes, so the length is not what is
// missing. Unlike version 1, the vertices cannot be read as a plain triangle list: they are
// predicted along the triangles, and the first of the two expected has no symbols.
TEST(ZuvorodaMesh, versionTwoVerticesNeedTheirConnectivity)
{
    const Decoded d =
        decode(writeSVMVersion2(svmHeader(ContentVertices), 0, 0, {}, 6, 16, std::vector<std::uint8_t>(36)));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.error, "read error (triangle 0/2) ");
}

namespace {

// One way to write a file and the exact text its decode must report. The writer is a function
// because some cases need raw words in places where the section helpers would write consistent
// ones.
struct CorruptCase {
    const char* name;
    std::function<void(SVMWriter&)> write;
    const char* error;  // empty: decodes
};

const std::uint32_t FacesAndVertices = ContentVertices | ContentFaces;
const std::uint32_t WithMaterials = FacesAndVertices | ContentMaterials;

// A well-formed vertex section of three vertices. It follows the damaged part in many cases, so
// that the reported reason comes from the damage and not from a missing section.
void vertices3(SVMWriter& w)
{
    w.vertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}});
}

// States a record size other than the real one. This helper and the two after it change a copy, so
// the calls can be nested around svmMaterial.
SVMMaterial withRecordSize(SVMMaterial m, std::int32_t size)
{
    m.recordSize = size;
    return m;
}

SVMMaterial withNameLength(SVMMaterial m, std::uint32_t length)
{
    m.nameLength = length;
    return m;
}

SVMMaterial withMagic(SVMMaterial m, std::uint32_t magic)
{
    m.magic = magic;
    return m;
}

// Writes a file of materials alone, with a count or section size that can contradict the records.
// The 64 bytes at the end keep a small error in a record from being reported as the end of the
// file; a good file decodes in spite of them, since content after the last section is ignored.
void materialCase(SVMWriter& w, const std::vector<SVMMaterial>& records, std::optional<std::int32_t> count = {},
                  std::optional<std::int32_t> size = {})
{
    w.header(svmHeader(ContentMaterials));
    w.materials(records, count, size);
    w.faceInfo({}, {});
    w.bytes(std::vector<std::uint8_t>(64));
}

// The cases also fix the order of the checks, as some files break more than one rule. The section
// of 2147483647 bytes, for instance, also states too many faces, yet its length is what gets
// reported.
const CorruptCase CorruptCases[] = {
    {"wrong header magic, still read",
     [](SVMWriter& w) {
         SVMHeader header = svmHeader(ContentVertices);
         header.magic = 0x12345678;
         w.header(header);
         vertices3(w);
     },
     ""},
    {"version 3",
     [](SVMWriter& w) {
         w.header(svmHeader(ContentVertices, 3));
         vertices3(w);
     },
     "Unsupported file version 3"},
    {"a quad",
     [](SVMWriter& w) {
         w.header(svmHeader(FacesAndVertices));
         w.u32(12);
         // A length of 12 with two faces gives 8-bit fields, so the bytes below are 3, 0, 1, 2 and
         // 4, 0, 1, 2: face 1 states four corners.
         w.u32(2);
         w.bytes({3, 0, 1, 2, 4, 0, 1, 2});
         vertices3(w);
     },
     "polygonal face not supported at 1 (4)"},
    {"index width 0",
     [](SVMWriter& w) {
         w.header(svmHeader(FacesAndVertices));
         // The length covers just the face count, which leaves 0 bits for the four fields of the
         // face.
         w.u32(4);
         w.u32(1);
         vertices3(w);
     },
     "index width 0 of 1 faces out of 1 to 32"},
    {"index width 72",
     [](SVMWriter& w) {
         w.header(svmHeader(FacesAndVertices));
         // 40 bytes are 320 bits; less the 32 of the count, 288 are left for four fields, 72 bits
         // each. The 36 bytes are really there, so the width is what is refused.
         w.u32(40);
         w.u32(1);
         w.bytes(std::vector<std::uint8_t>(36));
         vertices3(w);
     },
     "index width 72 of 1 faces out of 1 to 32"},
    {"face section beyond the content",
     [](SVMWriter& w) {
         w.header(svmHeader(FacesAndVertices));
         w.u32(0x7FFFFFFF);
         w.u32(0x10000000);
         vertices3(w);
     },
     "face section of 2147483647 bytes beyond the content"},
    {"vertex number not below the count",
     [](SVMWriter& w) {
         w.header(svmHeader(FacesAndVertices));
         w.faces({{0, 1, 3}}, 8);
         vertices3(w);
     },
     "face 0: vertex 3 not below the vertex count 3"},
    {"faces without vertices",
     [](SVMWriter& w) {
         w.header(svmHeader(ContentFaces));
         w.faces({{0, 1, 2}}, 8);
     },
     "1 faces without vertex data"},
    {"vertex count beyond the content",
     [](SVMWriter& w) {
         w.header(svmHeader(ContentVertices));
         w.u32(0);
         // 2^30 vertices of 48 bits are 3 * 2^34 bits, which is 0 in 32-bit arithmetic. The size
         // has to be worked out in a wider type for this count to be refused.
         w.u32(0x40000000);
         w.u32(16);
     },
     "1073741824 vertices beyond the content"},
    {"negative material section size, which nothing reads",
     [](SVMWriter& w) { materialCase(w, {svmMaterial(1, "red", {0xFF, 0xFF, 0x00, 0x00})}, {}, -8); }, ""},
    {"negative material count", [](SVMWriter& w) { materialCase(w, {}, -1); }, "negative material count -1"},
    {"material count beyond the content", [](SVMWriter& w) { materialCase(w, {}, 1000000); },
     "1000000 materials beyond the content"},
    {"negative record size", [](SVMWriter& w) { materialCase(w, {withRecordSize(svmMaterial(3), -4)}); },
     "material 0: record size -4 out of 12 to the bytes left"},
    {"record size below its header", [](SVMWriter& w) { materialCase(w, {withRecordSize(svmMaterial(3), 8)}); },
     "material 0: record size 8 out of 12 to the bytes left"},
    {"record size beyond the content", [](SVMWriter& w) { materialCase(w, {withRecordSize(svmMaterial(3), 100000)}); },
     "material 0: record size 100000 out of 12 to the bytes left"},
    {"record without MAT0", [](SVMWriter& w) { materialCase(w, {withMagic(svmMaterial(3), 0x4D415431)}); }, "BadMagic"},
    {"kind code 4", [](SVMWriter& w) { materialCase(w, {svmMaterial(4)}); }, "material 0: unknown kind 4"},
    {"name beyond its record (negative payload)",
     [](SVMWriter& w) { materialCase(w, {withNameLength(svmMaterial(3, "abcd"), 5)}); },
     "material 0: name of 5 bytes beyond its record of 16"},
    {"name length near 2^32",
     [](SVMWriter& w) { materialCase(w, {withNameLength(svmMaterial(3, "abcd"), 0xFFFFFFFC)}); },
     "material 0: name of 4294967292 bytes beyond its record of 16"},
    {"colour without its word",
     [](SVMWriter& w) {
         materialCase(w, {svmMaterial(1, "", {1, 2})});
     },
     "material 0: colour record without its colour"},
    {"texture that is no image",
     [](SVMWriter& w) {
         materialCase(w, {svmMaterial(2, "", {1, 2, 3})});
     },
     "material 0: texture neither PNG nor JPEG, damaged, or wider or taller than 4096"},
    {"texture wider than the limit",
     [](SVMWriter& w) { materialCase(w, {svmMaterial(2, "", pngFile(4097, 1, std::vector<std::uint8_t>(4097 * 4)))}); },
     "material 0: texture neither PNG nor JPEG, damaged, or wider or taller than 4096"},
    // What a mesh may hold, whatever the content could describe.
    {"more faces than a mesh may hold",
     [](SVMWriter& w) {
         w.header(svmHeader(FacesAndVertices));
         w.u32(8);
         // The count is checked before the index width is derived from it; a length of 8 would
         // otherwise give a width of 0 and another message.
         w.u32(ZuvorodaMesh::MaxTriangles + 1);
         vertices3(w);
     },
     "1048577 faces, more than a mesh may hold (1048576)"},
    {"version 2: more faces than a mesh may hold",
     [](SVMWriter& w) {
         w.data = writeSVMVersion2(svmHeader(FacesAndVertices), ZuvorodaMesh::MaxTriangles + 1, 0,
                                   std::vector<std::uint8_t>(ZuvorodaMesh::MaxTriangles / 2), 3, 1, {});
     },
     "1048577 faces or 0 handles, more than a mesh may hold (1048576)"},
    {"version 2: more handles than a mesh may hold",
     [](SVMWriter& w) {
         w.data = writeSVMVersion2(svmHeader(FacesAndVertices), 1, ZuvorodaMesh::MaxTriangles + 1, {0}, 3, 1, {});
     },
     "1 faces or 1048577 handles, more than a mesh may hold (1048576)"},
    {"more vertices than a mesh may hold",
     [](SVMWriter& w) {
         w.data = writeSVMVersion2(svmHeader(ContentVertices), 0, 0, {}, ZuvorodaMesh::MaxVertices + 1, 16,
                                   std::vector<std::uint8_t>(ZuvorodaMesh::MaxVertices / 2));
     },
     "1048577 vertices, more than a mesh may hold (1048576)"},
    {"more materials than a mesh may hold",
     [](SVMWriter& w) {
         w.header(svmHeader(ContentMaterials));
         w.materials({}, ZuvorodaMesh::MaxMaterials + 1);
         // Enough bytes for the stated number of records, so the limit refuses the count and not
         // the length of the content.
         w.bytes(std::vector<std::uint8_t>(16 * (ZuvorodaMesh::MaxMaterials + 1)));
     },
     "65537 materials, more than a mesh may hold (65536)"},
    {"NURBS size below 8",
     [](SVMWriter& w) {
         w.header(svmHeader(ContentVertices | ContentNurbs));
         vertices3(w);
         // The size counts the section's own 8 header bytes, so 8 is the smallest that makes
         // sense.
         w.u32(4);
         w.u32(0);
     },
     "NURBS section size 4 below its 8 header bytes"},
    {"NURBS beyond the content",
     [](SVMWriter& w) {
         w.header(svmHeader(ContentVertices | ContentNurbs));
         vertices3(w);
         w.u32(100);
         w.u32(0);
     },
     "File too short (NURBS section)"},
    {"centre that is no number",
     [](SVMWriter& w) {
         SVMHeader header = svmHeader(ContentVertices);
         header.center[1] = std::numeric_limits<float>::quiet_NaN();
         w.header(header);
         vertices3(w);
     },
     "centre (0, nan, 0) or scale 1 out of range"},
    {"infinite scale",
     [](SVMWriter& w) {
         SVMHeader header = svmHeader(ContentVertices);
         header.scale = std::numeric_limits<float>::infinity();
         w.header(header);
         vertices3(w);
     },
     "centre (0, 0, 0) or scale inf out of range"},
    {"negative scale",
     [](SVMWriter& w) {
         SVMHeader header = svmHeader(ContentVertices);
         header.scale = -2;
         w.header(header);
         vertices3(w);
     },
     "centre (0, 0, 0) or scale -2 out of range"},
    {"model cube past the floats",
     [](SVMWriter& w) {
         SVMHeader header = svmHeader(ContentVertices);
         // Both numbers are finite, but the model reaches half the scale from its centre: -3e38 -
         // 0.5e38 is -3.5e38, past the largest float of about 3.4e38.
         header.center[2] = -3e38f;
         header.scale = 1e38f;
         w.header(header);
         vertices3(w);
     },
     "centre (0, 0, -3e+38) or scale 1e+38 out of range"},
    {"material number past the materials",
     [](SVMWriter& w) {
         w.header(svmHeader(WithMaterials));
         w.faces({{0, 1, 2}}, 8);
         w.materials({svmMaterial(1, "red", {0xFF, 0xFF, 0x00, 0x00})});
         // The material word is 1 and there is one material, so 0 is the sole number allowed.
         w.faceInfo({0x00, 0x00, 0x00, 0x01}, {});
         vertices3(w);
     },
     "face 0: material 1 not below the material count 1"},
    {"largest material number",
     [](SVMWriter& w) {
         w.header(svmHeader(WithMaterials));
         w.faces({{0, 1, 2}}, 8);
         w.materials({});
         // The largest word whose top bit is clear. With the top bit set, the first byte would be
         // read as a flag byte or a run instead.
         w.faceInfo({0x7F, 0xFF, 0xFF, 0xFF}, {});
         vertices3(w);
     },
     "face 0: material 2147483647 not below the material count 0"},
    {"face information runs past the end",
     [](SVMWriter& w) {
         w.header(svmHeader(WithMaterials));
         w.faces({{0, 1, 2}}, 8);
         w.materials({});
         w.u32(0);
         // Three flag bytes in a row, each of which lets another follow, and then the content ends
         // before a material word.
         w.bytes({0xC2, 0xC2, 0xC2});
     },
     "File too short (face information)"},
};

}  // namespace

TEST(ZuvorodaMesh, corruptContentFailsWithItsReason)
{
    // Each case gets a writer of its own. An empty expected text means the decode must succeed;
    // the exact text is compared in both directions, so a success with a message left behind fails
    // too.
    for (const CorruptCase& c : CorruptCases) {
        SVMWriter w;
        c.write(w);
        const Decoded d = decode(w.data);
        EXPECT_EQ(d.ok, *c.error == '\0') << c.name;
        EXPECT_EQ(d.error, c.error) << c.name;
        if (!d.ok)
            expectEmpty(*d.mesh);
    }
}

TEST(ZuvorodaMesh, aHostileVersionTwoFileHoldsMemoryToAMultipleOfItsSize)
{
    // The symbols of as many triangles as a mesh may hold, then the vertex
    // section's 12 header bytes, under face counts up to two a bit: all C
    // (zero bits), or R strips closed by an E, whose connectivity decodes.
    // Each triangle costs 3 bits at least, and the decoder's tables and the
    // triangle list take 44 bytes a triangle.
    constexpr std::size_t symbolBytes = ZuvorodaMesh::MaxTriangles * 3 / 8;
    const std::uint32_t most = std::uint32_t(symbolBytes * 8 / 3);
    SVMWriter strips;
    // Writes one symbol fewer than there are triangles, as in version2File, where three symbols
    // make four. With the closing E that is 1048575 symbols of 3 bits, which align() fills up to
    // the same 393216 bytes as symbolBytes.
    for (std::uint32_t t = 2; t < most; ++t)
        strips.bits(0b101, 3);
    strips.bits(0b111, 3);
    strips.align();
    const struct {
        const char* name;
        std::uint32_t faces;
        std::vector<std::uint8_t> symbols;
    } cases[] = {
        {"C symbols under two faces a bit", std::uint32_t(2 * (symbolBytes + 12) * 8),
         std::vector<std::uint8_t>(symbolBytes)},
        {"C symbols under the most faces they can describe", most, std::vector<std::uint8_t>(symbolBytes)},
        {"R strips under the most faces they can describe", most, strips.data},
    };
    const bool watching = vxTest::AllocationWatch::start();
    for (const auto& c : cases) {
        // Three vertices are stated and no vertex bytes follow, so the strips fail as well, but
        // after their connectivity has been decoded and its tables allocated.
        const std::vector<std::uint8_t> file =
            writeSVMVersion2(svmHeader(FacesAndVertices), c.faces, 0, c.symbols, 3, 1, {});
        // Started again for each case once the file is built, so that the peak is measured for the
        // decode and not for the writing.
        vxTest::AllocationWatch::start();
        const Decoded d = decode(file);
        EXPECT_FALSE(d.ok) << c.name;
        if (watching) {
            // The tables and the triangle list take 44 * 1048576 = 46137344 bytes at the limit,
            // and 128 times the 393216 symbol bytes alone is 50331648, so the bound leaves little
            // to spare.
            EXPECT_LT(vxTest::AllocationWatch::peak(), 128 * (long long)file.size()) << c.name << ": " << d.error;
        }
    }
}

// A mesh at every limit (the most triangles and vertices, textures of the
// most pixels), and one whose last texture goes past them, decode within
// the memory the README states, beside their content.
TEST(ZuvorodaMesh, aMeshAtEveryLimitDecodesWithinItsMemory)
{
    constexpr long long statedBytes = 256ll << 20;
    const std::uint32_t faces = ZuvorodaMesh::MaxTriangles - 2;
    SVMWriter strips;
    for (std::uint32_t t = 2; t < faces; ++t)
        strips.bits(0b101, 3);
    strips.bits(0b111, 3);
    strips.align();
    const auto texture = [](std::uint32_t height) {
        const std::size_t bytes = std::size_t(ZuvorodaMesh::MaxTextureSide) * height * 4;
        return svmMaterial(2, "", pngFile(ZuvorodaMesh::MaxTextureSide, height, std::vector<std::uint8_t>(bytes)));
    };
    // 4096 x 4096 is 16777216 pixels, the total that the textures of one mesh may have together.
    // In the second case the first texture is one row shorter and leaves 4096 pixels, too few for
    // this one.
    const SVMMaterial whole = texture(ZuvorodaMesh::MaxTextureSide);
    const struct {
        const char* name;
        std::vector<SVMMaterial> textures;
        const char* error;
    } cases[] = {
        {"at every limit", {whole}, ""},
        {"its last texture past the pixels", {texture(ZuvorodaMesh::MaxTextureSide - 1), whole},
         "material 1: textures of more than 16777216 pixels in all"},
    };
    const bool watching = vxTest::AllocationWatch::start();
    for (const auto& c : cases) {
        SVMWriter w;
        SVMHeader header = svmHeader(WithMaterials);
        header.version = 2;
        // The sections are written one by one because the materials and face information stand
        // between the faces and the vertices, and writeSVMVersion2 is given neither. The length
        // written next counts the two words after it, faces and handles, hence the 8.
        w.header(header);
        w.u32(std::uint32_t(8 + strips.data.size()));
        w.u32(faces);
        w.u32(0);
        w.bytes(strips.data);
        w.materials(c.textures);
        // Four zero bytes a face are the longest plain form, a full material word, and give each
        // face material 0.
        std::vector<std::uint8_t> runs(4 * std::size_t(faces));
        w.faceInfo(runs, {});
        w.u32(0);
        w.u32(ZuvorodaMesh::MaxVertices);
        w.u32(1);
        w.bytes(std::vector<std::uint8_t>(ZuvorodaMesh::MaxVertices));
        vxTest::AllocationWatch::start();
        const Decoded d = decode(w.data);
        EXPECT_EQ(d.error, c.error) << c.name;
        if (watching) {
            EXPECT_LT(vxTest::AllocationWatch::peak(), statedBytes) << c.name;
        }
    }
}

// Each texture is weighed from its file's header against what the textures
// before it left, in pixels and in what its decode holds (a progressive or
// ink JPEG's coefficients included), before it is decoded: one that would
// pass either is never decoded: of two 4096 x 4096 progressive ink textures
// the first is refused from its header, undecoded.
TEST(ZuvorodaMesh, aTextureIsWeighedAgainstWhatIsLeftBeforeItIsDecoded)
{
    constexpr int side = int(ZuvorodaMesh::MaxTextureSide);
    // Writes a texture of the full width and the given height, either as plain RGB or as
    // progressive CMYK, the kind whose decode holds the most memory for its pixels.
    const auto texture = [](int height, bool inkProgressive) {
        akImageIOTest::Encoding encoding;
        encoding.input = inkProgressive ? JCS_CMYK : JCS_RGB;
        encoding.progressive = inkProgressive;
        const std::vector<unsigned char> samples(
            std::size_t(side) * height * std::size_t(akImageIOTest::componentsOf(encoding.input)), 128);
        const std::vector<unsigned char> jpeg = akImageIOTest::writeJPEG(side, height, samples, encoding);
        return svmMaterial(2, "", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    };
    const SVMMaterial inkWhole = texture(side, true);
    const struct {
        const char* name;
        std::vector<SVMMaterial> textures;
        // The rows of the texture refused, 0 when none is.
        int refusedHeight;
        const char* error;
    } cases[] = {
        {"a progressive ink texture of 4096 x 2560 alone", {texture(2560, true)}, 0, ""},
        {"two progressive ink textures of 4096 x 4096",
         {inkWhole, inkWhole},
         side,
         "material 0: a texture whose decode takes 201326592 bytes, more than the 134217728 left of 134217728"},
        {"a second texture past the pixels left",
         {texture(2048, false), texture(2049, false)},
         2049,
         "material 1: textures of more than 16777216 pixels in all"},
        {"a second texture past the memory left",
         {texture(1024, false), texture(2560, true)},
         2560,
         "material 1: a texture whose decode takes 125829120 bytes, more than the 117440512 left of 134217728"},
    };
    bool watching = false;
    for (const auto& c : cases) {
        SVMWriter w;
        materialCase(w, c.textures);
        watching = vxTest::AllocationWatch::start();
        const Decoded d = decode(w.data);
        EXPECT_EQ(d.error, c.error) << c.name;
        if (!watching)
            continue;
        EXPECT_LT(vxTest::AllocationWatch::peak(), (long long)(ZuvorodaMesh::MaxTextureBytes + w.data.size() * 2))
            << c.name;
        if (c.refusedHeight) {
            // Less than the refused texture's pixels at 4 bytes each, so no buffer for it was
            // made. The bound holds beside an accepted texture because that one has fewer rows:
            // 2048 rows take 33554432 bytes, below the 33570816 of 2049.
            EXPECT_LT(vxTest::AllocationWatch::largest(), std::size_t(side) * c.refusedHeight * 4) << c.name;
        }
    }
    // Skipped after the loop, so the error texts have been compared even where memory cannot be
    // watched.
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

// A JPEG texture is weighed by the sides its header states, as a PNG one
// is, before its pixels are decoded: one past the side is refused without
// an allocation of its size.
TEST(ZuvorodaMesh, aJPEGTexturePastTheSideIsRefusedFromItsHeader)
{
    // A picture of one grey value, 3 bytes a pixel before it is compressed, so the file stays
    // small beside the pixels it describes.
    const auto flat = [](int width, int height) {
        return akImageIOTest::writeJPEG(width, height, std::vector<unsigned char>(std::size_t(width) * height * 3, 128),
                                        {});
    };
    const struct {
        int width, height;
        const char* error;
    } cases[] = {
        {int(ZuvorodaMesh::MaxTextureSide), 256, ""},
        {int(ZuvorodaMesh::MaxTextureSide) + 1, 256,
         "material 0: texture neither PNG nor JPEG, damaged, or wider or taller than 4096"},
        {256, int(ZuvorodaMesh::MaxTextureSide) + 1,
         "material 0: texture neither PNG nor JPEG, damaged, or wider or taller than 4096"},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> jpeg = flat(c.width, c.height);
        SVMWriter w;
        materialCase(w, {svmMaterial(2, "", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()))});
        const bool watching = vxTest::AllocationWatch::start();
        const Decoded d = decode(w.data);
        EXPECT_EQ(d.error, c.error) << c.width << " x " << c.height;
        if (watching && *c.error) {
            // One byte a pixel is already less than any decoded form of the picture, so staying
            // below it shows that no pixel buffer was allocated.
            EXPECT_LT(vxTest::AllocationWatch::largest(), std::size_t(c.width) * c.height)
                << c.width << " x " << c.height;
        }
    }
}

// A download's decode that nobody waits for any more does not start.
TEST(ZuvorodaMesh, anAbandonedDecodeDoesNotRun)
{
    const std::vector<unsigned char> jpeg = akImageIOTest::writeJPEG(
        int(ZuvorodaMesh::MaxTextureSide), 256,
        std::vector<unsigned char>(std::size_t(ZuvorodaMesh::MaxTextureSide) * 256 * 3, 90), {});
    SVMWriter w;
    materialCase(w, {svmMaterial(2, "", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()))});
    // Declared before the mesh, since its scheduling function stores into them by reference. They
    // hold back both halves of the decode until the test runs them by hand.
    std::function<void()> decodeLater, doneLater;
    Recorder recorder;
    auto stream = std::make_unique<ZuvorodaBinaryInputStream>(nullptr);
    ZuvorodaBinaryInputStream* source = stream.get();
    vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh(std::move(stream), &recorder,
                                                      [&](std::function<void()> decode, std::function<void()> done) {
                                                          decodeLater = std::move(decode);
                                                          doneLater = std::move(done);
                                                      }));
    source->receive(w.data);
    ASSERT_TRUE(decodeLater);
    // Comes after the decode was handed over and before it runs, the moment at which a waiting
    // decode must notice that its result is no longer wanted.
    mesh->invalidate();
    const bool watching = vxTest::AllocationWatch::start();
    decodeLater();
    doneLater();
    if (watching) {
        // Decoding the texture would take 4096 * 256 * 4 = 4194304 bytes, four times this bound.
        EXPECT_LT(vxTest::AllocationWatch::largest(), 1u << 20);
    }
    // The progress was told when the content arrived. Neither ready nor an error may follow,
    // although doneLater ran too.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"progress:1.000000"});
}

// A download's content goes with its decode, away from the mesh's thread,
// whether the mesh is refused or not: handing tens of megabytes back to the
// system there held the window's thread.
TEST(ZuvorodaMesh, aDecodeAwayLetsTheContentGoThere)
{
    SVMWriter accepted;
    materialCase(accepted, {});
    const struct {
        std::vector<std::uint8_t> content;
        // 64 bytes of 0xff cover the header, whose version word then reads as -1. This content is
        // refused at once, while the other one decodes.
        const char* told;
    } cases[] = {{accepted.data, "ready"}, {std::vector<std::uint8_t>(64, 0xff), "error:Unsupported file version -1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        std::vector<std::uint8_t> content = c.content;
        // Pads the content to 8 MiB with zeros that the decoder ignores. It makes the buffer large
        // enough to stand out among the blocks freed.
        content.resize(8 << 20);
        Recorder recorder;
        auto stream = std::make_unique<ZuvorodaBinaryInputStream>(nullptr);
        ZuvorodaBinaryInputStream* source = stream.get();
        vx::Reference<ZuvorodaMesh> mesh(new ZuvorodaMesh(
            std::move(stream), &recorder, [](const std::function<void()>& decode, const std::function<void()>& done) {
                // The decode runs on another thread and is waited for, so done() runs on the
                // test's thread after it, in a fixed order.
                std::thread(decode).join();
                done();
            }));
        if (!vxTest::AllocationWatch::start())
            GTEST_SKIP() << "no allocation hooks outside the sanitizers";
        // The content is moved in, so no second copy remains to be freed on this thread. The watch
        // was started after the buffer was built and resized, which keeps that work out of the
        // measurement.
        source->receive(std::move(content));
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"progress:1.000000", c.told}));
        // An 8 MiB block freed on this thread would exceed the bound eight times over, so the
        // content must have been released on the decoding thread.
        EXPECT_LT(vxTest::AllocationWatch::largestFreedHere(), 1u << 20);
    }
}
