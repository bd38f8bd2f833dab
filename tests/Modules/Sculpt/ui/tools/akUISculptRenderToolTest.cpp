/*
 * Checks the photo room that the render tool sets up around a sculpt mesh: lights with shadows, a
 * ground plane, a frame that can roll the camera, and settings held both by the session and by the
 * mesh. Starting the tool passes settings one way or the other, depending on whether the mesh was
 * staged before; later writes to the session reach the mesh, the lights and the floor. Tests end
 * the tool by invoking another one and then look for what it should have taken down. The last
 * fixture also draws the document offscreen and compares pixels, for which idle passes must first
 * finish the shadows.
 */
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDraw.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawPolicy.h"
#include "Framework/DataModel/gui/akDMGSculptShadows.h"
#include "Framework/Graphics/akGRTestSupport.h"
#include "Framework/HUD/akHUDManager.h"
#include "Framework/HUD/common/akHUDSlider.h"
#include "Framework/UI/akUIFeedback.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/ui/akUISculptUITestSupport.h"
#include "Modules/Sculpt/ui/hud/akUIGroundPlaneFeedback.h"
#include "Modules/Sculpt/ui/tools/akUIPhotoRoomSettings.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using akSupport::Context;

class SculptRenderToolTest : public sculptuitest::SculptToolTest {
protected:
    akUI::PhotoRoomSettings sessionSettings() const
    {
        return akUI::PhotoRoomSettings::of(host.app->getPropertySet()->getMap());
    }
    /// The photo room's lights while the tool stages it; null otherwise.
    vx::Reference<akDMG::SculptShadows> stagedShadows() const
    {
        Context look(host.app.get(), Context::Const);
        vx::Reference<akGR::DrawPolicy> policy =
            akSupport::ci().get<akDMG::DocumentDraw>()->getDrawPolicy(typeid(akDMG::SculptMeshDraw));
        // The draw policy registered for sculpt meshes tells whether the room stands: the cast
        // fails for the default policy, and null is returned. Callers that dereference the result
        // rely on the tool being active with a mesh.
        auto* photoRoom = dynamic_cast<akDMG::SculptRenderDrawPolicy*>(policy.get());
        return photoRoom ? photoRoom->shadows() : nullptr;
    }
    akUI::GroundPlaneFeedback* groundPlane() const
    {
        Context look(host.app.get(), Context::Const);
        for (akUI::Feedback* feedback : akSupport::ci().get<akUI::FeedbackDraw>()->feedbacks())
            if (auto* ground = dynamic_cast<akUI::GroundPlaneFeedback*>(feedback))
                return ground;
        return nullptr;
    }
    vxGeom::Camera camera() const
    {
        Context look(host.app.get(), Context::Const);
        return akSupport::ci().get<akDMD::Camera>()->get();
    }
    void stage(akDMD::SculptMesh* sculpt, const akUI::PhotoRoomSettings& settings)
    {
        // Storing changes the mesh, so it needs a Momentary context where the lookups above make
        // do with a Const one.
        Context step(host.app.get(), Context::Momentary);
        settings.storeIn(*sculpt);
    }
};

TEST_F(SculptRenderToolTest, AMeshNeverStagedTakesTheSessionsSettingsAndTheRoomIsSetUp)
{
    akDMD::SculptMesh* sculpt = addCube();
    // An empty rig name marks a mesh that was never staged; this is the precondition for the
    // session's settings to win.
    ASSERT_TRUE(sculpt->lightRig().isEmpty());
    invoke("SculptRender");
    EXPECT_EQ(akUI::PhotoRoomSettings::of(*sculpt), sessionSettings());
    EXPECT_EQ(sculpt->lightRig(), "Studio") << "the property file's active rig";
    vx::Reference<akDMG::SculptShadows> shadows = stagedShadows();
    ASSERT_TRUE(shadows);
    // The comparison is exact, so the expected value must pass through float as well: 0.6f widened
    // to double is about 0.600000024, which differs from the double 0.6.
    EXPECT_EQ(shadows->getLight(0)->shadowFactor(), double(0.6f)) << "the Studio rig's key light";
    EXPECT_TRUE(groundPlane());

    // Another tool takes the room down.
    invoke("SculptChartUVDisplay");
    EXPECT_FALSE(stagedShadows());
    EXPECT_FALSE(groundPlane());
    Context look(host.app.get(), Context::Const);
    // The default policy has to be back in place, not just the photo room's gone, for meshes to be
    // drawn by the next tool.
    EXPECT_TRUE(dynamic_cast<akDMG::DefaultSculptMeshDrawPolicy*>(
        akSupport::ci().get<akDMG::DocumentDraw>()->getDrawPolicy(typeid(akDMG::SculptMeshDraw)).get()));
}

