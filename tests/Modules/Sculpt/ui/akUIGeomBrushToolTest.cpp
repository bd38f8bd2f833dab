// The eight geometry brushes invoked by name on the sculpt cube: what each
// makes, its strokes as single undo steps mirrored with symmetry, size and
// strength from the session, the cursor and the camera's point of interest.
#include "Modules/Sculpt/ui/tools/akUIGeomBrushTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Framework/Manipulators/brush/akMNPGeomBrushManip.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/UI/akUICameraEventClient.h"
#include "Framework/UI/akUIToolInfo.h"
#include "Modules/Sculpt/geom/brush/akSCPFlattenBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSculptBrush.h"
#include "Modules/Sculpt/geom/brush/akSCPSmoothBrush.h"
#include "Modules/Sculpt/ui/akUISculptTestSupport.h"
#include "Modules/Sculpt/ui/tools/akUISculptTools.h"

namespace {

using sculptui::boolOf;
using sculptui::textOf;
using Positions = std::vector<std::array<float, 3>>;

// Each name serves both to invoke the tool and as the middle of its session keys, as in
// ak.tools.WaxBrush.size.
const char* const kGeometryBrushes[] = {"SculptBrush", "SculptPushBrush", "BulgeBrush",   "SmoothBrush",
                                        "PinchBrush",  "GrabBrush",       "FlattenBrush", "WaxBrush"};

/// Vertices that moved, by index into the positions.
std::vector<std::size_t> moved(const Positions& before, const Positions& after)
{
    // The comparison is exact, and an index must mean the same vertex in both lists, so this holds
    // only while strokes move vertices without adding or reordering them.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            out.push_back(i);
    return out;
}

/// How far the positions are from their own mirror image across x = 0,
/// vertex by vertex: each is paired with the vertex that was its mirror
/// image on the cube as made, whose grid positions are exact.
float mirrorError(const Positions& cube, const Positions& positions)
{
    // Maps each original position, rounded to steps of 0.0001, to its index. Where several
    // vertices share a position the last one is kept.
    std::map<std::array<long, 3>, std::size_t> at;
    // With mirror at -1 the key is that of the mirror image: x = 0.25 gives -2500. At x = 0 both
    // signs round to 0, so a vertex on the mirror plane is paired with one at its own place.
    const auto key = [](const std::array<float, 3>& p, float mirror) {
        return std::array<long, 3>{std::lround(mirror * p[0] * 1e4f), std::lround(p[1] * 1e4f),
                                   std::lround(p[2] * 1e4f)};
    };
    for (std::size_t i = 0; i < cube.size(); ++i)
        at[key(cube[i], 1.0f)] = i;
    float error = 0;
    for (std::size_t i = 0; i < cube.size(); ++i) {
        // The partner is looked up from the original positions, so the pairing survives any
        // sculpting. A vertex without a partner makes at() throw, which fails the test.
        const std::size_t j = at.at(key(cube[i], -1.0f));
        // Mirrored x values cancel, so they are added, while y and z must agree, so they are
        // subtracted. A pair at x = 0.30 and -0.29 has an error of 0.01.
        error = std::max({error, std::abs(positions[i][0] + positions[j][0]),
                          std::abs(positions[i][1] - positions[j][1]), std::abs(positions[i][2] - positions[j][2])});
    }
    return error;
}

class GeomBrushToolTest : public sculptui::SculptUITest {
protected:
    /// Along the front face just below its top edge, on the right half.
    void strokeNearTheTopEdge() { stroke({pixelOf(0.2, 0.85, 1), pixelOf(0.4, 0.85, 1), pixelOf(0.6, 0.85, 1)}); }
};

TEST_F(GeomBrushToolTest, EachBrushByNameSculptsTheBakedFigureOnBothSidesWithSymmetryAsOneUndoStep)
{
    withFigure();
    const Positions bumped = positions();
    // Pairs the figure with itself before any brush runs, so that a later mirror error can be
    // blamed on the brush.
    ASSERT_LT(mirrorError(bumped, bumped), 1e-5f) << "the bake mirrors the figure";
    setSession("ak.sculpt.symmetry", true);
    // Across the right of the chest; the stroke and its mirror image stay
    // apart, or the later would work on what the earlier made.
    const double h = figureHeight;
    // The path starts 0.06 h from the mirror plane and the brush size set below is 0.025 h, which
    // leaves 0.035 h clear on each side. The pixels are worked out once and serve all the brushes,
    // as each round ends with the figure restored.
    const std::vector<std::array<int, 2>> path = {pixelOf(0.06 * h, chest.mY, chest.mZ),
                                                  pixelOf(0.1 * h, chest.mY, chest.mZ + 0.02 * h),
                                                  pixelOf(0.14 * h, chest.mY, chest.mZ)};
    for (const char* name : kGeometryBrushes) {
        SCOPED_TRACE(name);
        // Emptied so that the last entry read below comes from this brush and not from the one
        // before.
        host->factory.barLog.clear();
        invoke(name);
        ASSERT_FALSE(host->factory.barLog.empty());
        const std::string& shown = host->factory.barLog.back();
        // Drops the entry's first word and compares the rest. Without a space in the entry, find
        // gives npos, the sum wraps to 0 and the whole entry is compared.
        EXPECT_EQ(shown.substr(shown.find(' ') + 1),
                  "SizeStrengthPropBar ak.tools." + std::string(name) + ".size ak.tools." + name + ".strength");
        setSession((std::string("ak.tools.") + name + ".size").c_str(), 0.025 * h);
        setSession((std::string("ak.tools.") + name + ".strength").c_str(), 0.8);
        stroke(path);
        const Positions after = positions();
        const std::vector<std::size_t> changed = moved(bumped, after);
        EXPECT_FALSE(changed.empty());
        EXPECT_LT(mirrorError(bumped, after), 1e-5f);
        // The stroke itself stays at positive x, so a moved vertex beyond -0.05 can only come from
        // the mirrored half. The margin leaves out vertices next to the mirror plane.
        bool leftSide = false;
        for (std::size_t i : changed)
            leftSide |= bumped[i][0] < -0.05f;
        EXPECT_TRUE(leftSide) << "the mirror stroke";
        EXPECT_TRUE(scptest::holdsInvariants(mesh()));
        // Also puts the figure back for the next brush, whose changes are measured against the
        // same positions.
        call("undoCurrentDocument");
        EXPECT_EQ(positions(), bumped) << "one undo takes the whole stroke back";
    }
}

TEST_F(GeomBrushToolTest, WithoutSymmetryOnlyTheStrokedSideMoves)
{
    withCube();
    setSession("ak.sculpt.symmetry", false);
    const Positions start = positions();
    invoke("SculptBrush");
    strokeNearTheTopEdge();
    const Positions after = positions();
    for (std::size_t i : moved(start, after))
        EXPECT_GT(start[i][0], -0.05f);
    // The loop above passes when nothing moved at all; this fails unless the stroke really changed
    // one side.
    EXPECT_GT(mirrorError(start, after), 1e-3f);
}

TEST_F(GeomBrushToolTest, SizeAndStrengthComeFromTheSessionAtEveryChange)
{
    withCube();
    setSession("ak.sculpt.symmetry", false);
    const Positions start = positions();
    invoke("SculptBrush");
    // Makes one stroke at the given size, measures how far from its line vertices moved, and
    // undoes it, so that both sizes work on the same cube. The tool is already active when the
    // size is set, so the new value has to reach a live brush.
    const auto reach = [&](double size) {
        setSession("ak.tools.SculptBrush.size", size);
        stroke({pixelOf(0.3, 0, 1), pixelOf(0.5, 0, 1)});
        // How far from the stroke's line (y = 0, x from 0.3 to 0.5) a vertex moved.
        double farthest = 0;
        const Positions after = positions();
        for (std::size_t i : moved(start, after)) {
            // The distance is to the segment, from the vertex's place before the stroke: for (0.6,
            // 0.1), dx is 0.1 and the result about 0.141. Between x = 0.3 and 0.5, dx is 0 and y
            // alone counts.
            const double dx = std::max({0.3 - start[i][0], start[i][0] - 0.5, 0.0});
            farthest = std::max(farthest, std::hypot(dx, double(start[i][1])));
        }
        call("undoCurrentDocument");
        return farthest;
    };
    const double small = reach(0.1), large = reach(0.3);
    EXPECT_GT(small, 0.0);
    EXPECT_LE(small, 0.1 + 0.26) << "within the size of a stamp picked near the line";
    // The size grows by 0.2 but half of that is asked for, since the reach is measured at grid
    // vertices and not at the stamp's exact rim.
    EXPECT_GT(large, small + 0.1);

    // The size is still 0.3 from the last call of reach, which moved vertices along this same
    // path, so an unchanged cube is due to the strength.
    setSession("ak.tools.SculptBrush.strength", 0.0);
    stroke({pixelOf(0.3, 0, 1), pixelOf(0.5, 0, 1)});
    EXPECT_EQ(positions(), start) << "strength 0 moves nothing";
}

// Makes each tool straight from its info instead of invoking it by name, then looks inside its
// brush. The one brush expected without stroke smoothing is GrabBrush.
TEST_F(GeomBrushToolTest, EachInfoMakesItsBrushWithTheToolsStampSeparation)
{
    withCube();
    struct Case {
        akUI::ToolInfo* (*init)();
        const char* name;
        bool smoothStroke;
    };
    const Case cases[] = {
        {&akUI::initSculptBrushTool, "SculptBrush", true},   {&akUI::initSculptPushBrushTool, "SculptPushBrush", true},
        {&akUI::initBulgeBrushTool, "BulgeBrush", true},     {&akUI::initSmoothBrushTool, "SmoothBrush", true},
        {&akUI::initPinchBrushTool, "PinchBrush", true},     {&akUI::initGrabBrushTool, "GrabBrush", false},
        {&akUI::initFlattenBrushTool, "FlattenBrush", true}, {&akUI::initWaxBrushTool, "WaxBrush", true},
    };
    // The creation message searched for below is debug output of the tools, so the flag is set
    // before the first tool is made and cleared after the last.
    akSupport::Debug::getInstance().enable(akSupport::kDebugTools);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the tool exists, so the brush must take its first values from the session.
        // 0.125 and 0.75 are exact in a float, which allows comparing them with equality.
        setSession((std::string("ak.tools.") + c.name + ".size").c_str(), 0.125);
        setSession((std::string("ak.tools.") + c.name + ".strength").c_str(), 0.75);
        vxTest::OutputCapture output;
        akUI::GeomBrushTool* tool = make<akUI::GeomBrushTool>(c.init());
        EXPECT_NE(output.text().find(std::string(c.name) + "Tool created"), std::string::npos) << output.text();
        EXPECT_EQ(tool->getName(), c.name);
        const akSCP::BrushParams& params = tool->brush()->params();
        EXPECT_EQ(params.mStampSeparation, 0.1f);
        EXPECT_EQ(params.mSize, 0.125f);
        EXPECT_EQ(params.mStrength, 0.75f);
        EXPECT_EQ(params.mSmoothStroke, c.smoothStroke);
        // The cast yields null for a brush of another class, and the block is then skipped, so
        // these checks apply just to the tools built on this class.
        if (auto* sculptBrush = dynamic_cast<const akSCP::SculptBrush*>(tool->brush().get())) {
            EXPECT_EQ(sculptBrush->mRaise, std::string(c.name) != "SculptPushBrush");
            // The bulge's broad kernel, deviation 1; the others' narrow one, 0.3.
            const float deviation = std::string(c.name) == "BulgeBrush" ? 1.0f : 0.3f;
            // The coefficient is 1 / (2 × deviation²): 0.5 for deviation 1 and about 5.556 for
            // 0.3.
            EXPECT_NEAR(sculptBrush->mKernel.mCoefficient, 1 / (2 * deviation * deviation), 1e-4);
        }
        if (auto* flatten = dynamic_cast<const akSCP::FlattenBrush*>(tool->brush().get())) {
            // Two tools share this brush class: the flatten tool weights and has no plane offset,
            // the wax tool does not weight and offsets its plane by 0.005.
            const bool wax = std::string(c.name) == "WaxBrush";
            EXPECT_EQ(flatten->mWeighted, !wax);
            EXPECT_EQ(flatten->mPlaneOffset, wax ? 0.005f : 0.0f);
            EXPECT_TRUE(flatten->mFlag);
        }
        if (auto* smooth = dynamic_cast<const akSCP::SmoothBrush*>(tool->brush().get())) {
            EXPECT_TRUE(smooth->mRelax);
        }
        destroy(tool);
    }
    akSupport::Debug::getInstance().disable(akSupport::kDebugTools);
}

