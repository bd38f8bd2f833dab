/*
 * Checks the conversion of an implicit figure into one half-body mesh, and the handling of the
 * chart seeds that the conversion can place on it. The conversion tests build a figure, run the
 * convertor and read both the mesh and the captured log, whose lines show which steps ran and in
 * what order. The seed tests need no figure: they use flat grids whose triangle numbers can be
 * worked out by hand, so the filtering, the selection and the labelling of triangles can be
 * checked exactly.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpToCompactMeshConvertor.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshComponents.h"
#include "Components/Geometry/defn/mesh/vxGeomArray.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAttributes.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpChartSeeds.h"
#include "akImpTestLog.h"
#include "akImpTestSession.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace akImpTest;

class ImpToCompactMeshConvertorTest : public ImpTest {
protected:
    // Converts a new starting figure in a new project. The caller owns progress and can therefore
    // cancel it before the conversion starts.
    vx::Reference<vxGeom::CompactMesh> convert(bool remesh, bool seeds, vxUtil::Progress& progress)
    {
        akDMD::Skeleton* skeleton = newFigure(newBodyProject());
        return akDMA::ImpToCompactMeshConvertor(*vxOS::AppOutput::getInstance(), *skeleton, remesh, true,
                                                seeds)(progress);
    }
};

/// The number a log line carries after `prefix`; -1 when the line is missing.
int numberAfter(const std::string& log, const std::string& prefix)
{
    // std::stoi stops at the first character that is not a digit, so text after the number does no
    // harm, but it throws if no number follows the prefix. Counts are not negative, so -1 cannot
    // be mistaken for one.
    const size_t at = log.find(prefix);
    return at == std::string::npos ? -1 : std::stoi(log.substr(at + prefix.size()));
}

TEST_F(ImpToCompactMeshConvertorTest, TheStartingFigureBecomesOneSeededHalfBody)
{
    LogCapture log;
    vxUtil::Progress progress;
    const vx::Reference<vxGeom::CompactMesh> mesh = convert(true, true, progress);
    ASSERT_TRUE(mesh);
    ASSERT_GT(mesh->getNumTriangles(), 1000);

    // The half body lies on the side x >= 0; the small tolerance allows for vertices on the
    // symmetry plane.
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        ASSERT_GE(mesh->getVertices()[v].mX, -1e-4f) << v;
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(*mesh, adjTris);
    EXPECT_EQ(vxGeom::meshComponents(*mesh, adjTris, nullptr), 1);

    const vxGeom::MeshAttributes* labels = mesh->getAttributes("SkelSegment");
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->getNumElements(), mesh->getNumVertices());
    // Collects the distinct labels of the vertices. The label -1 stands for no region and is taken
    // out, so the size is the number of regions present.
    std::set<int> regions;
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        regions.insert(static_cast<int>(labels->getData()[v]));
    regions.erase(-1);

    // One seed per region at most, each the first triangle of a vertex of it.
    const std::string text = log.text();
    // The search minds case, so this prefix does not match inside "Time to compute Seeds (", which
    // is read separately below.
    const int seeds = numberAfter(text, "Compute Seeds (");
    EXPECT_GT(seeds, 1);
    EXPECT_LE(seeds, static_cast<int>(regions.size()));
    EXPECT_EQ(mesh->getSelectedTriangles().getNumSet(), seeds);
    EXPECT_EQ(numberAfter(text, "Time to compute Seeds ("), seeds);

    // The regions' triangle counts are added up. A triangle in no region would lower the sum and
    // one in two regions would raise it, so the total should equal the mesh's count.
    vx::vector<vxUtil::BitField> segmentation;
    ASSERT_TRUE(akDMA::computeFaceSegmentation(*mesh, segmentation));
    int covered = 0;
    for (const vxUtil::BitField& region : segmentation)
        covered += region.numBitsSet();
    EXPECT_EQ(covered, mesh->getNumTriangles());

    // One timing line per step, in order; a body in one piece removes nothing.
    size_t at = 0;
    for (const char* line : {"Implicit Mesh Tesselation (", "Found 1 components elapsed time: ", "Remesh (",
                             "Time to compute Seeds (", "Compute Seeds ("}) {
        // Each search starts where the previous line was found, which is what checks the order.
        // After a missing line the position is npos, so the lines after it are reported as missing
        // too.
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    EXPECT_EQ(text.find("biggest component id"), std::string::npos);
    EXPECT_EQ(text.find("components removed"), std::string::npos);
}

TEST_F(ImpToCompactMeshConvertorTest, ACancelledConversionGivesNothing)
{
    LogCapture log;
    vxUtil::Progress progress;
    // Cancelled before the start: the result is an empty reference, and the absence of "Found"
    // shows that the component step was not reached.
    progress.cancel();
    EXPECT_FALSE(convert(true, true, progress));
    EXPECT_FALSE(log.has("Found"));
}

TEST_F(ImpToCompactMeshConvertorTest, ABodyWithoutSurfaceGivesNothingAfterItsLine)
{
    // A skeleton with no figure put into it. The tessellation still logs its line, with zero
    // counts, and the conversion ends there without a mesh.
    akDMD::Skeleton* skeleton = akDMD::createImpSkeleton();
    newBodyProject()->addObject(skeleton->owner());
    LogCapture log;
    vxUtil::Progress progress;
    EXPECT_FALSE(
        akDMA::ImpToCompactMeshConvertor(*vxOS::AppOutput::getInstance(), *skeleton, true, true, true)(progress));
    EXPECT_TRUE(log.has("Implicit Mesh Tesselation (0 Triangles, 0 vertices) elapsed time: "));
    EXPECT_FALSE(log.has("Found"));
}

TEST_F(ImpToCompactMeshConvertorTest, OnlyTheLargestPieceIsKeptAndFlagsOffSkipTheirSteps)
{
    akDMD::Skeleton* skeleton = newFigure(newBodyProject());
    {
        // A lone limb on the plane well below the figure's feet.
        akDMD::SkeletonMod mod(skeleton, true);
        // The two ends are at z = -40 and z = -50 with x = 0, far enough below the figure to form
        // a second component.
        Vertex* ends[2];
        for (int i = 0; i < 2; ++i) {
            ends[i] = skeleton->addVertex();
            skeleton->setPosition(ends[i], vxLinear::Point(0.0, 1.5, -40.0 - 10.0 * i));
            skeleton->fixOnPlane(ends[i]);
        }
        skeleton->addSegment(ends[0], ends[1], 4.56f, 4.56f);
        mod.send();
    }
    LogCapture log;
    vxUtil::Progress progress;
    // Calls the convertor directly, because convert() would make a fresh figure without the extra
    // limb. Remeshing and seeding are both off here.
    const vx::Reference<vxGeom::CompactMesh> mesh =
        akDMA::ImpToCompactMeshConvertor(*vxOS::AppOutput::getInstance(), *skeleton, false, true, false)(progress);
    ASSERT_TRUE(mesh);

    EXPECT_TRUE(log.has("Found 2 components elapsed time: "));
    EXPECT_TRUE(log.has("biggest component id "));
    EXPECT_TRUE(log.has("1 components removed elapsed time: "));
    // The limb began at z = -40, so no vertex below -30 means that it was the piece removed and
    // the figure the one kept.
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        ASSERT_GT(mesh->getVertices()[v].mZ, -30.0f) << v;
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(*mesh, adjTris);
    EXPECT_EQ(vxGeom::meshComponents(*mesh, adjTris, nullptr), 1);

    // With both flags off there are no log lines from those steps, no region labels and no
    // selected triangles.
    EXPECT_FALSE(log.has("Remesh ("));
    EXPECT_FALSE(log.has("Compute Seeds"));
    EXPECT_FALSE(mesh->getAttributes("SkelSegment"));
    EXPECT_EQ(mesh->getSelectedTriangles().getNumSet(), 0);
}

/// A flat grid of n × n vertices in z = 0, two triangles per cell: cell (i, j)
/// holds triangles 2 (i n' + j) and 2 (i n' + j) + 1, n' = n − 1.
vx::Reference<vxGeom::CompactMesh> grid(int n)
{
    // Vertex (i, j) has index i n + j and lies at (j, i, 0), so rows run along y and columns along
    // x.
    vx::Reference<vxGeom::CompactMesh> mesh(new vxGeom::CompactMesh(n * n, nullptr, nullptr, nullptr, nullptr));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            mesh->getVertices()[i * n + j].set(float(j), float(i), 0.0f);
    mesh->resizeTriangleArray(2 * (n - 1) * (n - 1));
    vxGeom::MeshTriangle* t = mesh->getTriangles();
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            // The cell's corner nearest the origin. Both triangles contain the diagonal from a to
            // a + n + 1 and are wound the same way, so the whole grid faces +z. For n = 2 they are
            // (0 1 3) and (0 3 2).
            const int a = i * n + j;
            *t++ = {{a, a + 1, a + n + 1}};
            *t++ = {{a, a + n + 1, a + n}};
        }
    return mesh;
}

// The first of the cell's two triangles; add 1 for the other. With n = 60, cell (8, 56) gives 2 (8
// x 59 + 56) = 1056.
int cellTriangle(int n, int i, int j)
{
    return 2 * (i * (n - 1) + j);
}

struct Filtered {
    vx::unordered_set<int> seeds;
    std::string printed;
};

// Builds the adjacency and filters a copy of the seeds in place. They go into a set, so a seed
// listed twice counts once.
Filtered filter(const vxGeom::CompactMesh& mesh, const std::vector<int>& seeds)
{
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(mesh, adjTris);
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::meshAdjVertices(mesh, adjTris, adjVertices);
    Filtered out;
    for (int t : seeds)
        out.seeds.insert(t);
    // Made just before the call, so that the text holds what the filter prints and nothing from
    // the setup.
    akImpTest::LogCapture log;
    akDMA::filterSeeds(mesh, adjVertices, out.seeds);
    out.printed = log.text();
    return out;
}

/// Seeds on every fourth cell of the grid: three vertex steps apart, beyond
/// the search radius of 2.
std::vector<int> spreadSeeds(int n, int count)
{
    // Stops at count or when the grid is full, so the result can be shorter than asked for. With n
    // = 60 there are 15 cells a side, 225 seeds at most.
    std::vector<int> seeds;
    for (int i = 0; 4 * i + 1 < n && int(seeds.size()) < count; ++i)
        for (int j = 0; 4 * j + 1 < n && int(seeds.size()) < count; ++j)
            seeds.push_back(cellTriangle(n, 4 * i, 4 * j));
    return seeds;
}

TEST(ChartSeedsTest, UpTo200SeedsAreKeptEvenWhenTheyTouch)
{
    // 199 spread seeds and one neighbour make exactly 200, the largest number that is left alone.
    // Nothing is printed either, so the filter did not start its work.
    const int n = 60;
    std::vector<int> seeds = spreadSeeds(n, 199);
    seeds.push_back(seeds[0] + 1);  // the other triangle of the first seed's cell
    const Filtered kept = filter(*grid(n), seeds);
    EXPECT_EQ(kept.seeds.size(), 200);
    EXPECT_EQ(kept.printed, "");
}

TEST(ChartSeedsTest, AboveTwoHundredAdjacentAndClusteredSeedsGo)
{
    const int n = 60;  // 6,962 triangles: radius 2
    std::vector<int> seeds = spreadSeeds(n, 225);
    ASSERT_EQ(seeds.size(), 225u);
    // The other triangle of the cell of the first seed: one of the two goes.
    seeds.push_back(cellTriangle(n, 0, 0) + 1);
    // Past the last seed of row 8, one ring from it and facing the same way:
    // the two find each other, and both go.
    seeds.push_back(cellTriangle(n, 8, 58));
    // 225 + 2 = 227 seeds go in. The pair sharing a cell loses one, leaving 226, and the two close
    // seeds in row 8 remove each other, leaving 224.
    const Filtered kept = filter(*grid(n), seeds);
    EXPECT_EQ(kept.seeds.size(), 224);
    EXPECT_EQ(kept.seeds.count(cellTriangle(n, 8, 56)), 0);
    EXPECT_EQ(kept.seeds.count(cellTriangle(n, 8, 58)), 0);
    // Either triangle of the first cell may be the one that stays, so the test asks for just one
    // of them.
    EXPECT_EQ(kept.seeds.count(cellTriangle(n, 0, 0)) + kept.seeds.count(cellTriangle(n, 0, 0) + 1), 1);
    EXPECT_EQ(kept.printed, "going to preprocess 227 seeds\nleft with 226 mutually non-adjacent seeds\n"
                            "search radius = 2 \nleft with 224 far away seeds\n");
}

TEST(ChartSeedsTest, TheSearchRadiusGrowsTo3From10800Triangles)
{
    for (const auto& [n, radius] : {std::pair{74, 2}, std::pair{75, 3}}) {  // 10,658 and 10,952 triangles
        // 201 seeds are one more than the number left alone, so the filter runs and prints its
        // radius.
        const Filtered kept = filter(*grid(n), spreadSeeds(n, 201));
        EXPECT_NE(kept.printed.find("search radius = " + std::to_string(radius) + " \n"), std::string::npos)
            << kept.printed;
    }
}

TEST(ChartSeedsTest, SettingSeedsSelectsExactlyThem)
{
    const vx::Reference<vxGeom::CompactMesh> mesh = grid(4);
    vx::unordered_set<int> seeds;
    akDMA::setChartSeeds(*mesh, seeds);
    // An empty set leaves a selection of no bits at all, not one bit per triangle with none set.
    // Code that tests a bit has to allow for that.
    EXPECT_EQ(mesh->getSelectedTriangles().getNumBits(), 0);
    seeds.insert(2);
    seeds.insert(5);
    akDMA::setChartSeeds(*mesh, seeds);
    EXPECT_EQ(mesh->getSelectedTriangles().getNumBits(), mesh->getNumTriangles());
    EXPECT_EQ(mesh->getSelectedTriangles().getNumSet(), 2);
    EXPECT_TRUE(mesh->getSelectedTriangles().test(2));
    EXPECT_TRUE(mesh->getSelectedTriangles().test(5));
}

TEST(ChartSeedsTest, ATriangleBelongsToTheGreatestLabelOfItsCorners)
{
    const vx::Reference<vxGeom::CompactMesh> mesh = grid(2);  // triangles (0 1 3) and (0 3 2)
    vx::vector<vxUtil::BitField> segments;
    // Without the label attribute there is nothing to segment by, and the function says so by
    // returning false.
    EXPECT_FALSE(akDMA::computeFaceSegmentation(*mesh, segments));

    float* labels = mesh->allocAttributes("SkelSegment", 1)->getData();
    // Triangle 0 has corners 0, 1 and 3 with labels 0, 2 and -1, so it goes to region 2. Triangle
    // 1 has corners 0, 3 and 2 with labels 0, -1 and 1, so it goes to region 1. Region 0 exists
    // but stays empty, which makes three regions.
    const float values[4] = {0.0f, 2.0f, 1.0f, -1.0f};
    std::copy(values, values + 4, labels);
    ASSERT_TRUE(akDMA::computeFaceSegmentation(*mesh, segments));
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].numBitsSet(), 0);
    EXPECT_TRUE(segments[1].getBit(1));
    EXPECT_TRUE(segments[2].getBit(0));

    // Labels that are all -1 name no region, and the result is false just as when the attribute is
    // missing.
    std::fill(labels, labels + 4, -1.0f);
    EXPECT_FALSE(akDMA::computeFaceSegmentation(*mesh, segments));
}

}  // namespace
