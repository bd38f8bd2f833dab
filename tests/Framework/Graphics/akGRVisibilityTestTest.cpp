/*
 * Checks picking through a square window of pixels: which items visibilityTest() reports around a
 * point, in what order and at what depth. The picking tests emit squares into a list scene under a
 * fixed orthographic camera, turn a world point into a pixel and compare the labels of the records
 * found there. A randomised test checks the results against a simple count over the window's
 * pixels. Loops that emit squares call clear() after each case, since labels and owners are
 * reused. The last two tests compare record lists and order configurations.
 */
#include "Framework/Graphics/akGRVisibilityTest.h"

#include "Framework/Graphics/Geometry/akGRMesh.h"
#include "Framework/Graphics/HitFilter/akGRDrawItemPropertyHitFilter.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDisplayUnits.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <set>

namespace {

using namespace akGR;

class PickScene : public Default3DScene {
public:
    PickScene(DeviceContext* context) : Default3DScene(kListScene, context) {}
};

/// Picks in a 3D scene seen by an orthographic camera looking down on x and
/// y from -4 to 4 over 64 × 64 pixels (8 pixels a unit; a pixel's edges lie
/// on multiples of 1/8).
class Picking : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        context = DrawContext(drawSystem.get(), drawSystem->allocateID());
        scene = new PickScene(&device());
        drawSystem->setActiveScene(scene);
    }
    void TearDown() override
    {
        // clear() opens Draws, so it runs before the scene and draw system are let go. After a
        // skipped SetUp() no label is in use and it opens none.
        clear();
        if (drawSystem)
            drawSystem->setActiveScene(nullptr);
        scene = nullptr;
        grtest::GraphicsTest::TearDown();
    }

    /// Emits the square x0..x1, y0..y1 at height z facing the camera, its
    /// label `label` and its owner owners[label], depth-tested, type 0, set
    /// up further by `set`; under the test's draw identifier unless `in`
    /// gives another.
    void square(int label, double x0, double y0, double x1, double y1, double z,
                const std::function<void(Draw&)>& set = nullptr, DrawContext* in = nullptr)
    {
        // The label indexes owners, so it must lie in 0 to 63; clear() goes through this set to
        // find the owners to empty.
        used.insert(label);
        draws.push_back(std::make_unique<Draw>(in ? *in : context, &owners[label], true));
        Draw& draw = *draws.back();
        draw.setType(0);
        draw.setDepthInteraction(kDepthTested);
        draw.setLabel(label);
        draw.translate(0, 0, z);
        draw.setMesh(grtest::square(x0, y0, x1, y1));
        // Runs after the defaults and before emit(), so it can override them; a translate() in it
        // adds to the one above.
        if (set)
            set(draw);
        draw.emit();
    }
    /// Removes every item emitted.
    void clear()
    {
        draws.clear();
        // An empty Draw for the same owner replaces what that owner drew under the fixture's
        // context.
        for (int label : used)
            Draw(context, &owners[label], true);
        used.clear();
    }
    /// The labels of the items hit at the pixel of world point (x, y).
    std::vector<int> labelsAt(double x, double y, const HitTestConfig& config)
    {
        vx::vector<HitRecord> records;
        lastDepth = visibilityTest(*drawSystem, camera, pixelOf(x, y), config, records);
        std::vector<int> labels;
        for (const HitRecord& record : records)
            labels.push_back(record.mLabel);
        return labels;
    }
    // World 0 maps to pixel 32 and -0.5 to 28. A coordinate of 4 would give 64, one past the last
    // pixel.
    static vxLinear::Point2 pixelOf(double x, double y) { return vxLinear::Point2(int((x + 4) * 8), int((y + 4) * 8)); }
    // A radius r makes a window of 2r + 1 pixels a side. Setting it here keeps a test independent
    // of the default, which follows the display density.
    static HitTestConfig radius(int r)
    {
        HitTestConfig config;
        config.mRadius = r;
        return config;
    }

    DrawContext context{nullptr, 1};
    int owners[64] = {};
    std::vector<std::unique_ptr<Draw>> draws;
    std::set<int> used;
    vx::Reference<PickScene> scene;
    vxGeom::Camera camera = grtest::orthoCamera(64, 64, -4, 4);
    float lastDepth = 0;
};

