/*
 * Checks how a ZuvorodaMesh goes out as JSON or as raw binary files, how it is read back from
 * JSON, and how it is built from a parametric surface. The mesh stores its coordinates normalised
 * around a centre, with a scale; writing turns them back into model units, and reading works out
 * the centre and scale afresh. Text that fromJSON() refuses must leave the mesh as it was, so
 * those tests fill a mesh first and compare it afterwards. The file tests also check sizes, bytes
 * and the memory used.
 */
#include "Zuvoroda/Mesh/ZuvorodaMesh.h"
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"
#include "vxAllocationWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

// Two triangles over four vertices, in model units after centre and scale.
void fillTwoTriangles(ZuvorodaMesh& mesh)
{
    // The coordinates reach both -1 and 1 on each axis, so normalising the written geometry again
    // finds the same centre and scale.
    mesh.vertex = {-1, -1, -1, 1, -1, -1, -1, 1, 0.5f, 1, 1, 1};
    mesh.vertex_count = 4;
    mesh.indices = {0, 1, 2, 2, 1, 3};
    mesh.face_count = 2;
    mesh.matIndex = {3, -1};
    mesh.flag = {0x02, 0};
    mesh.center_x = 10;
    mesh.scale = 2;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text as an outside JSON parser reads it, printed back in its own form.
std::string throughPython(const std::string& json)
{
    const std::string path = zuvorodaTest::uniqueTempPath("dict.json");
    std::ofstream(path) << json;
    // Sorted keys give the text a fixed order, so it can be compared as a string. Numbers keep the
    // form they were written in: 9 would differ from 9.0.
    const std::string command = "/usr/bin/python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1])), "
                                "sort_keys=True))' " +
                                path;
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    // Python ends with a non-zero status when the text does not parse, and pclose() passes that
    // on.
    EXPECT_EQ(pclose(pipe), 0) << json;
    return out;
}

}  // namespace

TEST(ZuvorodaMeshJSON, dictionaryFormIsJSONInModelUnits)
{
    ZuvorodaMesh mesh;
    fillTwoTriangles(mesh);
    // Each coordinate goes out as centre + 0.5 × scale × value: the first x is 10 + 0.5 × 2 × -1 =
    // 9. An empty mesh still writes all four keys.
    EXPECT_EQ(throughPython(mesh.toDictJSON()),
              "{\"__flag\": [2, 0], \"__matIndex\": [3, -1], \"f\": [0, 1, 2, 2, 1, 3], "
              "\"v\": [9, -1, -1, 11, -1, -1, 9, 1, 0.5, 11, 1, 1]}\n");
    EXPECT_EQ(throughPython(ZuvorodaMesh().toDictJSON()),
              "{\"__flag\": [], \"__matIndex\": [], \"f\": [], \"v\": []}\n");
}

TEST(ZuvorodaMeshJSON, dictionaryFormReadsBackToTheSameGeometry)
{
    ZuvorodaMesh mesh, back;
    fillTwoTriangles(mesh);
    ASSERT_TRUE(back.fromJSON(mesh.toDictJSON()));
    EXPECT_EQ(back.indices, mesh.indices);
    EXPECT_EQ(back.vertex, mesh.vertex);
    EXPECT_EQ(back.center_x, 10);
    EXPECT_EQ(back.scale, 2);
}