TEST_F(SculptRenderToolTest, AStagedMeshGivesTheSessionItsSettingsAndItsRigOnlyWhenListed)
{
    struct Case {
        const char* rig;
        const char* activeAfter;
    };
    for (const Case& c : {Case{"Sunset", "Sunset"}, Case{"Unlisted", "Studio"}}) {
        SCOPED_TRACE(c.rig);
        // The session outlives the document, and the first case leaves Sunset active. Without this
        // reset the second case would find Sunset where it expects Studio.
        write("activeLightRig", vxString::CString("Studio"));
        akDMD::SculptMesh* sculpt = addCube(2);
        const akUI::PhotoRoomSettings staged{c.rig, 15, 200, "Clouds", "Sepia", true, false};
        // Storing the settings before the tool starts makes the mesh count as staged, so they flow
        // from mesh to session this time.
        stage(sculpt, staged);
        invoke("SculptRender");

        akUI::PhotoRoomSettings expected = staged;
        // The rig is the one field that may differ: Sunset is taken over, while Unlisted leaves
        // the session at Studio. The remaining fields are taken over in both cases.
        expected.lightRig = c.activeAfter;
        EXPECT_EQ(sessionSettings(), expected);
        EXPECT_EQ(sculpt->lightRig(), c.rig) << "the mesh keeps its rig until a setting changes";

        // One changed setting stores the session's whole set in the mesh. In the second case
        // writing the effect therefore also replaces the mesh's Unlisted rig with Studio.
        write("photoroom.effect", vxString::CString("Grain"));
        expected.effect = "Grain";
        EXPECT_EQ(akUI::PhotoRoomSettings::of(*sculpt), expected);
        // The tool is ended and the document replaced so that the next case starts with a single,
        // unstaged cube.
        invoke("SculptChartUVDisplay");
        ASSERT_TRUE(newDocument());
    }
}

TEST_F(SculptRenderToolTest, SettingsFromTheScreensReachTheMeshAndTheLights)
{
    akDMD::SculptMesh* sculpt = addCube(2);
    invoke("SculptRender");
    write("lightRigTilt", 20.0);
    write("lightRigRotation", 90.0);
    write("photoroom.background", vxString::CString("Clouds"));
    write("photoroom.frameHasBorder", false);
    write("activeLightRig", vxString::CString("Daylight"));
    EXPECT_EQ(akUI::PhotoRoomSettings::of(*sculpt), sessionSettings());
    EXPECT_EQ(sculpt->lightRigTilt(), 20);
    EXPECT_EQ(sculpt->lightRigRotation(), 90);
    EXPECT_EQ(sculpt->photoroomBackground(), "Clouds");
    EXPECT_FALSE(sculpt->frameHasBorder());
    // 0.5 is exact in both float and double, so no cast is needed here, unlike for the Studio
    // rig's 0.6.
    EXPECT_EQ(stagedShadows()->getLight(0)->shadowFactor(), 0.5) << "the Daylight rig's key light";
    EXPECT_EQ(groundPlane()->rigTilt(), 20);

    // The session's range survives the writes.
    const akSupport::BoundedDouble tilt = akSupport::get<akSupport::BoundedDouble>(session("lightRigTilt"));
    // The write passed a plain 20.0, yet the session's value must still be a bounded one with its
    // limits, not a bare number put in its place.
    EXPECT_EQ(tilt.minValue(), -45);
    EXPECT_EQ(tilt.maxValue(), 45);
}

