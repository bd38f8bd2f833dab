#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/vxBaseTestSupport.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"
#include "vxTestTools.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unzip.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using akSCP::GlobalIndex;
using vxImage::Byte4;
using vxUtil::Progress;

struct Entry {
    std::string name;
    std::string bytes;
};

// The entries in archive order, read back with minizip.
std::vector<Entry> readArchive(const std::string& path)
{
    std::vector<Entry> entries;
    unzFile file = unzOpen64(path.c_str());
    if (!file)
        return entries;
    for (int status = unzGoToFirstFile(file); status == UNZ_OK; status = unzGoToNextFile(file)) {
        char name[256];
        if (unzGetCurrentFileInfo64(file, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(file) != UNZ_OK)
            break;
        Entry entry{name, {}};
        char buffer[4096];
        for (int got; (got = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0;)
            entry.bytes.append(buffer, got);
        unzCloseCurrentFile(file);
        entries.push_back(std::move(entry));
    }
    unzClose(file);
    return entries;
}

std::vector<std::string> namesOf(const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.name);
    return names;
}

// Decoded by libpng, rows top first as in the file.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Byte4> pixels;

    // The texel under atlas coordinates (u, v), v counting up from the bottom.
    Byte4 sample(float u, float v) const
    {
        const int x = int(u * width);
        const int row = height - 1 - int(v * height);
        return pixels[size_t(row) * width + x];
    }
};

Picture decodePNG(const std::string& bytes)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.resize(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        return Picture();
    picture.width = int(image.width);
    picture.height = int(image.height);
    return picture;
}

// The fields after `tag` of every line that starts with it.
std::vector<std::vector<std::string>> linesTagged(const std::string& text, const std::string& tag)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first != tag)
            continue;
        lines.emplace_back();
        for (std::string field; fields >> field;)
            lines.back().push_back(field);
    }
    return lines;
}

// Calls `onUpdate` with the caller's progress on each of its updates.
struct Watcher {
    explicit Watcher(Progress& progress, std::function<void(Progress&)> f) : onUpdateFunction(std::move(f))
    {
        progress.getSigUpdate().addCallback(new vxRTB::FunctionArgMember<Progress&, Watcher>(this, &Watcher::onUpdate),
                                            client);
    }
    void onUpdate(Progress& p) { onUpdateFunction(p); }
    std::function<void(Progress&)> onUpdateFunction;
    vxRTB::SignalClient client;
};

// Runs `f` while writes fail once a file of the process would pass `bytes`,
// as on a full disk.
bool withFileSizeLimit(rlim_t bytes, const std::function<bool()>& f)
{
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool result = f();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, signal);
    return result;
}

using Corners = std::array<akSCP::Vertex, 3>;