TEST_F(Picking, WithoutAnActiveSceneNothingIsHitAndTheRecordsStay)
{
    square(1, -1, -1, 1, 1, 0);
    // The square is emitted while the scene is active, so that there is an item to build a record
    // from. That record must survive the call, which returns 0 here and not the largest float, the
    // result of a pick that hits nothing.
    drawSystem->setActiveScene(nullptr);
    vx::vector<HitRecord> records;
    records.push_back(HitRecord(*scene->getItemsInDrawOrder().front()));
    vxTest::OutputCapture output;
    akSupport::Debug::getInstance().enable(akSupport::kDebugHitTest);
    EXPECT_EQ(visibilityTest(*drawSystem, camera, pixelOf(0, 0), HitTestConfig(), records), 0.0f);
    akSupport::Debug::getInstance().disable(akSupport::kDebugHitTest);
    EXPECT_EQ(records.size(), 1);
    EXPECT_NE(output.text().find("without an active item scene"), std::string::npos) << output.text();
}

TEST_F(Picking, ThePickWindowFollowsTheDisplayDensity)
{
    struct Case {
        double dpi;
        int radius;
        const char* area;
    } const cases[] = {
        {132, 18, "Hit test area: 37x37 (min 37 visible)"},
        {264, 36, "Hit test area: 73x73 (min 73 visible)"},
        {163, 22, "Hit test area: 45x45 (min 45 visible)"},
    };
    // The density outlives the test, so it is put back at the end; the checks in the loop are
    // non-fatal and cannot skip that.
    const double saved = akSupport::getDisplayDPI();
    for (const Case& c : cases) {
        akSupport::setDisplayDPI(c.dpi);
        // Built after the density is set because the default radius is taken from it: 18 pixels at
        // 132 dpi scales to 22.2 at 163, giving a radius of 22 and a window of 2 * 22 + 1 = 45.
        const HitTestConfig config;
        EXPECT_EQ(config.mRadius, c.radius) << c.dpi;
        vxTest::OutputCapture output;
        akSupport::Debug::getInstance().enable(akSupport::kDebugHitTest);
        vx::vector<HitRecord> records;
        visibilityTest(*drawSystem, camera, pixelOf(0, 0), config, records);
        akSupport::Debug::getInstance().disable(akSupport::kDebugHitTest);
        EXPECT_NE(output.text().find(c.area), std::string::npos) << output.text();
    }
    akSupport::setDisplayDPI(saved);
}

TEST_F(Picking, RecordsNameTheVisibleItemsInDrawOrder)
{
    // A square partly covered by a nearer one, the far one (label 1) filed
    // first.
    DrawContext seven(drawSystem.get(), 7);
    square(1, -2, -2, 2, 2, -1, [](Draw& d) { d.setSubItem(true); }, &seven);
    square(2, -2, -2, -0.5, 2, 1);
    vx::vector<HitRecord> records;
    // The window around pixel (28, 32) spans columns 24 to 32. The near square ends with column
    // 27, so the far one shows in five of the nine columns and both are reported.
    const float depth = visibilityTest(*drawSystem, camera, pixelOf(-0.5, 0), radius(4), records);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].mOwner, &owners[1]);
    EXPECT_EQ(records[0].mDrawID, 7);
    EXPECT_EQ(records[0].mLabel, 1);
    EXPECT_TRUE(records[0].mSubItem);
    EXPECT_EQ(records[1].mOwner, &owners[2]);
    EXPECT_EQ(records[1].mDrawID, context.mDrawID);
    EXPECT_FALSE(records[1].mSubItem);
    // The near square's depth, z = 1 seen from 10 over depths 1 to 100.
    EXPECT_NEAR(depth, 8.0 / 99.0, 1e-4);

    // Away from everything: no record, the largest depth.
    EXPECT_EQ(labelsAt(3.5, 3.5, radius(4)), std::vector<int>{});
    EXPECT_EQ(lastDepth, std::numeric_limits<float>::max());
}