TEST_F(SculptRenderToolTest, TheStagedSceneIsUndoneWithTheDocumentAndSavedWithTheProject)
{
    addCube(2);
    invoke("SculptRender");
    write("photoroom.background", vxString::CString("Clouds"));
    write("lightRigRotation", 45.0);
    // The mesh is looked up on each call because opening a file replaces the document; the pointer
    // addCube returned would not survive that.
    const auto stored = [this] {
        Context look(host.app.get(), Context::Const);
        return akUI::PhotoRoomSettings::of(*akDMA::findSculptMesh());
    };
    const akUI::PhotoRoomSettings staged = stored();
    EXPECT_EQ(staged.background, "Clouds");

    // Each write is an undo step of its own, so one undo takes the rotation from 45 back to 0 and
    // leaves the earlier background change alone.
    call("undoCurrentDocument");
    EXPECT_EQ(stored().lightRigRotation, 0) << "the rotation's step undone";
    EXPECT_EQ(stored().background, "Clouds");
    call("redoCurrentDocument");
    EXPECT_EQ(stored(), staged);

    const std::string path = host.scratch.path("room.kpf").asUTF8();
    ASSERT_TRUE(boolOf(call("saveDocumentAsWithThumbSize", {textArg(path.c_str()), numberArg(32), numberArg(32)})));
    // Opening the file brings in a newly loaded mesh, so the comparison below covers the settings
    // read from disk and not those still in memory.
    ASSERT_TRUE(boolOf(call("openDocumentWithFilename", {textArg(path.c_str())})));
    EXPECT_EQ(stored(), staged);
}

TEST_F(SculptRenderToolTest, ALandscapeFrameRollsTheCameraOnceAndBack)
{
    addCube(2);
    const vxGeom::Camera before = camera();
    // Landscape is set before the tool starts, so starting it must do the roll without any change
    // notice.
    write("photoroom.frameIsPortrait", false);
    invoke("SculptRender");
    const vxGeom::Camera rolled = camera();
    // Together the three checks describe a pure roll about the view axis: the view direction is
    // unchanged (dot 1), the up vector is perpendicular to the old one (dot 0) and the eye stays
    // put (squared distance 0).
    EXPECT_NEAR(vxLinear::dot(rolled.getViewVector(), before.getViewVector()), 1, 1e-9);
    EXPECT_NEAR(vxLinear::dot(rolled.getUpVector(), before.getUpVector()), 0, 1e-9) << "a quarter turn";
    EXPECT_NEAR(vxLinear::dot(rolled.getEyeLocation() - before.getEyeLocation(),
                              rolled.getEyeLocation() - before.getEyeLocation()),
                0, 1e-12);

    // A complete change arrives as start, step and end: one roll, at the end.
    write("photoroom.frameIsPortrait", true);
    EXPECT_NEAR(vxLinear::dot(camera().getUpVector(), before.getUpVector()), 1, 1e-9);
    {
        // Start and perform are sent without an end, as in the middle of a drag. The session
        // already reads landscape at this point, but the camera must still be upright.
        Context drag(host.app.get(), Context::Momentary);
        akSupport::set(session("photoroom.frameIsPortrait"), false, akSupport::ModStart);
        akSupport::set(session("photoroom.frameIsPortrait"), false, akSupport::ModPerform);
    }
    EXPECT_NEAR(vxLinear::dot(camera().getUpVector(), before.getUpVector()), 1, 1e-9) << "not before its end";
    {
        Context drag(host.app.get(), Context::Momentary);
        akSupport::set(session("photoroom.frameIsPortrait"), false, akSupport::ModEnd);
    }
    // A dot of 1 with the first roll's up vector shows the same direction as before; rolling at
    // each of the three phases would have ended elsewhere.
    EXPECT_NEAR(vxLinear::dot(camera().getUpVector(), rolled.getUpVector()), 1, 1e-9);

    // Ending the tool in landscape rolls the camera back.
    invoke("SculptChartUVDisplay");
    EXPECT_NEAR(vxLinear::dot(camera().getUpVector(), before.getUpVector()), 1, 1e-9);
}

