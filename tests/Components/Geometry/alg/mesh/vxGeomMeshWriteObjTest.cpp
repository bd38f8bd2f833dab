/*
 * Checks the OBJ writer byte by byte against expected text, and once by having an outside
 * converter read the result. The fixture supplies a scratch folder, and each test writes a mesh to
 * a path in it and reads the file back. Between them the tests cover the face syntax, number
 * formatting, independence from the locale, and the return value when opening, writing or closing
 * fails.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshWriteObj.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vxTest::fileBytes;

// The base class provides at(), which gives a path in the scratch folder, and exists(), which
// looks one up there.
class vxGeomMeshWriteObj : public vxTest::ScratchDirectory {
protected:
    static vxOS::Filename filename(const std::string& p)
    {
        return vxOS::Filename(vxString::IString(p.c_str(), vxString::UTF8));
    }
};

// A triangle (0, 1, 2) with the arrays asked for.
vx::Reference<vxGeom::CompactMesh> triangle(bool normals, bool uvs)
{
    const vxGeom::MeshVertex v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const vxGeom::MeshNormal n[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const vxGeom::MeshUV t[] = {{0, 0}, {1, 0}, {0, 1}};
    // A null pointer leaves that array out of the mesh, and this is what the writer bases its face
    // form on.
    vx::Reference<vxGeom::CompactMesh> mesh =
        new vxGeom::CompactMesh(3, v, normals ? n : nullptr, uvs ? t : nullptr, nullptr);
    const int tri[] = {0, 1, 2};
    mesh->copyTriangles(1, tri);
    return mesh;
}

TEST_F(vxGeomMeshWriteObj, FaceFormFollowsTheArraysPresent)
{
    const std::string v = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string vn = "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
    const std::string vt = "vt 0 0\nvt 1 0\nvt 0 1\n";
    // OBJ indices start at 1, and a corner repeats the same index for position, texture coordinate
    // and normal. With normals alone the middle place stays empty, as in 1//1. The plain form has
    // two spaces between corners and one before the newline, and the comparison is exact.
    const struct {
        bool normals, uvs;
        std::string text;
    } cases[] = {
        {true, true, v + vn + vt + "f 1/1/1 2/2/2 3/3/3\n"},
        {true, false, v + vn + "f 1//1 2//2 3//3\n"},
        {false, true, v + vt + "f 1/1 2/2 3/3\n"},
        {false, false, v + "f 1  2  3 \n"},
    };
    for (const auto& c : cases) {
        const std::string p = at("form.obj");
        ASSERT_TRUE(vxGeom::meshWriteObj(*triangle(c.normals, c.uvs), filename(p)));
        EXPECT_EQ(fileBytes(p), c.text) << c.normals << c.uvs;
    }
}

TEST_F(vxGeomMeshWriteObj, MeshesWithoutFacesOrVertices)
{
    const std::string p = at("m.obj");
    {
        // Longer than what replaces it, so a writer that failed to truncate would leave some of
        // this text behind.
        std::ofstream old(p);
        old << "old content that is longer than the new file\n";
    }
    vxGeom::CompactMesh empty;
    ASSERT_TRUE(vxGeom::meshWriteObj(empty, filename(p)));
    EXPECT_EQ(fileBytes(p), "");

    // Without triangles there are no face lines, but positions and texture coordinates are still
    // written.
    vx::Reference<vxGeom::CompactMesh> points = triangle(false, true);
    points->deleteTriangles();
    ASSERT_TRUE(vxGeom::meshWriteObj(*points, filename(p)));
    EXPECT_EQ(fileBytes(p), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n");
}

TEST_F(vxGeomMeshWriteObj, NumbersAreWrittenAsPrintfGeneralInTheCLocale)
{
    // Chosen around the turning points of %g with its six digits: 999999.5 rounds up to 1e+06,
    // 0.0001 is still written in fixed form while 1e-07 is not, 1e-40 is below the normal float
    // range, and -0 keeps its sign.
    const float values[] = {1.0f / 3.0f, 1.0f,     1234567.0f, 1e-7f,  -0.0f, 0.0001f, 123456.0f,
                            999999.5f,   -2.5e-5f, 3.0e38f,    1e-40f, 0.1f,  100.0f,  -7.25f};
    const int n = sizeof values / sizeof values[0];
    std::vector<vxGeom::MeshVertex> v;
    for (float x : values)
        v.push_back({x, -x, x * 0.5f});
    vxGeom::CompactMesh mesh(n, v.data(), nullptr, nullptr, nullptr);
    const std::string p = at("numbers.obj");
    ASSERT_TRUE(vxGeom::meshWriteObj(mesh, filename(p)));

    std::string expected;
    char line[128];
    for (const auto& q : v) {
        // The C library's own output serves as the reference, and this test leaves the locale
        // alone so that %g writes a decimal point.
        std::snprintf(line, sizeof line, "v %g %g %g\n", q.mX, q.mY, q.mZ);
        expected += line;
    }
    EXPECT_EQ(fileBytes(p), expected);
    // Literal checks beside the generated text, so a fault common to snprintf and the writer would
    // still show.
    EXPECT_EQ(fileBytes(p).substr(0, 26), "v 0.333333 -0.333333 0.166");
    EXPECT_NE(fileBytes(p).find("v 1.23457e+06 -1.23457e+06 617284\n"), std::string::npos);
    EXPECT_NE(fileBytes(p).find("v 1e-07 -1e-07 5e-08\n"), std::string::npos);
    EXPECT_NE(fileBytes(p).find("v -0 0 -0\n"), std::string::npos);
}

// A numeric punctuation with a decimal comma, as a German locale has.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(vxGeomMeshWriteObj, DecimalPointDoesNotFollowTheLocale)
{
    // The global locale takes over the facet and frees it with its last reference. This locale has
    // no name that the C library could look up, so LC_NUMERIC is set separately below.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // Use a real comma locale for the C library too, when the machine has one.
    const std::string cPrevious = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;

    const vxGeom::MeshVertex v[] = {{0.5f, 1.25f, -3.75f}};
    vxGeom::CompactMesh mesh(1, v, nullptr, nullptr, nullptr);
    const std::string p = at("locale.obj");
    // The result is only stored here. A failed ASSERT leaves the test at once, and doing that
    // before both locales are restored would pass the decimal comma on to later tests.
    const bool written = vxGeom::meshWriteObj(mesh, filename(p));

    std::setlocale(LC_NUMERIC, cPrevious.c_str());
    std::locale::global(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(fileBytes(p), "v 0.5 1.25 -3.75\n");
}

TEST_F(vxGeomMeshWriteObj, OpenWriteAndCloseFailuresAreReported)
{
    EXPECT_FALSE(vxGeom::meshWriteObj(*triangle(true, true), filename(at("missing/folder/m.obj"))));
    EXPECT_FALSE(exists("missing"));

    // Every write to this Linux device fails for lack of space. The skip comes after the open
    // failure has been checked, so that part runs on systems without the device too.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    // Small enough to stay in the buffer: only the final flush fails.
    EXPECT_FALSE(vxGeom::meshWriteObj(*triangle(false, false), filename("/dev/full")));
    // Large enough to fail while writing.
    std::vector<vxGeom::MeshVertex> many(20000, vxGeom::MeshVertex{0.125f, 0.25f, 0.5f});
    // Each vertex line takes 17 bytes, so the text comes to about 340,000 bytes.
    vxGeom::CompactMesh big(static_cast<int>(many.size()), many.data(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(vxGeom::meshWriteObj(big, filename("/dev/full")));
}

// Reads an ASCII PLY file: the first three properties of each vertex, and
// the faces' vertex lists.
bool readPly(const std::string& p, std::vector<std::vector<float>>& vertices, std::vector<std::vector<int>>& faces)
{
    std::ifstream in(p);
    std::string word;
    // -1 marks an element that the header has not declared, which differs from a declared count of
    // 0.
    int numVertices = -1, numFaces = -1, numProperties = 0;
    bool inVertex = false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        s >> word;
        if (word == "format" && line.find("ascii") == std::string::npos)
            return false;
        if (word == "element") {
            std::string kind;
            int count;
            s >> kind >> count;
            // Properties are counted only under the vertex element; the count of any other element
            // is taken as the number of faces.
            inVertex = kind == "vertex";
            (inVertex ? numVertices : numFaces) = count;
        } else if (word == "property" && inVertex) {
            ++numProperties;
        } else if (word == "end_header") {
            break;
        }
    }
    if (numVertices < 0 || numFaces < 0 || numProperties < 3)
        return false;
    // The stream starts with the global locale, so this makes the numbers parse with a decimal
    // point whatever that is.
    in.imbue(std::locale::classic());
    // Every declared property gets a place, so normals or texture coordinates after the position
    // are consumed and the next vertex starts at the right number.
    vertices.assign(numVertices, std::vector<float>(numProperties));
    for (auto& vertex : vertices)
        for (float& x : vertex)
            in >> x;
    faces.assign(numFaces, {});
    for (auto& face : faces) {
        int count = 0;
        in >> count;
        face.resize(count);
        for (int& i : face)
            in >> i;
    }
    // False if any number was missing or malformed, since a failed read leaves the stream in its
    // failed state.
    return bool(in);
}

TEST_F(vxGeomMeshWriteObj, AnOutsideReaderLoadsTheSameFacesAndPositions)
{
    VX_REQUIRE_TOOL("/usr/bin/assimp");

    // A tetrahedron with awkward coordinates, normals and texture coordinates.
    const vxGeom::MeshVertex v[] = {
        {0.1f, -2.0f / 3.0f, 0.0f}, {1234.5f, 0.0f, 1e-3f}, {0.0f, 7.0f / 9.0f, -0.25f}, {-3.0f, 0.5f, 2.0f}};
    const vxGeom::MeshNormal n[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    const vxGeom::MeshUV t[] = {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}};
    const int tris[] = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    // Runs once with normals and texture coordinates and once without, so the converter reads both
    // the slashed and the plain face form.
    for (bool extras : {true, false}) {
        vxGeom::CompactMesh mesh(4, v, extras ? n : nullptr, extras ? t : nullptr, nullptr);
        mesh.copyTriangles(4, tris);
        const std::string obj = at("tetra.obj"), ply = at("tetra.ply");
        ASSERT_TRUE(vxGeom::meshWriteObj(mesh, filename(obj)));

        // The quotes keep a path with spaces in one piece for the shell.
        const std::string command = "/usr/bin/assimp export '" + obj + "' '" + ply + "' -fply >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << fileBytes(obj);
        std::vector<std::vector<float>> vertices;
        std::vector<std::vector<int>> faces;
        ASSERT_TRUE(readPly(ply, vertices, faces)) << fileBytes(ply);
        ASSERT_EQ(faces.size(), 4u);
        for (int f = 0; f < 4; ++f) {
            ASSERT_EQ(faces[f].size(), 3u);
            for (int corner = 0; corner < 3; ++corner) {
                const int theirs = faces[f][corner];
                ASSERT_GE(theirs, 0);
                ASSERT_LT(theirs, static_cast<int>(vertices.size()));
                // Compared through the face corners, as the converter may number or duplicate
                // vertices differently; face order and corner order still have to match.
                const vxGeom::MeshVertex& ours = v[tris[3 * f + corner]];
                // The tolerance grows with x because six digits, or fewer in the converter's
                // output, leave a larger absolute error on 1234.5, where about 1.23 is allowed.
                // The y and z values are small enough for a fixed 1e-6.
                EXPECT_NEAR(vertices[theirs][0], ours.mX, 1e-3f * std::max(1.0f, std::fabs(ours.mX)));
                EXPECT_NEAR(vertices[theirs][1], ours.mY, 1e-6f);
                EXPECT_NEAR(vertices[theirs][2], ours.mZ, 1e-6f);
            }
        }
    }
}

}  // namespace