// Follows one slider drag through its start, perform and end changes, then single complete
// changes, and compares the cursor with the brush's own parameters at each stage.
TEST_F(GeomBrushToolTest, ASliderShowsTheCursorWhileHeldAndACompleteChangeFlashesIt)
{
    withCube();
    setSession("ak.tools.WaxBrush.strength", 0.5);
    akUI::GeomBrushTool* tool = make<akUI::GeomBrushTool>(akUI::initWaxBrushTool());
    const akMNP::GeomBrushManip& cursor = *tool->manipulator();
    const vx::Reference<akSupport::Property> strength = session("ak.tools.WaxBrush.strength");
    const akSupport::BoundedDouble range = akSupport::get<akSupport::BoundedDouble>(strength);
    // The cursor takes strength as a fraction of the property's range: with a range of 0 to 2, a
    // value of 0.5 would give 0.25.
    const auto fraction = [&](double value) {
        return (value - range.minValue()) / (range.maxValue() - range.minValue());
    };
    {
        akSupport::Context step(host->app.get(), akSupport::Context::Const);
        akSupport::set(strength, 0.25, akSupport::ModStart);
        EXPECT_TRUE(cursor.isBrushVisible());
        EXPECT_NEAR(cursor.strengthPercent(), fraction(0.25), 1e-6);
        akSupport::set(strength, 0.5, akSupport::ModPerform);
        EXPECT_NEAR(cursor.strengthPercent(), fraction(0.5), 1e-6);
        akSupport::set(strength, 0.75, akSupport::ModEnd);
        EXPECT_FALSE(cursor.isBrushVisible());
        EXPECT_NEAR(cursor.strengthPercent(), fraction(0.5), 1e-6) << "the end leaves the cursor as it was";
        // Cursor and brush part here: the end value 0.75 reaches the brush, while the cursor keeps
        // the fraction of the last perform, 0.5.
        EXPECT_EQ(tool->brush()->params().mStrength, 0.75f);

        // Outside the range the fraction is passed on unclamped.
        akSupport::set(strength, range.maxValue() + 1.0, akSupport::ModComplete);
        EXPECT_FALSE(cursor.isBrushVisible());
        EXPECT_GT(cursor.strengthPercent(), 1.0);
        akSupport::set(session("ak.tools.WaxBrush.size"), 0.2, akSupport::ModComplete);
        // The size passes through a float on its way to the cursor, and 0.2f widened to double
        // differs from 0.2 by more than this comparison allows.
        EXPECT_DOUBLE_EQ(cursor.size(), double(0.2f));
        EXPECT_EQ(tool->brush()->params().mSize, 0.2f);

        // Another tool's setting never reaches this one.
        akSupport::set(session("ak.tools.PaintBrush.size"), 0.01, akSupport::ModComplete);
        EXPECT_EQ(tool->brush()->params().mSize, 0.2f);
    }
    destroy(tool);
}