TEST_F(SculptRenderToolTest, DebugShowsARotationSliderForAsLongAsTheToolLives)
{
    addCube(2);
    // The flag is set before the tool starts, and the slider is looked for right after.
    write("debug", true);
    invoke("SculptRender");
    // Returns null when the HUD root has no slider, which serves below as the proof of its
    // removal. The pointer belongs to the root's subviews and is asked for again at each use.
    const auto slider = [this]() -> akHUD::Slider* {
        Context look(host.app.get(), Context::Const);
        for (const vx::Reference<akHUD::View2d>& view : akSupport::ci().get<akHUD::Manager>()->root()->subViews())
            if (auto* found = dynamic_cast<akHUD::Slider*>(view.get()))
                return found;
        return nullptr;
    };
    ASSERT_TRUE(slider());
    write("lightRigRotation", 180.0);
    // 180 degrees is half of a full turn, so the grip belongs at half the width, give or take a
    // pixel.
    EXPECT_NEAR(slider()->gripPosition(), slider()->width() / 2, 1) << "bound to the rig's rotation";
    invoke("SculptChartUVDisplay");
    EXPECT_FALSE(slider());
}

TEST_F(SculptRenderToolTest, WithoutASculptMeshTheToolStagesNothing)
{
    invoke("SculptRender");
    EXPECT_FALSE(stagedShadows());
    EXPECT_FALSE(groundPlane());
    // Nothing is compared after this write: the change and the end of the tool just have to get by
    // without a mesh, lights or ground plane.
    write("lightRigTilt", 10.0);
    invoke("SculptChartUVDisplay");
}

// The picture the screens take of the room: the document drawn offscreen and
// read back, bottom row first.
class PhotoRoomPictureTest : public SculptRenderToolTest {
protected:
    using Picture = std::vector<std::vector<int>>;

    // Runs idle passes until the draw system is prepared or no pass is left to run, then draws
    // once and reads back the pixels. Drawing earlier would catch shadows half made.
    Picture picture()
    {
        // The idle passes the platform would run make the room's shadows.
        while (!document()->drawSystem()->isPrepared() && host.timers->runIdlePass()) {
        }
        document()->draw();
        Picture pixels;
        // Rows form the outer loop, so pixel (x, y) lands at y * kSize + x, the index at() relies
        // on.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(target->pixel(x, y));
        return pixels;
    }
    static const std::vector<int>& at(const Picture& picture, int x, int y) { return picture[y * kSize + x]; }
};

// The document replaced while the room's shadows are made a step at a time:
// the steps end with it, none left to run on the next document.
TEST_F(PhotoRoomPictureTest, TheShadowsBeingMadeEndWithTheirDocument)
{
    addCube(2);
    invoke("SculptRender");
    // Exactly one pass is run: enough to start the shadow work, too little to finish it. The
    // assertion after it makes sure the document is replaced in mid-work.
    ASSERT_TRUE(host.timers->runIdlePass());
    ASSERT_FALSE(document()->drawSystem()->isPrepared()) << "a light's map half made";
    ASSERT_TRUE(newDocument());
    // A timer still running would mean steps of the old document waiting to run against the new
    // one.
    EXPECT_FALSE(host.timers->idleTimerRunning());
    EXPECT_TRUE(document()->drawSystem()->isPrepared());
}