// Meshes of one-triangle charts exported into a scratch folder, with the
// application's temporary files in its "tmp" folder.
class akDMASculptObjExport : public testing::Test, public vxTest::ScratchFolder {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(at("tmp"));
        vxOS::setTempDirectory(path("tmp"));
        mgr.startTransaction();
    }
    void TearDown() override
    {
        vxOS::setTempDirectory(vxString::IString());
        if (mesh) {
            EXPECT_TRUE(scptest::holdsInvariants(*mesh));
        }
        mesh.reset();
        mgr.commitTransaction();
        mgr.clear();
    }

    // A chart of three super vertices and one triangle, with UVs (0, 0),
    // (1, 0), (0, 1) and a texture of `width` x `height` whose lower half is
    // `colour` and upper half black.
    akSCP::Chart* triangleChart(int index, const Corners& corners, const Corners& normals, int width, int height,
                                Byte4 colour)
    {
        akSCP::Chart* chart = scptest::makeChart(mgr, index, {0, 0, 0}, 0);
        for (int i = 0; i < 3; ++i) {
            chart->mVertexData[i] = corners[i];
            chart->mNormalData[i] = {normals[i].mX, normals[i].mY, normals[i].mZ};
        }
        chart->mUVs = {{0, 0}, {1, 0}, {0, 1}};
        chart->mTriangles.push_back({{0, 1, 2}});
        chart->mNumElements = 1;
        vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
        image->resize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->at(x, y) = y < height / 2 ? colour : Byte4{0, 0, 0, 255};
        chart->mTexture = new akSCP::Texture(mgr, image);
        return chart;
    }

    void build(const std::vector<akSCP::Chart*>& charts, const std::vector<std::vector<GlobalIndex>>& seams)
    {
        mesh = scptest::makeMesh(mgr, charts, seams);
    }

    // Three charts around the point O, each pair sharing one more point:
    // (O, A, B), (O, B, C), (O, C, A).
    void buildFan()
    {
        const akSCP::Vertex o{0, 0, 0}, a{1.5f, 0, 0.1234567f}, b{0, 1, 0}, c{-2.5e-5f, -1, 0};
        const akSCP::Vertex no{0, 0, 1}, na{1, 0, 0}, nb{0, 1, 0}, nc{0, 0, -1};
        const Byte4 grey{128, 128, 128, 255};
        build({triangleChart(0, {o, a, b}, {no, na, nb}, 4, 4, grey),
               triangleChart(1, {o, b, c}, {no, nb, nc}, 4, 4, grey),
               triangleChart(2, {o, c, a}, {no, nc, na}, 4, 4, grey)},
              {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {2, 2}}, {{0, 2}, {1, 1}}, {{1, 2}, {2, 1}}});
    }

    // The eight faces of an octahedron, chart c in colour colours[c] on a
    // texture of its own size.
    void buildOctahedron()
    {
        const akSCP::Vertex points[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::vector<akSCP::Chart*> charts;
        std::vector<std::vector<GlobalIndex>> seams(6);
        for (int c = 0; c < 8; ++c) {
            // Point 2k or 2k + 1 on axis k, ordered to face outwards.
            std::array<int, 3> ids = {c & 1, 2 + (c >> 1 & 1), 4 + (c >> 2 & 1)};
            if (__builtin_popcount(c) % 2 == 1)
                std::swap(ids[1], ids[2]);
            Corners corners;
            for (int i = 0; i < 3; ++i) {
                corners[i] = points[ids[i]];
                seams[ids[i]].push_back(GlobalIndex(c, i));
            }
            charts.push_back(triangleChart(c, corners, corners, 8 + 2 * c, 6 + c, colour(c)));
        }
        build(charts, seams);
    }

    // n charts with no seams between them.
    void buildStrip(int n)
    {
        std::vector<akSCP::Chart*> charts;
        for (int c = 0; c < n; ++c) {
            const float x = float(c);
            charts.push_back(triangleChart(c, {{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}},
                                           {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}, 4, 4, colour(c)));
        }
        build(charts, {});
    }

    akTXN::Manager mgr;
    vx::Reference<akSCP::Mesh> mesh;

    static Byte4 colour(int c) { return {std::uint8_t(30 * c), std::uint8_t(255 - 30 * c), 77, 255}; }

    bool exportMesh(Progress& progress)
    {
        return akDMA::sculptObjExportZip(*mesh, L"SculptShape", path("model.zip"), progress);
    }
    bool exportMesh()
    {
        Progress progress;
        return exportMesh(progress);
    }

    std::vector<std::string> filesIn(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Only the archive beside it and no temporary file left.
    void expectOnlyArchive() const
    {
        EXPECT_EQ(filesIn(root), (std::vector<std::string>{"model.zip", "tmp"}));
        EXPECT_TRUE(filesIn(at("tmp")).empty());
    }
    void expectNothingLeft() const
    {
        EXPECT_EQ(filesIn(root), (std::vector<std::string>{"tmp"}));
        EXPECT_TRUE(filesIn(at("tmp")).empty());
    }
};

// The time lines as ctime writes them, replaced by TIME; vt values dropped.
std::string masked(const std::string& text)
{
    static const std::regex time("# File Created : [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] "
                                 "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
    static const std::regex vt("vt [^ \n]+ [^ \n]+\n");
    return std::regex_replace(std::regex_replace(text, time, "# File Created : TIME"), vt, "vt\n");
}

// A point shared by three charts is one v and vn line; its three copies keep
// their own vt lines, and every face corner names the shared v with its own t.
TEST_F(akDMASculptObjExport, FilesHoldTheExactLines)
{
    buildFan();
    ASSERT_TRUE(exportMesh());
    const std::vector<Entry> entries = readArchive(at("model.zip"));
    ASSERT_EQ(namesOf(entries), (std::vector<std::string>{"SculptShape.obj", "SculptShape.mtl", "SculptShape.png"}));

    EXPECT_EQ(masked(entries[0].bytes), "# Plasmor Sculpt Exporter \n"
                                        "# File Created : TIME\n"
                                        "mtllib SculptShape.mtl\n"
                                        "v 0 0 0\nvn 0 0 1\n"
                                        "v 1.5 0 0.123457\nvn 1 0 0\n"
                                        "v 0 1 0\nvn 0 1 0\n"
                                        "v -2.5e-05 -1 0\nvn 0 0 -1\n"
                                        "# 4 vertices\n\n"
                                        "vt\nvt\nvt\nvt\nvt\nvt\nvt\nvt\nvt\n"
                                        "# 9texture coords\n\n"
                                        "s 1\nusemtl SculptMaterial\n"
                                        "f 1/1/1 2/2/2 3/3/3 \n"
                                        "f 1/4/1 3/5/3 4/6/4 \n"
                                        "f 1/7/1 4/8/4 2/9/2 \n"
                                        "# 3 faces\n\n");
    EXPECT_EQ(masked(entries[1].bytes), "# Plasmor Sculpt Obj Exporter material file \n"
                                        "# File Created : TIME\n"
                                        "newmtl SculptMaterial\n"
                                        "illum 1\n"
                                        "Ka 1 1 1\nKd 1 1 1\nKs 0 0 0\n"
                                        "map_Kd SculptShape.png\n"
                                        "map_Ka SculptShape.png\n");
    expectOnlyArchive();
}

// Each face's texture coordinates land in its own chart's picture in the
// atlas, right side up.
TEST_F(akDMASculptObjExport, TextureCoordinatesAgreeWithTheAtlas)
{
    buildOctahedron();
    ASSERT_TRUE(exportMesh());
    const std::vector<Entry> entries = readArchive(at("model.zip"));
    ASSERT_EQ(entries.size(), 3u);
    const auto vt = linesTagged(entries[0].bytes, "vt");
    ASSERT_EQ(vt.size(), 24u);
    EXPECT_EQ(linesTagged(entries[0].bytes, "v").size(), 6u);
    EXPECT_EQ(linesTagged(entries[0].bytes, "vn").size(), 6u);

    const Picture atlas = decodePNG(entries[2].bytes);
    ASSERT_GT(atlas.width, 0);
    for (int c = 0; c < 8; ++c) {
        float u = 0, v = 0;
        for (int i = 0; i < 3; ++i) {
            u += std::stof(vt[3 * c + i][0]) / 3;
            v += std::stof(vt[3 * c + i][1]) / 3;
        }
        EXPECT_EQ(atlas.sample(u, v), colour(c)) << "chart " << c;
    }
}

// Other programs open the archive, load the model with its material and
// texture, and accept the picture.
TEST_F(akDMASculptObjExport, OutsideToolsAcceptTheArchive)
{
    VX_REQUIRE_TOOL("unzip");
    VX_REQUIRE_TOOL("assimp");
    VX_REQUIRE_TOOL("pngcheck");
    buildOctahedron();
    ASSERT_TRUE(exportMesh());
    const std::string archive = "'" + at("model.zip") + "'";

    const auto [tested, report] = vxTest::runCommand("unzip -t " + archive);
    EXPECT_EQ(tested, 0) << report;
    EXPECT_EQ(vxTest::runCommand("unzip -Z1 " + archive).second, "SculptShape.obj\nSculptShape.mtl\nSculptShape.png\n");

    ASSERT_EQ(vxTest::runCommand("unzip -q " + archive + " -d '" + at("out") + "'").first, 0);
    const auto [loaded, info] = vxTest::runCommand("assimp info '" + at("out/SculptShape.obj") + "' 2>&1");
    EXPECT_EQ(loaded, 0) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("\nFaces: +8\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("\nMaterials: +1\n"))) << info;
    EXPECT_NE(info.find("'SculptMaterial'"), std::string::npos) << info;
    EXPECT_NE(info.find("'SculptShape.png'"), std::string::npos) << info;

    const auto [checked, png] = vxTest::runCommand("pngcheck '" + at("out/SculptShape.png") + "'");
    EXPECT_EQ(checked, 0) << png;
}

// A step that fails makes the export false, and leaves the destination as it
// was with no temporary file behind.
TEST_F(akDMASculptObjExport, FailedStepLeavesTheDestinationAlone)
{
    buildFan();
    akSCP::Texture* const texture = mesh->mCharts[1]->mTexture;
    const struct {
        const char* what;
        std::function<void()> arrange, restore;
    } cases[] = {
        {"a chart without a picture: no atlas", [&] { mesh->mCharts[1]->mTexture = nullptr; },
         [&] { mesh->mCharts[1]->mTexture = texture; }},
        {"no temporary folder", [&] { vxOS::setTempDirectory(path("gone")); },
         [&] { vxOS::setTempDirectory(path("tmp")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("model.zip", "old");
        c.arrange();
        EXPECT_FALSE(exportMesh());
        c.restore();
        EXPECT_EQ(readText("model.zip"), "old");
        expectOnlyArchive();
    }

    std::filesystem::remove(at("model.zip"));
    Progress progress;
    EXPECT_FALSE(akDMA::sculptObjExportZip(*mesh, L"SculptShape", path("missing/model.zip"), progress))
        << "an archive that cannot be made";
    expectNothingLeft();
}

// Writes fail once a file passes the limit, as on a full disk: the OBJ text
// is cut short while the archive of it would still fit.
TEST_F(akDMASculptObjExport, TextThatCannotBeWrittenFailsTheExport)
{
    buildStrip(40);
    EXPECT_FALSE(withFileSizeLimit(4096, [&] { return exportMesh(); }));
    expectNothingLeft();
}

// Every file fits under the limit, but not the archive holding all three.
TEST_F(akDMASculptObjExport, ArchiveThatCannotBeWrittenFailsTheExport)
{
    buildStrip(40);
    std::mt19937 random(7);
    for (akSCP::Chart* chart : mesh->mCharts) {
        vx::Reference<vxImage::ImageRGBA> noise = new vxImage::ImageRGBA;
        noise->resize(32, 32);
        for (int i = 0; i < 32 * 32; ++i)
            noise->pixels()[i] = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 255};
        chart->mTexture->mImage.mImage = noise;
    }
    ASSERT_TRUE(exportMesh());
    size_t largest = 0;
    for (const Entry& entry : readArchive(at("model.zip")))
        largest = std::max(largest, entry.bytes.size());
    std::filesystem::remove(at("model.zip"));

    EXPECT_FALSE(withFileSizeLimit(largest + 512, [&] { return exportMesh(); }));
    expectNothingLeft();
}

// The vertex pass reports after charts 10 and 20 of 25, as 11/25 and 21/25 of
// its share (0.6 of 0.75 of half the export), then completes.
TEST_F(akDMASculptObjExport, VertexProgressEveryTenCharts)
{
    buildStrip(25);
    Progress progress;
    std::vector<double> values;
    Watcher watcher(progress, [&](Progress& p) { values.push_back(p.get()); });
    ASSERT_TRUE(exportMesh(progress));
    const double share = 0.5 * 0.75 * 0.6;
    ASSERT_GE(values.size(), 3u);
    EXPECT_NEAR(values[0], share * 11 / 25, 1e-9);
    EXPECT_NEAR(values[1], share * 21 / 25, 1e-9);
    EXPECT_NEAR(values[2], share, 1e-9);
}

// Cancelled once the texture coordinates are done, the face pass stops: no
// archive and no temporary file remain.
TEST_F(akDMASculptObjExport, CancelledDuringTheFacePass)
{
    buildOctahedron();
    Progress progress;
    const double textureCoordinatesDone = 0.5 * 0.75 * (0.6 + 0.18);
    Watcher watcher(progress, [&](Progress& p) {
        if (p.get() >= textureCoordinatesDone - 1e-9)
            p.cancel();
    });
    EXPECT_FALSE(exportMesh(progress));
    expectNothingLeft();
}

// The temporary files are made by the system's exclusive creation, readable
// by the owner only, and all gone afterwards.
TEST_F(akDMASculptObjExport, TemporaryFilesAreTheOwnersOnly)
{
    buildFan();
    Progress progress;
    std::map<std::string, unsigned> modes;
    Watcher watcher(progress, [&](Progress&) {
        for (const auto& entry : std::filesystem::directory_iterator(at("tmp"))) {
            struct stat info;
            if (::stat(entry.path().c_str(), &info) == 0)
                modes[entry.path().filename()] = info.st_mode & 0777;
        }
    });
    ASSERT_TRUE(exportMesh(progress));
    EXPECT_EQ(modes.size(), 3u);
    for (const auto& [name, mode] : modes)
        EXPECT_EQ(mode, 0600u) << name;
    expectOnlyArchive();
}

// An export killed while it adds its files leaves only private temporary
// files, and the next export to the same archive removes them; those of
// another archive's export are its own to remove.
TEST_F(akDMASculptObjExport, AKilledExportLeavesNothingBehindTheNextExport)
{
    // An OBJ file long enough to report progress while it is added.
    buildStrip(40);
    const auto killMidway = [&](const char* archive) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Progress progress;
            Watcher watcher(progress, [](Progress& p) {
                if (p.get() > 0.5)
                    ::_exit(0);
            });
            akDMA::sculptObjExportZip(*mesh, L"SculptShape", path(archive), progress);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not killed while adding its files";
    };
    killMidway("model.zip");
    killMidway("other.zip");
    const std::vector<std::string> left = filesIn(at("tmp"));
    EXPECT_EQ(left.size(), 6u);
    for (const std::string& folder : {root, at("tmp")}) {
        for (const std::string& name : filesIn(folder)) {
            struct stat info;
            ASSERT_EQ(::stat((folder + "/" + name).c_str(), &info), 0);
            if (name != "tmp") {
                EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
            }
        }
    }

    ASSERT_TRUE(exportMesh());
    EXPECT_EQ(filesIn(root), (std::vector<std::string>{"model.zip", "tmp"}));
    EXPECT_EQ(filesIn(at("tmp")).size(), 3u) << "the other archive's";
    Progress progress;
    ASSERT_TRUE(akDMA::sculptObjExportZip(*mesh, L"SculptShape", path("other.zip"), progress));
    EXPECT_TRUE(filesIn(at("tmp")).empty());
}

// The archive is saved as a project is: through a link, and never over what
// is not a regular file, which is refused with the reason.
TEST_F(akDMASculptObjExport, ArchivesAreSavedAsProjectsAre)
{
    buildFan();
    writeText("target.zip", "old");
    std::filesystem::create_symlink("target.zip", at("model.zip"));
    ASSERT_TRUE(exportMesh());
    EXPECT_TRUE(std::filesystem::is_symlink(at("model.zip")));
    EXPECT_EQ(readArchive(at("target.zip")).size(), 3u);
    std::filesystem::remove(at("model.zip"));
    std::filesystem::remove(at("target.zip"));

    ASSERT_EQ(::mkfifo(at("model.zip").c_str(), 0600), 0);
    Progress progress;
    vxUtil::Error failure;
    EXPECT_FALSE(akDMA::sculptObjExportZip(*mesh, L"SculptShape", path("model.zip"), progress, &failure));
    EXPECT_EQ(failure.code(), 11);
    EXPECT_NE(std::string(failure.message()).find("not a regular file"), std::string::npos) << failure.message();
    EXPECT_TRUE(std::filesystem::is_fifo(at("model.zip")));
    EXPECT_TRUE(filesIn(at("tmp")).empty());
}

// The time stamps come from calls of the thread's own: an export on its
// thread must not overwrite the C library's shared time buffers.
TEST_F(akDMASculptObjExport, LeavesTheSharedTimeBuffersAlone)
{
    buildFan();
    const std::time_t epoch = 0;
    const char* sharedText = std::ctime(&epoch);
    const std::string text = sharedText;
    const std::tm* sharedTime = std::localtime(&epoch);
    const int year = sharedTime->tm_year;
    ASSERT_TRUE(exportMesh());
    EXPECT_EQ(sharedText, text);
    EXPECT_EQ(sharedTime->tm_year, year);
}

// A body that was never baked exports as its OBJ file alone.
TEST_F(akDMASculptObjExport, PlainMeshGivesOnlyTheObjEntry)
{
    const vxGeom::MeshVertex v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    vxGeom::CompactMesh body(3, v, nullptr, nullptr, nullptr);
    const int triangle[] = {0, 1, 2};
    body.copyTriangles(1, triangle);

    Progress progress;
    ASSERT_TRUE(akDMA::meshObjExportZip(&body, L"SkeletonShape", path("model.zip"), progress));
    const std::vector<Entry> entries = readArchive(at("model.zip"));
    ASSERT_EQ(namesOf(entries), std::vector<std::string>{"SkeletonShape.obj"});
    EXPECT_EQ(entries[0].bytes, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1  2  3 \n");
    expectOnlyArchive();

    std::filesystem::remove(at("model.zip"));
    EXPECT_FALSE(akDMA::meshObjExportZip(nullptr, L"SkeletonShape", path("model.zip"), progress));
    expectNothingLeft();
}

}  // namespace