TEST(ZuvorodaMeshJSON, fromJSONNormalisesIntoTheUnitCube)
{
    ZuvorodaMesh mesh;
    ASSERT_TRUE(mesh.fromJSON("{\"v\":[0,0,0, 2,4,6],\"f\":[0,1,0]}"));
    EXPECT_EQ(mesh.vertex_count, 2u);
    EXPECT_EQ(mesh.face_count, 1u);
    // The largest extent, 6 along z, becomes the scale, and vertices are measured from the centre
    // in half scales: the first x is (0 - 1) / 3. The widest axis thus runs from -1 to 1 and the
    // others keep their proportions.
    EXPECT_EQ(mesh.scale, 6);
    EXPECT_EQ(std::vector<float>({mesh.center_x, mesh.center_y, mesh.center_z}), std::vector<float>({1, 2, 3}));
    const std::vector<float> expected = {-1.f / 3, -2.f / 3, -1, 1.f / 3, 2.f / 3, 1};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(mesh.vertex[i], expected[i]);
    EXPECT_EQ(mesh.matIndex, std::vector<std::int32_t>{-1});
    EXPECT_EQ(mesh.flag, std::vector<std::uint8_t>{0});

    // Other keys pass; the text's own flags and materials are counted, not kept.
    ASSERT_TRUE(mesh.fromJSON("{\"name\":\"part-2.5\",\"v\":[ 5, 5, 5,\r\n 5,5,5 ],\"n\":[1,2],"
                              "\"f\":[0,1,1],\"__flag\":[7],\"__matIndex\":[4]}"));
    // Both points coincide, so the extent is 0; a scale of 1 in its place keeps the division from
    // making NaN.
    EXPECT_EQ(mesh.scale, 1);
    EXPECT_EQ(mesh.vertex, std::vector<float>(6, 0.f));
    EXPECT_EQ(mesh.center_x, 5);
    EXPECT_EQ(mesh.matIndex, std::vector<std::int32_t>{-1});
    EXPECT_EQ(mesh.flag, std::vector<std::uint8_t>{0});
}

TEST(ZuvorodaMeshJSON, fromJSONRefusesDisagreeingArraysAndKeepsTheMesh)
{
    // In order: two flags, no material and two materials for one triangle; 8 coordinates; an index
    // of 3 and one of -1 with three vertices; 4 indices; a fractional index; an infinite
    // coordinate; no vertices. The text with 8 coordinates uses only vertices 0 and 1, which are
    // complete, so the count alone must get it refused.
    const char* refused[] = {
        "{\"v\":[0,0,0,1,1,1,2,2,2],\"f\":[0,1,2],\"__flag\":[0,0]}",
        "{\"v\":[0,0,0,1,1,1,2,2,2],\"f\":[0,1,2],\"__matIndex\":[]}",
        "{\"v\":[0,0,0,1,1,1,2,2,2],\"f\":[0,1,2],\"__matIndex\":[0,1]}",
        "{\"v\":[0,0,0,1,1,1,2,2],\"f\":[0,1,1]}",
        "{\"v\":[0,0,0,1,1,1,2,2,2],\"f\":[0,1,3]}",
        "{\"v\":[0,0,0,1,1,1,2,2,2],\"f\":[0,1,-1]}",
        "{\"v\":[0,0,0,1,1,1,2,2,2],\"f\":[0,1,2,0]}",
        "{\"v\":[0,0,0,1,1,1,2,2,2],\"f\":[0,1,1.5]}",
        "{\"v\":[0,0,0,1,1,1,2,2,-inf],\"f\":[0,1,2]}",
        "{\"f\":[0,1,2]}",
    };
    ZuvorodaMesh original;
    fillTwoTriangles(original);
    for (const char* text : refused) {
        ZuvorodaMesh mesh;
        fillTwoTriangles(mesh);
        EXPECT_FALSE(mesh.fromJSON(text)) << text;
        EXPECT_EQ(mesh.face_count, 2u) << text;
        EXPECT_EQ(mesh.indices, original.indices) << text;
        EXPECT_EQ(mesh.vertex, original.vertex) << text;
        EXPECT_EQ(mesh.matIndex, original.matIndex) << text;
    }
}