TEST_F(PhotoRoomPictureTest, TheFigureStandsLitOnAShadowedFloorBeforeTheBackground)
{
    bakeStartingFigure();
    // Taken before the tool starts, this picture serves as the reference twice: as the mask that
    // separates figure from background, and as the picture to return to at the end.
    const Picture modelling = picture();
    invoke("SculptRender");
    const Picture room = picture();

    // The floor is shadow only: where no shadow falls the document's own
    // background shows, in both pictures.
    const std::vector<int> background = at(modelling, 0, kSize - 1);
    // Row kSize - 1 is the top one, because rows are read from the bottom, so this samples the
    // upper left corner.
    EXPECT_EQ(background, (std::vector<int>{178, 178, 178, 255}));
    for (const auto& [x, y] : {std::pair{0, kSize - 1}, {kSize - 1, kSize - 1}, {kSize / 2, kSize - 3}})
        EXPECT_EQ(at(room, x, y), background) << x << ", " << y;

    // The rig's shadows darken more of the floor than the figure covers; the
    // figure itself is lit by the rig, not by the modelling view's head light.
    int figure = 0, shadowed = 0, relit = 0;
    // The modelling picture sorts the pixels. Those unlike the background are the figure and count
    // as relit when red changes by more than 10. The others count as shadowed when red drops below
    // 178 - 15 = 163 and equals blue: (150, 150, 150) counts, (170, 170, 170) does not.
    for (int i = 0; i < kSize * kSize; ++i) {
        if (modelling[i] != background) {
            ++figure;
            if (std::abs(room[i][0] - modelling[i][0]) > 10)
                ++relit;
        } else if (room[i][0] < background[0] - 15 && room[i][0] == room[i][2]) {
            ++shadowed;
        }
    }
    // Both checks below are relative to the figure's size, so a figure of a few stray pixels must
    // not get that far.
    ASSERT_GT(figure, 100);
    EXPECT_GT(shadowed, figure) << "grey shadow pixels on the floor";
    EXPECT_GT(relit, figure / 2) << "figure pixels shaded otherwise";

    // Back in the modelling view, the picture is the modelling one again.
    invoke("SculptChartUVDisplay");
    // The comparison is exact over each pixel, so any leftover of the room's lights or floor would
    // show.
    EXPECT_EQ(picture(), modelling);
}

TEST_F(PhotoRoomPictureTest, TheFloorTouchesTheFigureFromBelowAndTiltsWithTheRig)
{
    addCube(2);
    invoke("SculptRender");
    const auto corners = [this] {
        // The ground mesh is fetched again on each call, so a changed tilt is seen. Without a mesh
        // the list stays empty, which the size assertions catch.
        vx::Reference<vxGeom::CompactMesh> ground = groundPlane()->groundMesh();
        std::vector<vxLinear::Point> points;
        for (int i = 0; ground && i < ground->getNumVertices(); ++i) {
            const float* p = ground->getVerticesRaw() + 3 * i;
            points.emplace_back(p[0], p[1], p[2]);
        }
        return points;
    };
    // Flat under the cube [-1, 1]³, a 10 × 10 square centred under it.
    std::vector<vxLinear::Point> flat = corners();
    ASSERT_EQ(flat.size(), 4u);
    for (const vxLinear::Point& p : flat) {
        EXPECT_FLOAT_EQ(p.mZ, -1);
        EXPECT_NEAR(std::abs(p.mX), 5, 1e-5);
        EXPECT_NEAR(std::abs(p.mY), 5, 1e-5);
    }

    // Tilted a quarter turn about x the floor stands upright behind the
    // cube's far side, as the next draw shows without any other call.
    write("lightRigTilt", 90.0);
    // A quarter turn about x takes (x, y, z) to (x, -z, y), so the flat corners (±5, ±5, -1)
    // become (±5, 1, ±5): the old depth of -1 turns up as y = 1.
    std::vector<vxLinear::Point> upright = corners();
    ASSERT_EQ(upright.size(), 4u);
    for (const vxLinear::Point& p : upright) {
        EXPECT_NEAR(p.mY, 1, 1e-5);
        EXPECT_NEAR(std::abs(p.mX), 5, 1e-5);
        EXPECT_NEAR(std::abs(p.mZ), 5, 1e-5);
    }
}

}  // namespace