// The stroke starts 0.3 away in x and 0.5 in y from where it ends, so the tolerance of 0.05 cannot
// accept its start. Some tolerance is needed because the points are rounded to whole pixels.
TEST_F(GeomBrushToolTest, TheEndOfAStrokeBecomesThePointOfInterest)
{
    withCube();
    invoke("SmoothBrush");
    stroke({pixelOf(-0.4, -0.2, 1), pixelOf(-0.1, 0.3, 1)});
    akSupport::Context look(host->app.get(), akSupport::Context::Const);
    const vxLinear::Point& poi = akSupport::ci().get<akUI::CameraEventClient>()->pointOfInterest();
    EXPECT_NEAR(poi.mX, -0.1, 0.05);
    EXPECT_NEAR(poi.mY, 0.3, 0.05);
    EXPECT_NEAR(poi.mZ, 1.0, 0.05);
}

// No cube or figure is loaded, so the path is given in plain view pixels. A stroke that opened an
// undo step without changing anything would fail the last check.
TEST_F(GeomBrushToolTest, WithoutASculptMeshTheToolIsMadeAndStrokesDoNothing)
{
    invoke("GrabBrush");
    EXPECT_EQ(textOf(call("getCurrentTool")), "GrabBrush");
    stroke({{100, 100}, {120, 110}});
    EXPECT_FALSE(boolOf(call("canCurrentDocumentUndo")));
}

}  // namespace