// A script's answer holds no more than a script's mesh may, so that reading
// it and drawing it stay within a known memory: the scan stops at the limit.
TEST(ZuvorodaMeshJSON, fromJSONRefusesMoreThanAMeshHolds)
{
    const auto zeros = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += i ? ",0" : "0";
        return text;
    };
    const std::string vertices = zeros(3 * std::size_t(ZuvorodaMesh::MaxScriptVertices));
    const std::string triangles = zeros(3 * std::size_t(ZuvorodaMesh::MaxScriptTriangles));
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"{\"v\":[" + vertices + ",0,0,0],\"f\":[0,0,0]}", "more than 262144 vertices"},
        {"{\"v\":[0,0,0],\"f\":[" + triangles + ",0,0,0]}", "more than 262144 triangles"},
    };
    // Each text is a single vertex or triangle over its limit, and the other array is tiny, so the
    // reason can only come from the long one.
    for (const auto& c : cases) {
        ZuvorodaMesh mesh;
        fillTwoTriangles(mesh);
        std::string reason;
        EXPECT_FALSE(mesh.fromJSON(c.text, &reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(mesh.face_count, 2u);
    }
    // Exactly at both limits the text is still read.
    ZuvorodaMesh most;
    EXPECT_TRUE(most.fromJSON("{\"v\":[" + vertices + "],\"f\":[" + triangles + "]}"));
    EXPECT_EQ(most.vertex_count, ZuvorodaMesh::MaxScriptVertices);
    EXPECT_EQ(most.face_count, ZuvorodaMesh::MaxScriptTriangles);
}

TEST(ZuvorodaMeshJSON, fromJSONRefusesNumbersAFloatCannotHoldWithAReason)
{
    // Each coordinate fits a double; narrowed to float, or spanned, it would
    // become an infinite extent and NaN coordinates.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"v\":[1e39,0,0],\"f\":[0,0,0]}", "the coordinate 1e39 is beyond the range of a float"},
        {"{\"v\":[3e38,0,0,-3e38,0,0],\"f\":[0,1,0]}", "the model's extent 6e+38 is beyond the range of a float"},
        {"{\"v\":[1e400,0,0],\"f\":[0,0,0]}", "the number 1e400 is out of range"},
        {"{\"v\":[0,0,0],\"f\":[0,0,0],\"n\":[-1e999]}", "the number -1e999 is out of range"},
    };
    // A float ends near 3.4e38. 1e39 is past it by itself; 3e38 and -3e38 fit, but their span of
    // 6e38 does not. The last two overflow even a double, and the one under "n" is refused
    // although that key's values are otherwise passed over.
    for (const auto& c : cases) {
        ZuvorodaMesh mesh;
        fillTwoTriangles(mesh);
        const std::vector<float> before = mesh.vertex;
        std::string reason;
        EXPECT_FALSE(mesh.fromJSON(c.text, &reason)) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
        EXPECT_EQ(mesh.vertex, before) << c.text;
    }

    // The widest span a float holds still normalises to finite coordinates.
    ZuvorodaMesh widest;
    // The centre is 0 and half the scale is 1.7e38, which brings the two points to exactly 1 and
    // -1.
    ASSERT_TRUE(widest.fromJSON("{\"v\":[1.7e38,0,0,-1.7e38,0,0],\"f\":[0,1,0]}"));
    EXPECT_FLOAT_EQ(widest.scale, 3.4e38f);
    EXPECT_EQ(widest.vertex[0], 1.f);
    EXPECT_EQ(widest.vertex[3], -1.f);
}

TEST(ZuvorodaMeshJSON, tempFilesHoldRawNativeValues)
{
    ZuvorodaMesh mesh;
    mesh.vertex.assign(30, 0.5f);
    mesh.vertex_count = 10;
    mesh.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1};
    mesh.face_count = 4;
    mesh.matIndex = {0, 1, -1, 2};
    mesh.flag = {0, 2, 0, 0};
    const std::string folder = zuvorodaTest::uniqueTempPath("zuvorodaTemp");
    std::filesystem::create_directories(folder);
    const std::map<std::string, std::string> files = mesh.toTempFiles(folder);
    const std::map<std::string, std::string> expected = {{"v_file", folder + "/vertex.bin"},
                                                         {"f_file", folder + "/face.bin"},
                                                         {"__matIndex_file", folder + "/material.bin"},
                                                         {"__flag_file", folder + "/flag.bin"}};
    ASSERT_EQ(files, expected);
    // 30 floats of 4 bytes each. In the same way 12 indices make 48 bytes and 4 materials 16,
    // while a flag takes one byte.
    EXPECT_EQ(readFile(files.at("v_file")).size(), 120u);
    const std::string faces = readFile(files.at("f_file"));
    ASSERT_EQ(faces.size(), 48u);
    EXPECT_EQ(std::memcmp(faces.data(), mesh.indices.data(), 48), 0);
    const std::string materials = readFile(files.at("__matIndex_file"));
    ASSERT_EQ(materials.size(), 16u);
    EXPECT_EQ(std::memcmp(materials.data(), mesh.matIndex.data(), 16), 0);
    // The length is passed because the text holds zero bytes, and the first would otherwise end
    // it.
    EXPECT_EQ(readFile(files.at("__flag_file")), std::string("\0\2\0\0", 4));
    float first;
    std::memcpy(&first, readFile(files.at("v_file")).data(), 4);
    EXPECT_EQ(first, 0.25f);  // centre 0 + 0.5 × scale 1 × 0.5

    // A folder that does not exist gives an empty map, not paths to files nobody wrote.
    EXPECT_TRUE(mesh.toTempFiles(folder + "/missing").empty());
    std::filesystem::remove_all(folder);
}