TEST_F(Picking, DepthRulesDecideWhatShows)
{
    struct Case {
        const char* what;
        std::function<void(Draw&)> behind;
        std::vector<int> expected;
    } const cases[] = {
        {"depth-tested behind a surface", [](Draw&) {}, {2}},
        {"x-ray", [](Draw& d) { d.setDepthInteraction(kDepthXRay); }, {1}},
        {"on top", [](Draw& d) { d.setDepthInteraction(kDepthOnTop); }, {1}},
        {"not pickable", [](Draw& d) { d.setPickable(false); }, {2}},
        {"invisible on top", [](Draw& d) {
             d.setDepthInteraction(kDepthOnTop);
             d.setVisible(false);
         }, {2}},
        {"background", [](Draw& d) {
             d.setSpace(kSpaceBackground);
             // Added to the -1 from square(), this puts the item at z = 1, nearer than the cover,
             // and as background it still has to lose to it.
             d.translate(0, 0, 2);
         }, {2}},
    };
    for (const Case& c : cases) {
        square(1, -1, -1, 1, 1, -1, c.behind);
        square(2, -2, -2, 2, 2, 0);
        EXPECT_EQ(labelsAt(0, 0, radius(3)), c.expected) << c.what;
        clear();
    }
}

TEST_F(Picking, OverlayItemsArePickedInPixels)
{
    // These corners are pixels: as world units, 30 to 34 would lie far outside the camera's -4 to
    // 4. The first pick, with window 31 to 33, falls inside; the second, around pixel 40, misses.
    square(1, 30, 30, 34, 34, 0, [](Draw& d) { d.setSpace(kSpaceScreen); });
    EXPECT_EQ(labelsAt(0, 0, radius(1)), std::vector<int>{1});
    EXPECT_EQ(labelsAt(1, 1, radius(1)), std::vector<int>{});
}

TEST_F(Picking, TheAlphaTestSeesThroughTransparentTexels)
{
    // Transparent on the left half, opaque on the right.
    akRES::ImageKey image = grtest::imageKey(
        grtest::rgbaImage(8, 8, [](int x, int) { return vxImage::Byte4{255, 255, 255, std::uint8_t(x < 4 ? 0 : 255)}; }));
    struct Case {
        const char* what;
        int type;
        bool alphaTest;
        std::vector<int> left, right;
    } const cases[] = {
        {"tested", 1, true, {}, {1}},
        {"not tested", 1, false, {1}, {1}},
        {"a document surface", 0, true, {1}, {1}},
    };
    for (const Case& c : cases) {
        square(1, -2, -2, 2, 2, 0, [&](Draw& d) {
            // Overrides the type 0 set by square(). Type 0 is hit on clear texels even with the
            // alpha test on, whereas type 1 is hit there just when the test is off.
            d.setType(c.type);
            d.setImageKey(image);
        });
        HitTestConfig config = radius(2);
        config.mAlphaTest = c.alphaTest;
        EXPECT_EQ(labelsAt(-1, 0, config), c.left) << c.what;
        EXPECT_EQ(labelsAt(1, 0, config), c.right) << c.what;
        clear();
    }
}

TEST_F(Picking, SurfacesThatOnlyGrazeFromBehindAreDropped)
{
    // A 5 by 5 window at pixel (32, 32), covering pixels 30 to 34 (world
    // -0.25 to 0.375); the cover leaves one or two columns of the far item.
    struct Case {
        const char* what;
        double coverRight;
        bool curve;
        std::vector<int> expected;
    } const cases[] = {
        {"surface, one column showing (5 of 25)", 0.25, false, {2}},
        {"surface, two columns showing (10 of 25)", 0.125, false, {1, 2}},
        {"curve, one pixel showing", 0.25, true, {1, 2}},
    };
    for (const Case& c : cases) {
        square(1, -1, -1, 1, 1, -1, [&](Draw& d) {
            if (!c.curve)
                return;
            // A square of no height supplies the vertices. With its triangles gone and one segment
            // from vertex 0 to vertex 1, the mesh is a curve lying in pixel row 32.
            vx::Reference<vxGeom::CompactMesh> line = grtest::square(-1, 0.05, 1, 0.05);
            line->deleteTriangles();
            line->resizeLineArray(1);
            line->getLines()[0] = {{0, 1}};
            d.setMesh(line);
        });
        // A right edge at 0.25 is pixel edge 34, so column 34 alone shows: 5 pixels, no more than
        // the window's side and a fifth of 25, and the surface is dropped. At 0.125 the edge is 33
        // and 10 pixels keep it. The curve stays with a single pixel.
        square(2, -1, -1, c.coverRight, 1, 0);
        EXPECT_EQ(labelsAt(0, 0, radius(2)), c.expected) << c.what;
        clear();
    }
}

TEST_F(Picking, FiltersDecideWhatHidesAndWhatIsReported)
{
    square(1, -1, -1, 1, 1, -1);
    DrawContext nine(drawSystem.get(), 9);
    square(2, -2, -2, 2, 2, 0, nullptr, &nine);
    vx::Reference<DrawItemPropertyHitFilter> notNine(new DrawItemPropertyHitFilter);
    notNine->setID(context.mDrawID);

    HitTestConfig candidates = radius(2);
    // A candidate filter limits what is reported, not what hides; the occluder filter below takes
    // the cover out of the depth contest, which uncovers label 1.
    candidates.mCandidateFilter = notNine;
    EXPECT_EQ(labelsAt(0, 0, candidates), std::vector<int>{}) << "the filtered cover still hides";
    HitTestConfig occluders = radius(2);
    occluders.mOccluderFilter = notNine;
    EXPECT_EQ(labelsAt(0, 0, occluders), std::vector<int>{1}) << "the filtered cover is ignored";
}

TEST_F(Picking, AnItemWithoutACompactMeshIsSkippedAndSaysSo)
{
    // The plain Mesh replaces the square's own mesh. This item is the nearer one, so label 2 can
    // be found just if the skipped item hides nothing.
    square(1, -1, -1, 1, 1, 0, [](Draw& d) { d.setGeometry(new Mesh); });
    square(2, -1, -1, 1, 1, -1);
    vxTest::OutputCapture output;
    akSupport::Debug::getInstance().enable(akSupport::kDebugHitTest);
    EXPECT_EQ(labelsAt(0, 0, radius(2)), std::vector<int>{2});
    akSupport::Debug::getInstance().disable(akSupport::kDebugHitTest);
    EXPECT_NE(output.text().find("SKIP (no compact mesh):"), std::string::npos) << output.text();
}