// Room made for a mesh's counts, on another thread as it may be, takes the
// mesh's files without any new memory, and as they are made anew.
TEST(ZuvorodaMeshJSON, tempFilesFillTheirRoomWithoutNewMemory)
{
    ZuvorodaMesh mesh;
    fillTwoTriangles(mesh);
    // One material is now missing for two triangles; the check of room.materials below shows the
    // gap filled with -1.
    mesh.matIndex.pop_back();
    ZuvorodaMeshFiles room;
    // Joined at once, so the room is complete and its own allocations are over before the watch
    // starts.
    std::thread([&] { room = ZuvorodaMeshFiles::room(mesh.tempFileCounts()); }).join();
    const bool watching = vxTest::AllocationWatch::start();
    // Fills the vectors in place. Were a count from tempFileCounts() too small, a vector would
    // have to grow, and the watch would see it.
    mesh.tempFileContents(room);
    if (watching) {
        EXPECT_EQ(vxTest::AllocationWatch::largest(), 0u);
    }
    const ZuvorodaMeshFiles made = mesh.tempFileContents();
    EXPECT_EQ(room.vertices, made.vertices);
    EXPECT_EQ(room.faces, made.faces);
    EXPECT_EQ(room.materials, (std::vector<std::int32_t>{3, -1}));
    EXPECT_EQ(room.flags, made.flags);
    // Skipping comes last, so the contents are compared even where the watch cannot run.
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

TEST(ZuvorodaMeshJSON, parametricTubeIsClosedWithItsTriangleCount)
{
    for (auto [nu, nv] : {std::pair{2, 1}, {2, 2}, {3, 2}, {5, 4}, {8, 3}}) {
        ZuvorodaMesh mesh;
        mesh.initParametricSurface([](int u, int v, float xyz[3]) { xyz[0] = float(u), xyz[1] = float(v), xyz[2] = 0; },
                                   nu, nv);
        // This comes to 2 × nu × nv - 4, the triangle count that Euler's formula gives a closed
        // surface without tunnels over nu × nv vertices: 8 for 3 × 2, 36 for 5 × 4, and 0 for 2 ×
        // 1.
        const int triangles = 2 * ((nv - 1) * (nu - 1) + nv + nu - 1) - 4;
        ASSERT_EQ(mesh.face_count, std::uint32_t(triangles)) << nu << "x" << nv;
        EXPECT_EQ(mesh.vertex_count, std::uint32_t(nu * nv));
        // The y of the last vertex, just as the block gave it and not normalised: at 5 × 4 it is
        // entry 58 and must be 3.
        EXPECT_EQ(mesh.vertex[3 * (nu * nv - 1) + 1], float(nv - 1));  // the block's v is the row
        EXPECT_EQ(mesh.matIndex, std::vector<std::int32_t>(std::size_t(triangles), -1));
        if (nu < 3 || nv < 2)
            continue;
        // Closed: every directed edge is met once, its reverse once.
        std::multiset<std::pair<std::uint32_t, std::uint32_t>> edges;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
            for (std::size_t k = 0; k < 3; ++k)
                edges.insert({mesh.indices[i + k], mesh.indices[i + (k + 1) % 3]});
        // The multiset keeps repeats that a set would hide. A hole leaves a reverse edge missing,
        // and a doubled triangle or one turned the wrong way makes an edge count 2.
        for (const auto& [a, b] : edges) {
            EXPECT_EQ(edges.count({a, b}), 1u) << nu << "x" << nv << ": " << a << "-" << b;
            EXPECT_EQ(edges.count({b, a}), 1u) << nu << "x" << nv << ": " << a << "-" << b;
        }
    }
    // A single column makes no surface, and then no vertices are kept either.
    ZuvorodaMesh empty;
    empty.initParametricSurface([](int, int, float xyz[3]) { xyz[0] = xyz[1] = xyz[2] = 0; }, 1, 3);
    EXPECT_EQ(empty.face_count, 0u);
    EXPECT_EQ(empty.vertex_count, 0u);
}