TEST_F(Picking, RandomScenesAgreeWithAPlainRasterisationOfTheWindow)
{
    std::mt19937 random(20261213);
    // Multiples of 1/8 put the edges on pixel boundaries, so no pixel centre falls on an edge and
    // it does not matter whether the comparisons include it.
    auto grid = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random) / 8.0; };
    struct Rect {
        double x0, y0, x1, y1, z;
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<Rect> rects;
        const int count = std::uniform_int_distribution<int>(1, 16)(random);
        // Shuffled distinct heights, 0.2 apart from -1.5 up to at most 1.5, rule out depth ties
        // and keep depth unrelated to the order of emission.
        std::vector<int> heights(count);
        std::iota(heights.begin(), heights.end(), 0);
        std::shuffle(heights.begin(), heights.end(), random);
        for (int i = 0; i < count; ++i) {
            const double x0 = grid(-40, 30), y0 = grid(-40, 30);
            rects.push_back({x0, y0, x0 + grid(2, 40), y0 + grid(2, 40), heights[i] * 0.2 - 1.5});
            square(i, rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1, rects[i].z);
        }
        const int r = std::vector<int>{0, 2, 5, 18}[round % 4];
        // Near the last rectangle's corner, where edges meet.
        const int px = std::clamp(int((rects.back().x1 + 4) * 8) + std::uniform_int_distribution<int>(-4, 4)(random), 0, 63);
        const int py = std::clamp(int((rects.back().y0 + 4) * 8) + std::uniform_int_distribution<int>(-4, 4)(random), 0, 63);

        // Each window pixel's nearest item, then each item's pixels and the
        // pixels where it is nearest; the Part's rule drops a surface seen
        // at no more than the window's side of pixels that are at most a
        // fifth of its pixels there.
        const int side = 2 * r + 1;
        std::vector<int> total(count), shown(count);
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                // Samples the pixel's centre: pixel 32 gives x = 0.0625. The window is not clipped
                // to the view, so px 0 with radius 18 starts at x = -6.1875, and parts of
                // rectangles outside the view count as well.
                const double x = -4 + (px - r + i + 0.5) / 8, y = -4 + (py - r + j + 0.5) / 8;
                int nearest = -1;
                for (int k = 0; k < count; ++k) {
                    const Rect& q = rects[k];
                    if (x < q.x0 || x > q.x1 || y < q.y0 || y > q.y1)
                        continue;
                    // Counted even where another rectangle lies in front, because the fifth is
                    // taken of the pixels covered, not of those seen.
                    ++total[k];
                    if (nearest < 0 || q.z > rects[nearest].z)
                        nearest = k;
                }
                if (nearest >= 0)
                    ++shown[nearest];
            }
        std::vector<int> expected;
        // With radius 2, 5 shown of 25 is dropped, 5 of 24 is kept because 25 > 24, and 6 is kept
        // whatever the total. Ascending k is the order of emission, which the records must follow.
        for (int k = 0; k < count; ++k)
            if (shown[k] > 0 && !(shown[k] <= side && 5 * shown[k] <= total[k]))
                expected.push_back(k);

        vx::vector<HitRecord> records;
        visibilityTest(*drawSystem, camera, vxLinear::Point2(px, py), radius(r), records);
        std::vector<int> labels;
        for (const HitRecord& record : records)
            labels.push_back(record.mLabel);
        EXPECT_EQ(labels, expected) << "round " << round << " at " << px << ", " << py << " radius " << r;
        clear();
    }
}

TEST_F(Picking, EquivalentListsHoldTheSameRecordsInTheSameOrder)
{
    vx::Reference<DrawItem> a = scene->createDrawItem(1, &owners[0]);
    vx::Reference<DrawItem> b = scene->createDrawItem(1, &owners[0]);
    b->mLabel = 2;
    const vx::vector<HitRecord> ab{HitRecord(*a), HitRecord(*b)};
    EXPECT_TRUE(equivalent(ab, vx::vector<HitRecord>{HitRecord(*a), HitRecord(*b)}));
    EXPECT_FALSE(equivalent(ab, vx::vector<HitRecord>{HitRecord(*b), HitRecord(*a)}));
    EXPECT_FALSE(equivalent(ab, vx::vector<HitRecord>{HitRecord(*a)}));
    // Takes back the label of 2, so that the sub-item flag is the difference under test.
    b->mLabel = 0;
    b->mSubItem = true;
    EXPECT_FALSE(equivalent(vx::vector<HitRecord>{HitRecord(*a)}, vx::vector<HitRecord>{HitRecord(*b)}));
}

TEST(HitTestConfigs, OrderByFiltersAlphaTestRadiusThenTolerance)
{
    vx::Reference<HitFilter> filter(new DrawItemPropertyHitFilter);
    HitTestConfig a, b;
    a.mRadius = 3;
    b.mRadius = 5;
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    b.mAlphaTest = false;
    // The smaller radius would put b first if it were compared before the alpha test.
    b.mRadius = 1;
    EXPECT_TRUE(a < b) << "alpha test on first";
    b = a;
    b.mTolerance = 0.5f;
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(a < a);
    b = a;
    // The configuration a has no filter, and that sorts before a set one even though b's radius is
    // smaller.
    b.mCandidateFilter = filter;
    b.mRadius = 1;
    EXPECT_TRUE(a < b) << "a filter's address before the radius";
}

}  // namespace
